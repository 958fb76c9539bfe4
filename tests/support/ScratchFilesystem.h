#pragma once

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/ProgramRun.h"
#include "tests/support/TempTree.h"

// A filesystem of its own for one test, mounted over the root of a fresh
// temporary tree: tmpfs, or XFS in a loop-mounted image. It is unmounted,
// and its image removed, when it goes, however the test ended.
class ScratchFilesystem {
public:
    enum class Type { tmpfs, xfs };

    explicit ScratchFilesystem(Type type) {
        if (::geteuid() != 0) {
            m_problem = "needs root to mount a filesystem";
            return;
        }
        m_bMounted = type == Type::tmpfs ? MountTmpfs() : MountXfs();
    }
    ~ScratchFilesystem() {
        if (m_bMounted && ::umount(m_tree.Root().c_str()) != 0)
            ::umount2(m_tree.Root().c_str(), MNT_DETACH);
    }
    ScratchFilesystem(const ScratchFilesystem&) = delete;
    ScratchFilesystem& operator=(const ScratchFilesystem&) = delete;

    bool IsMounted() const { return m_bMounted; }
    // Why it is not mounted.
    const std::string& Problem() const { return m_problem; }
    // The tree whose root is the filesystem's root.
    const TempTree& Tree() const { return m_tree; }

private:
    static constexpr long kImageBytes = 320L << 20;  // XFS makes none smaller than 300 MiB

    bool MountTmpfs() {
        if (::mount("tmpfs", m_tree.Root().c_str(), "tmpfs", 0, "size=64m,mode=0755") == 0)
            return true;
        m_problem = std::string("cannot mount tmpfs: ") + std::strerror(errno);
        return false;
    }

    bool MountXfs() {
        const std::string mkfs = ProgramPath("mkfs.xfs");
        const std::string mount = ProgramPath("mount");
        if (mkfs.empty() || mount.empty()) {
            m_problem = "mkfs.xfs or mount is not installed (Debian: xfsprogs, mount)";
            return false;
        }
        const std::string image = m_images.Path("xfs.img");
        std::ofstream{image}.close();
        if (::truncate(image.c_str(), kImageBytes) != 0) {
            m_problem = std::string("cannot make the image: ") + std::strerror(errno);
            return false;
        }
        const ProgramOutcome made = RunProgram(mkfs, {"-q", "-m", "reflink=1", image});
        if (made.status != 0) {
            m_problem = "mkfs.xfs failed: " + made.err;
            return false;
        }
        const ProgramOutcome mounted = RunProgram(mount, {"-o", "loop", image, m_tree.Root()});
        if (mounted.status != 0) {
            m_problem = "cannot mount the image: " + mounted.err;
            return false;
        }
        return true;
    }

    // The program name in the search path, or in the system's own folders
    // a user's path may leave out; empty where it is in none.
    static std::string ProgramPath(const std::string& name) {
        const char* path = std::getenv("PATH");
        std::string folders = path != nullptr ? path : "";
        folders += ":/usr/sbin:/sbin:/usr/bin:/bin";
        for (std::size_t start = 0; start <= folders.size();) {
            std::size_t end = folders.find(':', start);
            if (end == std::string::npos)
                end = folders.size();
            const std::string candidate = folders.substr(start, end - start) + "/" + name;
            if (end > start && ::access(candidate.c_str(), X_OK) == 0)
                return candidate;
            start = end + 1;
        }
        return {};
    }

    TempTree m_images;  // the image, outside the filesystem
    TempTree m_tree;    // mounted over; removed once unmounted
    bool m_bMounted = false;
    std::string m_problem;
};

// Where the filesystems a test needs cannot be had, the test says so and is
// skipped, unless it runs under CI=true, where the skip would hide it.
#define REQUIRE_MOUNTED(filesystem)                         \
    do {                                                    \
        if (!(filesystem).IsMounted()) {                    \
            const char* ci = std::getenv("CI");             \
            if (ci != nullptr && std::string(ci) == "true") \
                FAIL() << (filesystem).Problem();           \
            GTEST_SKIP() << (filesystem).Problem();         \
        }                                                   \
    } while (0)
