/*
 * Writes the file trees the benchmarks run on, from fixed random seeds so that the same shape
 * draws the same names and dates again. GenerateTree and GenerateExcludableTree make empty files
 * in many directories, the first taking dates from CDiskDates; GenerateContentTree writes real
 * bytes for comparisons. A failed system call handed to Check throws and leaves what was already
 * made in place. DescribeTreeDates reads a tree back and puts its dates into words.
 */
#include "bench/TreeGenerator.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// To be called straight after the system call it tests, because the message takes errno as it
// stands at that moment.
void Check(bool ok, const std::string& what) {
    if (!ok)
        throw std::runtime_error(what + ": " + std::strerror(errno));
}

void MakeDirectory(const std::string& path) {
    Check(::mkdir(path.c_str(), 0755) == 0, path);
}

void WriteFile(const std::string& path, const std::string& bytes) {
    const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC | O_CLOEXEC, 0644);
    Check(fd >= 0, path);
    // write may take only part of the bytes, so the loop goes on from where it stopped. Empty
    // content never enters it and leaves an empty file.
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
        // A result of 0 counts as failure as well; otherwise the loop could go round without
        // advancing.
        Check(wrote > 0, path);
        done += static_cast<std::size_t>(wrote);
    }
    ::close(fd);
}

// Opening relative to the directory's descriptor spares resolving the whole path for each file.
// Without O_EXCL a name already there is opened again and no new file appears.
void MakeEmptyFile(int dirFd, const char* name) {
    const int fd = ::openat(dirFd, name, O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
    Check(fd >= 0, name);
    ::close(fd);
}

// 1995-01-01 and 2026-01-01 00:00:00 UTC.
constexpr std::int64_t kFirstDate = 788'918'400;
constexpr std::int64_t kEndDate = 1'767'225'600;
constexpr std::int64_t kSecondsPerDay = 86'400;

// The modification times a disk's files carry: each directory was mostly
// written on a few days of its own (a download, a copy, a build), while a
// quarter of its files come from anywhere in the years before.
class CDiskDates {
public:
    // A new directory: its days.
    void EnterDirectory() {
        // Both ends of the distribution are included, hence the - 1: the range holds 11,323 days,
        // numbered 0 to 11,322, and the last one is 2025-12-31.
        std::uniform_int_distribution<std::int64_t> day(
            0, (kEndDate - kFirstDate) / kSecondsPerDay - 1);
        // One to three days, drawn separately, so two of them may be the same day.
        m_days.resize(1 + m_random() % 3);
        for (std::int64_t& start : m_days)
            start = kFirstDate + day(m_random) * kSecondsPerDay;
    }

    // The next file's time, in seconds since the epoch.
    std::int64_t Next() {
        if (m_random() % 4 != 0) {
            // Working hours, 08:00 to 20:00 universal time, of one of the days.
            std::uniform_int_distribution<std::int64_t> second(8 * 3600, 20 * 3600 - 1);
            // EnterDirectory must have run before this, since an empty m_days would make the
            // remainder a division by zero.
            return m_days[m_random() % m_days.size()] + second(m_random);
        }
        std::uniform_int_distribution<std::int64_t> anywhere(kFirstDate, kEndDate - 1);
        return anywhere(m_random);
    }

private:
    std::mt19937_64 m_random{19950101};
    std::vector<std::int64_t> m_days;
};

void SetModificationTime(int dirFd, const char* name, std::int64_t seconds) {
    // The first entry is the access time, which UTIME_OMIT leaves as it is; the second is the
    // modification time.
    const struct timespec times[2] = {{0, UTIME_OMIT}, {static_cast<time_t>(seconds), 0}};
    Check(::utimensat(dirFd, name, times, AT_SYMLINK_NOFOLLOW) == 0, name);
}

}  // namespace

void GenerateTree(const std::string& root, const TreeShape& shape) {
    // One top directory for every 1,000 directories: 50,000 give 50 tops. The minimum of 1 keeps d
    // % nTop below valid for small trees.
    const std::size_t nTop = std::max<std::size_t>(1, shape.nDirectories / 1000);
    const std::size_t nRepeatedFiles = static_cast<std::size_t>(shape.nFiles * shape.repeatedShare);
    // Three files a name on average among the repeated ones.
    const std::size_t nRepeatedNames = std::max<std::size_t>(1, nRepeatedFiles / 3);
    std::mt19937_64 random(20261222);
    // With the default shape 300,000 repeated files share 100,000 names. The minimum of 1 above
    // keeps this upper bound from wrapping below zero.
    std::uniform_int_distribution<std::size_t> pickRepeated(0, nRepeatedNames - 1);

    // The dates draw from a generator of their own, so switching them off doesn't change the
    // sequence of names.
    CDiskDates dates;
    std::size_t nNextUnique = 0;
    std::size_t nRepeatedLeft = nRepeatedFiles;
    char name[32];
    for (std::size_t d = 0; d < shape.nDirectories; ++d) {
        const std::string top = root + "/T" + std::to_string(d % nTop);
        // The first nTop directories each fall in a different top, so every top is made just
        // before its first use.
        if (d < nTop)
            MakeDirectory(top);
        const std::string dir = top + "/D" + std::to_string(d);
        MakeDirectory(dir);
        const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        Check(dirFd >= 0, dir);
        dates.EnterDirectory();
        // The remainder goes one file each to the first directories: 10 files in 3 directories are
        // shared out as 4, 3 and 3.
        const std::size_t nHere =
            shape.nFiles / shape.nDirectories + (d < shape.nFiles % shape.nDirectories ? 1 : 0);
        for (std::size_t f = 0; f < nHere; ++f) {
            // The first files of the repeated names are spread over the whole
            // tree so every repeated name occurs at least twice.
            const bool bRepeated = nRepeatedLeft > 0 && random() % 10 < 3;
            if (bRepeated) {
                --nRepeatedLeft;
                std::snprintf(name, sizeof name, "R%06zu.TXT", pickRepeated(random));
            } else {
                std::snprintf(name, sizeof name, "U%07zu.DAT", nNextUnique++);
            }
            // The same repeated name can be drawn twice for one directory. Making it again would
            // add no file, so the next unique name is taken and the directory still gets nHere
            // files.
            if (::faccessat(dirFd, name, F_OK, AT_SYMLINK_NOFOLLOW) == 0) {
                std::snprintf(name, sizeof name, "U%07zu.DAT", nNextUnique++);
            }
            MakeEmptyFile(dirFd, name);
            if (!shape.bUniformDates)
                SetModificationTime(dirFd, name, dates.Next());
        }
        ::close(dirFd);
    }
}

void GenerateExcludableTree(const std::string& root, const TreeShape& shape) {
    const std::size_t nFiles = shape.nFiles / 10;
    const std::size_t nDirectories = std::max<std::size_t>(1, shape.nDirectories / 10);
    // The default shape gives 100,000 files in 5,000 packages, spread over 50 projects.
    const std::size_t nProjects = std::max<std::size_t>(1, nDirectories / 100);
    char name[48];
    for (std::size_t p = 0; p < nProjects; ++p)
        MakeDirectory(root + "/P" + std::to_string(p));
    for (std::size_t d = 0; d < nDirectories; ++d) {
        // Each project holds each kind of directory, and a package in it for each of its others.
        const std::size_t nProject = d % nProjects;
        // The kind changes after each full round of the projects. With 50 projects, packages 0 to
        // 49 go into node_modules, 50 to 99 into __pycache__, and 250 is back at node_modules in
        // P0.
        const char* kind =
            kExcludableDirectories[(d / nProjects) % std::size(kExcludableDirectories)];
        const std::string top = root + "/P" + std::to_string(nProject) + "/" + kind;
        // Later packages of the same project and kind find this directory already made, and
        // MakeDirectory would throw on it.
        if (::access(top.c_str(), F_OK) != 0)
            MakeDirectory(top);
        const std::string dir = top + "/pkg" + std::to_string(d);
        MakeDirectory(dir);
        const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        Check(dirFd >= 0, dir);
        const std::size_t nHere = nFiles / nDirectories + (d < nFiles % nDirectories ? 1 : 0);
        for (std::size_t f = 0; f < nHere; ++f) {
            // Half of them names every package has, the rest their own.
            if (f < nHere / 2) {
                std::snprintf(name, sizeof name, "M%02zu.JS", f);
            } else {
                // The package and file numbers together keep the name unique in the tree. With 20
                // files, package 0 holds M00.JS to M09.JS and Q0_10.PYC to Q0_19.PYC.
                std::snprintf(name, sizeof name, "Q%zu_%zu.PYC", d, f);
            }
            MakeEmptyFile(dirFd, name);
        }
        ::close(dirFd);
    }
}

void GenerateContentTree(const std::string& root, std::size_t nNames, std::size_t nFileBytes) {
    std::mt19937_64 random(20261223);
    // Rounded up to whole 8-byte words: 10 bytes take 2 words, of which the first 10 bytes are
    // used.
    std::vector<std::uint64_t> words((nFileBytes + 7) / 8);
    for (std::uint64_t& word : words)
        word = random();
    std::string bytes(reinterpret_cast<const char*>(words.data()), nFileBytes);
    for (const char* copy : {"/A", "/B", "/C"})
        MakeDirectory(root + copy);
    char name[32];
    for (std::size_t n = 0; n < nNames; ++n) {
        std::snprintf(name, sizeof name, "/C%05zu.BIN", n);
        // Each name's bytes differ from the other names' at their start.
        std::memcpy(bytes.data(), &n, std::min(sizeof n, bytes.size()));
        for (const char* copy : {"/A", "/B", "/C"}) {
            // Only the copy in /C differs, by the lowest bit of its middle byte, which is byte
            // 2,048 of 4,096. Empty files have no byte to change, so all three are then alike.
            const bool bOdd = copy[1] == 'C' && !bytes.empty();
            if (bOdd)
                bytes[bytes.size() / 2] ^= 1;
            WriteFile(root + copy + name, bytes);
            // The same XOR again restores the byte, so the next name starts from the shared
            // content.
            if (bOdd)
                bytes[bytes.size() / 2] ^= 1;
        }
    }
}

std::string DescribeTreeDates(const std::string& root) {
    constexpr std::size_t kSample = 2000;
    // Both limits start at the wrong extreme, so the first file seen sets them both.
    std::int64_t first = std::numeric_limits<std::int64_t>::max();
    std::int64_t last = std::numeric_limits<std::int64_t>::min();
    std::size_t nSeen = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        struct stat st;
        if (!entry.is_regular_file() || ::stat(entry.path().c_str(), &st) != 0)
            continue;
        first = std::min<std::int64_t>(first, st.st_mtim.tv_sec);
        last = std::max<std::int64_t>(last, st.st_mtim.tv_sec);
        // The sample is the first 2,000 files the iterator meets, not a random choice, which
        // bounds the time on a large tree.
        if (++nSeen == kSample)
            break;
    }
    if (nSeen == 0)
        return "no files";
    char text[64];
    // Files made in one go lie less than a day apart; a wider span is told by its first and last
    // year.
    if (last - first < kSecondsPerDay) {
        std::snprintf(text, sizeof text, "uniform dates (within %lld s)",
                      static_cast<long long>(last - first));
    } else {
        const auto year = [](std::int64_t seconds) {
            const time_t t = static_cast<time_t>(seconds);
            struct tm tm;
            ::gmtime_r(&t, &tm);
            // tm_year counts from 1900, so 95 stands for 1995.
            return tm.tm_year + 1900;
        };
        std::snprintf(text, sizeof text, "spread dates (%d-%d)", year(first), year(last));
    }
    return text;
}
