// The report's escapes of a name or path, the input's bytes: tsv and JSON
// give the exact bytes back, in a field and in a whole line, and every form
// meant for a terminal is safe on one.

#include <cstddef>
#include <cstdint>

#include "app/list/ListFormats.h"
#include "app/list/ReportEscapes.h"
#include "tests/fuzz/properties/EscapeProperties.h"
#include "tests/fuzz/properties/FuzzInput.h"

namespace {

CListedFile Listed(std::string_view name) {
    return {7, name, 512, 1'000'000'000'000'000'000, "/srv/share/docs/REPORT.TXT", 2};
}

// The name's field of a tsv line of the report, as a reader splits it.
std::string TsvLineName(std::string_view name, TextTarget target) {
    const std::string line = TsvLine(Listed(name), CopyColumn::written, target);
    const std::size_t begin = line.find('\t') + 1;
    return line.substr(begin, line.find('\t', begin) - begin);
}

// The name's value in a JSON line of the report, with what follows it.
std::string JsonLineName(std::string_view name) {
    const std::string line = JsonLine(Listed(name), CopyColumn::written);
    constexpr std::string_view kBefore = "{\"group\":7,\"name\":";
    constexpr std::string_view kAfter = ",\"size\":512,";
    std::string_view value = std::string_view(line).substr(kBefore.size());
    std::string_view rest = value;
    if (line.rfind(kBefore, 0) != 0 || !DecodeJsonString(rest) || rest.rfind(kAfter, 0) != 0)
        return line;  // which the check reports
    return std::string(value.substr(0, value.size() - rest.size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = InputText(data, size);
    const auto exactTsv = [](std::string_view name) {
        return TsvLineName(name, TextTarget::exact);
    };
    const auto terminalTsv = [](std::string_view name) {
        return TsvLineName(name, TextTarget::terminal);
    };
    const auto terminalPaths0 = [](std::string_view path) {
        return Paths0Entry(path, TextTarget::terminal);
    };
    AbortOnFinding(CheckTsvField(bytes, TsvField));
    AbortOnFinding(CheckTsvField(bytes, exactTsv));
    AbortOnFinding(CheckTsvField(bytes, terminalTsv));
    AbortOnFinding(CheckJsonString(bytes, JsonString));
    AbortOnFinding(CheckJsonString(bytes, JsonLineName));
    AbortOnFinding(CheckTerminalSafe(bytes, terminalTsv));
    AbortOnFinding(CheckTerminalSafe(bytes, JsonString));
    AbortOnFinding(CheckTerminalSafe(bytes, TerminalText));
    AbortOnFinding(CheckTerminalSafe(bytes, terminalPaths0));
    return 0;
}
