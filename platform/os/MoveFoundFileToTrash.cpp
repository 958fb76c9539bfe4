/*
 * Checks a found file through its open directory, picks a trash for it, writes the restore record
 * and only then renames the file into the trash. The record comes first because it settles the
 * name the rename uses, so a failed rename has to take the record back. A refusal comes before the
 * trash is touched, and a later failure returns its reason with the file still in place.
 */
#include "platform/os/MoveFoundFileToTrash.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/os/FoundFile.h"
#include "platform/os/TrashDirectory.h"

namespace {

CTrashOutcome Failed(std::string reason) {
    return {CTrashOutcome::Kind::failed, std::move(reason)};
}

// Where the open directory fd lies now, as the system names it: absolute and
// without links, whatever path it was opened by.
std::optional<std::string> PathOfOpenDirectory(int fd) {
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    std::vector<char> buffer(4096);
    for (;;) {
        const ssize_t length = ::readlink(link.c_str(), buffer.data(), buffer.size());
        if (length < 0)
            return std::nullopt;
        // readlink cuts a long target without an error, so a result that fills the buffer may be
        // incomplete: 4096 bytes into 4096 means another try with 8192.
        if (static_cast<std::size_t>(length) < buffer.size()) {
            std::string path(buffer.data(), static_cast<std::size_t>(length));
            if (path.empty() || path.front() != '/')
                return std::nullopt;
            return path;
        }
        buffer.resize(buffer.size() * 2);
    }
}

std::string PathIn(const std::string& directory, const std::string& name) {
    // The root already ends in its slash: "/" and "a" give "/a", while "/home" and "a" give
    // "/home/a".
    return directory == "/" ? directory + name : directory + '/' + name;
}

std::string MoveFailure(int error) {
    // The kernel gives EXDEV even between two mounts of one filesystem, so equal device numbers do
    // not rule it out.
    if (error == EXDEV)
        return "The trash is on another mount than the file.";
    return std::strerror(error);
}

}  // namespace

CTrashOutcome MoveFoundFileToTrash(const CNativeDirectory& dir, std::string_view name,
                                   const CFileIdentity& identity,
                                   const std::function<void()>& beforeMove) {
    const CFoundFile file(dir, name, identity);
    if (!file.IsStillFound() || file.IsReadOnly())
        return {CTrashOutcome::Kind::refused, {}};
    const std::optional<std::string> directoryPath = PathOfOpenDirectory(file.DirectoryFd());
    if (!directoryPath)
        return Failed("Where the file lies cannot be told: " + std::string(std::strerror(errno)));
    CTrashDirectory::Found found = CTrashDirectory::For(dir.device, *directoryPath);
    if (!found.trash)
        return Failed(found.reason);
    const CTrashDirectory& trash = *found.trash;
    std::string reason;
    const std::optional<std::string> trashName =
        trash.AddRecord(file.Name(), PathIn(*directoryPath, file.Name()), reason);
    if (!trashName)
        return Failed(reason);
    if (beforeMove)
        beforeMove();
    // RENAME_NOREPLACE makes the move fail, rather than overwrite a file, if the name in the trash
    // was taken after AddRecord found it free.
    if (::renameat2(file.DirectoryFd(), file.Name().c_str(), trash.FilesFd(), trashName->c_str(),
                    RENAME_NOREPLACE) != 0) {
        // Kept now, since the system call in RemoveRecord may overwrite errno.
        const int error = errno;
        trash.RemoveRecord(*trashName);
        return Failed(MoveFailure(error));
    }
    return {CTrashOutcome::Kind::moved, {}};
}
