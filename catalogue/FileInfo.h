#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/FoundName.h"
#include "platform/core/Object.h"
#include "platform/os/FileIdentity.h"

class CArchive;
struct CFolder;

// One file found on disk.
class CFileInfo : public CObject {
    DECLARE_SERIAL(CFileInfo)

public:
    CFileInfo();
    // A record of a name of its own, not found on disk.
    CFileInfo(std::string name, std::uint16_t wTime, std::uint16_t wDate, std::uint64_t dwSize,
              const CFolder& folder, bool bHighlighted);
    // A record of a found file, its name a CFoundName::Found view of the
    // bytes in the block of memory the record itself lies in.
    CFileInfo(CFoundName name, std::uint16_t wTime, std::uint16_t wDate, std::uint64_t dwSize,
              const CFolder& folder, bool bHighlighted);

    // The display values.
    int Year() const { return (m_wDate >> 9) + 1980; }
    int Month() const { return (m_wDate >> 5) & 0x0F; }
    int Day() const { return m_wDate & 0x1F; }
    int Hour() const { return m_wTime >> 11; }
    int Minute() const { return (m_wTime >> 5) & 0x3F; }
    double Kilobytes() const { return static_cast<double>(m_dwSize) * 0.0009765625; }
    // "1994.12.31  23:59"
    std::string DateTimeText() const;
    // "%7.3fKB" of the kilobytes, rounded half up on the exact decimal value.
    std::string SizeText() const;
    // The record as a line of a saved list, ending in a line feed.
    std::string RecordLine() const;
    void AppendRecordLine(std::string& text) const;
    // The two texts above, added to the end of text.
    void AppendDateTimeText(std::string& text) const;
    void AppendSizeText(std::string& text) const;

    // Storing writes the record line; loading reads nothing.
    void Serialize(CArchive& ar) override;

    // Where the file is and what it was when found, for deleting exactly it.
    const CFolder& Folder() const;
    // The name as the filesystem gave it, whatever becomes of m_strName.
    // Empty for a record that was not found on disk.
    std::string_view NativeName() const { return m_strName.NativeName(); }
    CFileIdentity Identity() const;
    // The native directory's path followed by the native name.
    std::string NativePath() const;
    void SetOrigin(std::uint64_t inode, std::int64_t mtimeNs, std::int64_t ctimeNs);

private:
    friend class CVeltraneDoc;
    // The record of the same name filed before this one, for the catalogue:
    // its records newest first are a chain, so filing one is a single link.
    // First, in the cache line the catalogue reads to file the next one.
    CFileInfo* m_pFiledBefore = nullptr;

public:
    // The name as the directory gave it, until a command changes it. Its
    // time and date lie in its last four bytes.
    [[no_unique_address]] CFoundName m_strName;
    std::uint16_t m_wTime = 0;
    std::uint16_t m_wDate = 0;
    std::uint64_t m_dwSize = 0;
    const std::string& m_strPath;  // the folder's text, shared by its records

private:
    // The folder is the one whose text m_strPath is: a million records need
    // no second pointer to it.
    std::uint64_t m_nInode = 0;
    std::int64_t m_nMtimeNs = 0;
    std::int64_t m_nCtimeNs = 0;  // the status-change time, for the identity alone

public:
    static constexpr std::uint32_t kContentUnique = 0;
    static constexpr std::uint32_t kContentUnknown = 0xFFFFFFFF;  // changed or unreadable
    static constexpr std::uint32_t kContentNotCompared =
        0xFFFFFFFE;  // the comparison stopped first

    // Once contents were compared: the number of the set of identical files
    // the record belongs to within its name group, kContentUnique,
    // kContentUnknown or kContentNotCompared.
    std::uint32_t m_nContentSet = kContentUnique;
    bool m_bHighlighted = false;
};
