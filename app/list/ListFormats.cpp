/*
 * Turns listed files and folder pairs into the text of the machine-readable formats, one complete
 * line or entry a call, and writes nothing itself. Tab-separated names and paths go through
 * TsvText and JSON ones through JsonString, while numbers and times need no escaping. A caller
 * passes the same CopyColumn to the header and to each line, or the columns would not match.
 */
#include "app/list/ListFormats.h"

#include <ctime>

#include "app/list/ReportEscapes.h"
#include "platform/core/Text.h"

namespace {

std::string TsvText(std::string_view bytes, TextTarget target) {
    std::string field = TsvField(bytes);
    // Only control characters above 0x7F are left to escape, and a reader of
    // the list turns their \xHH back into the same bytes.
    return target == TextTarget::terminal ? EscapeUnprintable(field) : field;
}

}  // namespace

std::string TsvHeader(CopyColumn column) {
    std::string header = "group\tname\tsize\tmtime\tpath";
    if (column == CopyColumn::written)
        header += "\tcopy";
    return header + '\n';
}

std::string TsvLine(const CListedFile& file, CopyColumn column, TextTarget target) {
    std::string line = std::to_string(file.group);
    line += '\t';
    line += TsvText(file.name, target);
    line += '\t';
    line += std::to_string(file.size);
    line += '\t';
    line += UtcTimeText(file.mtimeNs);
    line += '\t';
    line += TsvText(file.path, target);
    if (column == CopyColumn::written) {
        // The tab is written even when the copy is unknown, so that the line keeps the six fields
        // its header names.
        line += '\t';
        if (file.copy)
            line += std::to_string(*file.copy);
    }
    return line + '\n';
}

std::string JsonLine(const CListedFile& file, CopyColumn column) {
    std::string line = "{\"group\":" + std::to_string(file.group);
    line += ",\"name\":";
    line += JsonString(file.name);
    line += ",\"size\":";
    line += std::to_string(file.size);
    // The quotes are written here because the time holds only digits, '-', ':', 'T' and 'Z', none
    // of which JSON escapes.
    line += ",\"mtime\":\"";
    line += UtcTimeText(file.mtimeNs);
    line += "\",\"path\":";
    line += JsonString(file.path);
    if (column == CopyColumn::written)
        line += ",\"copy\":" + (file.copy ? std::to_string(*file.copy) : "null");
    return line + "}\n";
}

std::string TsvFolderHeader() {
    return "shared\tlikeness\tnames_a\tnames_b\tidentical\tpath_a\tpath_b\n";
}

std::string TsvFolderLine(const CListedFolderPair& pair, TextTarget target) {
    std::string line = std::to_string(pair.shared);
    line += '\t';
    line += std::to_string(pair.likeness);
    line += '\t';
    line += std::to_string(pair.namesA);
    line += '\t';
    line += std::to_string(pair.namesB);
    line += '\t';
    // Without a comparison the field stays empty between its two tabs, which keeps the paths in
    // the sixth and seventh fields.
    if (pair.identical)
        line += std::to_string(*pair.identical);
    line += '\t';
    line += TsvText(pair.pathA, target);
    line += '\t';
    line += TsvText(pair.pathB, target);
    return line + '\n';
}

std::string JsonFolderLine(const CListedFolderPair& pair) {
    std::string line = "{\"shared\":" + std::to_string(pair.shared);
    line += ",\"likeness\":";
    line += std::to_string(pair.likeness);
    line += ",\"names_a\":";
    line += std::to_string(pair.namesA);
    line += ",\"names_b\":";
    line += std::to_string(pair.namesB);
    line += ",\"identical\":";
    line += pair.identical ? std::to_string(*pair.identical) : "null";
    line += ",\"path_a\":";
    line += JsonString(pair.pathA);
    line += ",\"path_b\":";
    line += JsonString(pair.pathB);
    return line + "}\n";
}

std::string Paths0Entry(std::string_view path, TextTarget target) {
    std::string entry(path);
    // Added before the escaping, so that a terminal gets the terminator in visible form as well.
    entry.push_back('\0');
    return target == TextTarget::terminal ? EscapeUnprintable(entry) : entry;
}

std::string UtcTimeText(std::int64_t mtimeNs) {
    // Seconds rounded down, also before 1970.
    std::int64_t seconds = mtimeNs / 1'000'000'000;
    // Division truncates toward zero, so a negative remainder means the quotient is one too high:
    // -1,500,000,000 ns gives -1 with remainder -500,000,000, becomes -2 and prints as
    // 1969-12-31T23:59:58Z.
    if (mtimeNs % 1'000'000'000 < 0)
        --seconds;
    const std::time_t time = static_cast<std::time_t>(seconds);
    std::tm utc{};
    ::gmtime_r(&time, &utc);
    // Nanoseconds in 64 bits reach only from the year 1677 to 2262, so the text is 20 characters
    // and a NUL, which fits.
    char text[64];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}
