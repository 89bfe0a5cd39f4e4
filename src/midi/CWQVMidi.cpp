/*
 * Wraps the system MIDI ports around one receive thread: Create starts the thread and waits for
 * its id, and each port is opened with that id so the driver posts its input and send
 * notifications to the thread as messages. The thread unpacks short input, parses long input
 * buffers into short messages and reassembled SysEx for the listeners, and reports and releases
 * returned sends. handleLock, made with the thread and destroyed after its join, guards the port
 * handles, the closing flag and the outgoing map; listenerLock guards the listener list.
 * HandleLongData and ReturnOutgoing hold both, taking handleLock first.
 */
#include "midi/CWQVMidi.h"

#include "platform/SystemTime.h"

#include <algorithm>
#include <cstdio>

using namespace platform;

namespace
{
// A failure inside one operation, caught by that operation.
struct Failure
{
    // Always a string literal here, so the pointer stays valid after the throw.
    const char* text;
};

// Compared with the capability record's wMid and wPid; input and output ports carry different
// product ids.
constexpr std::uint16_t zolnManufacturerId = 0x37;
constexpr std::uint16_t zolnUsbMidiInProductId = 5;
constexpr std::uint16_t zolnUsbMidiOutProductId = 6;

constexpr const char* receiveThreadMissing = "Receive thread not running.";
}

// One SysEx send: the header's lpData points into buffer, a copy of the caller's bytes. Held on
// the heap so the header keeps the address the driver hands back while the map changes.
struct CWQVMidi::OutgoingSysEx
{
    MIDIHDR header;
    std::vector<char> buffer;
};

CWQVMidi::CWQVMidi() = default;

// Ports close first: both close paths lock handleLock, which StopReceiveThread destroys.
CWQVMidi::~CWQVMidi()
{
    MidiOutClose();
    MidiInClose();

    if (receiveThread != nullptr)
        StopReceiveThread();
}

bool CWQVMidi::Create (const juce::String&)
{
    if (receiveThread != nullptr)
        return true;

    try
    {
        handleLock = std::make_unique<juce::CriticalSection>();
        running = true;
        // Cleared before start, so the wait below returns only after the new thread has set
        // receiveThreadId, which both opens pass to the driver.
        receiveQueueReady.reset();

        receiveThread = std::make_unique<NativeThread> ([this]
        {
            // The queue exists from here on, so the stop message always
            // finds it.
            MSG message;
            PeekMessageW (&message, PM_NOREMOVE);
            receiveThreadId = GetCurrentThreadId();
            receiveQueueReady.signal();
            ReceiveThread();
        });

        // A failure is undone in the catch and shows only through the trace hook; later opens then
        // fail for lack of handleLock.
        if (! receiveThread->start (ThreadPriority::timeCritical))
            throw Failure { "Faild to create thread." };

        receiveQueueReady.wait (-1);
    }
    catch (const Failure& failure)
    {
        running = false;
        receiveThread.reset();
        handleLock.reset();
        Trace ("CWQVMidi::Create() - %s", failure.text);
    }

    return true;
}

bool CWQVMidi::Destroy()
{
    // Without a thread no port can be open: both opens refuse when handleLock is missing.
    if (receiveThread == nullptr)
        return true;

    // The handle lock goes with the thread; no port may outlive it.
    MidiOutClose();
    MidiInClose();
    StopReceiveThread();
    return true;
}

void CWQVMidi::StopReceiveThread()
{
    // The posted message wakes GetMessageW so the loop sees running false; handleLock goes only
    // after the join, when no handler can still lock it.
    running = false;
    PostThreadMessageW (receiveThreadId, stopMessage, 0, 0);
    receiveThread->join();
    receiveThread.reset();
    handleLock.reset();
}

void CWQVMidi::ReceiveThread()
{
    while (running)
    {
        MSG message;

        if (! GetMessageW (&message))
            continue;

        switch (message.message)
        {
            case MM_MIM_DATA:     HandleMidiData (message); break;
            case MM_MIM_LONGDATA: HandleLongData (message); break;
            case MM_MOM_DONE:     Win32SendComplete (message); break;
            case MM_MOM_FAILED:   Win32SendFailed (message); break;
            case stopMessage:     running = false; break;
            default:              break;
        }
    }
}

void CWQVMidi::HandleMidiData (const MSG& message)
{
    {
        // Only the handle check is locked; listeners are called after the lock is released.
        const juce::ScopedLock guard (*handleLock);

        // wParam is the handle of the port that sent the notification, so input from a closed or
        // earlier port is dropped.
        if (inputHandle == nullptr || message.wParam != reinterpret_cast<UINT_PTR> (inputHandle))
            return;
    }

    // lParam packs status, data1 and data2 in its low three bytes: 0x00403C90 gives 0x90, 0x3C,
    // 0x40, and GetMessageLength(0x90) gives 3.
    const auto packed = (std::uint32_t) message.lParam;
    const unsigned char bytes[] = { (unsigned char) packed, (unsigned char) (packed >> 8), (unsigned char) (packed >> 16) };
    DeliverShortMessage (bytes, GetMessageLength (bytes[0]));
}

void CWQVMidi::HandleLongData (const MSG& message)
{
    // Parsing happens under the handle lock: once MidiInClose has set the
    // closing flag no buffer is read again, and a message left over from an
    // earlier open (another handle) is never taken for one of this open.
    const juce::ScopedLock guard (*handleLock);

    if (inputHandle == nullptr || closing || message.wParam != reinterpret_cast<UINT_PTR> (inputHandle))
        return;

    auto& header = *reinterpret_cast<MIDIHDR*> (message.lParam);

    // A filled buffer is parsed and queued again; an empty one is only unprepared and stays out of
    // the queue.
    if (header.dwBytesRecorded > 0)
    {
        ParseMidiData ((int) header.dwBytesRecorded, reinterpret_cast<const unsigned char*> (header.lpData));
        RecycleInputBuffer (header);
    }
    else if ((header.dwFlags & MHDR_PREPARED) != 0)
    {
        midiInUnprepareHeader (inputHandle, &header, sizeof (MIDIHDR));
    }
}

void CWQVMidi::RecycleInputBuffer (MIDIHDR& header)
{
    // Each step runs only if the one before succeeded; a buffer that fails any of them stays out
    // of the driver's queue.
    if (midiInUnprepareHeader (inputHandle, &header, sizeof (MIDIHDR)) == MMSYSERR_NOERROR
        && midiInPrepareHeader (inputHandle, &header, sizeof (MIDIHDR)) == MMSYSERR_NOERROR)
        midiInAddBuffer (inputHandle, &header, sizeof (MIDIHDR));
}

// Walks one driver buffer: an open SysEx continues, 0xF0 starts one, another status byte starts a
// short message, and a stray data byte is skipped alone. SysEx state lives in sysExBuffer, so a
// message may span buffers.
void CWQVMidi::ParseMidiData (int count, const unsigned char* bytes)
{
    while (count > 0)
    {
        int taken = 1;

        if (sysExBuffer.IsInProgress())
        {
            taken = ParseSysExData (count, bytes, false);
        }
        else if (bytes[0] == 0xF0)
        {
            // Drops the bytes of the last complete message, which stay in the buffer after its
            // 0xF7.
            sysExBuffer.Reset();
            taken = ParseSysExData (count, bytes, true);
        }
        else if (bytes[0] >= 0x80)
        {
            // A short message is taken whole or not at all: 0x90 with two bytes left gives taken
            // 3, and the rest of the buffer is dropped.
            taken = GetMessageLength (bytes[0]);

            if (count < taken)
                return;

            DeliverShortMessage (bytes, taken);
        }

        // ParseSysExData returns 0 after resetting the buffer; the same byte is then read again
        // outside any SysEx.
        count -= taken;
        bytes += taken;
    }
}

int CWQVMidi::ParseSysExData (int count, const unsigned char* bytes, bool startsMessage)
{
    for (int position = 0; position < count; ++position)
    {
        const unsigned char byte = bytes[position];
        // An 0xF0 opens only at position 0 of a call that starts a message; any other 0xF0 aborts
        // in the last branch.
        const bool opensMessage = byte == 0xF0 && position == 0 && startsMessage;

        if ((byte < 0x80 || byte == 0xF7) && sysExBuffer.GetLength() >= maxIncomingSysExLength)
        {
            // A message that never ends would hold memory for as long as its
            // bytes come. Dropped like an aborted one: what follows is read
            // outside it, so its data bytes are skipped up to the next 0xF0.
            sysExBuffer.Reset();
            return position;
        }

        if (byte < 0x80 || opensMessage)
        {
            sysExBuffer.Add (byte);
            sysExBuffer.SetInProgress (true);
        }
        else if (byte == 0xF8)
        {
            // A clock byte inside a SysEx goes out as its own one-byte message and the SysEx goes
            // on.
            DeliverShortMessage (&byte, 1);
        }
        else if (byte == 0xF7)
        {
            sysExBuffer.Add (byte);
            sysExBuffer.SetInProgress (false);
            const CWQVMidiMessage message (sysExBuffer.GetData(), sysExBuffer.GetLength());

            // JUCE's CriticalSection is re-entrant, so a listener that adds or removes listeners
            // from within its call does not deadlock.
            const juce::ScopedLock guard (listenerLock);

            // By index, so that a listener that changes the list from inside
            // its call cannot make the walk read past the end.
            for (size_t i = 0; i < listeners.size(); ++i)
            {
                // ReceiveSysExData gets this buffer's raw bytes through the 0xF7, which may start
                // mid-message and include clock bytes; ReceiveSysExMessage gets the assembled
                // message.
                listeners[i]->ReceiveSysExData (this, position + 1, bytes);

                if (i < listeners.size())
                    listeners[i]->ReceiveSysExMessage (this, message);
            }

            return position + 1;
        }
        else
        {
            // Any other status byte aborts the message and is read again
            // outside it; so does an 0xF0 that opens a buffer, which starts
            // the next message.
            sysExBuffer.Reset();
            return position;
        }
    }

    // The whole buffer belonged to the open message, which goes on in the next one; listeners get
    // this raw part now.
    const juce::ScopedLock guard (listenerLock);

    for (size_t i = 0; i < listeners.size(); ++i)
        listeners[i]->ReceiveSysExData (this, count, bytes);

    return count;
}

void CWQVMidi::DeliverShortMessage (const unsigned char* bytes, int length)
{
    const CWQVMidiMessage message (bytes, (unsigned int) length);
    const juce::ScopedLock guard (listenerLock);

    for (size_t i = 0; i < listeners.size(); ++i)
        listeners[i]->ReceiveShortMessage (this, message);
}

bool CWQVMidi::MidiInOpen (int deviceId)
{
    bool opened = false;

    try
    {
        if (handleLock == nullptr)
            throw Failure { receiveThreadMissing };

        if (inputHandle != nullptr)
            throw Failure { "MIDI IN already opened." };

        if (deviceId < 0 || deviceId >= (int) midiInGetNumDevs())
            throw Failure { "Not found MIDI IN device." };

        HMIDIIN handle = nullptr;

        // CALLBACK_THREAD with receiveThreadId routes every notification for this port to
        // ReceiveThread as a thread message.
        if (midiInOpen (&handle, (unsigned int) deviceId, receiveThreadId, reinterpret_cast<UINT_PTR> (this), CALLBACK_THREAD) != MMSYSERR_NOERROR)
            throw Failure { "Faild to midiInOpen()" };

        {
            // Set under the lock before any buffer is queued, so the first notification finds the
            // new handle; a partial SysEx from an earlier open is dropped.
            const juce::ScopedLock guard (*handleLock);
            inputHandle = handle;
            closing = false;
            sysExBuffer.Reset();
        }

        opened = true;

        // Each of the 128 headers gets a fresh 2048-byte buffer; after a failure part way,
        // MidiInClose unprepares the ones already prepared.
        for (int i = 0; i < inputBufferCount; ++i)
        {
            auto& header = inputHeaders[(size_t) i];
            auto& buffer = inputBuffers[(size_t) i];
            buffer = std::make_unique<char[]> ((size_t) inputBufferSize);
            header = {};
            header.lpData = buffer.get();
            header.dwBufferLength = (std::uint32_t) inputBufferSize;

            if (midiInPrepareHeader (handle, &header, sizeof (MIDIHDR)) != MMSYSERR_NOERROR)
                throw Failure { "Faild to midiInPrepareHeader()" };

            if (midiInAddBuffer (handle, &header, sizeof (MIDIHDR)) != MMSYSERR_NOERROR)
                throw Failure { "Faild to midiInAddBuffer()" };
        }

        if (midiInStart (handle) != MMSYSERR_NOERROR)
            throw Failure { "Faild to midiInStart()" };

        return true;
    }
    catch (const Failure& failure)
    {
        // An input that could not be made ready is closed again rather than
        // left half open.
        if (opened)
            MidiInClose();

        Trace ("CWQVMidi::MidiInOpen() - %s", failure.text);
        return false;
    }
}

bool CWQVMidi::MidiInOpenByName (const juce::String& name)
{
    // Opens the first device whose name matches exactly; with no match nothing is opened and false
    // is returned.
    const auto count = (int) midiInGetNumDevs();

    for (int id = 0; id < count; ++id)
        if (GetMidiInDeviceName (id) == name)
            return MidiInOpen (id);

    return false;
}

void CWQVMidi::MidiInClose()
{
    if (inputHandle == nullptr)
        return;

    try
    {
        // Order matters: stop, set closing so no buffer is read again, reset so the driver returns
        // all queued buffers, unprepare, then close. A failed stop or reset leaves inputHandle
        // set.
        if (midiInStop (inputHandle) != MMSYSERR_NOERROR)
            throw Failure { "Faild to midiInStop()" };

        {
            const juce::ScopedLock guard (*handleLock);
            closing = true;
        }

        if (midiInReset (inputHandle) != MMSYSERR_NOERROR)
            throw Failure { "Faild to midiInReset()" };

        for (auto& header : inputHeaders)
            if ((header.dwFlags & MHDR_PREPARED) != 0)
                midiInUnprepareHeader (inputHandle, &header, sizeof (MIDIHDR));

        // Retried every 10 ms for as long as the driver reports buffers still playing.
        while (midiInClose (inputHandle) == MIDIERR_STILLPLAYING)
            platform::Sleep (10);

        // Under the lock, so a HandleLongData already waiting on it finds the null handle and
        // reads no freed buffer.
        const juce::ScopedLock guard (*handleLock);
        inputHandle = nullptr;
        ReleaseInputBuffers();
    }
    catch (const Failure& failure)
    {
        Trace ("CWQVMidi::MidiInClose() - %s", failure.text);
    }
}

void CWQVMidi::ReleaseInputBuffers()
{
    // Only once the driver has let go of them: a driver that is still
    // playing may still write into them.
    for (size_t i = 0; i < inputHeaders.size(); ++i)
    {
        inputHeaders[i].lpData = nullptr;
        inputBuffers[i].reset();
    }
}

bool CWQVMidi::MidiOutOpen (int deviceId)
{
    try
    {
        if (handleLock == nullptr)
            throw Failure { receiveThreadMissing };

        // The whole open runs under handleLock, so no send or returned send sees a half-set
        // outputHandle.
        const juce::ScopedLock guard (*handleLock);

        if (outputHandle != nullptr)
            throw Failure { "MIDI OUT already opened." };

        if (deviceId < 0 || deviceId >= (int) midiOutGetNumDevs())
            throw Failure { "Not found MIDI OUT device." };

        HMIDIOUT handle = nullptr;

        // Send notifications for this port reach ReceiveThread as thread messages, handled by
        // ReturnOutgoing.
        if (midiOutOpen (&handle, (unsigned int) deviceId, receiveThreadId, reinterpret_cast<UINT_PTR> (this), CALLBACK_THREAD) != MMSYSERR_NOERROR)
            throw Failure { "Faild to midiOutOpen()" };

        outputHandle = handle;
        return true;
    }
    catch (const Failure& failure)
    {
        Trace ("CWQVMidi::MidiOutOpen() - %s", failure.text);
        return false;
    }
}

bool CWQVMidi::MidiOutOpenByName (const juce::String& name)
{
    const auto count = (int) midiOutGetNumDevs();

    for (int id = 0; id < count; ++id)
        if (GetMidiOutDeviceName (id) == name)
            return MidiOutOpen (id);

    return false;
}

void CWQVMidi::MidiOutClose()
{
    if (outputHandle == nullptr)
        return;

    try
    {
        // Under the lock, so Out and ReturnOutgoing never use the handle while it closes.
        const juce::ScopedLock guard (*handleLock);

        if (midiOutClose (outputHandle) != MMSYSERR_NOERROR)
            throw Failure { "Faild to midiOutClose()" };

        outputHandle = nullptr;

        // The driver has dropped what it had not sent; those sends are over.
        outgoing.clear();
    }
    catch (const Failure& failure)
    {
        Trace ("CWQVMidi::MidiOutClose() - %s", failure.text);
    }
}

bool CWQVMidi::IsMidiInOpen() const
{
    return inputHandle != nullptr;
}

bool CWQVMidi::IsMidiOutOpen() const
{
    return outputHandle != nullptr;
}

bool CWQVMidi::Send (const CWQVMidiMessage& message)
{
    if (message.IsSysEx())
        return Out ((int) message.GetLength(), message.GetData (0));

    return OutShort (message.GetStatus(), message.GetData1(), message.GetData2());
}

bool CWQVMidi::Out (int length, const unsigned char* bytes)
{
    if (handleLock == nullptr)
        return false;

    // Held throughout, so that the output cannot be closed (and the send
    // released) half way through.
    const juce::ScopedLock guard (*handleLock);

    if (outputHandle == nullptr)
        return false;

    try
    {
        if (length <= 0 || bytes == nullptr)
            throw Failure { "Faild to midiOutPrepare Header()" };

        auto send = std::make_unique<OutgoingSysEx>();
        send->buffer.assign (bytes, bytes + length);
        send->header.lpData = send->buffer.data();
        send->header.dwBufferLength = (std::uint32_t) length;
        auto* header = &send->header;

        if (midiOutPrepareHeader (outputHandle, header, sizeof (MIDIHDR)) != MMSYSERR_NOERROR)
            throw Failure { "Faild to midiOutPrepare Header()" };

        // If the driver does not take the send, the header is unprepared here and the copy is
        // freed as send leaves scope.
        if (midiOutLongMsg (outputHandle, header, sizeof (MIDIHDR)) != MMSYSERR_NOERROR)
        {
            midiOutUnprepareHeader (outputHandle, header, sizeof (MIDIHDR));
            throw Failure { "Faild to midiOutLongMsg()" };
        }

        // Keyed by header address, which ReturnOutgoing gets back in lParam; the entry lives until
        // the driver returns the send or the output closes.
        outgoing[header] = std::move (send);
        return true;
    }
    catch (const Failure& failure)
    {
        Trace ("CWQVMidi::Out() - %s", failure.text);
        return false;
    }
}

bool CWQVMidi::OutShort (unsigned char status, unsigned char data1, unsigned char data2)
{
    if (handleLock == nullptr)
        return false;

    const juce::ScopedLock guard (*handleLock);

    if (outputHandle == nullptr)
        return false;

    // Status in the low byte, then data1, then data2: 0xB0, 7, 100 packs to 0x006407B0.
    midiOutShortMsg (outputHandle, (std::uint32_t) status | ((std::uint32_t) data1 << 8) | ((std::uint32_t) data2 << 16));
    return true;
}

void CWQVMidi::Win32SendComplete (const MSG& message)
{
    ReturnOutgoing (message, &CWQVMidiListener::SendComplete, "CWQVMidi::Win32SendComplete() - %s");
}

void CWQVMidi::Win32SendFailed (const MSG& message)
{
    ReturnOutgoing (message, &CWQVMidiListener::SendFailed, "CWQVMidi::Win32SendFailed() - %s");
}

void CWQVMidi::ReturnOutgoing (const MSG& message, SendNotice notice, const char* traceFormat)
{
    const juce::ScopedLock guard (*handleLock);

    // A notice for another port, or for a header not in outgoing, is ignored.
    if (outputHandle == nullptr || message.wParam != reinterpret_cast<UINT_PTR> (outputHandle))
        return;

    const auto found = outgoing.find (reinterpret_cast<const MIDIHDR*> (message.lParam));

    if (found == outgoing.end())
        return;

    auto& header = found->second->header;

    {
        const juce::ScopedLock listenerGuard (listenerLock);

        // Listeners hear the send's byte count before its header is unprepared.
        for (size_t i = 0; i < listeners.size(); ++i)
            (listeners[i]->*notice) (this, (int) header.dwBufferLength);
    }

    try
    {
        // If unprepare fails the entry stays, keeping its buffer alive until MidiOutClose clears
        // the map.
        if (midiOutUnprepareHeader (outputHandle, &header, sizeof (MIDIHDR)) != MMSYSERR_NOERROR)
            throw Failure { "Faild to midiOutUnprepareHeader()" };

        outgoing.erase (found);
    }
    catch (const Failure& failure)
    {
        Trace (traceFormat, failure.text);
    }
}

void CWQVMidi::AddListener (CWQVMidiListener* listener)
{
    const juce::ScopedLock guard (listenerLock);
    // A listener added twice is called twice; RemoveListener takes out only the first copy.
    listeners.push_back (listener);
}

void CWQVMidi::RemoveListener (CWQVMidiListener* listener)
{
    const juce::ScopedLock guard (listenerLock);
    const auto found = std::find (listeners.begin(), listeners.end(), listener);

    if (found != listeners.end())
        listeners.erase (found);
}

void CWQVMidi::RemoveAllListeners()
{
    const juce::ScopedLock guard (listenerLock);
    listeners.clear();
}

void CWQVMidi::SetTraceHook (TraceHook hook)
{
    traceHook = std::move (hook);
}

// Not printf: every "%s" in format becomes the failure text, and without a hook nothing happens.
void CWQVMidi::Trace (const char* format, const char* failure) const
{
    if (traceHook)
        traceHook (juce::String (format).replace ("%s", failure));
}

juce::String CWQVMidi::GetMidiInDeviceName (int deviceId)
{
    MIDIINCAPSW caps;

    if (midiInGetDevCapsW ((UINT_PTR) deviceId, &caps, sizeof (MIDIINCAPSW)) != MMSYSERR_NOERROR)
    {
        std::printf ("Faild to midiInGetDevCaps()\n");
        return {};
    }

    return juce::String (caps.szPname);
}

juce::String CWQVMidi::GetMidiOutDeviceName (int deviceId)
{
    MIDIOUTCAPSW caps;

    if (midiOutGetDevCapsW ((UINT_PTR) deviceId, &caps, sizeof (MIDIOUTCAPSW)) != MMSYSERR_NOERROR)
    {
        std::printf ("Faild to midiOutGetDevCaps()\n");
        return {};
    }

    return juce::String (caps.szPname);
}

bool CWQVMidi::IsZolnUsbMidiIn (int deviceId)
{
    MIDIINCAPSW caps;
    return midiInGetDevCapsW ((UINT_PTR) deviceId, &caps, sizeof (MIDIINCAPSW)) == MMSYSERR_NOERROR
        && caps.wMid == zolnManufacturerId && caps.wPid == zolnUsbMidiInProductId;
}

bool CWQVMidi::IsZolnUsbMidiOut (int deviceId)
{
    MIDIOUTCAPSW caps;
    return midiOutGetDevCapsW ((UINT_PTR) deviceId, &caps, sizeof (MIDIOUTCAPSW)) == MMSYSERR_NOERROR
        && caps.wMid == zolnManufacturerId && caps.wPid == zolnUsbMidiOutProductId;
}

int CWQVMidi::GetMessageLength (unsigned char status)
{
    // 0xC0–0xDF, 0xF1 and 0xF3 give 2, 0xF6 and up give 1, and all else gives 3, including
    // 0xE0–0xEF, 0xF2 and data bytes.
    if ((status >= 0xC0 && status <= 0xDF) || status == 0xF1 || status == 0xF3)
        return 2;

    if (status >= 0xF6)
        return 1;

    return 3;
}
