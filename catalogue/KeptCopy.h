#pragma once

class CFileInfo;

// The decisions every command that chooses among copies makes alike.

// Whether the keep rule keeps candidate rather than other, of two copies:
// the older by modification time. Copies equally old keep the order they
// come in, so the first of them is kept.
bool IsKeptBefore(const CFileInfo& candidate, const CFileInfo& other);

// Whether a file lies in a protected folder, which no command may change, so
// it is never highlighted for one. No folder is protected yet.
bool IsProtected(const CFileInfo& record);
