#pragma once

#include <vector>

// Collects the bytes of one SysEx message while it arrives.
class CSysExBuffer
{
public:
    virtual ~CSysExBuffer() = default;

    void Add (unsigned char byte);
    std::vector<unsigned char> CopyData() const;
    void Reset();

    bool IsInProgress() const;
    void SetInProgress (bool inProgress);

    unsigned int GetLength() const;
    const unsigned char* GetData() const;

private:
    bool inProgress = false;
    std::vector<unsigned char> bytes;
};
