#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

// A picture whose pixels are indexes into the standard palette, or transparent.
//
// Pictures are written in the source as rows of characters, one per pixel, so
// that a reader sees them: '0'-'9' and 'a'-'f' are palette indexes, '.' is a
// transparent pixel.
class IndexedImage {
public:
    static constexpr int kTransparent = -1;

    enum class Transparency { Forbidden, Allowed };

    // True when every row holds `width` pixel characters, with '.' only where allowed.
    static constexpr bool AreRows(std::span<const std::string_view> rows, int width,
                                  Transparency transparency) {
        for (std::string_view row : rows) {
            if (row.size() != static_cast<std::size_t>(width))
                return false;
            for (char c : row) {
                const int pixel = PixelOfCharacter(c);
                if (pixel == kNotAPixel)
                    return false;
                if (pixel == kTransparent && transparency == Transparency::Forbidden)
                    return false;
            }
        }
        return true;
    }

    // The rows must be of equal length and hold pixel characters only.
    explicit IndexedImage(std::span<const std::string_view> rows);

    // The images placed left to right; all must have the same height.
    static IndexedImage SideBySide(std::span<const IndexedImage> images);

    int Width() const { return m_nWidth; }
    int Height() const { return m_nHeight; }

    // A palette index (PaletteIndex) or kTransparent; x and y must lie inside the picture.
    int Pixel(int x, int y) const;

private:
    static constexpr int kNotAPixel = -2;

    static constexpr int PixelOfCharacter(char c) {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c == '.')
            return kTransparent;
        return kNotAPixel;
    }

    IndexedImage(int width, int height);

    int m_nWidth;
    int m_nHeight;
    std::vector<std::int8_t> m_pixels;  // row by row, top row first
};
