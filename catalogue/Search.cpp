#include "catalogue/Search.h"

#include <new>

#include "catalogue/DriveScan.h"
#include "catalogue/ScanProgress.h"
#include "catalogue/VeltraneDoc.h"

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

}  // namespace

bool RunSearch(CVeltraneDoc& doc, CScanProgress& progress, unsigned nJobs) {
    doc.EmptyCatalogue();
    doc.m_nHighlighted = 0;
    const SearchingFlag searching(doc);
    progress.SearchBegun();
    try {
        CDriveScan scan(&doc, &progress, nJobs);
        return scan.ScanAndCollate();
    } catch (const std::bad_alloc&) {
        // The catalogue gives the memory back, so the program can go on.
        doc.EmptyCatalogue();
        progress.ShowText("Scan terminated early");
        throw;
    }
}
