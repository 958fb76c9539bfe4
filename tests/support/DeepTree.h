#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Directories named "level" nested nLevels deep below root (made when it is
// missing), each made relative to the last since the whole path is far
// longer than one system call takes, and one file at the bottom. Removed
// again, bottom up, when the object goes: a whole-path removal cannot reach
// that deep.
class DeepTree {
public:
    static constexpr const char* kLevel = "level";

    DeepTree(std::string root, int nLevels, std::string_view fileName, std::string_view bytes = {});
    ~DeepTree();
    DeepTree(const DeepTree&) = delete;
    DeepTree& operator=(const DeepTree&) = delete;

    // The bottom directory: its whole path and its identity.
    const std::string& BottomPath() const { return m_bottomPath; }
    std::uint64_t BottomDevice() const { return m_bottomDevice; }
    std::uint64_t BottomInode() const { return m_bottomInode; }

private:
    std::string m_root;
    std::string m_fileName;
    std::string m_bottomPath;
    std::uint64_t m_bottomDevice = 0;
    std::uint64_t m_bottomInode = 0;
};
