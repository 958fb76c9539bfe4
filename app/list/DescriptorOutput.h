#pragma once

#include <streambuf>
#include <string>
#include <vector>

// An output stream buffer on a file descriptor that throws CFileException
// with the system's error, naming the stream, when a write fails. Written
// here because std::filebuf only says that a write failed, and a script's
// user needs to know why ("No space left on device"); an ostream with badbit
// exceptions passes the CFileException on to its caller.
class CDescriptorOutput : public std::streambuf {
public:
    CDescriptorOutput(int fd, std::string name);
    // Writes nothing: the owner flushes, and learns of a failure when it does.
    ~CDescriptorOutput() override = default;
    CDescriptorOutput(const CDescriptorOutput&) = delete;
    CDescriptorOutput& operator=(const CDescriptorOutput&) = delete;

protected:
    int_type overflow(int_type ch) override;
    int sync() override;

private:
    // Writes the buffered bytes and empties the buffer, also when it throws.
    void WriteBuffered();

    int m_fd;
    std::string m_strName;  // "standard output"
    std::vector<char> m_buffer;
};
