#pragma once

#include <cstdint>
#include <vector>

class CFileInfo;
class CVeltraneDoc;

// A copy to be made to share the bytes of the file its set keeps.
struct CCopyLink {
    CFileInfo* pCopy;
    CFileInfo* pKept;
};

// The links Link Copies makes of the highlighted files: each highlighted file
// outside protected folders, in list order, with the member its set keeps
// among those not highlighted (KeptCopyOf: protected ones first, then the
// keep rule); and what it leaves alone.
struct CHighlightedLinks {
    std::vector<CCopyLink> links;
    std::uint64_t nBytes = 0;  // the copies'
    int nProtected = 0;        // highlighted files in protected folders
    // Highlighted files with no member to keep: unique or unknown contents,
    // or every member of their set highlighted.
    int nWithoutKept = 0;
    int nOneFile = 0;  // highlighted files already one inode with their kept files
};
CHighlightedLinks HighlightedCopyLinks(const CVeltraneDoc& doc);

// Whether Link Copies has anything to do: contents compared, and a
// highlighted row in a set of identical files that has a member not
// highlighted. Walks the list only while rows are highlighted.
bool HasHighlightedCopyToLink(const CVeltraneDoc& doc);

// The links the report's --dedupe makes: every member of every set of
// identical files with the member its set keeps (KeptCopyOf over the whole
// set), in list order; never a file in a protected folder.
std::vector<CCopyLink> EveryCopyLink(const CVeltraneDoc& doc);

// A file already one inode with its kept file is never linked again: the
// links above leave it out.
bool IsOneFileWith(const CFileInfo& copy, const CFileInfo& kept);
