#pragma once
#include <exception>

// The failure of a file operation: its cause and the system's error number (-1 when there is none).
class CFileException : public std::exception {
public:
    enum Cause {
        none = 0,
        genericException = 1,
        fileNotFound = 2,
        badSeek = 9,
    };

    CFileException() = default;
    CFileException(int cause, long osError) : m_cause(cause), m_lOsError(osError) {}

    const char* what() const noexcept override
    {
        switch (m_cause) {
        case fileNotFound:
            return "file not found";
        case badSeek:
            return "bad seek";
        default:
            return "file error";
        }
    }

    int m_cause = none;
    long m_lOsError = -1;
};
