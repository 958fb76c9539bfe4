/*
 * Shapes raw fuzzer bytes for the code under test, as a list of strings or as a file that can be
 * opened by path.
 */
#include "tests/fuzz/properties/FuzzInput.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>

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

const std::string& InMemoryFile(std::string_view bytes) {
    static const int fd = ::memfd_create("fuzz-input", 0);
    static const std::string path = "/proc/self/fd/" + std::to_string(fd);
    // Emptied first, or a shorter input would keep the tail of a longer one before it.
    if (fd < 0 || ::ftruncate(fd, 0) != 0 ||
        ::pwrite(fd, bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size())) {
        std::abort();
    }
    return path;
}
