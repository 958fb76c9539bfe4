#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

class CDC;

// The widths of characters in a device context's font, each measured once:
// measuring each of hundreds of thousands of names, or every text of every
// row at every paint, would hold drawing up. Widths are kept in sixteenths
// of a unit, so that sums over long texts stay true to the unit; kerning is
// left out, which the gaps between the columns absorb. A character is one
// UTF-8 sequence, or one byte that is not part of one.
class CCharacterWidths {
public:
    static constexpr int kSubunits = 16;

    // Measures printable ASCII now, other characters when first met.
    explicit CCharacterWidths(CDC* pDC);

    // The text's width in sixteenths, with pDC measuring what is new.
    int Width(CDC* pDC, std::string_view text);
    struct Measured {
        int cx;  // in sixteenths
        std::size_t nCharacters;
        bool bPrintableAscii = true;  // whether every byte is printable ASCII
    };
    // The text's width and its characters.
    Measured MeasureText(CDC* pDC, std::string_view text);
    // The name upper-cased as the list draws it, and its characters; ASCII
    // letters are upper-cased, other characters measured as they are.
    Measured UpperCaseWidth(CDC* pDC, std::string_view name);
    // Each byte's share: a character's width at its first byte, 0 at the
    // bytes that continue it.
    void ByteWidths(CDC* pDC, std::string_view text, std::vector<int>& cxBytes);

    // Device units from sixteenths, rounded up.
    static int Units(int cxSubunits) { return (cxSubunits + kSubunits - 1) / kSubunits; }

private:
    // The width of the character at text[nAt], and its length in bytes.
    int CharacterAt(CDC* pDC, std::string_view text, std::size_t nAt, std::size_t& nLength);
    int Measure(CDC* pDC, std::string_view character) const;

    std::array<int, 0x80> m_ascii{};  // printable ASCII; 0 elsewhere
    // Printable ASCII upper-cased, by byte; -1 for the bytes measured in full.
    std::array<int, 0x100> m_upperCase{};
    std::unordered_map<std::uint32_t, int> m_others;  // by the character's bytes
};
