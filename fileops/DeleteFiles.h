#pragma once

class CVeltraneDoc;

// Deletes the highlighted files of the duplicate list, in list order, each
// after the Delete File dialog's Yes (or once Yes To All was answered), until
// Cancel. A deleted file's record leaves the catalogue; a file that is gone,
// read-only or no longer the one found is kept, with a message naming it.
void DeleteHighlightedFiles(CVeltraneDoc& doc);

// The same walk with the Move to Trash dialog, moving each file to the
// user's trash instead. A file the trash could not take is kept, with a
// message saying why. Returns how many files went to the trash.
int MoveHighlightedFilesToTrash(CVeltraneDoc& doc);
