#include "platform/os/MoveFoundFileToTrash.h"

#include <gio/gio.h>

#include <memory>

#include "platform/os/FoundFile.h"

namespace {

struct GObjectRelease {
    void operator()(GFile* pFile) const { g_object_unref(pFile); }
};
struct GErrorRelease {
    void operator()(GError* pError) const { g_error_free(pError); }
};

std::string PathIn(const std::string& directory, const std::string& name) {
    if (!directory.empty() && directory.back() == '/')
        return directory + name;
    return directory + '/' + name;
}

}  // namespace

CTrashOutcome MoveFoundFileToTrash(const CNativeDirectory& dir, std::string_view name,
                                   const CFileIdentity& identity) {
    const CFoundFile file(dir, name, identity);
    if (!file.IsStillFound() || file.IsReadOnly())
        return {CTrashOutcome::Kind::refused, {}};
    // The trash takes a path, not a descriptor: the library finds the trash
    // of the file's volume and writes the path into the restore record. The
    // path is the native bytes, never a converted text.
    const std::unique_ptr<GFile, GObjectRelease> pFile(
        g_file_new_for_path(PathIn(dir.path, file.Name()).c_str()));
    GError* pRawError = nullptr;
    if (g_file_trash(pFile.get(), nullptr, &pRawError))
        return {CTrashOutcome::Kind::moved, {}};
    const std::unique_ptr<GError, GErrorRelease> pError(pRawError);
    return {CTrashOutcome::Kind::failed,
            pError != nullptr ? pError->message : "the trash refused the file"};
}
