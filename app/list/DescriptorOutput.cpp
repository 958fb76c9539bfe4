/*
 * Collects a stream's bytes in memory and passes them to write() when the buffer is full or the
 * stream is flushed, both by way of WriteBuffered, which turns a failed write into a
 * CFileException.
 */
#include "app/list/DescriptorOutput.h"

#include <unistd.h>

#include <cerrno>

#include "platform/core/FileException.h"

namespace {

constexpr std::size_t kBufferSize = 64 * 1024;

}  // namespace

CDescriptorOutput::CDescriptorOutput(int fd, std::string name)
    : m_fd(fd), m_strName(std::move(name)), m_buffer(kBufferSize) {
    setp(m_buffer.data(), m_buffer.data() + m_buffer.size());
}

CDescriptorOutput::int_type CDescriptorOutput::overflow(int_type ch) {
    WriteBuffered();
    // The buffer is empty again here, so ch has room; a call with eof only writes out what was
    // held.
    if (!traits_type::eq_int_type(ch, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(ch);
        pbump(1);
    }
    return traits_type::not_eof(ch);
}

int CDescriptorOutput::sync() {
    WriteBuffered();
    return 0;
}

void CDescriptorOutput::WriteBuffered() {
    const char* data = pbase();
    std::size_t size = static_cast<std::size_t>(pptr() - pbase());
    // Emptied before the first write, so that after a throw a later flush does not send the same
    // bytes again; data and size still describe the old contents, which setp leaves in place.
    setp(m_buffer.data(), m_buffer.data() + m_buffer.size());
    while (size > 0) {
        const ssize_t written = ::write(m_fd, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            CFileException::ThrowOsError(errno, m_strName);
        data += written;
        size -= static_cast<std::size_t>(written);
    }
}
