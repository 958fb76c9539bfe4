#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CFileInfo;
class CVeltraneDoc;

// The highlighted files a command may remove or change: those outside
// protected folders, in list order, with their bytes; and how many it
// leaves alone in protected folders.
struct CHighlightedFiles {
    std::vector<const CFileInfo*> records;
    std::uint64_t nBytes = 0;
    int nProtected = 0;
};
CHighlightedFiles HighlightedFiles(const CVeltraneDoc& doc);
// "%d files in protected folders were left alone."
std::string ProtectedLeftAloneText(int nProtected);

// What a command that removes or changes files says once before it acts.
struct CRemovalSummary {
    struct Folder {
        std::string path;  // native, as bytes
        int nFiles = 0;
    };

    std::string caption;   // "Move to Trash"
    std::string question;  // "Move 3 files (1.5 KB) to the trash?"
    std::string note;      // a line under it, or empty
    // The folders holding most of the files, most first; how many others.
    std::vector<Folder> folders;
    int nOtherFolders = 0;
};

// The native folders holding the records, the nShown holding most of them
// first (of equal counts the one the list shows first), into summary.
void CountFolders(const std::vector<const CFileInfo*>& records, CRemovalSummary& summary,
                  std::size_t nShown = 3);
