#pragma once

// Registers the templates of the Select Drives, Filters and Delete File
// dialogs (the latter also as Move to Trash asks it) and of the summary,
// once.
void RegisterFileOperationDialogs();
