#include "tests/fuzz/properties/OptionProperties.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

constexpr std::string_view kWildcardBytes = "*?[\\";
constexpr std::string_view kNameField = "{name}";

// Whether text, all of it, is what a part of a form stands for: {n} is 1 to
// 9999 with no leading zero, {nth} the same with st, nd, rd or th.
bool IsNumber(std::string_view text) {
    return !text.empty() && text.size() <= 4 && text[0] != '0' &&
           text.find_first_not_of("0123456789") == std::string_view::npos;
}

bool IsOrdinal(std::string_view text) {
    if (text.size() < 3)
        return false;
    const std::string_view suffix = text.substr(text.size() - 2);
    return IsNumber(text.substr(0, text.size() - 2)) &&
           (suffix == "st" || suffix == "nd" || suffix == "rd" || suffix == "th");
}

// Whether text is the literal part of a form with its one {n} or {nth},
// if any, stood for.
bool MatchesFormPart(std::string_view part, std::string_view text) {
    using ValueTest = bool (*)(std::string_view);
    const std::pair<std::string_view, ValueTest> placeholders[] = {{"{nth}", IsOrdinal},
                                                                   {"{n}", IsNumber}};
    for (const auto& [placeholder, isValue] : placeholders) {
        const std::size_t at = part.find(placeholder);
        if (at == std::string_view::npos)
            continue;
        const std::string_view before = part.substr(0, at);
        const std::string_view after = part.substr(at + placeholder.size());
        return text.size() > before.size() + after.size() && text.starts_with(before) &&
               text.ends_with(after) &&
               isValue(text.substr(before.size(), text.size() - before.size() - after.size()));
    }
    return text == part;
}

// The names whose form, of forms, is stem: for each form and each place the name copied
// may end, what it leaves.
std::vector<std::string> NamesFormed(std::string_view stem, const CopyNameForms& forms) {
    std::vector<std::string> names;
    for (const std::string_view form : forms) {
        const std::size_t at = form.find(kNameField);
        const std::string_view before = form.substr(0, at);
        const std::string_view after = form.substr(at + kNameField.size());
        // A part stands for at most one byte more than it is written with.
        for (std::size_t begin = 0; begin <= std::min(stem.size(), before.size() + 1); ++begin) {
            if (!MatchesFormPart(before, stem.substr(0, begin)))
                continue;
            const std::size_t nAfterMost = after.size() + 1;
            for (std::size_t end =
                     std::max(begin + 1, stem.size() - std::min(stem.size(), nAfterMost));
                 end <= stem.size(); ++end) {
                if (MatchesFormPart(after, stem.substr(end)))
                    names.emplace_back(stem.substr(begin, end - begin));
            }
        }
    }
    return names;
}

// Past this many names tried, whether a name is formed from another is left
// undecided: the names a long one can be read as grow with every dot in it.
constexpr std::size_t kMaxNamesTried = 4096;

// Whether name is original in some of forms, or undecided; seen holds the
// names tried already. A form makes a name longer, and keeps its extension.
bool MayBeFormedFrom(const std::string& name, const std::string& original,
                     const CopyNameForms& forms, std::set<std::string>& seen) {
    if (name == original || seen.size() >= kMaxNamesTried)
        return true;
    if (name.size() <= original.size() || !seen.insert(name).second)
        return false;
    for (std::size_t split = name.size();; --split) {
        if (split == name.size() || name[split] == '.') {
            const std::string extension = name.substr(split);
            if (!original.ends_with(extension))
                break;
            for (const std::string& copied :
                 NamesFormed(std::string_view(name).substr(0, split), forms))
                if (MayBeFormedFrom(copied + extension, original, forms, seen))
                    return true;
        }
        if (split == 0)
            break;
    }
    return false;
}

}  // namespace

Finding CheckSizeReading(std::string_view text, const SizeReader& read) {
    std::string_view digits = text;
    unsigned nPower = 0;
    if (!digits.empty()) {
        const std::size_t unit = std::string_view("KMGTkmgt").find(digits.back());
        if (unit != std::string_view::npos) {
            nPower = static_cast<unsigned>(unit % 4) + 1;
            digits.remove_suffix(1);
        }
    }
    std::optional<std::uint64_t> expected;
    if (!digits.empty() && std::all_of(digits.begin(), digits.end(), IsDigit)) {
        // Past 2^64 the value is gone for good: it only grows.
        unsigned __int128 value = 0;
        constexpr unsigned __int128 kPast = static_cast<unsigned __int128>(1) << 64;
        for (const char c : digits)
            value = std::min(kPast, value * 10 + static_cast<unsigned>(c - '0'));
        value <<= 10 * nPower;
        if (value < kPast)
            expected = static_cast<std::uint64_t>(value);
    }
    const std::optional<std::uint64_t> got = read(text);
    if (got != expected) {
        return Shown(text) + " reads as " + (got ? std::to_string(*got) : "nothing") + ", not " +
               (expected ? std::to_string(*expected) : "nothing");
    }
    return std::nullopt;
}

Finding CheckSizeForPeople(std::uint64_t nBytes, const SizeWriter& write) {
    const std::string text = write(nBytes);
    const Finding wrong = std::to_string(nBytes) + " bytes shown as " + Shown(text);
    if (nBytes < 1024)
        return text == std::to_string(nBytes) + " bytes" ? std::nullopt : wrong;
    static constexpr const char* kUnits[] = {"KB", "MB", "GB", "TB"};
    double shown = 0;
    char unit[3] = {};
    int nRead = 0;
    if (std::sscanf(text.c_str(), "%lf %2s%n", &shown, unit, &nRead) != 2 ||
        static_cast<std::size_t>(nRead) != text.size() || text.find('.') + 2 != text.find(' ')) {
        return wrong;
    }
    double size = static_cast<double>(nBytes);
    std::size_t nUnit = 0;
    for (size /= 1024; nUnit < 3 && size >= 1024; size /= 1024)
        ++nUnit;
    if (std::string_view(unit) != kUnits[nUnit] || std::fabs(shown - size) > 0.05 + 1e-9 * size)
        return wrong;
    return std::nullopt;
}

Finding CheckLiteralPattern(const std::string& pattern, const std::string& name,
                            const WildcardTest& isWildcard, const WildcardMatch& matches) {
    if (pattern.empty() || pattern.find_first_of(kWildcardBytes) != std::string::npos)
        return std::nullopt;
    if (!isWildcard(pattern))
        return Shown(pattern) + " is said to be no wildcard";
    if (matches(pattern, name) != (pattern == name))
        return Shown(pattern) + (pattern == name ? " does not match itself" : " matches ") +
               (pattern == name ? "" : Shown(name));
    return std::nullopt;
}

Finding CheckQuotedName(const std::string& name, const std::string& other,
                        const WildcardTest& isWildcard, const WildcardMatch& matches) {
    if (name.empty())
        return std::nullopt;
    std::string quoted;
    for (const char c : name) {
        if (kWildcardBytes.find(c) != std::string_view::npos)
            quoted += '\\';
        quoted += c;
    }
    if (!isWildcard(quoted))
        return Shown(quoted) + " is said to be no wildcard";
    if (!matches(quoted, name))
        return Shown(quoted) + " does not match " + Shown(name);
    if (other != name && matches(quoted, other))
        return Shown(quoted) + " matches " + Shown(other);
    return std::nullopt;
}

Finding CheckCopiedNameFromForms(std::string_view name, const CopyNameForms& forms,
                                 const CopiedNameReader& copied) {
    const std::optional<std::string> original = copied(name);
    if (!original)
        return std::nullopt;
    std::set<std::string> seen;
    if (*original == name || !MayBeFormedFrom(std::string(name), *original, forms, seen))
        return Shown(name) + " is said to copy " + Shown(*original) + ", in no form of the table";
    return std::nullopt;
}
