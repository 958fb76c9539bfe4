#include "catalogue/CollationPrefix.h"

#include <string>

#include "platform/core/Text.h"

std::uint64_t CollationPrefix(std::string_view name) {
    // Eleven bytes hold every character that starts within the first eight.
    std::string head(name.substr(0, 11));
    AnsiLower(head);
    std::uint64_t prefix = 0;
    for (std::size_t i = 0; i < 8; ++i) {
        const unsigned char byte = i < head.size() ? static_cast<unsigned char>(head[i]) : 0;
        prefix = prefix << 8 | byte;
    }
    return prefix;
}
