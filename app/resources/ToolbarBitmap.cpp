/*
 * Keeps the toolbar's pictures as separate character drawings and joins them into one wide strip
 * the first time it is asked for. The drawings are checked at compile time for size and for
 * transparent pixels, which this strip may not have. An image's place in kImages decides its place
 * in the strip: image n covers the columns from 16 * n to 16 * n + 15. Reordering the drawings
 * therefore moves the pictures under the buttons.
 */
#include "app/resources/ToolbarBitmap.h"

#include <array>

namespace {

using ImageRows = std::array<std::string_view, kToolbarImageHeight>;

// Palette indexes: 0 black, 1 dark red, 2 dark green, 7 light grey, 8 dark grey,
// 9 red, a green, f white.
constexpr std::array<ImageRows, kToolbarImageCount> kImages = {{
    // Drives: a drive.
    {
        "7777777777777777",
        "7777777777777777",
        "7777777777777777",
        "7770000000000000",
        "770fffffffffff00",
        "70fffffffffff080",
        "0000000000000880",
        "0fffffffffff0880",
        "0f70000077770880",
        "0f77777777a70807",
        "0f88888888880077",
        "0000000000000777",
        "7777777777777777",
        "7777777777777777",
        "7777777777777777",
    },
    // Search: a green burst over a page.
    {
        "7777277777777777",
        "7277a00200007777",
        "772aaa2ffff00777",
        "77aaaaaffff0f077",
        "2aaaaaaa2ff0ff07",
        "77aaaaaffff00007",
        "772aaa2888888f07",
        "7277a0f2ffffff07",
        "777720f88888ff07",
        "777770ffffffff07",
        "777770f888888f07",
        "777770ffffffff07",
        "777770f8888fff07",
        "777770ffffffff07",
        "7777700000000007",
    },
    // Cancel Search: the burst crossed by a red stroke.
    {
        "7777277777777777",
        "7277a00200991777",
        "772aaa2ff9910777",
        "77aaaaaf9910f077",
        "2aaaaaa991f0ff07",
        "77aaaa991ff00007",
        "772aa99188888f07",
        "72779912ffffff07",
        "777991f88888ff07",
        "779910ffffffff07",
        "799170f888888f07",
        "991770ffffffff07",
        "777770f8888fff07",
        "777770ffffffff07",
        "7777700000000007",
    },
    // Save File List: a diskette.
    {
        "7777777777777777",
        "7000000000000077",
        "708ffffffffff807",
        "708f88888888f807",
        "708ffffffffff807",
        "708f8888888ff807",
        "708ffffffffff807",
        "7088888888888807",
        "7088ffffffff8807",
        "7088f7700777f807",
        "7088f7700777f807",
        "7088f7700777f807",
        "7088f7777777f807",
        "7000000000000007",
        "7777777777777777",
    },
    // Print File List: a printer.
    {
        "7777777777777777",
        "7777000000007777",
        "77770ffffff07777",
        "77770f8888f07777",
        "77770ffffff07777",
        "77770f888ff07777",
        "7700000000000077",
        "70ffffffffffff07",
        "0000000000000000",
        "0f77777777777780",
        "0f700000007aa780",
        "0f77777777777780",
        "0888888888888880",
        "0000000000000000",
        "7777777777777777",
    },
    // Delete Files: a waste bin.
    {
        "7777777777777777",
        "7777770000777777",
        "7777707777077777",
        "7700000000000077",
        "770fffffffff8077",
        "7700000000000077",
        "7770f78f78f78077",
        "7770f78f78f78077",
        "7770f78f78f78077",
        "7770f78f78f78077",
        "7770f78f78f78077",
        "7770f78f78f78077",
        "7770f78f78f78077",
        "7777000000000777",
        "7777777777777777",
    },
    // About: a question mark.
    {
        "7777777777777777",
        "7777770000777777",
        "7777700880077777",
        "7777008877007777",
        "7777008777008777",
        "7777788770088777",
        "7777777700887777",
        "7777777008877777",
        "7777777008777777",
        "7777777008777777",
        "7777777788777777",
        "7777777007777777",
        "7777777008777777",
        "7777777788777777",
        "7777777777777777",
    },
    // Context help: an arrow with a question mark.
    {
        "7777777777777777",
        "7077777777777777",
        "7007777777000077",
        "70f0777770088007",
        "70ff077770087008",
        "70fff07777880088",
        "70ffff0777700887",
        "70fffff077700877",
        "70ffffff07778877",
        "70fff00007700777",
        "70f0ff0777700877",
        "70070ff077778877",
        "707770ff07777777",
        "777770ff07777777",
        "7777770077777777",
    },
}};

// Runs during compilation, as the static_assert below needs a constant. It covers omissions as
// well: a row or a whole image left out of kImages is filled with empty strings, whose length of 0
// is not 16.
constexpr bool AreImagesWellFormed() {
    for (const ImageRows& rows : kImages) {
        // '.' is a valid pixel character elsewhere, so it has to be forbidden explicitly here.
        if (!IndexedImage::AreRows(rows, kToolbarImageWidth,
                                   IndexedImage::Transparency::Forbidden)) {
            return false;
        }
    }
    return true;
}
static_assert(AreImagesWellFormed(),
              "each toolbar image is 16 x 15 palette indexes, with no transparent pixel");

// Makes an IndexedImage of each drawing, then one strip of 8 * 16 = 128 by 15 pixels. For example,
// the fifth character in the second row of the second drawing is 'a'. It lands at x = 16 + 4 = 20,
// y = 1, so Pixel(20, 1) of the strip is 10, stored at 1 * 128 + 20 = 148.
IndexedImage JoinImages() {
    std::vector<IndexedImage> images;
    // The number of images is known, so the vector need not grow and move the ones already made.
    images.reserve(kImages.size());
    for (const ImageRows& rows : kImages)
        images.emplace_back(rows);
    // The strip has its own copy of the pixels, so the separate images can go when the function
    // returns. SideBySide needs equal heights, which ImageRows ensures by its fixed number of
    // rows.
    return IndexedImage::SideBySide(images);
}

}  // namespace

const IndexedImage& ToolbarBitmap() {
    // Joined once, on the first call, even if several threads make it together; later calls return
    // the same image, which lives until the program ends.
    static const IndexedImage bitmap = JoinImages();
    return bitmap;
}
