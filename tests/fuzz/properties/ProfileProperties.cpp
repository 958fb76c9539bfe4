/*
 * Checks an edit of a profile by comparing lookups in the text before it and in the text written
 * after it. The lookups are gathered from both texts plus the edit itself, so an entry that the
 * edit drops or adds by mistake is looked up too. Each lookup is compared across the edit, then
 * both texts are extended with duplicate sections and keys to see that the first one still wins.
 * Reading and writing go through the ProfileOperations passed in, and the real ones parse the text
 * afresh on every call.
 */
#include "tests/fuzz/properties/ProfileProperties.h"

#include <algorithm>

#include "platform/core/ProfileFile.h"

namespace {

bool IsBlank(char c) {
    // A line feed is not among these, as lines are split on it; a carriage return is, so the \r of
    // a CRLF ending is trimmed away.
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// The names of the lines that look like section headers. They are only
// candidates to look up, so a loose reading serves; the program's reading
// decides what they hold.
std::vector<std::string> HeaderNames(std::string_view text) {
    std::vector<std::string> names;
    while (!text.empty()) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        const std::string_view line = Trimmed(text.substr(0, end));
        const std::size_t close = line.find(']');
        // The front is "[", so close is at least 1 and close - 1 can't wrap. "[ a ]b" has close at
        // 4 and gives "a".
        if (!line.empty() && line.front() == '[' && close != std::string_view::npos)
            names.emplace_back(Trimmed(line.substr(1, close - 1)));
        // The last line may have no line feed, and then end + 1 would lie past the end of text.
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    return names;
}

struct Lookup {
    std::string section;
    std::string key;
};

// Every section the texts name with every key the program lists in it, and
// the edited key in each of them.
std::vector<Lookup> Lookups(std::string_view before, std::string_view after,
                            const ProfileEdit& edit, const ProfileOperations& profile) {
    std::vector<std::string> sections = HeaderNames(before);
    for (std::string& name : HeaderNames(after))
        sections.push_back(std::move(name));
    sections.push_back(edit.section);
    // Sorting brings equal names together, which std::unique needs. The comparison is exact, so
    // names that differ only in case stay as separate lookups.
    std::sort(sections.begin(), sections.end());
    sections.erase(std::unique(sections.begin(), sections.end()), sections.end());
    std::vector<Lookup> lookups;
    for (const std::string& section : sections) {
        std::vector<std::string> keys = profile.keys(before, section);
        for (std::string& key : profile.keys(after, section))
            keys.push_back(std::move(key));
        // Added even where the section lacks it, so that the edited key turning up in another
        // section is noticed.
        keys.push_back(edit.key);
        std::sort(keys.begin(), keys.end());
        keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
        for (std::string& key : keys)
            lookups.push_back({section, std::move(key)});
    }
    return lookups;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    // Folds ASCII letters only, with no regard to the locale; other bytes must match exactly.
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [&](char x, char y) { return lower(x) == lower(y); });
}

std::string Found(const std::optional<std::string>& value) {
    return value ? Shown(*value) : "nothing";
}

std::string Named(const Lookup& lookup) {
    return "[" + Shown(lookup.section) + "] " + Shown(lookup.key);
}

// A later section of the same name changes nothing that the text gives for
// lookup.
Finding CheckFirstSectionWins(std::string_view text, const Lookup& lookup,
                              const ProfileOperations& profile) {
    const std::optional<std::string> value = profile.get(text, lookup.section, lookup.key);
    // A key that isn't found is skipped, because the section added below might then rightly supply
    // it.
    if (!value)
        return std::nullopt;
    // The leading line feed ends a last line that has none; otherwise the header would become part
    // of that line.
    const std::string duplicated =
        std::string(text) + "\n[" + lookup.section + "]\n" + lookup.key + "=duplicate\n";
    const std::optional<std::string> after = profile.get(duplicated, lookup.section, lookup.key);
    if (after != value) {
        return Named(lookup) + " gives " + Found(after) +
               " with a later section of its name, not " + Shown(*value);
    }
    return std::nullopt;
}

// Of a key given twice in one section, the first one is read.
Finding CheckFirstKeyWins(std::string_view text, const std::vector<Lookup>& lookups,
                          std::string_view key, const ProfileOperations& profile) {
    std::string section = "duplicates";
    // The section must be new to the text, or an earlier one of that name could answer instead.
    // The name grows by "+" until no lookup has it in any case: with "Duplicates" present it
    // becomes "duplicates+".
    while (std::any_of(lookups.begin(), lookups.end(),
                       [&](const Lookup& l) { return EqualsNoCase(l.section, section); }))
        section += '+';
    const std::string duplicated = std::string(text) + "\n[" + section + "]\n" + std::string(key) +
                                   "=first\n" + std::string(key) + "=second\n";
    const std::optional<std::string> value = profile.get(duplicated, section, key);
    if (value != "first") {
        return Named({section, std::string(key)}) + " given twice gives " + Found(value) +
               ", not the first";
    }
    return std::nullopt;
}

}  // namespace

// The empty test comes first because front and back need at least one character.
bool IsWritableName(std::string_view name) {
    return !name.empty() && name.find_first_of("\r\n=]") == std::string_view::npos &&
           !IsBlank(name.front()) && !IsBlank(name.back()) && name.front() != '[' &&
           name.front() != ';';
}

Finding CheckProfileEdit(std::string_view text, const ProfileEdit& edit,
                         const ProfileOperations& profile) {
    const std::string written = profile.setAndWrite(text, edit.section, edit.key, edit.value);
    // Both texts are needed: the old one names entries that may have been lost, the written one
    // entries that may have appeared.
    const std::vector<Lookup> lookups = Lookups(text, written, edit, profile);
    for (const Lookup& lookup : lookups) {
        const std::optional<std::string> before = profile.get(text, lookup.section, lookup.key);
        const std::optional<std::string> after = profile.get(written, lookup.section, lookup.key);
        // Case is ignored, so a lookup spelled "KEY" is expected to give the new value when the
        // edit sets "key".
        const bool bEdited =
            EqualsNoCase(lookup.section, edit.section) && EqualsNoCase(lookup.key, edit.key);
        // The value "a\nb" is expected back as "a"; with no line break find_first_of gives npos
        // and substr keeps the whole value.
        const std::optional<std::string> expected =
            bEdited ? edit.value.substr(0, edit.value.find_first_of("\r\n")) : before;
        if (after != expected) {
            return Named(lookup) + " gives " + Found(after) + " after " +
                   Named({edit.section, edit.key}) + " is set to " + Shown(edit.value) + ", not " +
                   Found(expected);
        }
        for (const std::string_view version : {text, std::string_view(written)}) {
            if (Finding finding = CheckFirstSectionWins(version, lookup, profile))
                return finding;
        }
    }
    // Done once per text rather than per lookup, as it uses a section of its own and only the
    // edited key's name.
    for (const std::string_view version : {text, std::string_view(written)}) {
        if (Finding finding = CheckFirstKeyWins(version, lookups, edit.key, profile))
            return finding;
    }
    return std::nullopt;
}

const ProfileOperations& RealProfileOperations() {
    // Filled by position, so the lambdas must keep the order of the struct's fields: get, keys,
    // setAndWrite.
    static const ProfileOperations operations{
        [](std::string_view text, std::string_view section, std::string_view key) {
            return CProfileFile::Parse(text).Get(section, key);
        },
        [](std::string_view text, std::string_view section) {
            return CProfileFile::Parse(text).Keys(section);
        },
        [](std::string_view text, std::string_view section, std::string_view key,
           std::string_view value) {
            CProfileFile profile = CProfileFile::Parse(text);
            profile.Set(section, key, value);
            return profile.Text();
        }};
    return operations;
}
