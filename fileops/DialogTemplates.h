#pragma once

// Registers the templates of the Select Drives, Filters and Delete File
// dialogs (the latter also as Move to Trash asks it), of the summary, the
// protected folders and Link Copies' dialogs, once.
void RegisterFileOperationDialogs();
