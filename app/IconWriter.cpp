#include <iostream>

#include "app/ResourceIds.h"
#include "app/VeltraneResources.h"
#include "platform/ui/Resources.h"

// Writes the program's icon as a PNG file for the desktop: the one argument
// names the file.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: veltrane-icon-writer FILE.png\n";
        return 2;
    }
    RegisterVeltraneResources();
    const ImageResource* pIcon = FindIcon(IDR_MAINFRAME);
    if (pIcon == nullptr || !WriteImageFile(*pIcon, argv[1])) {
        std::cerr << "veltrane-icon-writer: cannot write " << argv[1] << '\n';
        return 1;
    }
    return 0;
}
