/*
 * Holds the icon as rows of pixel characters, checks them at compile time, and hands out a single
 * image built from them. A slip in the drawing therefore stops the build instead of showing up on
 * screen.
 */
#include "app/resources/AppIcon.h"

#include <array>

namespace {

// Palette indexes: 0 black, 2 dark green, 8 dark grey, a green, f white; '.' is
// transparent.
constexpr std::array<std::string_view, kAppIconSize> kIconRows = {
    "...............22...............", "............22222222............",
    "..........22aaaaaaaa22..........", "........22aaaaaaaaaaaa22........",
    ".......2aaaa...22...aaaa2.......", "......2aaa.....22.....aaa2......",
    ".....2aaa......22......aaa2.....", "....2aa........22........aa2....",
    "...2aaa..00000022........aaa2...", "...2aa...0ffff002.........aa2...",
    "..2aa....0f88f0f0..........aa2..", "..2aa....0ffff000000.......aa2..",
    ".2aa.....0f88f0ffff00.......aa2.", ".2aa.....0ffff0f88f0f0......aa2.",
    ".2aa.....0f8880ffff0ff0.....aa2.", "22aa222220ffff0f88f000022222aa22",
    "22aa222220f8880fffffff022222aa22", ".2aa.....0ffff0f88888f0.....aa2.",
    ".2aa.....0f8880fffffff0.....aa2.", ".2aa.....0ffff0f8888ff0.....aa2.",
    "..2aa....000000fffffff0....aa2..", "..2aa.........0f88888f0....aa2..",
    "...2aa........0fffffff0...aa2...", "...2aaa.......000000000..aaa2...",
    "....2aa........22........aa2....", ".....2aaa......22......aaa2.....",
    "......2aaa.....22.....aaa2......", ".......2aaaa...22...aaaa2.......",
    "........22aaaaaaaaaaaa22........", "..........22aaaaaaaa22..........",
    "............22222222............", "...............22...............",
};
// The array type fixes the number of rows. A row left out would be an empty string, whose length
// is not 32, so it fails here too.
static_assert(IndexedImage::AreRows(kIconRows, kAppIconSize, IndexedImage::Transparency::Allowed),
              "the icon is 32 x 32 pixel characters");

}  // namespace

const IndexedImage& AppIcon() {
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference. Pixel(15, 0) is 2, and Pixel(0, 0) is kTransparent.
    static const IndexedImage icon(kIconRows);
    return icon;
}
