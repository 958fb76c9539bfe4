#include "catalogue/Search.h"

#include <cstring>
#include <new>

#include "catalogue/DriveScan.h"
#include "catalogue/ScanProgress.h"
#include "catalogue/VeltraneDoc.h"
#include "platform/core/FileException.h"

namespace {

// Clears the searching flag however the search ends.
class SearchingFlag {
public:
    explicit SearchingFlag(CVeltraneDoc& doc) : m_doc(doc) { m_doc.m_bSearching = true; }
    ~SearchingFlag() { m_doc.m_bSearching = false; }
    SearchingFlag(const SearchingFlag&) = delete;
    SearchingFlag& operator=(const SearchingFlag&) = delete;

private:
    CVeltraneDoc& m_doc;
};

// A search that cannot go on leaves no part of a list behind.
void EndEarly(CVeltraneDoc& doc, CScanProgress& progress) {
    doc.EmptyCatalogue();
    progress.ShowText("Scan terminated early");
}

}  // namespace

bool RunSearch(CVeltraneDoc& doc, CScanProgress& progress, unsigned nJobs) {
    doc.EmptyCatalogue();
    doc.ForgetHighlights();
    doc.ResolveProtectedFolders();
    doc.m_bCopiesJoined = doc.m_searchOptions.bCopyNames;
    doc.m_bFiltered = doc.m_searchOptions.IsFiltered();
    const SearchingFlag searching(doc);
    progress.SearchBegun();
    try {
        CDriveScan scan(&doc, &progress, nJobs);
        return scan.ScanAndCollate();
    } catch (const std::bad_alloc&) {
        // The catalogue gives the memory back, so the program can go on.
        EndEarly(doc, progress);
        throw;
    } catch (const CFileException&) {
        // A directory the program could not read: the list would lack it.
        EndEarly(doc, progress);
        throw;
    }
}

std::string SearchFailureText(const CFileException& e) {
    std::string cause;
    switch (e.m_cause) {
        case CFileException::tooManyOpenFiles:
            cause = "too many files are open";
            break;
        default:
            cause = e.m_lOsError != 0 ? std::strerror(e.m_lOsError) : e.what();
            break;
    }
    return "Unable to read from " + e.m_strFileName + ", " + cause + ".";
}
