#pragma once

#include <string_view>

#include "platform/os/FileIdentity.h"
#include "platform/os/NativeDirectory.h"

// Deletes the file name in dir, provided dir and the file are still what the
// search found (HasIdentity), the file is a regular file and not read-only: a
// file without any write permission bit, or one the user may not write, is
// read-only for every user, root included. Returns false when it did not
// delete.
bool RemoveFoundFile(const CNativeDirectory& dir, std::string_view name,
                     const CFileIdentity& identity);
