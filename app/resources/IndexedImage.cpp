/*
 * Stores pictures as one run of signed bytes, row after row, and builds them from character rows
 * or by joining others. Pixel finds (x, y) at y * width + x, so whatever fills m_pixels has to
 * follow that order.
 */
#include "app/resources/IndexedImage.h"

#include <cassert>

IndexedImage::IndexedImage(int width, int height)
    : m_nWidth(width), m_nHeight(height), m_pixels(static_cast<std::size_t>(width * height)) {}

// The first row sets the width; no rows give a 0 x 0 image.
IndexedImage::IndexedImage(std::span<const std::string_view> rows)
    : IndexedImage(rows.empty() ? 0 : static_cast<int>(rows.front().size()),
                   static_cast<int>(rows.size())) {
    assert(AreRows(rows, m_nWidth, Transparency::Allowed) &&
           "an image is rows of equal length made of pixel characters");
    std::size_t i = 0;
    for (std::string_view row : rows) {
        for (char c : row)
            m_pixels[i++] = static_cast<std::int8_t>(PixelOfCharacter(c));
    }
}

IndexedImage IndexedImage::SideBySide(std::span<const IndexedImage> images) {
    const int height = images.empty() ? 0 : images.front().Height();
    int width = 0;
    for (const IndexedImage& image : images) {
        assert(image.Height() == height && "images placed side by side have one height");
        width += image.Width();
    }
    IndexedImage joined(width, height);
    std::size_t i = 0;
    // Row y of each image is copied before row y + 1 of the first, as the joined picture is stored
    // by its full width.
    for (int y = 0; y < height; ++y) {
        for (const IndexedImage& image : images) {
            for (int x = 0; x < image.Width(); ++x) {
                joined.m_pixels[i++] = static_cast<std::int8_t>(image.Pixel(x, y));
            }
        }
    }
    return joined;
}

int IndexedImage::Pixel(int x, int y) const {
    assert(x >= 0 && x < m_nWidth && y >= 0 && y < m_nHeight && "pixel inside the image");
    return m_pixels[static_cast<std::size_t>(y * m_nWidth + x)];
}
