// The text rules on names, the input's parts between NUL bytes (three names;
// fewer are taken as empty): case changes keep the length, the collating
// comparison is a total order, and the collation's key agrees with it.

#include <cstddef>
#include <cstdint>

#include "catalogue/CollationPrefix.h"
#include "platform/core/Text.h"
#include "tests/fuzz/properties/FuzzInput.h"
#include "tests/fuzz/properties/TextProperties.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input = InputText(data, size);
    std::vector<std::string> names = PartsBetweenNuls(input);
    names.resize(3);
    const auto lower = [](std::string& text) { AnsiLower(text); };
    const auto upper = [](std::string& text) { AnsiUpper(text); };
    AbortOnFinding(CheckCaseChangeKeepsLength(input, lower));
    AbortOnFinding(CheckCaseChangeKeepsLength(input, upper));
    AbortOnFinding(CheckTotalOrder(names[0], names[1], names[2], lstrcmp));
    AbortOnFinding(CheckKeyAgrees(names[0], names[1], CollationPrefix, lstrcmp));
    AbortOnFinding(CheckKeyAgrees(names[1], names[2], CollationPrefix, lstrcmp));
    return 0;
}
