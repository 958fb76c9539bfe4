/*
 * Keeps a name either as a view of bytes owned elsewhere or as one heap block with its own text.
 * The top bit of m_nSize tells the two apart and decides what copying, moving and destroying do. A
 * change of text goes through TakeCopy, which builds the new block before the old one is freed.
 * The block points at the native bytes rather than holding them, so they must outlive even a name
 * whose text has changed.
 */
#include "platform/core/FoundName.h"

#include <cassert>
#include <cstring>
#include <new>
#include <ostream>
#include <utility>

#include "platform/core/Text.h"

// A name's own copy: the native name it was found as (null for none), then
// the text's bytes and a null, in one allocation.
struct CFoundName::CCopy {
    const char* pNative;
    std::uint32_t nNativeSize;

    // The text starts right behind the header and Of steps back over it, so m_pText alone is
    // enough to find the block.
    char* Text() { return reinterpret_cast<char*>(this + 1); }
    static const CCopy* Of(const char* pText) { return reinterpret_cast<const CCopy*>(pText) - 1; }
};

namespace {

std::uint32_t SizeOf(std::string_view text) {
    // Bit 31 of the size is kCopyBit, so a length that reached it would read as an owned copy.
    assert(text.size() < (std::uint32_t(1) << 31) && "a name is shorter than 2 GiB");
    return static_cast<std::uint32_t>(text.size());
}

}  // namespace

CFoundName::CFoundName(std::string_view text) {
    TakeCopy(text, {});
}

CFoundName CFoundName::Found(std::string_view native) {
    assert(native.data()[native.size()] == '\0' && "a found name's bytes end in a null");
    CFoundName name;
    name.m_pText = native.data();
    name.m_nSize = SizeOf(native);
    return name;
}

CFoundName::CFoundName(const CFoundName& other) {
    // A view is copied by sharing its pointer, with no allocation; an owned text gets a second
    // block, since each block is freed by one name.
    if (other.HasCopy()) {
        TakeCopy(other.View(), other.NativeName());
    } else {
        m_pText = other.m_pText;
        m_nSize = other.m_nSize;
    }
}

// The size moves with its kCopyBit, so ownership goes along; the source is left an empty view that
// frees nothing.
CFoundName::CFoundName(CFoundName&& other) noexcept
    : m_pText(std::exchange(other.m_pText, "")), m_nSize(std::exchange(other.m_nSize, 0)) {}

CFoundName& CFoundName::operator=(const CFoundName& other) {
    if (this != &other)
        *this = CFoundName(other);
    return *this;
}

CFoundName& CFoundName::operator=(CFoundName&& other) noexcept {
    if (this != &other) {
        Release();
        m_pText = std::exchange(other.m_pText, "");
        m_nSize = std::exchange(other.m_nSize, 0);
    }
    return *this;
}

CFoundName& CFoundName::operator=(std::string_view text) {
    CFoundName changed;
    changed.TakeCopy(text, NativeName());
    return *this = std::move(changed);
}

CFoundName::~CFoundName() {
    Release();
}

const CFoundName::CCopy* CFoundName::Copy() const {
    return HasCopy() ? CCopy::Of(m_pText) : nullptr;
}

void CFoundName::Release() {
    if (HasCopy())
        ::operator delete(const_cast<CCopy*>(Copy()));
    m_pText = "";
    m_nSize = 0;
}

// Made before this name lets go of what it has, so that text and native
// may lie in it; a failure leaves the name as it was.
void CFoundName::TakeCopy(std::string_view text, std::string_view native) {
    void* memory = ::operator new(sizeof(CCopy) + text.size() + 1);
    auto* pCopy = new (memory) CCopy{native.empty() ? nullptr : native.data(), SizeOf(native)};
    std::memcpy(pCopy->Text(), text.data(), text.size());
    pCopy->Text()[text.size()] = '\0';
    Release();
    m_pText = pCopy->Text();
    m_nSize = SizeOf(text) | kCopyBit;
}

std::string_view CFoundName::NativeName() const {
    // A name made from plain text has a block with a null pNative and yields an empty view;
    // without a block the text is itself the native name.
    if (const CCopy* pCopy = Copy())
        return pCopy->pNative == nullptr ? std::string_view()
                                         : std::string_view(pCopy->pNative, pCopy->nNativeSize);
    return View();
}

char* CFoundName::MutableText() {
    if (!HasCopy())
        TakeCopy(View(), NativeName());
    return const_cast<char*>(m_pText);
}

std::ostream& operator<<(std::ostream& out, const CFoundName& name) {
    return out << name.View();
}

void AnsiLower(CFoundName& name) {
    // MutableText keeps the length, so the order in which the two arguments are evaluated does not
    // matter.
    AnsiLower(name.MutableText(), name.size());
}

void AnsiUpper(CFoundName& name) {
    AnsiUpper(name.MutableText(), name.size());
}
