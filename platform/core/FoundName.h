#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

// A file's name as a record holds it: a view of the bytes the directory
// gave, kept by the record's owner, until the name is changed; from then on
// a copy of its own, which still knows the bytes it was found as. A million
// records then hold their names once, and only the few that are lowered or
// replaced pay for a second copy.
class CFoundName {
public:
    CFoundName() = default;
    // A name of its own, not found on disk: it has no native name.
    explicit CFoundName(std::string_view text);
    // A view of a found name: native's bytes, followed by a null, must
    // outlive the name.
    static CFoundName Found(std::string_view native);

    CFoundName(const CFoundName& other);
    CFoundName(CFoundName&& other) noexcept;
    CFoundName& operator=(const CFoundName& other);
    CFoundName& operator=(CFoundName&& other) noexcept;
    // The text changes; the native name stays.
    CFoundName& operator=(std::string_view text);
    ~CFoundName();

    std::string_view View() const { return {m_pText, size()}; }
    operator std::string_view() const { return View(); }
    operator std::string() const { return std::string(View()); }
    const char* data() const { return m_pText; }
    std::size_t size() const { return m_nSize & ~kCopyBit; }
    bool empty() const { return size() == 0; }

    // The bytes the name was found as, whatever became of its text since;
    // empty for a name not found on disk. Followed by a null.
    std::string_view NativeName() const;

    // The text's bytes to change in place, on a copy of its own made first;
    // the length stays.
    char* MutableText();

    friend bool operator==(const CFoundName& left, std::string_view right) {
        return left.View() == right;
    }
    friend std::strong_ordering operator<=>(const CFoundName& left, std::string_view right) {
        return left.View() <=> right;
    }
    friend std::string operator+(const CFoundName& left, std::string_view right) {
        std::string text;
        text.reserve(left.size() + right.size());
        return text.append(left.View()).append(right);
    }
    friend std::string operator+(std::string_view left, const CFoundName& right) {
        std::string text;
        text.reserve(left.size() + right.size());
        return text.append(left).append(right.View());
    }

private:
    struct CCopy;

    // Set in m_nSize when m_pText is the text of a CCopy of this name's own.
    static constexpr std::uint32_t kCopyBit = std::uint32_t(1) << 31;

    bool HasCopy() const { return (m_nSize & kCopyBit) != 0; }
    const CCopy* Copy() const;
    void Release();
    void TakeCopy(std::string_view text, std::string_view native);

    // Twelve bytes of data: a record holding the name as a member marked
    // [[no_unique_address]] puts its next members in the last four.
    const char* m_pText =
        "";  // the text's bytes, followed by a null: the found bytes, or a CCopy's
    std::uint32_t m_nSize = 0;  // the text's length, with kCopyBit
};

std::ostream& operator<<(std::ostream& out, const CFoundName& name);

// The case changes of the text rules (platform/core/Text.h), on the name's
// own copy.
void AnsiLower(CFoundName& name);
void AnsiUpper(CFoundName& name);
