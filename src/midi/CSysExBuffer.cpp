/*
 * Grows a byte vector for the SysEx message being collected, beside a flag for whether one is
 * open; Reset clears both, and CopyData returns a copy of the bytes.
 */
#include "midi/CSysExBuffer.h"

void CSysExBuffer::Add (unsigned char byte)
{
    bytes.push_back (byte);
}

std::vector<unsigned char> CSysExBuffer::CopyData() const
{
    return bytes;
}

void CSysExBuffer::Reset()
{
    bytes.clear();
    inProgress = false;
}

bool CSysExBuffer::IsInProgress() const
{
    return inProgress;
}

void CSysExBuffer::SetInProgress (bool newInProgress)
{
    inProgress = newInProgress;
}

unsigned int CSysExBuffer::GetLength() const
{
    return (unsigned int) bytes.size();
}

const unsigned char* CSysExBuffer::GetData() const
{
    return bytes.data();
}
