#include "catalogue/FileInfo.h"

#include <algorithm>
#include <cstddef>

#include "catalogue/Folder.h"
#include "platform/core/Archive.h"

IMPLEMENT_SERIAL(CFileInfo, CObject, 1)

static_assert(sizeof(CFileInfo) == 80, "a record is 80 bytes: a million of them fill 77 MiB");

namespace {

// The folder of records that were not found on disk (made by an archive).
const CFolder& NoFolder() {
    static const CFolder folder;
    return folder;
}

// Thousandths of a kilobyte, rounded half up on the exact decimal value:
// bytes / 1024 * 1000 = bytes * 125 / 128.
unsigned __int128 KilobyteThousandths(std::uint64_t bytes) {
    // A division by 128 is a shift, in 128 bits too.
    return (static_cast<unsigned __int128>(bytes) * 125 + 64) >> 7;
}

// Appends value in decimal; in 64 bits where it fits, since 128-bit
// division is a slow library call and a list has a million sizes.
void AppendDecimal(std::string& text, unsigned __int128 value) {
    if (value <= UINT64_MAX) {
        char digits[20];
        int n = 0;
        std::uint64_t small = static_cast<std::uint64_t>(value);
        do {
            digits[n++] = static_cast<char>('0' + small % 10);
            small /= 10;
        } while (small != 0);
        while (n > 0)
            text += digits[--n];
        return;
    }
    char digits[40];
    int n = 0;
    do {
        digits[n++] = static_cast<char>('0' + static_cast<int>(value % 10));
        value /= 10;
    } while (value != 0);
    while (n > 0)
        text += digits[--n];
}

// Writes value (0 to 99) as two digits at p.
void PutTwoDigits(char* p, int value) {
    p[0] = static_cast<char>('0' + value / 10);
    p[1] = static_cast<char>('0' + value % 10);
}

}  // namespace

CFileInfo::CFileInfo() : m_strPath(NoFolder().m_strText) {}

CFileInfo::CFileInfo(std::string name, std::uint16_t wTime, std::uint16_t wDate,
                     std::uint64_t dwSize, const CFolder& folder, bool bHighlighted)
    : CFileInfo(CFoundName(name), wTime, wDate, dwSize, folder, bHighlighted) {}

CFileInfo::CFileInfo(CFoundName name, std::uint16_t wTime, std::uint16_t wDate,
                     std::uint64_t dwSize, const CFolder& folder, bool bHighlighted)
    : m_strName(std::move(name)),
      m_wTime(wTime),
      m_wDate(wDate),
      m_dwSize(dwSize),
      m_strPath(folder.m_strText),
      m_bHighlighted(bHighlighted) {}

std::string CFileInfo::DateTimeText() const {
    std::string text;
    AppendDateTimeText(text);
    return text;
}

// "%4d.%02d.%02d  %02d:%02d": the packed words hold years 1980 to 2107 and
// every other value below 100, so each field has its width exactly.
void CFileInfo::AppendDateTimeText(std::string& text) const {
    char field[17] = {'0', '0', '0', '0', '.', '0', '0', '.', '0',
                      '0', ' ', ' ', '0', '0', ':', '0', '0'};
    PutTwoDigits(field, Year() / 100);
    PutTwoDigits(field + 2, Year() % 100);
    PutTwoDigits(field + 5, Month());
    PutTwoDigits(field + 8, Day());
    PutTwoDigits(field + 12, Hour());
    PutTwoDigits(field + 15, Minute());
    text.append(field, sizeof field);
}

std::string CFileInfo::SizeText() const {
    std::string text;
    AppendSizeText(text);
    return text;
}

void CFileInfo::AppendSizeText(std::string& text) const {
    const unsigned __int128 thousandths = KilobyteThousandths(m_dwSize);
    const bool bSmall = thousandths <= UINT64_MAX;
    const unsigned fraction =
        bSmall ? static_cast<unsigned>(static_cast<std::uint64_t>(thousandths) % 1000)
               : static_cast<unsigned>(thousandths % 1000);
    const std::size_t start = text.size();
    AppendDecimal(text,
                  bSmall ? static_cast<std::uint64_t>(thousandths) / 1000 : thousandths / 1000);
    text += '.';
    text += static_cast<char>('0' + fraction / 100);
    text += static_cast<char>('0' + fraction / 10 % 10);
    text += static_cast<char>('0' + fraction % 10);
    if (text.size() - start < 7)
        text.insert(start, 7 - (text.size() - start), ' ');
    text += "KB";
}

std::string CFileInfo::RecordLine() const {
    std::string line;
    line.reserve(std::max<std::size_t>(m_strName.size(), 12) + m_strPath.size() + 36);
    AppendRecordLine(line);
    return line;
}

void CFileInfo::AppendRecordLine(std::string& text) const {
    // Names of up to twelve characters are padded to twelve; a longer name is
    // written whole, since cutting it would lose the very name the list reports.
    text += m_strName.View();
    if (m_strName.size() < 12)
        text.append(12 - m_strName.size(), ' ');
    text += '\t';
    AppendDateTimeText(text);
    text += '\t';
    AppendSizeText(text);
    text += '\t';
    text += m_strPath;
    text += '\n';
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
    return {Folder().m_native.device, m_nInode, m_dwSize, m_nMtimeNs, m_nCtimeNs};
}

std::string CFileInfo::NativePath() const {
    std::string path = Folder().m_native.path;
    if (path.empty() || path.back() != '/')
        path.push_back('/');
    return path.append(NativeName());
}

void CFileInfo::SetOrigin(std::uint64_t inode, std::int64_t mtimeNs, std::int64_t ctimeNs) {
    m_nInode = inode;
    m_nMtimeNs = mtimeNs;
    m_nCtimeNs = ctimeNs;
}
