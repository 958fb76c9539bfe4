/*
 * Draws the program's icon into an icon theme's directory as one SVG and a PNG for each size asked
 * for. WriteDesktopIcons makes the directories and writes the files one after another, taking the
 * SVG text from IconAsSvg and each PNG's pixels from ScaledWithoutSmoothing. Both read the icon's
 * pixels row by row from the top, and the first file that fails ends the work.
 */
#include "app/DesktopIcons.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

std::string IconAsSvg(const ImageResource& icon) {
    const std::string width = std::to_string(icon.nWidth);
    const std::string height = std::to_string(icon.nHeight);
    // crispEdges: a renderer draws the squares' edges on pixel boundaries
    // without blending them, the way the icon was drawn.
    std::string svg =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
        width + "\" height=\"" + height + "\" viewBox=\"0 0 " + width + " " + height +
        "\" shape-rendering=\"crispEdges\">\n";
    for (int y = 0; y < icon.nHeight; ++y) {
        for (int x = 0; x < icon.nWidth; ++x) {
            const COLORREF pixel = icon.pixels[static_cast<std::size_t>(y * icon.nWidth + x)];
            if (pixel == ImageResource::kTransparentPixel)
                continue;
            // The text with its colour takes 54 characters, the two numbers at most 11 each and
            // the final zero one: 77, so 96 is enough.
            char square[96];
            std::snprintf(
                square, sizeof square,
                "<rect x=\"%d\" y=\"%d\" width=\"1\" height=\"1\" fill=\"#%02x%02x%02x\"/>\n", x, y,
                GetRValue(pixel), GetGValue(pixel), GetBValue(pixel));
            svg += square;
        }
    }
    return svg + "</svg>\n";
}

ImageResource ScaledWithoutSmoothing(const ImageResource& icon, int nSize) {
    ImageResource scaled;
    scaled.nWidth = nSize;
    scaled.nHeight = nSize;
    scaled.pixels.reserve(static_cast<std::size_t>(nSize) * static_cast<std::size_t>(nSize));
    for (int y = 0; y < nSize; ++y) {
        // The centre of row y is y + 1/2, here doubled to stay in whole numbers. From 32 rows to
        // 48, row 1 gives 3 * 32 / 96 = 1 and row 47 gives 95 * 32 / 96 = 31, so the result stays
        // below nHeight.
        const int sourceY = (2 * y + 1) * icon.nHeight / (2 * nSize);
        for (int x = 0; x < nSize; ++x) {
            const int sourceX = (2 * x + 1) * icon.nWidth / (2 * nSize);
            scaled.pixels.push_back(
                icon.pixels[static_cast<std::size_t>(sourceY * icon.nWidth + sourceX)]);
        }
    }
    return scaled;
}

std::string WriteDesktopIcons(const ImageResource& icon, const std::string& themeDir,
                              const std::string& name, std::span<const int> sizes) {
    const std::filesystem::path theme(themeDir);
    std::error_code error;

    const std::filesystem::path scalable = theme / "scalable" / "apps";
    const std::filesystem::path svgPath = scalable / (name + ".svg");
    // The error is not looked at: if the directory is missing, opening the file fails and its path
    // is returned.
    std::filesystem::create_directories(scalable, error);
    std::ofstream svg(svgPath, std::ios::binary | std::ios::trunc);
    svg << IconAsSvg(icon);
    // Closed before the test, because buffered text may fail to reach the disk only now.
    svg.close();
    if (!svg)
        return svgPath.string();

    // Files written before a failure stay where they are.
    for (int nSize : sizes) {
        const std::string size = std::to_string(nSize);
        const std::filesystem::path apps = theme / (size + "x" + size) / "apps";
        const std::filesystem::path pngPath = apps / (name + ".png");
        std::filesystem::create_directories(apps, error);
        if (!WriteImageFile(ScaledWithoutSmoothing(icon, nSize), pngPath.string()))
            return pngPath.string();
    }
    return {};
}
