#include "catalogue/FileInfo.h"

#include <cstdio>

#include "catalogue/Folder.h"
#include "platform/core/Archive.h"

IMPLEMENT_SERIAL(CFileInfo, CObject, 1)

namespace {

// The folder of records that were not found on disk (made by an archive).
const CFolder& NoFolder() {
    static const CFolder folder;
    return folder;
}

// Thousandths of a kilobyte, rounded half up on the exact decimal value:
// bytes / 1024 * 1000 = bytes * 125 / 128.
unsigned __int128 KilobyteThousandths(std::uint64_t bytes) {
    return (static_cast<unsigned __int128>(bytes) * 125 + 64) / 128;
}

std::string DecimalText(unsigned __int128 value) {
    char digits[40];
    int n = 0;
    do {
        digits[n++] = static_cast<char>('0' + static_cast<int>(value % 10));
        value /= 10;
    } while (value != 0);
    return std::string(std::make_reverse_iterator(digits + n), std::make_reverse_iterator(digits));
}

}  // namespace

CFileInfo::CFileInfo() : m_strPath(NoFolder().m_strText) {}

CFileInfo::CFileInfo(std::string name, std::uint16_t wTime, std::uint16_t wDate,
                     std::uint64_t dwSize, const CFolder& folder, bool bHighlighted)
    : m_strName(std::move(name)),
      m_wTime(wTime),
      m_wDate(wDate),
      m_dwSize(dwSize),
      m_strPath(folder.m_strText),
      m_bHighlighted(bHighlighted) {}

std::string CFileInfo::DateTimeText() const {
    char text[64];
    std::snprintf(text, sizeof text, "%4d.%02d.%02d  %02d:%02d", Year(), Month(), Day(), Hour(),
                  Minute());
    return text;
}

std::string CFileInfo::SizeText() const {
    const unsigned __int128 thousandths = KilobyteThousandths(m_dwSize);
    const unsigned fraction = static_cast<unsigned>(thousandths % 1000);
    std::string number = DecimalText(thousandths / 1000);
    number += '.';
    number += static_cast<char>('0' + fraction / 100);
    number += static_cast<char>('0' + fraction / 10 % 10);
    number += static_cast<char>('0' + fraction % 10);
    if (number.size() < 7)
        number.insert(0, 7 - number.size(), ' ');
    return number + "KB";
}

std::string CFileInfo::RecordLine() const {
    // Names of up to twelve characters are padded to twelve; a longer name is
    // written whole, since cutting it would lose the very name the list reports.
    std::string line = m_strName;
    if (line.size() < 12)
        line.append(12 - line.size(), ' ');
    line += '\t';
    line += DateTimeText();
    line += '\t';
    line += SizeText();
    line += '\t';
    line += m_strPath;
    line += '\n';
    return line;
}

void CFileInfo::Serialize(CArchive& ar) {
    if (!ar.IsStoring())
        return;
    const std::string line = RecordLine();
    ar.Write(line.data(), line.size());
}

const CFolder& CFileInfo::Folder() const {
    return CFolder::OfText(m_strPath);
}

CFileIdentity CFileInfo::Identity() const {
    return {Folder().m_native.device, m_nInode, m_dwSize, m_nMtimeNs};
}

void CFileInfo::SetOrigin(const char* pNativeName, std::uint64_t inode, std::int64_t mtimeNs) {
    m_pNativeName = pNativeName;
    m_nInode = inode;
    m_nMtimeNs = mtimeNs;
}
