#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "catalogue/FileInfo.h"
#include "catalogue/KeepRule.h"
#include "catalogue/RecordArena.h"
#include "catalogue/RecordBlock.h"
#include "catalogue/SearchOptions.h"
#include "platform/core/Geometry.h"
#include "platform/core/MapStringToOb.h"
#include "platform/core/ObList.h"
#include "platform/doc/Document.h"
#include "platform/os/FoundEntry.h"
#include "platform/os/ListedFolders.h"
#include "platform/os/NativeDirectory.h"

class CArchive;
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
    bool m_bComparing = false;               // a content comparison runs
    int m_nHighlighted = 0;                  // highlighted records in m_listDuplicates
    std::uint64_t m_nHighlightedBytes = 0;   // bytes of the files of those records
    KeepRule m_keepRule = KeepRule::oldest;  // the copy of a set that Highlight Copies keeps
    // name -> its newest record (a CFileInfo), which leads to the others
    // filed under it, newest first (RecordsNamed, NameListOf); owns them.
    // Null for a name whose records were all removed.
    CMapStringToOb m_mapNames;
    CObList m_listDuplicates;  // records of names found twice or more; refers only
    // What the next search leaves out, how it files names and orders its list.
    CSearchOptions m_searchOptions;
    // How the last search filed its records: copies under the names they
    // copy (the map's keys and the list's groups are those names), and
    // whether it left anything out or joined copies (its counts say so).
    bool m_bCopiesJoined = false;
    bool m_bFiltered = false;

    // The states the commands follow.
    bool CanSearch() const { return m_bDrivesChosen && !m_bSearching && !m_bComparing; }
    bool IsSearching() const { return m_bSearching; }
    bool HasHighlights() const { return m_nHighlighted > 0; }
    // Sets or clears a record's highlight, keeping the count and the bytes
    // highlighted, which the status line shows without a walk of the list.
    void SetHighlighted(CFileInfo& record, bool bHighlighted);
    // The counts of an emptied list.
    void ForgetHighlights() {
        m_nHighlighted = 0;
        m_nHighlightedBytes = 0;
    }

    // The folders whose files no command removes or changes, as listed by
    // the user; they are resolved (realpath) now and again when a search
    // starts, and the records of the list are measured against that.
    void SetProtectedFolders(std::vector<std::string> folders);
    const std::vector<std::string>& ProtectedFolders() const { return m_protectedAsListed; }
    void ResolveProtectedFolders();
    bool HasProtectedFolders() const { return !m_protectedAsListed.empty(); }
    // Whether the record's native directory is a protected folder or lies in one.
    bool IsProtected(const CFileInfo& record) const;
    // The same, as a test for the keep rule (KeepRule.h).
    ProtectedTest ProtectedRecords() const;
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
    // The list may be put in another order: no search or comparison runs.
    bool CanReorder() const { return !m_bSearching && !m_bComparing; }

    // The node of the duplicate list at a zero-based index, null past the end.
    // Found from the nearer end or from the index asked for last, so a
    // drawing of any screenful costs the same however long the list is.
    POSITION DuplicateAt(int nIndex);

    // The records filed under name, newest first; none when it was not found.
    std::vector<CFileInfo*> RecordsNamed(std::string_view name) const;
    // The same as a name list, made when first asked for and kept up to date
    // until the catalogue is emptied; null when name was not found.
    const CObList* NameListOf(std::string_view name);
    // Every record filed since the catalogue was emptied.
    std::size_t RecordCount() const { return m_nRecords; }
    // Every record, unique names' too, in the blocks it was made in: a
    // directory's files together. A removed record stays as an empty one
    // (no name, no folder).
    const std::deque<CRecordBlock>& RecordBlocks() const { return m_blocks; }
    // Counts the changes that destroy records or replace the list, or give
    // records other identities and times: what was worked out from the
    // records before holds as long as it stays the same.
    std::uint64_t ListVersion() const { return m_nListVersion; }
    // The files of some records were changed in place (linked): their
    // records took the files' new identities and times.
    void RecordsChanged() { ++m_nListVersion; }

    // A directory to file records in; the catalogue keeps it until it is emptied.
    const CFolder& AddFolder(std::string text, CNativeDirectory native = {});
    // Files one found entry under its name, at the head of that name's list.
    void AddFile(const FoundEntry& entry, const CFolder& folder);
    // Takes over a directory's records, made elsewhere, before they are
    // filed; unfiled ones go with the catalogue. Returns the block.
    CRecordBlock* AdoptRecords(std::optional<CRecordBlock> records);
    // Takes over the names a directory's copies are filed under (made
    // elsewhere, and pointed into by what is filed), until it is emptied.
    void AdoptCopiedNames(std::vector<std::string> names);
    // The name record is filed under: its native name, or with copies
    // joined the name it copies; storage holds a name made for it.
    std::string_view FilingNameOf(const CFileInfo& record, std::string& storage) const;
    // Files an adopted record under name (its native name, or the one it
    // copies) of the given hash
    // (CMapStringToOb::HashKey) and collation prefix (CollationPrefix), at the
    // head of that name's list.
    void FileRecord(CFileInfo& record, std::string_view name, std::uint64_t hash,
                    std::uint64_t prefix);
    // Brings what filing a name of this hash reads into the cache, in three
    // steps a few names apart (CMapStringToOb::Prefetch). Always inlined, as
    // those are: a call left out of line would be dropped.
    [[gnu::always_inline]] void PrefetchName(std::uint64_t hash, int nStep) const {
        if (nStep == 0) {
            m_mapNames.Prefetch(hash);
        } else if (nStep == 1) {
            m_mapNames.PrefetchEntry(hash);
        } else {
            m_mapNames.PrefetchKeyAndValue(hash);
        }
    }
    void EmptyCatalogue();
    // Takes the record at pos out of both lists and destroys it; the sets of
    // identical files of its name are numbered again.
    void RemoveRecord(POSITION pos);
    // Fills the (empty) duplicate list: groups in ascending name order, each
    // in its name list's order.
    void BuildDuplicateList();
    // "%d file names found, %d duplicated files" of the two counts, and
    // " (filtered)" after a search that left anything out or joined copies.
    std::string CountsText() const;
    // The duplicate list's record lines (CFileInfo::RecordLine), in order,
    // made by nJobs threads (as for RunSearch: 0 for the default).
    void WriteRecordLines(std::ostream& out, unsigned nJobs = 0) const;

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
    // Brings the record nDepth records before pNewest in its chain into the
    // cache; the ones between must be there already.
    static void PrefetchRecordAt(const CObject* pNewest, std::size_t nDepth);

    std::vector<std::unique_ptr<CFolder>> m_folders;      // AddFolder's; records point into them
    std::deque<CRecordBlock> m_blocks;                    // every record
    std::vector<std::vector<std::string>> m_copiedNames;  // AdoptCopiedNames'; keys point into them
    CRecordArena m_arena;                                 // for the records AddFile makes
    // A name found again: where its newest record is filed, and its
    // collation prefix, kept for the collation so that it reads no name to
    // order the groups.
    struct CRepeatedName {
        std::uint64_t prefix;
        CObject* const* pNewest;  // the value of the name's map entry
    };
    // Added at a name's second record (and again should the name lose its
    // records and be filed twice more).
    std::vector<CRepeatedName> m_repeatedNames;
    // NameListOf's lists, by the value of their name's map entry.
    std::unordered_map<CObject* const*, CObList> m_nameLists;
    std::size_t m_nRecords = 0;
    std::uint64_t m_nListVersion = 0;
    std::vector<std::string> m_protectedAsListed;
    CListedFolders m_protectedFolders;  // resolved
    // The index asked for last and its node; null whenever the list changed.
    int m_nCursor = 0;
    POSITION m_posCursor = nullptr;
};

// Inline: the walk files every record it meets with it.
inline void CVeltraneDoc::FileRecord(CFileInfo& record, std::string_view name, std::uint64_t hash,
                                     std::uint64_t prefix) {
    // Memory may run out at any allocation: the catalogue stays whole, and a
    // record not filed stays in its block until the catalogue is emptied.
    bool bAdded = false;
    CObject*& rNewest = m_mapNames.LookupOrAddKept(name, hash, bAdded);
    auto* pBefore = static_cast<CFileInfo*>(rNewest);
    if (!bAdded && pBefore != nullptr && pBefore->m_pFiledBefore == nullptr)
        m_repeatedNames.push_back({prefix, &rNewest});
    if (!m_nameLists.empty()) {
        if (const auto it = m_nameLists.find(&rNewest); it != m_nameLists.end())
            it->second.AddHead(&record);
    }
    record.m_pFiledBefore = pBefore;
    rNewest = &record;
    ++m_nRecords;
}
