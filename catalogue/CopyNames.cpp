#include "catalogue/CopyNames.h"

#include <vector>

namespace {

constexpr std::string_view kName = "{name}";
constexpr std::string_view kNumber = "{n}";
constexpr std::string_view kOrdinal = "{nth}";
constexpr std::size_t kMaxDigits = 4;

// Digits of a number at text[i] (at least one, at most kMaxDigits, no
// leading zero); how many, 0 for none.
std::size_t NumberAt(std::string_view text, std::size_t i) {
    if (i >= text.size() || text[i] < '1' || text[i] > '9')
        return 0;
    std::size_t n = 1;
    while (i + n < text.size() && text[i + n] >= '0' && text[i + n] <= '9')
        ++n;
    return n <= kMaxDigits ? n : 0;
}

std::size_t OrdinalAt(std::string_view text, std::size_t i) {
    const std::size_t nDigits = NumberAt(text, i);
    if (nDigits == 0)
        return 0;
    const std::string_view suffix = text.substr(i + nDigits, 2);
    if (suffix == "st" || suffix == "nd" || suffix == "rd" || suffix == "th")
        return nDigits + 2;
    return 0;
}

// Whether text, from i to its end, is the part of a form (literal bytes,
// {n} and {nth}); with bToEnd false, how far a match from i reaches is
// returned through end instead.
bool MatchPart(std::string_view part, std::string_view text, std::size_t i, bool bToEnd,
               std::size_t& end) {
    std::size_t p = 0;
    while (p < part.size()) {
        std::size_t nTaken = 0;
        if (part.substr(p).starts_with(kOrdinal)) {
            nTaken = OrdinalAt(text, i);
            p += kOrdinal.size();
        } else if (part.substr(p).starts_with(kNumber)) {
            nTaken = NumberAt(text, i);
            p += kNumber.size();
        } else {
            if (i >= text.size() || text[i] != part[p])
                return false;
            nTaken = 1;
            ++p;
        }
        if (nTaken == 0)
            return false;
        i += nTaken;
    }
    end = i;
    return !bToEnd || i == text.size();
}

bool HoldsLetter(std::string_view text) {
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // A byte past ASCII is part of a letter of another script, most likely.
        if ((byte | 0x20) >= 'a' && (byte | 0x20) <= 'z')
            return true;
        if (byte >= 0x80)
            return true;
    }
    return false;
}

// Whether what a form leaves of a stem can be a name: it holds a letter,
// and does not end in a blank or a dash, which a form would have taken
// ("report - copy" is no form of "report -").
bool IsName(std::string_view text) {
    return HoldsLetter(text) && text.back() != ' ' && text.back() != '-';
}

// The name the stem copies by one form, or nothing.
std::optional<std::string_view> StemCopied(std::string_view stem, std::string_view form) {
    const std::size_t at = form.find(kName);
    const std::string_view before = form.substr(0, at);
    const std::string_view after = form.substr(at + kName.size());
    std::size_t nameBegin = 0;
    if (!MatchPart(before, stem, 0, false, nameBegin))
        return std::nullopt;
    // The part after the name ends the stem; it starts where it matches.
    for (std::size_t nameEnd = stem.size(); nameEnd > nameBegin; --nameEnd) {
        std::size_t end = 0;
        if (MatchPart(after, stem, nameEnd, true, end)) {
            const std::string_view copied = stem.substr(nameBegin, nameEnd - nameBegin);
            if (IsName(copied))
                return copied;
            return std::nullopt;
        }
    }
    return std::nullopt;
}

// Where the extension begins: the last dot, unless the name begins with it
// or what follows it holds a blank or a "(" (no extension's bytes).
std::size_t ExtensionBegin(std::string_view name) {
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0 ||
        name.find_first_of(" (", dot) != std::string_view::npos) {
        return name.size();
    }
    return dot;
}

}  // namespace

std::optional<std::string> CopiedName(std::string_view name) {
    std::optional<std::string> copied;
    // A copy of a copy copies the first name: forms are taken off while one
    // fits. Each name taken off has its own extension: "report (1).txt (2)"
    // has none, the "report (1).txt" it copies has one.
    for (bool bFound = true; bFound;) {
        bFound = false;
        const std::string_view current = copied ? std::string_view(*copied) : name;
        const std::size_t nExtension = ExtensionBegin(current);
        for (const CCopyNameForm& form : kCopyNameForms) {
            if (const std::optional<std::string_view> stem =
                    StemCopied(current.substr(0, nExtension), form.form)) {
                std::string next(*stem);
                next.append(current.substr(nExtension));
                copied = std::move(next);
                bFound = true;
                break;
            }
        }
    }
    return copied;
}

std::string_view FilingName(std::string_view name, bool bCopiesJoined, std::string& storage) {
    if (!bCopiesJoined)
        return name;
    std::optional<std::string> copied = CopiedName(name);
    if (!copied)
        return name;
    storage = std::move(*copied);
    return storage;
}
