#pragma once

#include <string>
#include <string_view>

#include "platform/os/FileIdentity.h"
#include "platform/os/NativeDirectory.h"

// What became of a file offered to the trash.
struct CTrashOutcome {
    enum class Kind {
        moved,    // it is in the trash, with the record that lets it be restored
        refused,  // as a delete would refuse it: gone, no longer the file found, read-only
        failed,   // the trash could not take it; it stays where it was
    };
    Kind kind = Kind::refused;
    std::string reason;  // for failed: the system's words, in UTF-8
};

// Moves the file name in dir to the user's trash as the freedesktop.org
// Trash specification lays it down (the home trash, or the trash of the
// file's own volume), provided dir and the file are still what the search
// found and the file is not read-only, by the same rules as RemoveFoundFile.
// Never follows a link, never moves a directory, and never deletes the file
// when the move fails.
CTrashOutcome MoveFoundFileToTrash(const CNativeDirectory& dir, std::string_view name,
                                   const CFileIdentity& identity);
