// The Path= value of a trash's restore record, the input's bytes as a path
// and as a value: a path encoded and decoded is the exact path, its value
// holds nothing that breaks the record's line, and any value decodes or is
// refused.

#include <cstddef>
#include <cstdint>

#include "platform/os/TrashInfoPath.h"
#include "tests/fuzz/properties/FuzzInput.h"
#include "tests/fuzz/properties/RoundTripProperties.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input = InputText(data, size);
    AbortOnFinding(CheckBytesRoundTrip(input, EncodeTrashInfoPath, DecodeTrashInfoPath));
    AbortOnFinding(CheckOnlyBytesOf(EncodeTrashInfoPath(input), kTrashInfoValueBytes));
    if (const std::optional<std::string> path = DecodeTrashInfoPath(input))
        AbortOnFinding(CheckBytesRoundTrip(*path, EncodeTrashInfoPath, DecodeTrashInfoPath));
    return 0;
}
