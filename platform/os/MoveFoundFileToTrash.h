#pragma once

#include <functional>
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

// Moves the file name in dir to the user's trash, with the record that lets
// it be restored, provided dir and the file are still what the search found
// and the file is not read-only, by the same rules as RemoveFoundFile. The
// file moved is the one checked: it is moved out of the directory opened for
// the check, never looked up again by its path. The trash is the home trash
// for a file on its filesystem, else the one at the top of the file's mount;
// a file that no trash on its own mount can take stays where it is (failed),
// since moving it elsewhere would mean copying it. Never follows a link,
// never moves a directory, and never deletes the file when the move fails.
// beforeMove, when given, runs after the check and before the move (tests
// change the tree there).
CTrashOutcome MoveFoundFileToTrash(const CNativeDirectory& dir, std::string_view name,
                                   const CFileIdentity& identity,
                                   const std::function<void()>& beforeMove = {});
