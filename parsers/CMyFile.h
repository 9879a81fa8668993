#pragma once

// A file that a loader reads whole into memory it owns.
class CMyFile {
public:
    // Releases what Load took; returns 0.
    virtual int Free() = 0;
    // 1 on success, 0 on failure.
    virtual int Load(const char* path) = 0;
    virtual ~CMyFile() = default;
};
