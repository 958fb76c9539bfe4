// A saved list opened with Open: only an empty one opens, and nothing else
// changes the catalogue it is opened into, which holds two records.

#include <sanitizer/allocator_interface.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "catalogue/Folder.h"
#include "catalogue/VeltraneDoc.h"
#include "platform/doc/DocumentSite.h"
#include "platform/os/FoundEntry.h"
#include "tests/fuzz/properties/FuzzInput.h"
#include "tests/fuzz/properties/SavedListProperties.h"

namespace {

// A site that keeps the messages a document would show.
class CRecordingSite : public CDocumentSite {
public:
    void TitleChanged(CDocument&) override {}
    void AddToRecentFileList(const std::string&) override {}
    void UpdateViews(CDocument&, CView*, LPARAM, CObject*) override {}
    void CloseFrames(CDocument&) override {}
    void DocumentDestroyed(CDocument&) override {}
    bool PromptSaveName(std::string&) override { return false; }
    int AskToSave(const std::string&) override { return IDNO; }
    void ReportSaveLoadException(const std::string&, std::exception_ptr e, bool, UINT) override {
        try {
            std::rethrow_exception(e);
        } catch (const std::exception& failure) {
            m_messages.emplace_back(failure.what());
        } catch (...) {
            m_messages.emplace_back("(no exception)");
        }
    }

    std::vector<std::string> m_messages;
};

// The largest allocation since the last reset, in bytes; counted only while
// an Open runs, as the fuzzer allocates for itself between runs.
bool g_bCounting = false;
std::size_t g_nLargestAllocation = 0;

void CountAllocation(const volatile void*, std::size_t size) {
    if (g_bCounting && size > g_nLargestAllocation)
        g_nLargestAllocation = size;
}

void IgnoreFree(const volatile void*) {}

// What the catalogue holds: its records in order, and how many names.
std::vector<const void*> Snapshot(CVeltraneDoc& doc) {
    std::vector<const void*> records;
    for (POSITION pos = doc.m_listDuplicates.GetHeadPosition(); pos != nullptr;)
        records.push_back(doc.m_listDuplicates.GetNext(pos));
    records.push_back(reinterpret_cast<const void*>(doc.m_mapNames.GetCount()));
    return records;
}

// A catalogue of two records, changed since it was saved.
CVeltraneDoc& Catalogue() {
    static CVeltraneDoc doc;
    static const bool bFiled = [] {
        FoundEntry entry;
        entry.attribute = kAttrArchive;
        entry.name = "AUTOEXEC.BAT";
        doc.AddFile(entry, doc.AddFolder("c:\\"));
        doc.AddFile(entry, doc.AddFolder("c:\\dos\\"));
        doc.BuildDuplicateList();
        return true;
    }();
    doc.SetModifiedFlag(bFiled);
    return doc;
}

OpenOutcome Open(std::string_view bytes) {
    static const int nHooks =
        __sanitizer_install_malloc_and_free_hooks(CountAllocation, IgnoreFree);
    if (nHooks == 0)
        std::abort();
    CVeltraneDoc& doc = Catalogue();
    const std::string& path = InMemoryFile(bytes);
    CRecordingSite site;
    AfxSetDocumentSite(&site);
    const std::vector<const void*> before = Snapshot(doc);
    OpenOutcome outcome;
    g_nLargestAllocation = 0;
    g_bCounting = true;
    outcome.bOpened = doc.OnOpenDocument(path);
    g_bCounting = false;
    outcome.nLargestAllocation = g_nLargestAllocation;
    outcome.bCatalogueUnchanged = Snapshot(doc) == before && (outcome.bOpened || doc.IsModified());
    outcome.messages = std::move(site.m_messages);
    AfxSetDocumentSite(nullptr);
    return outcome;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    AbortOnFinding(CheckSavedListOpen(InputText(data, size), Open));
    return 0;
}
