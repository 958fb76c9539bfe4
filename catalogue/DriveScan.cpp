#include "catalogue/DriveScan.h"

#include <memory>
#include <vector>

#include "catalogue/Folder.h"
#include "catalogue/ScanProgress.h"
#include "catalogue/VeltraneDoc.h"
#include "platform/core/Text.h"
#include "platform/os/DriveTable.h"

namespace {

constexpr std::string_view kAllFiles = "*.*";

// The directory a spec names, as records show it: the spec without its
// pattern ("c:\dos\" for "c:\dos\*.*"). Names may hold a "*" on this
// system, so the pattern is taken off the end rather than cut at a "*".
std::string DirectoryPart(const std::string& strSpec) {
    return strSpec.substr(0, strSpec.size() - kAllFiles.size());
}

bool IsDotEntry(std::string_view name) {
    return name == "." || name == "..";
}

// The drive string's item at the cursor: up to the next line feed or the end.
std::string DriveItemAt(const std::string& strDrives, std::size_t nCursor) {
    if (nCursor >= strDrives.size())
        return {};
    const std::size_t end = strDrives.find('\n', nCursor);
    return strDrives.substr(nCursor, end == std::string::npos ? std::string::npos : end - nCursor);
}

}  // namespace

// One directory being scanned: what the recursion of the old scan kept on
// its stack, held on the heap so no depth of tree can overflow the stack.
struct CDriveScan::Level {
    std::string strSpec;
    std::optional<CNativeDirectory> native;
    CDirectoryListing listing;
    std::size_t nNext = 0;
    const CFolder* pFolder = nullptr;  // made when the first file is filed
};

CDriveScan::CDriveScan(CVeltraneDoc* pDoc, CScanProgress* pProgress)
    : m_pDoc(pDoc), m_pProgress(pProgress) {}

bool CDriveScan::ScanAndCollate() {
    if (ScanChosenDrives() == 0) {
        m_pProgress->ShowText("Scan terminated early");
        return false;
    }
    m_pProgress->ShowText("Scan finished, starting sort");
    m_pDoc->BuildDuplicateList();
    m_pProgress->ShowText(m_pDoc->CountsText());
    return true;
}

int CDriveScan::ScanChosenDrives() {
    m_nDriveCursor = 0;
    int nResult = 1;
    std::string item = DriveItemAt(m_pDoc->m_strDrives, m_nDriveCursor);
    while (!item.empty() && nResult == 1) {
        m_nDriveCursor += item.size() + 1;
        nResult = SearchDrive(item + ":\\*.*");
        item = DriveItemAt(m_pDoc->m_strDrives, m_nDriveCursor);
    }
    return nResult;
}

int CDriveScan::SearchDrive(const std::string& strRootSpec) {
    std::optional<CNativeDirectory> root;
    const CDriveTable drives = CurrentDrives();
    if (const CDrive* pDrive = strRootSpec.empty() ? nullptr : drives.Find(strRootSpec[0])) {
        root = m_search.OpenRoot(pDrive->root);
    }
    return SearchDirectory(strRootSpec, std::move(root), true);
}

int CDriveScan::SearchDirectory(std::string strSpec, std::optional<CNativeDirectory> native,
                                bool bDriveRoot) {
    std::vector<std::unique_ptr<Level>> levels;
    auto enter = [&](std::string spec, std::optional<CNativeDirectory> dir, bool bRoot) {
        auto level = std::make_unique<Level>();
        level->strSpec = std::move(spec);
        level->native = std::move(dir);
        Enter(*level, bRoot);
        levels.push_back(std::move(level));
    };
    // A cancelled level has returned 0: each enclosing level shows its own
    // text again, lets one message through and returns 0 as well.
    auto unwindCancelled = [&] {
        levels.pop_back();
        while (!levels.empty()) {
            ShowSearching(*levels.back());
            m_pProgress->LetOneMessageThrough();
            levels.pop_back();
        }
        return 0;
    };

    enter(std::move(strSpec), std::move(native), bDriveRoot);
    while (true) {
        Level& level = *levels.back();
        const std::vector<FoundEntry>& entries = level.listing.Entries();
        if (level.nNext == entries.size()) {
            ShowSearching(level);
            m_pProgress->LetOneMessageThrough();
            levels.pop_back();
            if (levels.empty())
                return 1;
        } else {
            const FoundEntry& entry = entries[level.nNext++];
            if (IsDotEntry(entry.name))
                continue;
            if (entry.attribute & kAttrDirectory) {
                std::optional<CNativeDirectory> dir;
                if (level.native)
                    dir = level.listing.Subdirectory(*level.native, entry);
                std::string spec = DirectoryPart(level.strSpec);
                spec.append(entry.name).append("\\").append(kAllFiles);
                enter(std::move(spec), std::move(dir), false);
                continue;
            }
            m_pDoc->AddFile(entry, FolderOf(level));
        }
        // Tested after every filed file and every completed subdirectory.
        if (!m_pDoc->m_bSearching) {
            m_pProgress->ShowText("Search cancelled");
            return unwindCancelled();
        }
    }
}

void CDriveScan::Enter(Level& level, bool bDriveRoot) {
    AnsiLower(level.strSpec);
    ShowSearching(level);
    m_pProgress->LetOneMessageThrough();
    if (level.native) {
        m_search.List(*level.native, bDriveRoot, level.listing);
    } else {
        level.listing.Clear();
    }
}

void CDriveScan::ShowSearching(const Level& level) {
    std::string text;
    text.reserve(level.strSpec.size() + 13);
    text.append("Searching ").append(level.strSpec).append("...");
    m_pProgress->ShowText(text);
}

const CFolder& CDriveScan::FolderOf(Level& level) {
    if (level.pFolder == nullptr) {
        level.pFolder = &m_pDoc->AddFolder(DirectoryPart(level.strSpec),
                                           level.native.value_or(CNativeDirectory{}));
    }
    return *level.pFolder;
}
