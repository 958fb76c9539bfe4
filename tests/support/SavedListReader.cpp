/*
 * Splits the bytes of a saved list into its record lines, checking the tags between them on the
 * way. A cursor moves forward through the bytes, and the first mismatch fails the test and returns
 * the lines read so far.
 */
#include "tests/support/SavedListReader.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// A cursor over a string it does not own, which must outlive it. Word does not check the bounds,
// so Has has to be asked first.
class Bytes {
public:
    explicit Bytes(const std::string& bytes) : m_bytes(bytes) {}

    bool Has(std::size_t n) const { return m_at + n <= m_bytes.size(); }
    // Little-endian: the bytes 34 12 give 0x1234. At most 4 bytes fit the result.
    std::uint32_t Word(std::size_t nBytes) {
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < nBytes; ++i)
            value |= static_cast<std::uint32_t>(static_cast<unsigned char>(m_bytes[m_at + i]))
                     << (8 * i);
        m_at += nBytes;
        return value;
    }
    std::string Take(std::size_t n) {
        std::string taken = m_bytes.substr(m_at, n);
        m_at += n;
        return taken;
    }
    std::size_t Find(char c) const { return m_bytes.find(c, m_at); }
    std::size_t At() const { return m_at; }
    bool AtEnd() const { return m_at == m_bytes.size(); }

private:
    const std::string& m_bytes;
    std::size_t m_at = 0;
};

}  // namespace

std::vector<std::string> SavedListLines(const std::string& bytes) {
    std::vector<std::string> lines;
    Bytes in(bytes);
    if (!in.Has(2)) {
        ADD_FAILURE() << "no count";
        return lines;
    }
    std::uint32_t nCount = in.Word(2);
    if (nCount == 0xFFFF)
        nCount = in.Has(4) ? in.Word(4) : 0;
    for (std::uint32_t n = 0; n < nCount; ++n) {
        // The || operands run left to right, which keeps the reads in byte order. Has(6) covers
        // the three 16-bit words; a name cut short comes back shorter from Take and so does not
        // match.
        if (n == 0) {
            // The new-class tag, the schema, the name's length and the name.
            if (!in.Has(6) || in.Word(2) != 0xFFFF || in.Word(2) != 1 ||
                in.Take(in.Word(2)) != "CFileInfo") {
                ADD_FAILURE() << "no class descriptor before the first record";
                return lines;
            }
        } else if (!in.Has(2) || in.Word(2) != 0x8001) {
            ADD_FAILURE() << "no class tag before record " << n;
            return lines;
        }
        const std::size_t end = in.Find('\n');
        if (end == std::string::npos) {
            ADD_FAILURE() << "record " << n << " has no line feed";
            return lines;
        }
        lines.push_back(in.Take(end - in.At()));
        in.Take(1);
    }
    EXPECT_TRUE(in.AtEnd()) << "bytes after the last record";
    return lines;
}
