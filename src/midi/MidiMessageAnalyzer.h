#pragma once

#include "midi/AnalyzedInformation.h"

#include <cstddef>
#include <cstdint>

class CWQVMidiMessage;

namespace zarnet_midi
{
// Classifies one complete SysEx message (F0 to F7) from the device. Every
// layout is checked for length before a byte of it is read.
class MidiMessageAnalyzer
{
public:
    MidiMessageAnalyzer() = default;
    virtual ~MidiMessageAnalyzer() = default;

    AnalyzedInformation analyze(const CWQVMidiMessage& message) const;

    // The universal identity reply.
    AnalyzedInformation analyzeUniversalMessage(const CWQVMidiMessage& message) const;
    // The maker's replies of this device family.
    AnalyzedInformation analyzeExclusiveMessage(const CWQVMidiMessage& message) const;
    // The slot header reply: 10 bytes for an empty slot, 48 or more with the
    // packed header at offset 10.
    AnalyzedInformation analyzeUserSlotHeader(const CWQVMidiMessage& message) const;

    // Unpacks n bytes from the get7BitEncodedSize(n) bytes at in; the caller
    // makes sure that many exist.
    static void decode7Bit(uint8_t* out, const uint8_t* in, size_t n);
};
}
