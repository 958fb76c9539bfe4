/*
 * Gathers the facts for a question asked before files are removed or changed. HighlightedFiles
 * picks the records from the document's duplicate list, and CountFolders turns such records into
 * the folder part of a CRemovalSummary. The records are pointers to the document's own objects, so
 * they serve only as long as those objects live.
 */
#include "fileops/RemovalSummary.h"

#include <algorithm>
#include <unordered_map>

#include "catalogue/FileInfo.h"
#include "catalogue/Folder.h"
#include "catalogue/VeltraneDoc.h"

CHighlightedFiles HighlightedFiles(const CVeltraneDoc& doc) {
    CHighlightedFiles files;
    const CObList& list = doc.m_listDuplicates;
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
        const auto* pRecord = static_cast<const CFileInfo*>(list.GetNext(pos));
        if (!pRecord->m_bHighlighted)
            continue;
        if (doc.IsProtected(*pRecord)) {
            ++files.nProtected;
            continue;
        }
        files.records.push_back(pRecord);
        // Protected files have been skipped by now, so the total covers just the files in records.
        files.nBytes += pRecord->m_dwSize;
    }
    return files;
}

std::string ProtectedLeftAloneText(int nProtected) {
    return std::to_string(nProtected) + " files in protected folders were left alone.";
}

void CountFolders(const std::vector<const CFileInfo*>& records, CRemovalSummary& summary,
                  std::size_t nShown) {
    // In order of each folder's first record: a stable sort keeps ties in list order.
    std::vector<std::pair<const CFolder*, int>> counts;
    std::unordered_map<const CFolder*, std::size_t> indexOf;
    for (const CFileInfo* pRecord : records) {
        const CFolder* pFolder = &pRecord->Folder();
        // The map gives a folder's place in counts; a new folder gets the next free one. Folders
        // are told apart by their CFolder object, not by path.
        const auto [it, bNew] = indexOf.try_emplace(pFolder, counts.size());
        if (bNew)
            counts.emplace_back(pFolder, 0);
        ++counts[it->second].second;
    }
    std::stable_sort(counts.begin(), counts.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    summary.folders.clear();
    for (std::size_t i = 0; i < counts.size() && i < nShown; ++i)
        summary.folders.push_back({counts[i].first->m_native.path, counts[i].second});
    // With files in folders A, B, B, C and nShown 2, B (2) and A (1) are listed and this is 1.
    summary.nOtherFolders = static_cast<int>(counts.size() - summary.folders.size());
}
