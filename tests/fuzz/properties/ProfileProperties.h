#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/fuzz/properties/Finding.h"

// The profile as the program reads and writes it, each call on a text.
struct ProfileOperations {
    // The value of key in section, as the program reads text.
    std::function<std::optional<std::string>(std::string_view text, std::string_view section,
                                             std::string_view key)>
        get;
    // The keys of section, as the program lists them.
    std::function<std::vector<std::string>(std::string_view text, std::string_view section)> keys;
    // text with key set to value in section, written out as the program writes it.
    std::function<std::string(std::string_view text, std::string_view section, std::string_view key,
                              std::string_view value)>
        setAndWrite;
};

// One key set by the program.
struct ProfileEdit {
    std::string section;
    std::string key;
    std::string value;  // any bytes
};

// Whether the program may write name as a section's or a key's name: not
// empty, no line break, "=" or "]", no blank at either end, and not
// beginning with "[" or ";" (such a line would read as something else).
bool IsWritableName(std::string_view name);

// Over every section and key the text names:
// - after the edit is written and the text read again, every lookup but the
//   edited one gives what it gave before, found or not;
// - the edited key gives its value, up to a line break (which cannot be kept);
// - of two sections or two keys of one name the first one wins, before the
//   edit and after it: a later duplicate never changes what is read.
// The edit's names must be writable.
Finding CheckProfileEdit(std::string_view text, const ProfileEdit& edit,
                         const ProfileOperations& profile);

// The program's own profile, through CProfileFile: what the target checks and
// what the planted faults alter.
const ProfileOperations& RealProfileOperations();
