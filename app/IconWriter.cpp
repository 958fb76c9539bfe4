#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "app/DesktopIcons.h"
#include "app/ResourceIds.h"
#include "app/VeltraneResources.h"
#include "platform/ui/Resources.h"

// Writes the program's icon into an icon theme's directory for the desktop:
// the scalable picture and a PNG for each size given.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: veltrane-icon-writer THEME-DIR [SIZE...]\n";
        return 2;
    }
    std::vector<int> sizes;
    for (int i = 2; i < argc; ++i) {
        const int nSize = std::atoi(argv[i]);
        if (nSize <= 0) {
            std::cerr << "veltrane-icon-writer: not a size: " << argv[i] << '\n';
            return 2;
        }
        sizes.push_back(nSize);
    }
    RegisterVeltraneResources();
    const ImageResource* pIcon = FindIcon(IDR_MAINFRAME);
    if (pIcon == nullptr) {
        std::cerr << "veltrane-icon-writer: the program has no icon\n";
        return 1;
    }
    const std::string failed = WriteDesktopIcons(*pIcon, argv[1], "veltrane", sizes);
    if (!failed.empty()) {
        std::cerr << "veltrane-icon-writer: cannot write " << failed << '\n';
        return 1;
    }
    return 0;
}
