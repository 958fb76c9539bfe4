/*
 * Runs the complete program under test: each test starts the application, reaches its view,
 * document and bars through the main frame, and feeds it keys, clicks and commands. App() holds
 * the one application object, which SetUp, TearDown and Restart start and end repeatedly within
 * one process. The frame pointer is taken anew at each start, so the accessors work only between a
 * start and the next close. Drive bindings live in the profile file, which Restart leaves in place
 * and TearDown deletes.
 */
#include "tests/support/program/ProgramTest.h"

#include <stdlib.h>

#include <cstdio>

#include "catalogue/FileInfo.h"
#include "catalogue/Folder.h"
#include "fileops/DialogIds.h"
#include "platform/core/ProfileFile.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/ScriptedUser.h"
#include "platform/ui/SimulatedInput.h"
#include "tests/support/TempTree.h"
#include "tests/support/offscreen/OffscreenEnvironment.h"
#include "view/Commands.h"

namespace {

// Registered before main runs; gtest owns the environment and calls its SetUp before the first
// test. The application object is made by the lambda during that SetUp, not during static
// initialisation.
[[maybe_unused]] auto* const g_pEnvironment =
    ::testing::AddGlobalTestEnvironment(new OffscreenEnvironment("veltrane", [] { App(); }));

}  // namespace

CVeltraneApp& App() {
    static CVeltraneApp app;
    return app;
}

const TempTree& TrashHome() {
    static const TempTree home;
    // Runs once, at the first call, after home has been constructed, so both variables can point
    // into the tree.
    static const bool bSet = [] {
        home.MakeDir("data");
        return ::setenv("HOME", home.Root().c_str(), 1) == 0 &&
               ::setenv("XDG_DATA_HOME", home.Path("data").c_str(), 1) == 0;
    }();
    EXPECT_TRUE(bSet);
    return home;
}

void ProgramTest::SetUp() {
    ASSERT_TRUE(App().InitInstance());
    m_pFrame = static_cast<CFrameWnd*>(AfxGetMainWnd());
    ASSERT_NE(m_pFrame, nullptr);
    ProcessPendingEvents();
    App().OnIdle(0);
}

void ProgramTest::TearDown() {
    // A test may have closed the main window itself, in which case there is nothing to send to.
    if (CWnd* pMain = AfxGetMainWnd())
        pMain->SendMessage(WM_CLOSE);
    ProcessPendingEvents();
    App().ExitInstance();
    // Deleted so that a drive bound in one test is not still bound in the next.
    std::remove(App().GetProfilePath().c_str());
}

void ProgramTest::Restart() {
    m_pFrame->SendMessage(WM_CLOSE);
    ProcessPendingEvents();
    App().ExitInstance();
    ASSERT_TRUE(App().InitInstance());
    // The start made a new main window, so the pointer to the closed one is replaced.
    m_pFrame = static_cast<CFrameWnd*>(AfxGetMainWnd());
    ASSERT_NE(m_pFrame, nullptr);
    ProcessPendingEvents();
    App().OnIdle(0);
}

CVeltraneView* ProgramTest::View() const {
    return static_cast<CVeltraneView*>(m_pFrame->GetActiveView());
}

CVeltraneDoc* ProgramTest::Document() const {
    return static_cast<CVeltraneDoc*>(m_pFrame->GetActiveDocument());
}

CStatusBar& ProgramTest::StatusBar() const {
    return *static_cast<CStatusBar*>(m_pFrame->GetDescendantWindow(AFX_IDW_STATUS_BAR));
}

CToolBar& ProgramTest::ToolBar() const {
    return *static_cast<CToolBar*>(m_pFrame->GetDescendantWindow(AFX_IDW_TOOLBAR));
}

void ProgramTest::Key(UINT nKey, UINT nModifiers) const {
    SimulateKeyStroke(m_pFrame->GetActiveView(), nKey, nModifiers);
}

void ProgramTest::ClickButton(UINT nID) const {
    CRect rect;
    ToolBar().GetItemRect(ToolBar().CommandToIndex(nID), &rect);
    // A button from left 10 to right 34 is clicked at x 22. Press and release share the point, so
    // both fall on the same button.
    const CPoint centre{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    SimulateMouse(&ToolBar(), WM_LBUTTONDOWN, centre);
    SimulateMouse(&ToolBar(), WM_LBUTTONUP, centre);
}

void ProgramTest::FileNames(const std::vector<std::string>& names,
                            const std::vector<std::string>& folders, FoundEntry entry) const {
    CVeltraneDoc& doc = *Document();
    std::vector<const CFolder*> pFolders;
    for (const std::string& text : folders)
        pFolders.push_back(&doc.AddFolder(text));
    // entry is this function's own copy, so the caller's stays as it was; the attribute it came
    // with is replaced.
    entry.attribute = kAttrArchive;
    // Names A, B and folders x, y are added as A in x, A in y, B in x, B in y, and collated once
    // at the end.
    for (const std::string& name : names) {
        entry.name = name;
        for (const CFolder* pFolder : pFolders)
            doc.AddFile(entry, *pFolder);
    }
    doc.BuildDuplicateList();
}

std::vector<std::string> ProgramTest::PairedNames(int nPairs) {
    std::vector<std::string> names;
    // Integer division gives each number twice: for nPairs 2, i runs from 0 to 3 and i / 2 is 0,
    // 0, 1, 1.
    for (int i = 0; i < 2 * nPairs; ++i)
        names.push_back("N" + std::to_string(i / 2) + ".TXT");
    return names;
}

std::vector<std::string> ProgramTest::NineScriptNames() {
    // The names are UTF-8 bytes. One literal is split because a hex escape takes in every hex
    // digit after it, and the e would otherwise join the 9F.
    return {
        "readme.txt",
        "caf\xC3\xA9.txt",
        "stra\xC3\x9F"
        "e.txt",
        "\xC3\x84rger.txt",
        "\xD0\xBE\xD1\x82\xD1\x87\xD1\x91\xD1\x82.txt",
        "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E.txt",
        "\xD8\xAA\xD9\x82\xD8\xB1\xD9\x8A\xD8\xB1.txt",
        "\xF0\x9F\x98\x80 smile.txt",
        "\xCE\xB5\xCE\xBB\xCE\xBB\xCE\xB7\xCE\xBD\xCE\xB9\xCE\xBA\xCE\xAC.txt",
    };
}

void ProgramTest::SearchAsDriveC(const std::string& directory) const {
    BindDrive('C', directory);
    Document()->m_strDrives = "c\n";
    Document()->m_bDrivesChosen = true;
    // Has no answers queued, and must live until the command below has returned.
    CScriptedUser quiet;
    m_pFrame->SendMessage(WM_COMMAND, ID_FILE_SEARCH);
}

CFileInfo* ProgramTest::RowOf(const std::string& path) const {
    CObList& list = Document()->m_listDuplicates;
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
        auto* pRecord = static_cast<CFileInfo*>(list.GetNext(pos));
        // Joined without a separator, so m_strPath has to bring its own: "c:\" and "a.txt" match
        // "c:\a.txt".
        if (pRecord->m_strPath + pRecord->m_strName == path)
            return pRecord;
    }
    return nullptr;
}

void ProgramTest::BindDrive(char letter, const std::string& directory) const {
    const std::string key(1, letter);
    ASSERT_TRUE(WritePrivateProfileString("Drives", key, &directory, App().GetProfilePath()));
}

std::vector<std::string> ProgramTest::DriveListShown(CDialog& dialog) {
    auto* pList = static_cast<CListBox*>(dialog.GetDlgItem(IDC_DRIVE_LIST));
    std::vector<std::string> shown;
    for (int i = 0; i < pList->GetCount(); ++i) {
        std::string text;
        pList->GetText(i, text);
        // Tested for above zero because GetSel gives a negative value on error.
        shown.push_back((pList->GetSel(i) > 0 ? "*" : "") + text);
    }
    return shown;
}
