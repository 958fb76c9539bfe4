#pragma once

class CVeltraneDoc;

// Deletes the highlighted files of the duplicate list, in list order, each
// after the Delete File dialog's Yes (or once Yes To All was answered), until
// Cancel. A deleted file's record leaves the catalogue; a file that is gone,
// read-only or no longer the one found is kept, with a message naming it.
// So is a copy whose set had a member not highlighted when the walk began,
// once no such member (nor one the walk kept) is still there as found: the
// last copy is never removed unless the user highlighted every copy.
// Files in protected folders are left out of the walk (their names keep
// their case), and said so once at its end.
void DeleteHighlightedFiles(CVeltraneDoc& doc);

// The same walk with the Move to Trash dialog, moving each file to the
// user's trash instead, after a summary of the files outside protected
// folders: Yes moves them all, Review Each asks for each. Files are named
// by their native paths. A file the trash could not take is kept, with a
// message saying why. Returns how many files went to the trash.
int MoveHighlightedFilesToTrash(CVeltraneDoc& doc);
