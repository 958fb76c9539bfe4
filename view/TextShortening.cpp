#include "view/TextShortening.h"

#include <algorithm>
#include <numeric>
#include <optional>

namespace {

// Of the directory before a directory's kept end, at least this many
// characters are worth showing in place of the start's directories.
constexpr std::size_t kLeastPartOfDirectory = 8;

bool IsContinuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

bool EndsWord(char c) {
    return c == ' ' || c == '-' || c == '_' || c == '.';
}

// One text with the widths of its bytes: the widths of its pieces, and the
// longest pieces that fit a room.
class MeasuredText {
public:
    MeasuredText(std::string_view text, const std::vector<int>& cxBytes)
        : m_text(text), m_cxBytes(cxBytes) {}

    std::string_view Text() const { return m_text; }
    std::size_t Size() const { return m_text.size(); }
    int Width(std::size_t nBegin, std::size_t nEnd) const {
        return std::accumulate(m_cxBytes.begin() + static_cast<std::ptrdiff_t>(nBegin),
                               m_cxBytes.begin() + static_cast<std::ptrdiff_t>(nEnd), 0);
    }
    int Width() const { return Width(0, Size()); }

    // The end of the longest piece from nBegin, not past nLimit, that fits.
    std::size_t FittingFrom(std::size_t nBegin, std::size_t nLimit, int cxRoom) const {
        std::size_t nEnd = nBegin;
        for (int cx = 0; nEnd < nLimit;) {
            std::size_t nNext = nEnd + 1;
            while (nNext < nLimit && IsContinuation(m_text[nNext]))
                ++nNext;
            cx += Width(nEnd, nNext);
            if (cx > cxRoom)
                break;
            nEnd = nNext;
        }
        return nEnd;
    }
    // The start of the longest piece up to nEnd, not before nLimit, that fits.
    std::size_t FittingUpTo(std::size_t nEnd, std::size_t nLimit, int cxRoom) const {
        std::size_t nBegin = nEnd;
        for (int cx = 0; nBegin > nLimit;) {
            std::size_t nPrevious = nBegin - 1;
            while (nPrevious > nLimit && IsContinuation(m_text[nPrevious]))
                --nPrevious;
            cx += Width(nPrevious, nBegin);
            if (cx > cxRoom)
                break;
            nBegin = nPrevious;
        }
        return nBegin;
    }

    // The start, the marker and the end from nEnd on.
    std::string Joined(std::size_t nStart, std::string_view marker, std::size_t nEnd) const {
        std::string text;
        text.reserve(nStart + marker.size() + Size() - nEnd);
        text.append(m_text.substr(0, nStart)).append(marker).append(m_text.substr(nEnd));
        return text;
    }

private:
    std::string_view m_text;
    const std::vector<int>& m_cxBytes;
};

std::size_t CharacterCount(std::string_view text) {
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return !IsContinuation(c); }));
}

// The first start of a word from nFrom up to nLimit, so that a name's end
// reads from the start of a word; nFrom when no word starts there.
std::size_t WordStart(std::string_view text, std::size_t nFrom, std::size_t nLimit) {
    for (std::size_t i = std::max<std::size_t>(nFrom, 1); i <= nLimit && i < text.size(); ++i) {
        if (EndsWord(text[i - 1]))
            return i;
    }
    return nFrom;
}

// A directory text cut into its directories: the drive ("c:\") first, each
// ending after its backslash.
class DirectoryPieces {
public:
    DirectoryPieces(const MeasuredText& text, int cxEllipsis, int cxRoom)
        : m_text(text), m_cxEllipsis(cxEllipsis), m_cxRoom(cxRoom) {
        const std::string_view directory = text.Text();
        for (std::size_t i = directory.find('\\'); i != std::string_view::npos;
             i = directory.find('\\', i + 1)) {
            m_ends.push_back(i + 1);
        }
    }

    // Whole directories of the end after the drive and "…\", then the
    // first directory, then the characters of the directory before the
    // kept end where enough of them fit, else more of the start's
    // directories. Nothing when not one directory of the end fits whole.
    std::optional<std::string> InWholeDirectories() const {
        // The drive, a directory to leave out, and one to keep.
        if (m_ends.size() < 3)
            return std::nullopt;
        const int cxMarker = m_cxEllipsis + m_text.Width(m_ends[0] - 1, m_ends[0]);
        std::size_t nTail = m_text.Size();
        for (std::size_t k = m_ends.size() - 1; k >= 2; --k) {
            if (m_text.Width(0, m_ends[0]) + cxMarker + m_text.Width(m_ends[k - 1], m_text.Size()) >
                m_cxRoom) {
                break;
            }
            nTail = m_ends[k - 1];
        }
        if (nTail == m_text.Size())
            return std::nullopt;
        const int cxTail = m_text.Width(nTail, m_text.Size());
        std::size_t nStart = m_ends[0];
        if (m_ends[1] < nTail && m_text.Width(0, m_ends[1]) + cxMarker + cxTail <= m_cxRoom)
            nStart = m_ends[1];
        const int cxLeftForPart = m_cxRoom - m_text.Width(0, nStart) - m_cxEllipsis - cxTail;
        const std::size_t nPart = m_text.FittingUpTo(nTail, nStart, cxLeftForPart);
        if (CharacterCount(m_text.Text().substr(nPart, nTail - nPart)) >= kLeastPartOfDirectory)
            return m_text.Joined(nStart, kEllipsis, nPart);
        for (std::size_t k = 2;
             m_ends[k] < nTail && m_text.Width(0, m_ends[k]) + cxMarker + cxTail <= m_cxRoom; ++k) {
            nStart = m_ends[k];
        }
        return m_text.Joined(nStart, std::string(kEllipsis) + "\\", nTail);
    }

    // The drive, the ellipsis and the end's last characters, or, when the
    // drive would leave the end less than half the room, the ellipsis and
    // the end alone.
    std::string InCharacters() const {
        const int cxLeft = m_cxRoom - m_cxEllipsis;
        std::size_t nStart = 0;
        if (!m_ends.empty() && m_ends[0] < m_text.Size() &&
            2 * (cxLeft - m_text.Width(0, m_ends[0])) >= m_cxRoom) {
            nStart = m_ends[0];
        }
        const std::size_t nEnd =
            m_text.FittingUpTo(m_text.Size(), nStart, cxLeft - m_text.Width(0, nStart));
        return m_text.Joined(nStart, kEllipsis, nEnd);
    }

private:
    const MeasuredText& m_text;
    int m_cxEllipsis;
    int m_cxRoom;
    std::vector<std::size_t> m_ends;
};

}  // namespace

std::string ShortenName(std::string_view name, const std::vector<int>& cxBytes, int cxEllipsis,
                        int cxRoom) {
    const MeasuredText text(name, cxBytes);
    if (text.Width() <= cxRoom)
        return std::string(name);
    const int cxLeft = cxRoom - cxEllipsis;
    if (cxLeft < 0)
        return std::string();
    // The end takes the extension, but a third of the room at least and two
    // thirds at most; the start takes the rest.
    const std::size_t nDot = name.rfind('.');
    const int cxExtension =
        nDot == std::string_view::npos || nDot == 0 ? 0 : text.Width(nDot, name.size());
    const int cxEnd = std::clamp(cxExtension, cxLeft / 3, 2 * cxLeft / 3);
    const std::size_t nEnd = WordStart(name, text.FittingUpTo(name.size(), 0, cxEnd),
                                       nDot == std::string_view::npos ? name.size() : nDot);
    const std::size_t nStart = text.FittingFrom(0, nEnd, cxLeft - text.Width(nEnd, name.size()));
    return text.Joined(nStart, kEllipsis, nEnd);
}

std::string ShortenDirectory(std::string_view directory, const std::vector<int>& cxBytes,
                             int cxEllipsis, int cxRoom) {
    const MeasuredText text(directory, cxBytes);
    if (text.Width() <= cxRoom)
        return std::string(directory);
    if (cxRoom < cxEllipsis)
        return std::string();
    const DirectoryPieces pieces(text, cxEllipsis, cxRoom);
    if (std::optional<std::string> shortened = pieces.InWholeDirectories())
        return *shortened;
    return pieces.InCharacters();
}
