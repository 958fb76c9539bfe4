#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Exception.h"
#include "platform/core/Object.h"

class CFile;

// A failure of the archive's format: the framework reports it as
// "Unexpected file format.".
class CArchiveException : public CException {
public:
    enum Cause { none, generic, readOnly, endOfFile, writeOnly, badIndex, badClass, badSchema };

    explicit CArchiveException(Cause cause) : m_cause(cause) {}
    const char* what() const noexcept override;

    Cause m_cause;
};

// A buffered stream of bytes over a file, storing or loading, with the
// framework's object tags: 0xFFFF before a class written for the first time
// (then schema, name length and name), 0x8000 | index for a class already
// written, and the index of an object already written. Classes and objects
// share one numbering that starts at 1 and counts in 32 bits; an index past
// 0x7FFE is written as 0x7FFF and then the index in 32 bits, its top bit set
// for a class.
class CArchive {
public:
    enum Mode { store = 0, load = 1 };

    CArchive(CFile* pFile, Mode nMode, std::size_t nBufSize = 512);
    ~CArchive();
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;

    bool IsLoading() const { return m_nMode == load; }
    bool IsStoring() const { return m_nMode == store; }
    CFile* GetFile() const { return m_pFile; }

    // Raw bytes. Read returns how many it read (fewer only at the end of the file).
    std::size_t Read(void* lpBuf, std::size_t nMax);
    void Write(const void* lpBuf, std::size_t nMax);

    // 16-bit values, little-endian. Reading past the end throws endOfFile.
    CArchive& operator<<(std::uint16_t w);
    CArchive& operator>>(std::uint16_t& w);
    CArchive& operator<<(std::uint32_t dw);
    CArchive& operator>>(std::uint32_t& dw);

    // The count before the elements of a collection: a 16-bit word below
    // 0xFFFF, else 0xFFFF and the count in 32 bits. More than 32 bits can
    // count throws badIndex.
    void WriteCount(std::size_t nCount);
    std::uint32_t ReadCount();

    void WriteObject(const CObject* pOb);
    // Creates the object from its registered class and lets it load itself.
    // The caller owns the result.
    CObject* ReadObject(const CRuntimeClass* pClassRefRequested);

    // Writes what the buffer holds to the file.
    void Flush();
    // Flushes when storing and detaches from the file, which stays open.
    void Close();
    // Detaches without flushing; for clean-up after a failure.
    void Abort();

private:
    void FillBuffer(std::size_t nBytesNeeded);
    void WriteIndex(std::uint32_t nIndex, bool bClass);
    void WriteClass(const CRuntimeClass* pClass);
    // A tag that refers to a class or an object already in the stream, in
    // 32 bits, its top bit set for a class.
    std::uint32_t ReadReference(std::uint16_t tag);
    const CRuntimeClass* ReadNewClass();
    const void* LoadedAt(std::uint32_t nIndex, bool bClass) const;
    void CheckCount();

    CFile* m_pFile;  // non-owning
    Mode m_nMode;
    std::vector<unsigned char> m_buffer;
    std::size_t m_nBufPos = 0;   // storing: bytes held; loading: next byte to read
    std::size_t m_nBufFill = 0;  // loading: bytes held

    // The numbering of classes and objects written or read so far.
    std::uint32_t m_nMapCount = 1;
    std::vector<const void*> m_loaded;  // loading: class or object by index
    std::vector<bool> m_loadedIsClass;  // loading: whether that index is a class
    std::unordered_map<const void*, std::uint32_t> m_storedIndexes;  // storing: object or class
};
