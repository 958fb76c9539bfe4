#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/core/FileException.h"

// A file opened through the system, by its native path (bytes, as given).
// Every failure throws CFileException with the cause mapped from errno.
class CFile {
public:
    enum OpenFlags : unsigned {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareExclusive = 0x0010,
        modeCreate = 0x1000,  // create, or empty an existing file
        // Refuses anything but a regular file, and without waiting on a pipe:
        // a directory with isDirectory, a pipe, socket or device with
        // notRegularFile. Reading a document asks for it, so that opening
        // a pipe cannot hang and a device cannot pass for an empty file.
        regularFileOnly = 0x4000,
    };

    CFile() = default;
    CFile(const std::string& fileName, unsigned openFlags);
    ~CFile();
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    // Opens the file; on failure returns false and fills pError when given.
    bool Open(const std::string& fileName, unsigned openFlags, CFileException* pError = nullptr);
    void Close();
    // Closes without throwing; for clean-up after a failure.
    void Abort();
    // Takes charge of a descriptor opened elsewhere (a file that has no name
    // yet); failures name fileName.
    void Attach(int hFile, const std::string& fileName);

    // Reads up to nCount bytes; returns how many were read, 0 at the end.
    std::size_t Read(void* lpBuf, std::size_t nCount);
    void Write(const void* lpBuf, std::size_t nCount);
    void Flush();

    std::uint64_t GetLength() const;
    const std::string& GetFilePath() const { return m_strFileName; }
    bool IsOpen() const { return m_hFile >= 0; }
    int GetHandle() const { return m_hFile; }

    static void Remove(const std::string& fileName);
    static void Rename(const std::string& oldName, const std::string& newName);

private:
    int m_hFile = -1;
    std::string m_strFileName;
};
