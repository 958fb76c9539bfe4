/*
 * Deletes a found file by unlinking its name in the folder that CFoundFile holds open, once its
 * checks pass.
 */
#include "platform/os/RemoveFoundFile.h"

#include <fcntl.h>
#include <unistd.h>

#include "platform/os/FoundFile.h"

bool RemoveFoundFile(const CNativeDirectory& dir, std::string_view name,
                     const CFileIdentity& identity) {
    const CFoundFile file(dir, name, identity);
    if (!file.IsStillFound() || file.IsReadOnly())
        return false;
    return ::unlinkat(file.DirectoryFd(), file.Name().c_str(), 0) == 0;
}
