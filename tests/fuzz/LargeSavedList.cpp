// Writes a saved list of 70,000 records, past what a 16-bit count and a
// 16-bit object tag can number, as the program's Save writes it: too large
// to keep among the seeds, so the test makes it.

#include <filesystem>
#include <iostream>
#include <string>

#include "catalogue/Folder.h"
#include "catalogue/VeltraneDoc.h"
#include "fileops/SavedList.h"
#include "platform/os/FoundEntry.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: large_saved_list_writer FILE\n";
        return 2;
    }
    const std::filesystem::path path(argv[1]);
    std::filesystem::create_directories(path.parent_path());
    CVeltraneDoc doc;
    const CFolder& first = doc.AddFolder("c:\\docs\\");
    const CFolder& second = doc.AddFolder("d:\\backup\\old\\");
    for (int i = 0; i < 35'000; ++i) {
        const std::string name = "FILE" + std::to_string(i) + ".TXT";
        FoundEntry entry;
        entry.attribute = kAttrArchive;
        entry.name = name;
        entry.size = static_cast<std::uint64_t>(i) * 1000;
        doc.AddFile(entry, first);
        doc.AddFile(entry, second);
    }
    doc.BuildDuplicateList();
    WriteSavedList(doc, path.string());
    return 0;
}
