#pragma once

#include <vector>

// One MIDI message that owns its bytes.
class CWQVMidiMessage
{
public:
    // The timing clock, 0xF8.
    CWQVMidiMessage();
    CWQVMidiMessage (const unsigned char* bytes, unsigned int length);

    bool IsMeta() const;
    bool IsSysEx() const;

    // 0 where the message has no such byte, and for a meta message.
    unsigned char GetStatus() const;
    unsigned char GetData1() const;
    unsigned char GetData2() const;

    unsigned int GetLength() const;

    // The byte at index and those after it; null past the end.
    const unsigned char* GetData (unsigned int index) const;

private:
    std::vector<unsigned char> bytes;
};
