/*
 * Answers from modification times alone, in nanoseconds, and treats no record as protected.
 */
#include "catalogue/KeptCopy.h"

#include "catalogue/FileInfo.h"

bool IsKeptBefore(const CFileInfo& candidate, const CFileInfo& other) {
    return candidate.Identity().mtimeNs < other.Identity().mtimeNs;
}

bool IsProtected(const CFileInfo& /*record*/) {
    return false;
}
