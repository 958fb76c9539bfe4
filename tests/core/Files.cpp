// CFileException causes from errno, and CFile over the system's calls.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <iostream>
#include <string>

#include "platform/core/File.h"
#include "platform/core/FileException.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempTree.h"

TEST(FileException, CausesFromErrno) {
    struct Row {
        int error;
        CFileException::Cause cause;
    };
    // Several errors share a cause, so a handler that needs the exact reason must look at the
    // stored error number. The last rows, among them the made-up number 12345, show that an error
    // without a cause of its own becomes generic.
    const Row rows[] = {
        {ENOENT, CFileException::fileNotFound},
        {ENOTDIR, CFileException::badPath},
        {ENAMETOOLONG, CFileException::badPath},
        {ELOOP, CFileException::badPath},
        {EACCES, CFileException::accessDenied},
        {EPERM, CFileException::accessDenied},
        {EROFS, CFileException::accessDenied},
        {EISDIR, CFileException::accessDenied},
        {ETXTBSY, CFileException::accessDenied},
        {ENOSPC, CFileException::diskFull},
        {EDQUOT, CFileException::diskFull},
        {EFBIG, CFileException::diskFull},
        {EMFILE, CFileException::tooManyOpenFiles},
        {ENFILE, CFileException::tooManyOpenFiles},
        {EIO, CFileException::hardIO},
        {EBADF, CFileException::invalidFile},
        {ESPIPE, CFileException::badSeek},
        {EWOULDBLOCK, CFileException::sharingViolation},
        {EINVAL, CFileException::generic},
        {EXDEV, CFileException::generic},
        {ENOMEM, CFileException::generic},
        {12345, CFileException::generic},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(CFileException::OsErrorToCause(row.error), row.cause) << std::strerror(row.error);
    }
}

TEST(FileException, ThrowOsErrorCarriesCauseErrorAndName) {
    try {
        // The cause is derived from the error number, ENOSPC giving diskFull, while the number and
        // the path are kept unchanged for the caller.
        CFileException::ThrowOsError(ENOSPC, "/tmp/list.txt");
        FAIL() << "did not throw";
    } catch (const CFileException& e) {
        EXPECT_EQ(e.m_cause, CFileException::diskFull);
        EXPECT_EQ(e.m_lOsError, ENOSPC);
        EXPECT_EQ(e.m_strFileName, "/tmp/list.txt");
        EXPECT_STREQ(e.what(), "Destination disk drive is full.");
    }
    // Every cause has a short text of its own.
    for (int cause = CFileException::none; cause <= CFileException::notRegularFile; ++cause) {
        const CFileException e(static_cast<CFileException::Cause>(cause), 0, "");
        EXPECT_GT(std::strlen(e.what()), 5u);
    }
}

TEST(File, WriteReadBack) {
    TempTree tree;
    const std::string path = tree.Path("data.bin");
    {
        CFile file(path, CFile::modeCreate | CFile::modeWrite);
        EXPECT_TRUE(file.IsOpen());
        EXPECT_EQ(file.GetFilePath(), path);
        std::string big(1 << 20, 'x');
        // The bytes follow i * 7 modulo 256, so the byte at index 1 is 7. A read that started at
        // the wrong place would give another value there, which a block of equal bytes would hide.
        for (std::size_t i = 0; i < big.size(); ++i)
            big[i] = char(i * 7);
        file.Write("head", 4);
        file.Write(big.data(), big.size());
        file.Flush();
        EXPECT_EQ(file.GetLength(), 4u + big.size());
        file.Close();
        EXPECT_FALSE(file.IsOpen());
        file.Close();  // closing twice does nothing
    }
    CFile file;
    ASSERT_TRUE(file.Open(path, CFile::modeRead));
    char head[4];
    EXPECT_EQ(file.Read(head, 4), 4u);
    EXPECT_EQ(std::string(head, 4), "head");
    std::string rest(2 << 20, '\0');
    // The first read took the 4 bytes of "head", so exactly 1 MiB is left of the 2 MiB asked for.
    // The call must gather all of it, whatever pieces the system delivers.
    EXPECT_EQ(file.Read(rest.data(), rest.size()), std::size_t(1 << 20));  // fewer only at the end
    EXPECT_EQ(rest[1], char(7));
    // At the end of the file Read returns 0 and does not throw, which is how a caller's read loop
    // knows that it has finished.
    EXPECT_EQ(file.Read(rest.data(), rest.size()), 0u);
    EXPECT_EQ(file.Read(rest.data(), 0), 0u);
}

TEST(File, CreateEmptiesAnExistingFile) {
    TempTree tree;
    tree.MakeFile("f", "old contents");
    CFile file(tree.Path("f"), CFile::modeCreate | CFile::modeWrite);
    file.Write("new", 3);
    file.Close();
    EXPECT_EQ(tree.ReadFile("f"), "new");
    // Nothing is written through this second open, so the empty file at the end is the work of the
    // open alone, here with the exclusive flag added.
    CFile again(tree.Path("f"), CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive);
    again.Close();
    EXPECT_EQ(tree.ReadFile("f"), "");
}

TEST(File, NewFilesFollowTheUmask) {
    TempTree tree;
    // The mask belongs to the whole process, so it is put back as soon as the file exists and
    // before any assertion can leave the test.
    const mode_t old = ::umask(022);
    CFile file(tree.Path("f"), CFile::modeCreate | CFile::modeWrite);
    ::umask(old);
    struct stat st;
    ASSERT_EQ(::stat(tree.Path("f").c_str(), &st), 0);
    // With the mask 022, a requested mode of 0666 comes out as 0644: group and others lose the
    // right to write.
    EXPECT_EQ(st.st_mode & 0777, 0644u);
}

TEST(File, DescriptorIsCloseOnExec) {
    TempTree tree;
    CFile file(tree.Path("f"), CFile::modeCreate | CFile::modeReadWrite);
    // The descriptor is the lowest free one, found again by its path.
    bool found = false;
    // Descriptors 0 to 2 are the standard streams, so the search starts at 3. It stops at the
    // first match.
    for (int fd = 3; fd < 1024 && !found; ++fd) {
        char link[64];
        char target[4096];
        std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
        // readlink does not add a terminating zero, so the string below is built from the returned
        // length. For a number that is not open the call fails and the loop goes on.
        const ssize_t n = ::readlink(link, target, sizeof target - 1);
        if (n <= 0)
            continue;
        if (std::string(target, std::size_t(n)) == tree.Path("f")) {
            found = true;
            // Without this flag a program started by exec would inherit the open file and keep it
            // open after this process had closed it.
            EXPECT_TRUE(::fcntl(fd, F_GETFD) & FD_CLOEXEC);
        }
    }
    // Guards against an empty pass: if no descriptor matched the path, the flag was not checked at
    // all.
    EXPECT_TRUE(found);
}

TEST(File, OpenFailureFillsTheError) {
    TempTree tree;
    CFile file;
    CFileException error(CFileException::none, 0, "");
    // Open reports failure by returning false and filling the error object, while the constructor
    // at the end of this test throws for the same missing file.
    EXPECT_FALSE(file.Open(tree.Path("missing"), CFile::modeRead, &error));
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(error.m_cause, CFileException::fileNotFound);
    EXPECT_EQ(error.m_lOsError, ENOENT);
    EXPECT_EQ(error.m_strFileName, tree.Path("missing"));

    // "plain" is a regular file, so a path that goes through it fails with ENOTDIR and not ENOENT,
    // and the cause is badPath.
    tree.MakeFile("plain");
    EXPECT_FALSE(file.Open(tree.Path("plain/below"), CFile::modeRead, &error));
    EXPECT_EQ(error.m_cause, CFileException::badPath);
    tree.MakeDir("dir");
    // Opening a directory for writing fails with EISDIR, which the cause table groups with the
    // refusals of access.
    EXPECT_FALSE(file.Open(tree.Path("dir"), CFile::modeWrite, &error));
    EXPECT_EQ(error.m_cause, CFileException::accessDenied);
    EXPECT_FALSE(file.Open(tree.Path("missing"), CFile::modeRead));  // no error object needed

    try {
        CFile thrown(tree.Path("missing"), CFile::modeRead);
        FAIL() << "did not throw";
    } catch (const CFileException& e) {
        EXPECT_EQ(e.m_cause, CFileException::fileNotFound);
    }
}

TEST(File, OpenForARegularFileOnlyRefusesEveryOtherKindAtOnce) {
    TempTree tree;
    struct Row {
        const char* kind;
        // A function rather than a ready path, so that each object is made when its row runs, and
        // one that cannot be made skips just its own row.
        std::function<std::string()> make;  // the path; empty when it cannot be made here
        CFileException::Cause cause;
    };
    const Row rows[] = {
        {"pipe", [&] { return tree.MakeFifo("fifo"), tree.Path("fifo"); },
         CFileException::notRegularFile},
        {"socket", [&] { return tree.MakeSocket("socket"), tree.Path("socket"); },
         CFileException::notRegularFile},
        {"directory", [&] { return tree.MakeDir("dir"), tree.Path("dir"); },
         CFileException::isDirectory},
        {"character device", [] { return std::string("/dev/null"); },
         CFileException::notRegularFile},
        {"endless character device", [] { return std::string("/dev/zero"); },
         CFileException::notRegularFile},
        {"block device",
         [&] { return tree.MakeBlockDevice("block") ? tree.Path("block") : std::string(); },
         CFileException::notRegularFile},
        {"link to a pipe",
         [&] {
             // The comma operator runs the steps from left to right and returns the last value:
             // make the pipe, link to it, give the link's path. The refusal must follow the link
             // to what it points at.
             return tree.MakeFifo("fifo2"), tree.MakeSymlink("fifo2", "link"), tree.Path("link");
         },
         CFileException::notRegularFile},
        {"link to a directory",
         [&] { return tree.MakeSymlink("dir", "dirlink"), tree.Path("dirlink"); },
         CFileException::isDirectory},
        {"missing file", [&] { return tree.Path("missing"); }, CFileException::fileNotFound},
    };
    // The rows run in order and share one tree. The link to a directory points at "dir", which the
    // directory row made earlier, so the two must not change places.
    for (const Row& row : rows) {
        const std::string path = row.make();
        if (path.empty()) {
            std::cout << "no " << row.kind << " can be made here\n";
            continue;
        }
        // An open that waits on the pipe ends the child.
        EXPECT_CHILD_OK(
            RunInChild([] { return ::alarm(10), true; },
                       [&]() -> std::string {
                           // The child passes its verdict back as text: an empty string for the
                           // expected refusal, otherwise what went wrong. A separate process is
                           // needed because a plain read-only open of a pipe without a writer
                           // would block the whole test run.
                           CFile file;
                           CFileException error(CFileException::none, 0, "");
                           // Both the cause and the name are checked, and the name must be the
                           // path as it was given, even when that path is a link.
                           if (file.Open(path, CFile::modeRead | CFile::regularFileOnly, &error))
                               return "opened";
                           if (error.m_cause != row.cause || error.m_strFileName != path)
                               return std::string("refused with ") + error.what() + " for " +
                                      error.m_strFileName;
                           return "";
                       }))
            << row.kind;
    }

    // A regular file opens, and reads as it would without the flag.
    tree.MakeFile("plain", "bytes");
    CFile file(tree.Path("plain"), CFile::modeRead | CFile::regularFileOnly);
    // The handle must be left in blocking mode, so that the flag affects just the opening and not
    // the reads that follow.
    EXPECT_EQ(::fcntl(file.GetHandle(), F_GETFL) & O_NONBLOCK, 0);
    char bytes[8];
    // Read fills the buffer while the arguments are evaluated, before the string is built from it,
    // and its result gives the length, so no terminating zero is needed.
    EXPECT_EQ(std::string(bytes, file.Read(bytes, sizeof bytes)), "bytes");
}

TEST(File, ShareExclusiveRefusesASecondOpener) {
    TempTree tree;
    CFile first(tree.Path("f"), CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive);
    first.Write("kept", 4);
    CFile second;
    CFileException error(CFileException::none, 0, "");
    // The request includes modeCreate, so the file must not be emptied until the exclusive hold
    // has been obtained; otherwise a refused opener would destroy the first one's data. Both files
    // are in one process, so the hold has to conflict between two opens and not just between two
    // processes.
    EXPECT_FALSE(second.Open(tree.Path("f"),
                             CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive, &error));
    EXPECT_EQ(error.m_cause, CFileException::sharingViolation);
    EXPECT_EQ(error.m_lOsError, EWOULDBLOCK);
    first.Close();
    EXPECT_EQ(tree.ReadFile("f"), "kept");  // the refused opener did not empty it
    // Closing the first file gave up its hold, and the object whose open was refused can be used
    // again.
    EXPECT_TRUE(second.Open(tree.Path("f"), CFile::modeRead | CFile::shareExclusive, &error));
}

TEST(File, WriteToAFullDiskThrowsDiskFull) {
    // /dev/full accepts the open and refuses every write with ENOSPC.
    if (::access("/dev/full", W_OK) != 0)
        GTEST_SKIP() << "no /dev/full";
    // No modeCreate here, since the device already exists and is just opened for writing.
    CFile file("/dev/full", CFile::modeWrite);
    try {
        // CFile passes the byte on at once, so the failure appears in Write itself. With an
        // archive in front it would wait until the buffer is written out.
        file.Write("x", 1);
        FAIL() << "did not throw";
    } catch (const CFileException& e) {
        EXPECT_EQ(e.m_cause, CFileException::diskFull);
        EXPECT_EQ(e.m_strFileName, "/dev/full");
    }
}

TEST(File, ReadWriteOnAClosedFileThrows) {
    CFile file;
    char c;
    // With no file open, reading, writing and asking for the length throw, but Abort and Close
    // below do nothing, so cleanup code can call them whatever the state.
    EXPECT_THROW(file.Read(&c, 1), CFileException);
    EXPECT_THROW(file.Write(&c, 1), CFileException);
    EXPECT_THROW(file.GetLength(), CFileException);
    file.Abort();
    file.Close();
}

TEST(File, RemoveAndRename) {
    TempTree tree;
    tree.MakeFile("a", "A");
    CFile::Rename(tree.Path("a"), tree.Path("b"));
    EXPECT_FALSE(PathExists(tree.Path("a")));
    EXPECT_EQ(tree.ReadFile("b"), "A");
    CFile::Remove(tree.Path("b"));
    EXPECT_FALSE(PathExists(tree.Path("b")));
    try {
        CFile::Remove(tree.Path("b"));
        FAIL() << "did not throw";
    } catch (const CFileException& e) {
        EXPECT_EQ(e.m_cause, CFileException::fileNotFound);
        EXPECT_EQ(e.m_strFileName, tree.Path("b"));
    }
    try {
        // The file "b" was removed above, so the source is missing. Two paths are involved, and
        // the exception carries the source's name, not the target's.
        CFile::Rename(tree.Path("b"), tree.Path("c"));
        FAIL() << "did not throw";
    } catch (const CFileException& e) {
        EXPECT_EQ(e.m_cause, CFileException::fileNotFound);
        EXPECT_EQ(e.m_strFileName, tree.Path("b"));
    }
}
