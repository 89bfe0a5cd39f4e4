#pragma once

#include <cstdint>

// The MIDI calls the transport is written against, with the behaviour it
// expects of them, over the ports of the MidiPortDirectory. Device ids are
// positions in the directory's lists. The driver reports to the thread given
// at open time by posting MM_MIM_DATA, MM_MIM_LONGDATA, MM_MOM_DONE and
// MM_MOM_FAILED to its message queue: wParam is the handle, lParam the packed
// short message or the MIDIHDR pointer. Handles are never reused, so a message that outlives
// its handle can be told apart from those of a later open.
namespace platform
{
using MMRESULT = unsigned int;
using UINT_PTR = std::uintptr_t;

constexpr MMRESULT MMSYSERR_NOERROR = 0;
constexpr MMRESULT MMSYSERR_ERROR = 1;
constexpr MMRESULT MMSYSERR_BADDEVICEID = 2;
constexpr MMRESULT MMSYSERR_ALLOCATED = 4;
constexpr MMRESULT MMSYSERR_INVALHANDLE = 5;
constexpr MMRESULT MMSYSERR_NODRIVER = 6;
constexpr MMRESULT MMSYSERR_INVALFLAG = 10;
constexpr MMRESULT MMSYSERR_INVALPARAM = 11;
constexpr MMRESULT MIDIERR_UNPREPARED = 64;
constexpr MMRESULT MIDIERR_STILLPLAYING = 65;

constexpr unsigned int MM_MIM_DATA = 0x3C3;
constexpr unsigned int MM_MIM_LONGDATA = 0x3C4;
constexpr unsigned int MM_MOM_DONE = 0x3C9;
// Our own: a long message the driver gives back unsent because the output
// failed (the device went away).
constexpr unsigned int MM_MOM_FAILED = 0x3CF;

constexpr std::uint32_t CALLBACK_THREAD = 0x20000;

constexpr std::uint32_t MHDR_DONE = 0x1;
constexpr std::uint32_t MHDR_PREPARED = 0x2;
constexpr std::uint32_t MHDR_INQUEUE = 0x4;

// ALSA port names run longer than Windows' 31 characters; the record holds
// them whole so that they match the names the port scanner lists.
constexpr int MAXPNAMELEN = 256;

struct HMIDIIN__;
struct HMIDIOUT__;
using HMIDIIN = HMIDIIN__*;
using HMIDIOUT = HMIDIOUT__*;

struct MIDIHDR
{
    char* lpData = nullptr;
    std::uint32_t dwBufferLength = 0;
    std::uint32_t dwBytesRecorded = 0;
    UINT_PTR dwUser = 0;
    std::uint32_t dwFlags = 0;
};

struct MIDIINCAPSW
{
    std::uint16_t wMid = 0;
    std::uint16_t wPid = 0;
    wchar_t szPname[MAXPNAMELEN] = {};
};

struct MIDIOUTCAPSW
{
    std::uint16_t wMid = 0;
    std::uint16_t wPid = 0;
    wchar_t szPname[MAXPNAMELEN] = {};
};

unsigned int midiInGetNumDevs();
unsigned int midiOutGetNumDevs();
MMRESULT midiInGetDevCapsW (UINT_PTR deviceId, MIDIINCAPSW* caps, unsigned int capsSize);
MMRESULT midiOutGetDevCapsW (UINT_PTR deviceId, MIDIOUTCAPSW* caps, unsigned int capsSize);

// callback is the ThreadId of the thread to post to; flags must be CALLBACK_THREAD.
MMRESULT midiInOpen (HMIDIIN* handle, unsigned int deviceId, UINT_PTR callback, UINT_PTR instance, std::uint32_t flags);
MMRESULT midiInPrepareHeader (HMIDIIN handle, MIDIHDR* header, unsigned int headerSize);
MMRESULT midiInUnprepareHeader (HMIDIIN handle, MIDIHDR* header, unsigned int headerSize);
MMRESULT midiInAddBuffer (HMIDIIN handle, MIDIHDR* header, unsigned int headerSize);
MMRESULT midiInStart (HMIDIIN handle);
MMRESULT midiInStop (HMIDIIN handle);
// Returns every queued buffer with no bytes recorded.
MMRESULT midiInReset (HMIDIIN handle);
// MIDIERR_STILLPLAYING while buffers are still queued.
MMRESULT midiInClose (HMIDIIN handle);

MMRESULT midiOutOpen (HMIDIOUT* handle, unsigned int deviceId, UINT_PTR callback, UINT_PTR instance, std::uint32_t flags);
// MMSYSERR_NODRIVER once a message could not be sent (the device went away).
MMRESULT midiOutShortMsg (HMIDIOUT handle, std::uint32_t message);
MMRESULT midiOutPrepareHeader (HMIDIOUT handle, MIDIHDR* header, unsigned int headerSize);
MMRESULT midiOutUnprepareHeader (HMIDIOUT handle, MIDIHDR* header, unsigned int headerSize);
// Returns at once; MM_MOM_DONE follows once the driver has taken the last
// byte. A message that could not be sent gets MM_MOM_FAILED instead, and so
// does every message queued behind it: each header is given back unmarked,
// and every later call answers MMSYSERR_NODRIVER.
MMRESULT midiOutLongMsg (HMIDIOUT handle, MIDIHDR* header, unsigned int headerSize);
// Abandons messages not yet sent (no MM_MOM_DONE follows for them).
MMRESULT midiOutClose (HMIDIOUT handle);
}
