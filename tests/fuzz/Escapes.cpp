// The escapes of a name or path, the input's bytes: the report's tsv and
// JSON give the exact bytes back, in a field and in a whole line (of a file
// and of a pair of folders), and every form meant for a terminal or a window
// is safe there.

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "app/list/ListFormats.h"
#include "app/list/ReportEscapes.h"
#include "platform/core/Text.h"
#include "tests/fuzz/properties/EscapeProperties.h"
#include "tests/fuzz/properties/FuzzInput.h"
#include "tests/fuzz/properties/RoundTripProperties.h"

namespace {

CListedFile Listed(std::string_view name) {
    return {7, name, 512, 1'000'000'000'000'000'000, "/srv/share/docs/REPORT.TXT", 2};
}

CListedFolderPair ListedPair(std::string_view path) {
    return {12, 85, 14, 13, std::nullopt, path, "/srv/backup/old"};
}

// The field of a tab-separated line after its tabs-th tab, as a reader
// splits the line.
std::string Field(const std::string& line, int tabs) {
    std::size_t begin = 0;
    for (int i = 0; i < tabs; ++i)
        begin = line.find('\t', begin) + 1;
    return line.substr(begin, line.find_first_of("\t\n", begin) - begin);
}

std::string TsvLineName(std::string_view name, TextTarget target) {
    return Field(TsvLine(Listed(name), CopyColumn::written, target), 1);
}

std::string TsvFolderLinePath(std::string_view path, TextTarget target) {
    return Field(TsvFolderLine(ListedPair(path), target), 5);
}

// The JSON string between before and after in line; the whole line when it
// is not there, which the check then reports.
std::string JsonValue(const std::string& line, std::string_view before, std::string_view after) {
    std::string_view value = std::string_view(line).substr(std::min(before.size(), line.size()));
    std::string_view rest = value;
    if (line.rfind(before, 0) != 0 || !DecodeJsonString(rest) || rest.rfind(after, 0) != 0)
        return line;
    return std::string(value.substr(0, value.size() - rest.size()));
}

std::string JsonLineName(std::string_view name) {
    return JsonValue(JsonLine(Listed(name), CopyColumn::written),
                     "{\"group\":7,\"name\":", ",\"size\":512,");
}

std::string JsonFolderLinePath(std::string_view path) {
    return JsonValue(JsonFolderLine(ListedPair(path)),
                     "{\"shared\":12,\"likeness\":85,\"names_a\":14,\"names_b\":13,"
                     "\"identical\":null,\"path_a\":",
                     ",\"path_b\":\"/srv/backup/old\"}");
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
    const auto exactFolderTsv = [](std::string_view path) {
        return TsvFolderLinePath(path, TextTarget::exact);
    };
    const auto terminalFolderTsv = [](std::string_view path) {
        return TsvFolderLinePath(path, TextTarget::terminal);
    };
    const auto terminalPaths0 = [](std::string_view path) {
        return Paths0Entry(path, TextTarget::terminal);
    };
    for (const Escaper& tsv : {Escaper(TsvField), Escaper(exactTsv), Escaper(terminalTsv),
                               Escaper(exactFolderTsv), Escaper(terminalFolderTsv)}) {
        AbortOnFinding(CheckTsvField(bytes, tsv));
    }
    for (const Escaper& json :
         {Escaper(JsonString), Escaper(JsonLineName), Escaper(JsonFolderLinePath)}) {
        AbortOnFinding(CheckJsonString(bytes, json));
    }
    for (const Escaper& shown : {Escaper(EscapeUnprintable), Escaper(JsonString),
                                 Escaper(terminalTsv), Escaper(terminalPaths0)}) {
        AbortOnFinding(CheckTerminalSafe(bytes, shown));
    }
    AbortOnFinding(CheckIdempotent(bytes, EscapeUnprintable));
    AbortOnFinding(CheckChangeTest(bytes, EscapeUnprintable, HasUnprintable));
    return 0;
}
