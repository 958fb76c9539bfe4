/*
 * Adds up the widths of texts from widths of single characters, so that the device context is
 * asked once for a character and not for each text. The constructor measures printable ASCII into
 * tables; other characters are measured by CharacterAt when first met and kept in m_others. Stored
 * widths are not measured again, so one object serves one font. Sums are in subunits, kSubunits to
 * the unit, and take no account of kerning between neighbours.
 */
#include "view/CharacterWidths.h"

#include <string>

#include "platform/ui/DC.h"

namespace {

// These bounds match the constructor's loops; CharacterAt reads m_ascii only for bytes within
// them.
bool IsPrintableAscii(unsigned char c) {
    return c >= 0x20 && c < 0x7F;
}

bool IsContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

// The length of the UTF-8 sequence that starts at text[nAt]: its lead
// byte's promise, when the bytes that follow keep it; else 1.
std::size_t SequenceLength(std::string_view text, std::size_t nAt) {
    const auto lead = static_cast<unsigned char>(text[nAt]);
    // Bytes that cannot begin a sequence, such as 0x80, 0xC1 or 0xF5, count as one byte, so a walk
    // over broken text still moves forward.
    const std::size_t nLength = lead >= 0xF0 && lead <= 0xF4   ? 4
                                : lead >= 0xE0 && lead <= 0xEF ? 3
                                : lead >= 0xC2 && lead <= 0xDF ? 2
                                                               : 1;
    if (nAt + nLength > text.size())
        return 1;
    for (std::size_t i = nAt + 1; i < nAt + nLength; ++i) {
        if (!IsContinuation(static_cast<unsigned char>(text[i])))
            return 1;
    }
    return nLength;
}

// Packs up to four bytes into the key, the most SequenceLength gives: C3 A9 becomes 0xC3A9.
std::uint32_t KeyOf(std::string_view character) {
    std::uint32_t key = 0;
    for (const unsigned char c : character)
        key = (key << 8) | c;
    return key;
}

}  // namespace

CCharacterWidths::CCharacterWidths(CDC* pDC) {
    // -1 marks the bytes that UpperCaseWidth has to pass on to CharacterAt.
    m_upperCase.fill(-1);
    for (int c = 0x20; c < 0x7F; ++c) {
        const char character = static_cast<char>(c);
        m_ascii[static_cast<std::size_t>(c)] = Measure(pDC, std::string_view(&character, 1));
    }
    // Needs m_ascii complete: 'a', 97, takes the width of 'A', 65.
    for (int c = 0x20; c < 0x7F; ++c) {
        const int nUpper = c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c;
        m_upperCase[static_cast<std::size_t>(c)] = m_ascii[static_cast<std::size_t>(nUpper)];
    }
}

// The run's width is returned undivided: at 16 copies, a character 7.25 units wide gives 116,
// where a single one would be rounded to whole units.
int CCharacterWidths::Measure(CDC* pDC, std::string_view character) const {
    // A run of the character, for its width to a sixteenth of a unit.
    std::string run;
    for (int i = 0; i < kSubunits; ++i)
        run += character;
    return pDC->GetTextExtent(run).cx;
}

// nAt must lie inside the text. nLength comes back as at least 1, and the callers step on by it.
int CCharacterWidths::CharacterAt(CDC* pDC, std::string_view text, std::size_t nAt,
                                  std::size_t& nLength) {
    const auto c = static_cast<unsigned char>(text[nAt]);
    if (IsPrintableAscii(c)) {
        nLength = 1;
        return m_ascii[c];
    }
    nLength = SequenceLength(text, nAt);
    const std::string_view character = text.substr(nAt, nLength);
    // A single look-up both finds a known character and makes room for a new one; the 0 is
    // replaced at once by the measured width.
    const auto [it, bNew] = m_others.try_emplace(KeyOf(character), 0);
    if (bNew)
        it->second = Measure(pDC, character);
    return it->second;
}

int CCharacterWidths::Width(CDC* pDC, std::string_view text) {
    int cx = 0;
    for (std::size_t i = 0, nLength = 0; i < text.size(); i += nLength)
        cx += CharacterAt(pDC, text, i, nLength);
    return cx;
}

CCharacterWidths::Measured CCharacterWidths::MeasureText(CDC* pDC, std::string_view text) {
    Measured measured{0, 0};
    for (std::size_t i = 0, nLength = 0; i < text.size(); i += nLength, ++measured.nCharacters)
        measured.cx += CharacterAt(pDC, text, i, nLength);
    return measured;
}

CCharacterWidths::Measured CCharacterWidths::UpperCaseWidth(CDC* pDC, std::string_view name) {
    // The walk over every name of a list comes here: one look-up a byte.
    Measured measured{0, 0};
    for (std::size_t i = 0; i < name.size(); ++measured.nCharacters) {
        const int cx = m_upperCase[static_cast<unsigned char>(name[i])];
        // A width of 0 is valid, so only negative entries take the slower way, where the character
        // is measured in the case it has.
        if (cx >= 0) {
            measured.cx += cx;
            ++i;
        } else {
            std::size_t nLength = 1;
            measured.cx += CharacterAt(pDC, name, i, nLength);
            measured.bPrintableAscii = false;
            i += nLength;
        }
    }
    return measured;
}

// A character's whole width stands at its first byte and 0 at the rest, so the entries add up to
// Width of the same text.
void CCharacterWidths::ByteWidths(CDC* pDC, std::string_view text, std::vector<int>& cxBytes) {
    cxBytes.assign(text.size(), 0);
    for (std::size_t i = 0, nLength = 0; i < text.size(); i += nLength)
        cxBytes[i] = CharacterAt(pDC, text, i, nLength);
}
