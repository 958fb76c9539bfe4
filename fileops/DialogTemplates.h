#pragma once

// Registers the templates of the Select Drives and Delete File dialogs, once.
void RegisterFileOperationDialogs();
