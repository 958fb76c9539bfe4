#pragma once

#include <deque>
#include <string>

#include "platform/core/Geometry.h"
#include "platform/core/MapStringToOb.h"
#include "platform/core/ObList.h"
#include "platform/doc/Document.h"
#include "platform/os/FoundEntry.h"
#include "platform/os/NativeDirectory.h"

class CArchive;
class CFileInfo;
struct CFolder;

// The catalogue: every file the last search found, filed under its name, and
// the duplicate list the view shows.
class CVeltraneDoc : public CDocument {
    DECLARE_DYNCREATE(CVeltraneDoc)

public:
    CVeltraneDoc();
    ~CVeltraneDoc() override;

    CSize m_sizeDoc;          // extent of the drawn list
    std::string m_strDrives;  // the chosen drive letters, each followed by "\n"
    bool m_bDrivesChosen = false;
    bool m_bSearching = false;
    // The records carry content marks, shown before the date: from the start
    // of a comparison until the list is rebuilt or replaced.
    bool m_bContentsCompared = false;
    bool m_bComparing = false;  // a content comparison runs
    int m_nHighlighted = 0;     // highlighted records in m_listDuplicates
    CMapStringToOb m_mapNames;  // name -> CObList of CFileInfo, newest first; owns both
    CObList m_listDuplicates;   // records of names found twice or more; refers only

    // The states the commands follow.
    bool CanSearch() const { return m_bDrivesChosen && !m_bSearching && !m_bComparing; }
    bool IsSearching() const { return m_bSearching; }
    bool HasHighlights() const { return m_nHighlighted > 0; }
    // Delete Files and Move to Trash: highlighted rows, and no comparison
    // reading the records they would take out.
    bool CanRemoveHighlighted() const { return HasHighlights() && !m_bComparing; }
    bool CanCompare() const {
        return !m_listDuplicates.IsEmpty() && !m_bSearching && !m_bComparing;
    }
    bool IsComparing() const { return m_bComparing; }
    bool CanHighlightCopies() const { return m_bContentsCompared && !m_bComparing; }
    // A list to save or print: not empty, and no search running.
    bool HasList() const { return !m_listDuplicates.IsEmpty() && !m_bSearching; }

    // The node of the duplicate list at a zero-based index, null past the end.
    // Found from the nearer end or from the index asked for last, so a
    // drawing of any screenful costs the same however long the list is.
    POSITION DuplicateAt(int nIndex);

    // A directory to file records in; the catalogue keeps it until it is emptied.
    const CFolder& AddFolder(std::string text, CNativeDirectory native = {});
    // Files one found entry under its name, at the head of that name's list.
    void AddFile(const FoundEntry& entry, const CFolder& folder);
    void EmptyCatalogue();
    // Takes the record at pos out of both lists and destroys it; the sets of
    // identical files of its name are numbered again.
    void RemoveRecord(POSITION pos);
    // Fills the (empty) duplicate list: groups in ascending name order, each
    // in its name list's order.
    void BuildDuplicateList();
    // "%d file names found, %d duplicated files" of the two counts.
    std::string CountsText() const;

    bool OnNewDocument() override;
    // Open never changes the records: a refused file leaves the catalogue as
    // it was, unmodified, so nothing asks to save it afterwards; a file read
    // replaces the list, which forgets its content marks.
    bool OnOpenDocument(const std::string& pathName) override;
    // Storing writes the duplicate list; loading accepts only an empty list
    // and changes nothing.
    void Serialize(CArchive& ar) override;

private:
    void ForgetDuplicateCursor() { m_posCursor = nullptr; }

    std::deque<CFolder> m_folders;  // stable addresses: records point into it
    // The index asked for last and its node; null whenever the list changed.
    int m_nCursor = 0;
    POSITION m_posCursor = nullptr;
};
