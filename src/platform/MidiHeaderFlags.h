#pragma once

#include "platform/MultimediaMidi.h"

// The life of a MIDIHDR's flags, the same for inputs and outputs. Callers
// hold the lock that guards the driver's headers.
namespace platform
{
inline MMRESULT prepareMidiHeader (MIDIHDR* header)
{
    if (header == nullptr || header->lpData == nullptr || header->dwBufferLength == 0)
        return MMSYSERR_INVALPARAM;

    header->dwFlags |= MHDR_PREPARED;
    return MMSYSERR_NOERROR;
}

inline MMRESULT unprepareMidiHeader (MIDIHDR* header)
{
    if (header == nullptr)
        return MMSYSERR_INVALPARAM;

    if ((header->dwFlags & MHDR_INQUEUE) != 0)
        return MIDIERR_STILLPLAYING;

    header->dwFlags &= ~MHDR_PREPARED;
    return MMSYSERR_NOERROR;
}

inline void markMidiHeaderQueued (MIDIHDR& header)
{
    header.dwFlags = (header.dwFlags | MHDR_INQUEUE) & ~MHDR_DONE;
}

inline void markMidiHeaderDone (MIDIHDR& header)
{
    header.dwFlags = (header.dwFlags | MHDR_DONE) & ~MHDR_INQUEUE;
}
}
