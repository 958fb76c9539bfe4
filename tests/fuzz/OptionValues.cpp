// The values of the options, the input's parts between NUL bytes: a ";"
// list written and read back gives its items, sizes read as their digits and
// unit say, wildcards match what they should (and never hang), and the names
// of copies are joined to a name they are forms of, for good at once.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "catalogue/CopyNames.h"
#include "catalogue/SearchPatterns.h"
#include "platform/core/ByteSize.h"
#include "platform/core/OptionList.h"
#include "platform/core/SizeText.h"
#include "platform/core/Wildcard.h"
#include "tests/fuzz/properties/FuzzInput.h"
#include "tests/fuzz/properties/OptionProperties.h"
#include "tests/fuzz/properties/RoundTripProperties.h"

namespace {

// Names are short: the check of a copy's name tries every form at every
// dot, and a name's byte limit is 255.
constexpr std::size_t kMaxName = 255;

// The forms of the table the names of copies are read by.
const CopyNameForms& CopyNameFormsOfTheTable() {
    static const CopyNameForms forms = [] {
        CopyNameForms table;
        for (const CCopyNameForm& form : kCopyNameForms)
            table.push_back(form.form);
        return table;
    }();
    return forms;
}

void CheckList(std::string_view input, const std::vector<std::string>& parts) {
    std::vector<std::string> items;
    for (const std::string& part : parts)
        if (!part.empty())
            items.push_back(part);
    AbortOnFinding(CheckItemsRoundTrip(items, JoinOptionList, SplitOptionList));
    AbortOnFinding(CheckItemsRoundTrip(SplitOptionList(input), JoinOptionList, SplitOptionList));
}

void CheckSizes(std::string_view input, const std::vector<std::string>& parts) {
    for (const std::string& part : parts)
        AbortOnFinding(CheckSizeReading(part, ParseByteSize));
    std::uint64_t nBytes = 0;
    std::memcpy(&nBytes, input.data(), std::min(input.size(), sizeof nBytes));
    AbortOnFinding(CheckSizeForPeople(nBytes, SizeForPeople));
    AbortOnFinding(CheckSizeForPeople(nBytes >> (nBytes & 63), SizeForPeople));
}

void CheckPatterns(const std::string& pattern, const std::string& name) {
    ExclusionKindOf(pattern);
    if (IsWildcard(pattern))
        MatchesWildcard(pattern, name);
    AbortOnFinding(CheckLiteralPattern(pattern, name, IsWildcard, MatchesWildcard));
    AbortOnFinding(CheckQuotedName(name, pattern, IsWildcard, MatchesWildcard));
}

void CheckCopyNames(std::string_view name) {
    name = name.substr(0, kMaxName);
    const TextMap filingName = [](std::string_view text) {
        std::string storage;
        return std::string(FilingName(text, true, storage));
    };
    AbortOnFinding(CheckIdempotent(name, filingName));
    AbortOnFinding(CheckCopiedNameFromForms(name, CopyNameFormsOfTheTable(), CopiedName));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input = InputText(data, size);
    std::vector<std::string> parts = PartsBetweenNuls(input);
    CheckList(input, parts);
    CheckSizes(input, parts);
    parts.resize(std::max<std::size_t>(parts.size(), 2));
    CheckPatterns(parts[0], parts[1]);
    for (const std::string& part : parts)
        CheckCopyNames(part);
    return 0;
}
