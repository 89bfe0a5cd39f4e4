/*
 * Holds one MIDI message as its own byte vector and reads it by position. A message of three or
 * more bytes that starts with 0xFF counts as meta, and the status and data getters then answer 0
 * as if those bytes were absent.
 */
#include "midi/CWQVMidiMessage.h"

CWQVMidiMessage::CWQVMidiMessage()
    : bytes { 0xF8 }
{
}

CWQVMidiMessage::CWQVMidiMessage (const unsigned char* data, unsigned int length)
    : bytes (data, data + length)
{
}

bool CWQVMidiMessage::IsMeta() const
{
    // A two-byte message starting 0xFF is not meta, so GetStatus answers 0xFF for it.
    return bytes.size() >= 3 && bytes[0] == 0xFF;
}

bool CWQVMidiMessage::IsSysEx() const
{
    return ! IsMeta() && ! bytes.empty() && bytes[0] == 0xF0;
}

unsigned char CWQVMidiMessage::GetStatus() const
{
    return IsMeta() || bytes.empty() ? 0 : bytes[0];
}

unsigned char CWQVMidiMessage::GetData1() const
{
    return IsMeta() || bytes.size() < 2 ? 0 : bytes[1];
}

unsigned char CWQVMidiMessage::GetData2() const
{
    return IsMeta() || bytes.size() < 3 ? 0 : bytes[2];
}

unsigned int CWQVMidiMessage::GetLength() const
{
    return (unsigned int) bytes.size();
}

const unsigned char* CWQVMidiMessage::GetData (unsigned int index) const
{
    return index < bytes.size() ? bytes.data() + index : nullptr;
}
