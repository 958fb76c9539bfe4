/*
 * Names the sixteen palette indexes and gives their colours, so that a pixel's index leads to its
 * red, green and blue by array lookup.
 */
#pragma once

#include <array>
#include <cstdint>

// The sixteen colours every picture of the program is drawn in.
enum PaletteIndex : int {
    // The values double as positions in kStandardPalette and as digits in the picture rows: 'a' is
    // 10, kGreen, {0, 255, 0}.
    kBlack = 0,
    kDarkRed = 1,
    kDarkGreen = 2,
    kDarkYellow = 3,
    kDarkBlue = 4,
    kDarkMagenta = 5,
    kDarkCyan = 6,
    kLightGrey = 7,
    kDarkGrey = 8,
    kRed = 9,
    kGreen = 10,
    kYellow = 11,
    kBlue = 12,
    kMagenta = 13,
    kCyan = 14,
    kWhite = 15,
};

struct PaletteColour {
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;
};

inline constexpr int kPaletteSize = 16;

// Indexed by PaletteIndex.
inline constexpr std::array<PaletteColour, kPaletteSize> kStandardPalette = {{
    {0, 0, 0},
    {128, 0, 0},
    {0, 128, 0},
    {128, 128, 0},
    {0, 0, 128},
    {128, 0, 128},
    {0, 128, 128},
    {192, 192, 192},
    {128, 128, 128},
    {255, 0, 0},
    {0, 255, 0},
    {255, 255, 0},
    {0, 0, 255},
    {255, 0, 255},
    {0, 255, 255},
    {255, 255, 255},
}};
