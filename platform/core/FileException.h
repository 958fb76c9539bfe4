#pragma once

#include <sys/types.h>

#include <string>

#include "platform/core/Exception.h"

// A failure of a file operation, with its cause and the file it concerns.
class CFileException : public CException {
public:
    enum Cause {
        none,
        generic,
        fileNotFound,
        badPath,
        tooManyOpenFiles,
        accessDenied,
        invalidFile,
        removeCurrentDir,
        directoryFull,
        badSeek,
        hardIO,
        sharingViolation,
        lockViolation,
        diskFull,
        endOfFile,
        isDirectory,     // a directory where a file was asked for
        notRegularFile,  // a pipe, socket or device where a file was asked for
    };

    CFileException(Cause cause, int osError, std::string fileName)
        : m_cause(cause), m_lOsError(osError), m_strFileName(std::move(fileName)) {}

    // The cause an errno value stands for.
    static Cause OsErrorToCause(int osError);
    [[noreturn]] static void ThrowOsError(int osError, const std::string& fileName);
    // The refusal of a file that is not a regular file, by its type (st_mode):
    // isDirectory for a directory, notRegularFile for every other kind.
    static CFileException NotRegularFile(mode_t mode, const std::string& fileName);

    const char* what() const noexcept override;

    Cause m_cause;
    int m_lOsError;  // errno, 0 when the failure has no system error
    std::string m_strFileName;
};
