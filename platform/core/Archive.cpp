/*
 * Moves bytes between a file and a buffer and, on top of that, stores and loads objects that may
 * refer to each other. An archive works in one direction; reading while storing, or the reverse,
 * throws. Both directions number classes and objects in the order they enter the stream. The
 * numbers of new entries are not written, so the two sides must count in step: a change to when
 * m_nMapCount grows on one side needs its match on the other, or references resolve to the wrong
 * entry. End storing with Close, since the destructor swallows a failed last write.
 */
#include "platform/core/Archive.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/core/File.h"

namespace {

constexpr std::uint16_t kNullTag = 0x0000;
constexpr std::uint16_t kNewClassTag = 0xFFFF;
// The largest index that fits gives 0x8000 | 0x7FFE = 0xFFFE, so no class reference can be
// mistaken for kNewClassTag.
constexpr std::uint16_t kClassTag = 0x8000;  // | the index of a class already in the stream
// An index past 0x7FFE does not fit a tag: this word, then the index in 32
// bits, with this bit set for a class.
constexpr std::uint16_t kBigIndexTag = 0x7FFF;
constexpr std::uint32_t kBigClassBit = 0x80000000;
// The last index given out is 0x7FFFFFFE, which keeps the top bit free for kBigClassBit.
constexpr std::uint32_t kMaxMapCount = 0x7FFFFFFF;
// Counts of 0xFFFF and more follow this word in 32 bits.
constexpr std::uint16_t kBigCountTag = 0xFFFF;
// Reading a word needs 2 bytes side by side in the buffer, so a tiny requested size is raised to
// this.
constexpr std::size_t kMinBufSize = 16;

}  // namespace

// The causes without a text of their own share the last one; only m_cause tells them apart.
const char* CArchiveException::what() const noexcept {
    switch (m_cause) {
        case none:
            return "No error occurred.";
        case readOnly:
            return "Tried to write to an archive opened for loading.";
        case writeOnly:
            return "Tried to read from an archive opened for storing.";
        default:
            return "Unexpected file format.";
    }
}

CArchive::CArchive(CFile* pFile, Mode nMode, std::size_t nBufSize)
    : m_pFile(pFile), m_nMode(nMode), m_buffer(std::max(nBufSize, kMinBufSize)) {
    // Index 0 is the null object.
    m_loaded.push_back(nullptr);
    // With one entry here and m_nMapCount at 1, the next class or object loaded lands at the index
    // the count gives it.
    m_loadedIsClass.push_back(false);
}

CArchive::~CArchive() {
    // A storing archive that was not closed still writes what it holds; a
    // failure here cannot be reported, so callers that care call Close.
    if (m_pFile != nullptr && IsStoring()) {
        // An exception leaving a destructor could end the program, so it stops here.
        try {
            Flush();
        } catch (...) {
        }
    }
}

std::size_t CArchive::Read(void* lpBuf, std::size_t nMax) {
    if (IsStoring())
        throw CArchiveException(CArchiveException::writeOnly);
    unsigned char* out = static_cast<unsigned char*>(lpBuf);
    std::size_t done = 0;
    while (done < nMax) {
        if (m_nBufPos == m_nBufFill) {
            if (m_pFile == nullptr)
                throw CArchiveException(CArchiveException::generic);
            const std::size_t rest = nMax - done;
            if (rest >= m_buffer.size()) {
                // Large reads go straight to the caller's memory.
                const std::size_t n = m_pFile->Read(out + done, rest);
                done += n;
                // CFile::Read comes back short only at the end of the file, so one call settles
                // the request.
                break;
            }
            FillBuffer(1);
            if (m_nBufPos == m_nBufFill)
                break;  // the end of the file
        }
        const std::size_t n = std::min(nMax - done, m_nBufFill - m_nBufPos);
        std::memcpy(out + done, m_buffer.data() + m_nBufPos, n);
        m_nBufPos += n;
        done += n;
    }
    return done;
}

void CArchive::Write(const void* lpBuf, std::size_t nMax) {
    if (IsLoading())
        throw CArchiveException(CArchiveException::readOnly);
    const unsigned char* in = static_cast<const unsigned char*>(lpBuf);
    // A write that fits exactly is only held. With 512 bytes and 500 in use, 12 more are copied;
    // 13 send the 500 out first and then start the buffer afresh.
    if (nMax <= m_buffer.size() - m_nBufPos) {
        std::memcpy(m_buffer.data() + m_nBufPos, in, nMax);
        m_nBufPos += nMax;
        return;
    }
    // What is held must go out before a large block is written directly, or the bytes would change
    // order.
    Flush();
    if (nMax >= m_buffer.size()) {
        m_pFile->Write(in, nMax);
    } else {
        std::memcpy(m_buffer.data(), in, nMax);
        m_nBufPos = nMax;
    }
}

CArchive& CArchive::operator<<(std::uint16_t w) {
    const unsigned char bytes[2] = {static_cast<unsigned char>(w & 0xFF),
                                    static_cast<unsigned char>(w >> 8)};
    Write(bytes, 2);
    return *this;
}

CArchive& CArchive::operator>>(std::uint16_t& w) {
    if (IsStoring())
        throw CArchiveException(CArchiveException::writeOnly);
    // A word may straddle two fills: FillBuffer moves a single byte left over to the front and
    // reads the rest after it.
    if (m_nBufFill - m_nBufPos < 2)
        FillBuffer(2);
    if (m_nBufFill - m_nBufPos < 2)
        throw CArchiveException(CArchiveException::endOfFile);
    w = static_cast<std::uint16_t>(m_buffer[m_nBufPos] | (m_buffer[m_nBufPos + 1] << 8));
    m_nBufPos += 2;
    return *this;
}

CArchive& CArchive::operator<<(std::uint32_t dw) {
    // The low word goes first, so 0x00012345 is stored as the bytes 45 23 01 00.
    return *this << static_cast<std::uint16_t>(dw & 0xFFFF) << static_cast<std::uint16_t>(dw >> 16);
}

CArchive& CArchive::operator>>(std::uint32_t& dw) {
    std::uint16_t low = 0;
    std::uint16_t high = 0;
    *this >> low >> high;
    dw = static_cast<std::uint32_t>(high) << 16 | low;
    return *this;
}

void CArchive::WriteCount(std::size_t nCount) {
    // 0xFFFE still takes one word. 0xFFFF itself needs the long form, because that word announces
    // a 32-bit count.
    if (nCount < kBigCountTag) {
        *this << static_cast<std::uint16_t>(nCount);
        return;
    }
    if (nCount > 0xFFFFFFFF)
        throw CArchiveException(CArchiveException::badIndex);
    *this << kBigCountTag << static_cast<std::uint32_t>(nCount);
}

std::uint32_t CArchive::ReadCount() {
    std::uint16_t word = 0;
    *this >> word;
    if (word != kBigCountTag)
        return word;
    std::uint32_t count = 0;
    *this >> count;
    return count;
}

void CArchive::FillBuffer(std::size_t nBytesNeeded) {
    if (m_pFile == nullptr)
        throw CArchiveException(CArchiveException::generic);
    // Keep what is left, at the front, and read after it as much as fits.
    const std::size_t left = m_nBufFill - m_nBufPos;
    if (left > 0 && m_nBufPos > 0)
        std::memmove(m_buffer.data(), m_buffer.data() + m_nBufPos, left);
    m_nBufPos = 0;
    m_nBufFill = left;
    if (m_nBufFill >= nBytesNeeded)
        return;
    // May still leave fewer bytes than asked for at the end of the file; the callers check for
    // that.
    m_nBufFill += m_pFile->Read(m_buffer.data() + m_nBufFill, m_buffer.size() - m_nBufFill);
}

void CArchive::CheckCount() {
    if (m_nMapCount >= kMaxMapCount)
        throw CArchiveException(CArchiveException::badIndex);
}

// Index 5 goes out as 0x0005 for an object and 0x8005 for a class. Class index 0x7FFF no longer
// fits and becomes the words 0x7FFF, 0x7FFF, 0x8000: the marker, then the 32-bit value, low half
// first.
void CArchive::WriteIndex(std::uint32_t nIndex, bool bClass) {
    if (nIndex < kBigIndexTag) {
        *this << static_cast<std::uint16_t>(bClass ? kClassTag | nIndex : nIndex);
    } else {
        *this << kBigIndexTag << (bClass ? kBigClassBit | nIndex : nIndex);
    }
}

void CArchive::WriteClass(const CRuntimeClass* pClass) {
    const auto found = m_storedIndexes.find(pClass);
    if (found != m_storedIndexes.end()) {
        WriteIndex(found->second, true);
        return;
    }
    CheckCount();
    const std::size_t nameLength = std::strlen(pClass->m_lpszClassName);
    if (nameLength > 0xFFFF)
        throw CArchiveException(CArchiveException::badClass);
    *this << kNewClassTag << pClass->m_wSchema << static_cast<std::uint16_t>(nameLength);
    Write(pClass->m_lpszClassName, nameLength);
    // Numbered only after the description is written, in the same place in the order as
    // ReadNewClass does it.
    m_storedIndexes.emplace(pClass, m_nMapCount++);
}

void CArchive::WriteObject(const CObject* pOb) {
    if (IsLoading())
        throw CArchiveException(CArchiveException::readOnly);
    if (pOb == nullptr) {
        *this << kNullTag;
        return;
    }
    // The object's own address, whichever base it came through.
    const void* key = dynamic_cast<const void*>(pOb);
    // Objects are known by address, so each must stay alive until storing ends; another created at
    // the same address would be written as a reference to the first.
    const auto found = m_storedIndexes.find(key);
    if (found != m_storedIndexes.end()) {
        WriteIndex(found->second, false);
        return;
    }
    const CRuntimeClass* pClass = pOb->GetRuntimeClass();
    // A class that cannot be serialized could never be read back.
    if (pClass->m_wSchema == kNoSchema)
        throw CArchiveException(CArchiveException::badClass);
    // In a fresh archive the first object's class takes index 1 and the object 2; a second object
    // of that class is written after the tag 0x8001 and takes 3.
    WriteClass(pClass);
    CheckCount();
    // Numbered before Serialize, so that an object reached again from its own contents becomes a
    // reference and not an endless recursion.
    m_storedIndexes.emplace(key, m_nMapCount++);
    const_cast<CObject*>(pOb)->Serialize(*this);
}

std::uint32_t CArchive::ReadReference(std::uint16_t tag) {
    if (tag == kBigIndexTag) {
        std::uint32_t reference = 0;
        *this >> reference;
        return reference;
    }
    // Widens the short form to the long one: 0x8005 becomes 0x80000005, so ReadObject has a single
    // bit to test.
    if (tag & kClassTag)
        return kBigClassBit | (tag & ~kClassTag);
    return tag;
}

const CRuntimeClass* CArchive::ReadNewClass() {
    std::uint16_t schema = 0;
    std::uint16_t nameLength = 0;
    *this >> schema >> nameLength;
    std::string name(nameLength, '\0');
    if (Read(name.data(), nameLength) != nameLength) {
        throw CArchiveException(CArchiveException::endOfFile);
    }
    const CRuntimeClass* pClass = CRuntimeClass::Load(name);
    if (pClass == nullptr)
        throw CArchiveException(CArchiveException::badClass);
    // The schema must match exactly; data stored under another schema number is refused, older or
    // newer.
    if (pClass->m_wSchema != schema)
        throw CArchiveException(CArchiveException::badSchema);
    CheckCount();
    m_loaded.push_back(pClass);
    m_loadedIsClass.push_back(true);
    ++m_nMapCount;
    return pClass;
}

const void* CArchive::LoadedAt(std::uint32_t nIndex, bool bClass) const {
    // Refuses an index not given out yet, and one that names a class where an object is expected
    // or the reverse, which keeps the casts in ReadObject valid.
    if (nIndex >= m_loaded.size() || m_loadedIsClass[nIndex] != bClass) {
        throw CArchiveException(CArchiveException::badIndex);
    }
    return m_loaded[nIndex];
}

CObject* CArchive::ReadObject(const CRuntimeClass* pClassRefRequested) {
    if (IsStoring())
        throw CArchiveException(CArchiveException::writeOnly);
    std::uint16_t tag = 0;
    *this >> tag;
    if (tag == kNullTag)
        return nullptr;

    const CRuntimeClass* pClass = nullptr;
    if (tag == kNewClassTag) {
        pClass = ReadNewClass();
    } else {
        const std::uint32_t reference = ReadReference(tag);
        if ((reference & kBigClassBit) == 0) {
            // An object already read.
            CObject* pOb = static_cast<CObject*>(const_cast<void*>(LoadedAt(reference, false)));
            if (pClassRefRequested != nullptr && !pOb->IsKindOf(pClassRefRequested)) {
                throw CArchiveException(CArchiveException::badClass);
            }
            return pOb;
        }
        pClass = static_cast<const CRuntimeClass*>(LoadedAt(reference & ~kBigClassBit, true));
    }
    // Checked before anything is created, so an object of an unwanted class never gets to load
    // itself.
    if (pClassRefRequested != nullptr && !pClass->IsDerivedFrom(pClassRefRequested)) {
        throw CArchiveException(CArchiveException::badClass);
    }

    CheckCount();
    std::unique_ptr<CObject> pOb(pClass->CreateObject());
    if (pOb == nullptr)
        throw CArchiveException(CArchiveException::badClass);
    // Entered before Serialize, as WriteObject does, so that the object's contents can refer back
    // to it and the objects inside it get the numbers they were stored under.
    m_loaded.push_back(pOb.get());
    m_loadedIsClass.push_back(false);
    ++m_nMapCount;
    pOb->Serialize(*this);
    // Until here the unique_ptr owns the object and deletes it if Serialize throws.
    return pOb.release();
}

void CArchive::Flush() {
    if (!IsStoring() || m_nBufPos == 0)
        return;
    if (m_pFile == nullptr)
        throw CArchiveException(CArchiveException::generic);
    // Emptied first: what failed to go out is not sent again by the destructor.
    const std::size_t n = m_nBufPos;
    m_nBufPos = 0;
    m_pFile->Write(m_buffer.data(), n);
}

void CArchive::Close() {
    if (m_pFile == nullptr)
        return;
    if (IsStoring())
        Flush();
    // With no file the destructor has nothing left to write, and a second Close returns at once.
    // When loading, the file may stand past the last byte handed out, since the buffer reads
    // ahead.
    m_pFile = nullptr;
    m_nBufPos = m_nBufFill = 0;
}

// Drops the bytes still held, and keeps the destructor from writing them.
void CArchive::Abort() {
    m_pFile = nullptr;
    m_nBufPos = m_nBufFill = 0;
}
