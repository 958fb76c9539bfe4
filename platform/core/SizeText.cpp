/*
 * Turns a byte count into short text by dividing repeatedly by 1,024.
 */
#include "platform/core/SizeText.h"

#include <cstdio>
#include <iterator>

std::string SizeForPeople(std::uint64_t nBytes) {
    static constexpr const char* kUnits[] = {"KB", "MB", "GB", "TB"};
    if (nBytes < 1024)
        return std::to_string(nBytes) + " bytes";
    std::size_t nUnit = 0;
    double value = static_cast<double>(nBytes) / 1024.0;
    // The last unit is never passed, so 5,000 TB stays in TB; 1,048,576 bytes becomes 1.0 MB.
    while (nUnit + 1 < std::size(kUnits) && value >= 1024.0) {
        value /= 1024.0;
        ++nUnit;
    }
    char text[48];
    std::snprintf(text, sizeof text, "%.1f %s", value, kUnits[nUnit]);
    return text;
}
