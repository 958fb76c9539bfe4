#include "tests/fuzz/properties/FuzzInput.h"

std::vector<std::string> PartsBetweenNuls(std::string_view bytes) {
    std::vector<std::string> parts;
    while (!bytes.empty()) {
        const std::size_t nul = bytes.find('\0');
        parts.emplace_back(bytes.substr(0, nul));
        if (nul == std::string_view::npos)
            break;
        bytes.remove_prefix(nul + 1);
    }
    return parts;
}
