#pragma once

#include <optional>
#include <string>

class CVeltraneDoc;

// Compare > Link Copies: makes each highlighted file outside protected
// folders, in list order, share the bytes of the file its set keeps among
// the members not highlighted (HighlightedCopyLinks). Asks how (blocks
// shared or a hard link), then once in a summary: Yes links them all,
// Review Each asks for each copy, naming it and its kept copy by their
// native paths. A copy left as it was is said with its cause, a filesystem
// that cannot share once; a linked copy stays in the list, its highlight
// cleared. Returns the status line's "%d copies linked, %s freed" (and
// ", %d skipped"), or nothing when the user cancelled before any link.
std::optional<std::string> LinkHighlightedCopies(CVeltraneDoc& doc);
