/*
 * Turns a finding into a message on stderr and an abort, and renders arbitrary bytes as printable
 * ASCII, so that messages built from fuzzer input stay readable.
 */
#include "tests/fuzz/properties/Finding.h"

#include <cstdio>
#include <cstdlib>

void AbortOnFinding(const Finding& finding) {
    if (!finding)
        return;
    std::fprintf(stderr, "property failed: %s\n", finding->c_str());
    std::abort();
}

std::string Shown(std::string_view bytes) {
    constexpr char kDigits[] = "0123456789abcdef";
    std::string shown = "\"";
    for (const char c : bytes) {
        // Unsigned, so that the shift below gives an index from 0 to 15; a line feed becomes \x0a.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            shown += '\\';
            shown += c;
        } else if (byte >= 0x20 && byte < 0x7F) {
            shown += c;
        } else {
            shown += "\\x";
            shown += kDigits[byte >> 4];
            shown += kDigits[byte & 0x0F];
        }
    }
    return shown + '"';
}
