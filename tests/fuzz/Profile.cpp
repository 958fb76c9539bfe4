// The profile: any bytes parse, an edit written and read back changes no
// other lookup, and the drives of its "Drives" section hold together. The
// input is the profile's text, optionally followed by "\0section\0key\0value",
// the edit; without one it sets [Options] Jobs.

#include <cstddef>
#include <cstdint>

#include "platform/os/DriveTable.h"
#include "tests/fuzz/properties/DriveProperties.h"
#include "tests/fuzz/properties/FuzzInput.h"
#include "tests/fuzz/properties/ProfileProperties.h"

namespace {

// The text and the edit the input holds.
std::pair<std::string_view, ProfileEdit> TextAndEdit(std::string_view input) {
    ProfileEdit edit{"Options", "Jobs", "4"};
    std::size_t cut = input.size();
    std::string_view fields[3];
    for (int i = 2; i >= 0; --i) {
        const std::size_t nul = input.rfind('\0', cut == 0 ? 0 : cut - 1);
        if (cut == 0 || nul == std::string_view::npos)
            return {input, edit};
        fields[i] = input.substr(nul + 1, cut - nul - 1);
        cut = nul;
    }
    if (IsWritableName(fields[0]) && IsWritableName(fields[1])) {
        edit.section = fields[0];
        edit.key = fields[1];
    }
    edit.value = fields[2];
    return {input.substr(0, cut), edit};
}

// The drives the profile binds, read from a file in memory as the program
// reads VELTRANE.INI.
std::vector<CDrive> ProfileDrives(std::string_view text) {
    const std::optional<CDriveTable> table = CDriveTable::FromProfile(InMemoryFile(text));
    return table ? table->Drives() : std::vector<CDrive>{};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto [text, edit] = TextAndEdit(InputText(data, size));
    AbortOnFinding(CheckProfileEdit(text, edit, RealProfileOperations()));
    AbortOnFinding(CheckProfileDrives(text, ProfileDrives));
    return 0;
}
