#pragma once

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
    };

    CFileException(Cause cause, int osError, std::string fileName)
        : m_cause(cause), m_lOsError(osError), m_strFileName(std::move(fileName)) {}

    // The cause an errno value stands for.
    static Cause OsErrorToCause(int osError);
    [[noreturn]] static void ThrowOsError(int osError, const std::string& fileName);

    const char* what() const noexcept override;

    Cause m_cause;
    int m_lOsError;  // errno, 0 when the failure has no system error
    std::string m_strFileName;
};
