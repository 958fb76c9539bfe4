/*
 * Keeps a list of byte strings in a QListWidget, which each operation looks up again from m_hWnd.
 * Every entry holds its original bytes beside the decoded text it shows, and reading, measuring
 * and sorting use those bytes. Indexes are widget rows, so inserting or deleting an entry shifts
 * the ones after it. Without a list widget behind the handle, ResetContent does nothing and the
 * public calls that return a value give LB_ERR.
 */
#include "platform/ui/ListBox.h"

#include <sys/stat.h>

#include <QListWidget>
#include <algorithm>

#include "platform/core/Text.h"
#include "platform/os/DriveTable.h"

IMPLEMENT_DYNAMIC(CListBox, CWnd)

namespace {

// Null for a null handle and for a widget of another class, so callers need only one test.
QListWidget* ListOf(HWND hWnd) {
    return hWnd == nullptr ? nullptr : qobject_cast<QListWidget*>(FromHandle<QWidget>(hWnd));
}

// The entry's bytes as given, whatever their encoding; the shown text is their UTF-8 reading.
QByteArray BytesOf(const QListWidgetItem* pItem) {
    return pItem->data(Qt::UserRole).toByteArray();
}

QListWidgetItem* MakeItem(std::string_view text) {
    auto* pItem =
        new QListWidgetItem(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    // Decoding replaces invalid UTF-8, so the shown text cannot give the bytes back: a lone byte
    // 0xE9 shows as a replacement character but still reads back as 0xE9, length 1.
    pItem->setData(Qt::UserRole, QByteArray(text.data(), static_cast<qsizetype>(text.size())));
    return pItem;
}

}  // namespace

bool CListBox::IsSorted() const {
    return (GetStyle() & LBS_SORT) != 0;
}

int CListBox::GetCount() const {
    const QListWidget* pList = ListOf(m_hWnd);
    return pList == nullptr ? LB_ERR : pList->count();
}

int CListBox::AddString(std::string_view text) {
    QListWidget* pList = ListOf(m_hWnd);
    if (pList == nullptr)
        return LB_ERR;
    int nIndex = pList->count();
    if (IsSorted()) {
        // Stops at the first entry that compares greater, so an equal text goes after those
        // already there: adding "b" to a, b, c gives index 2. The scan relies on the entries being
        // in order already; InsertString places its text without looking at LBS_SORT.
        for (int i = 0; i < pList->count(); ++i) {
            if (lstrcmp(BytesOf(pList->item(i)).toStdString(), text) > 0) {
                nIndex = i;
                break;
            }
        }
    }
    pList->insertItem(nIndex, MakeItem(text));
    return nIndex;
}

int CListBox::InsertString(int nIndex, std::string_view text) {
    QListWidget* pList = ListOf(m_hWnd);
    if (pList == nullptr || nIndex > pList->count())
        return LB_ERR;
    // A negative index appends; the resolved row is what the caller gets back.
    if (nIndex < 0)
        nIndex = pList->count();
    pList->insertItem(nIndex, MakeItem(text));
    return nIndex;
}

int CListBox::DeleteString(int nIndex) {
    QListWidget* pList = ListOf(m_hWnd);
    if (pList == nullptr || nIndex < 0 || nIndex >= pList->count())
        return LB_ERR;
    // takeItem only detaches the item and passes its ownership here, so it has to be deleted. The
    // result is the count left, not an index.
    delete pList->takeItem(nIndex);
    return pList->count();
}

void CListBox::ResetContent() {
    if (QListWidget* pList = ListOf(m_hWnd))
        pList->clear();
}

int CListBox::GetTextLen(int nIndex) const {
    const QListWidget* pList = ListOf(m_hWnd);
    if (pList == nullptr || nIndex < 0 || nIndex >= pList->count())
        return LB_ERR;
    // Counts bytes, not characters: "é" in UTF-8 has length 2.
    return static_cast<int>(BytesOf(pList->item(nIndex)).size());
}

int CListBox::GetText(int nIndex, std::string& rString) const {
    const QListWidget* pList = ListOf(m_hWnd);
    if (pList == nullptr || nIndex < 0 || nIndex >= pList->count())
        return LB_ERR;
    rString = BytesOf(pList->item(nIndex)).toStdString();
    return static_cast<int>(rString.size());
}

int CListBox::GetSelCount() const {
    const QListWidget* pList = ListOf(m_hWnd);
    return pList == nullptr ? LB_ERR : static_cast<int>(pList->selectedItems().size());
}

// rgIndex needs room for nMaxItems entries; the walk stops once that many are written, even if
// more are selected.
int CListBox::GetSelItems(int nMaxItems, int* rgIndex) const {
    const QListWidget* pList = ListOf(m_hWnd);
    if (pList == nullptr)
        return LB_ERR;
    int nFound = 0;
    for (int i = 0; i < pList->count() && nFound < nMaxItems; ++i) {
        if (pList->item(i)->isSelected())
            rgIndex[nFound++] = i;
    }
    return nFound;
}

int CListBox::SetSel(int nIndex, bool bSelect) {
    QListWidget* pList = ListOf(m_hWnd);
    if (pList == nullptr || nIndex >= pList->count())
        return LB_ERR;
    if (nIndex < 0) {
        for (int i = 0; i < pList->count(); ++i)
            pList->item(i)->setSelected(bSelect);
    } else {
        pList->item(nIndex)->setSelected(bSelect);
    }
    return LB_OKAY;
}

int CListBox::GetSel(int nIndex) const {
    const QListWidget* pList = ListOf(m_hWnd);
    if (pList == nullptr || nIndex < 0 || nIndex >= pList->count())
        return LB_ERR;
    return pList->item(nIndex)->isSelected() ? 1 : 0;
}

// Reads the current row, which Qt keeps apart from the selected flags that GetSel and GetSelItems
// read.
int CListBox::GetCurSel() const {
    const QListWidget* pList = ListOf(m_hWnd);
    if (pList == nullptr || pList->currentRow() < 0)
        return LB_ERR;
    return pList->currentRow();
}

int CListBox::SetCurSel(int nSelect) {
    QListWidget* pList = ListOf(m_hWnd);
    if (pList == nullptr || nSelect >= pList->count())
        return LB_ERR;
    // A negative nSelect passes the test above; row -1 leaves the list with no current entry.
    pList->setCurrentRow(nSelect);
    return nSelect;
}

int CListBox::Dir(UINT attr, std::string_view wildcard) {
    int nLast = LB_ERR;
    const CDriveTable drives = CurrentDrives();
    if ((attr & DDL_DRIVES) != 0) {
        for (const CDrive& drive : drives.Drives()) {
            const int nIndex = AddString(DriveEntryText(drive.letter));
            if (nIndex < 0)
                return nIndex;
            nLast = std::max(nLast, nIndex);
        }
    }
    // Only the drive letter and the colon of the pattern count: "c:\*.*" looks up 'c' and ignores
    // the rest.
    if ((attr & DDL_VOLUME) != 0 && wildcard.size() >= 2 && wildcard[1] == ':') {
        const CDrive* pDrive = drives.Find(wildcard[0]);
        struct stat status {};
        // A drive with no disk in it has no label to find.
        if (pDrive != nullptr && !pDrive->label.empty() &&
            ::stat(pDrive->root.c_str(), &status) == 0) {
            nLast = AddString(pDrive->label);
        }
    }
    return nLast;
}
