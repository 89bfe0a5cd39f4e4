#pragma once

#include "midi/CSysExBuffer.h"
#include "midi/CWQVMidiListener.h"
#include "midi/CWQVMidiMessage.h"
#include "platform/MultimediaMidi.h"
#include "platform/NativeThread.h"
#include "platform/ThreadMessageQueue.h"

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <vector>

// The port wrapper: at most one input and one output port, a receive thread
// that takes the driver's notifications, SysEx reassembly, and the listeners
// that every short and every complete SysEx message is handed to.
//
// Failures are caught inside each operation and handed to the trace hook as
// a text; callers learn of them only through the boolean results.
class CWQVMidi
{
public:
    using TraceHook = std::function<void (const juce::String& text)>;

    static constexpr int inputBufferCount = 128;
    // The most one incoming SysEx message may hold, 0xF0 and 0xF7 included:
    // far above any reply, and above any unit dump. A longer one is dropped.
    static constexpr unsigned int maxIncomingSysExLength = 1024 * 1024;
    static constexpr unsigned int stopMessage = 0x480;

    CWQVMidi();
    virtual ~CWQVMidi();

    CWQVMidi (const CWQVMidi&) = delete;
    CWQVMidi& operator= (const CWQVMidi&) = delete;

    // Starts the receive thread; the name is not used further.
    virtual bool Create (const juce::String& name);
    // Stops the receive thread.
    virtual bool Destroy();

    bool MidiInOpen (int deviceId);
    bool MidiInOpenByName (const juce::String& name);
    void MidiInClose();
    bool MidiOutOpen (int deviceId);
    bool MidiOutOpenByName (const juce::String& name);
    void MidiOutClose();

    bool IsMidiInOpen() const;
    bool IsMidiOutOpen() const;

    bool Send (const CWQVMidiMessage& message);
    // Sends one SysEx message; returns before it has gone out.
    bool Out (int length, const unsigned char* bytes);
    bool OutShort (unsigned char status, unsigned char data1, unsigned char data2);

    void AddListener (CWQVMidiListener* listener);
    void RemoveListener (CWQVMidiListener* listener);
    void RemoveAllListeners();

    // Failure texts go here; by default they are dropped. Set it before
    // Create: the receive thread reports through it too.
    void SetTraceHook (TraceHook hook);

    static juce::String GetMidiInDeviceName (int deviceId);
    static juce::String GetMidiOutDeviceName (int deviceId);
    static bool IsZolnUsbMidiIn (int deviceId);
    static bool IsZolnUsbMidiOut (int deviceId);
    static int GetMessageLength (unsigned char status);

private:
    struct OutgoingSysEx;

    void ReceiveThread();
    void HandleMidiData (const platform::MSG& message);
    void HandleLongData (const platform::MSG& message);
    void Win32SendComplete (const platform::MSG& message);
    void Win32SendFailed (const platform::MSG& message);
    using SendNotice = void (CWQVMidiListener::*) (CWQVMidi*, int);
    // Tells the listeners how a send ended and lets go of its header.
    void ReturnOutgoing (const platform::MSG& message, SendNotice notice, const char* traceFormat);
    void RecycleInputBuffer (platform::MIDIHDR& header);
    void ReleaseInputBuffers();

    void ParseMidiData (int count, const unsigned char* bytes);
    // Returns how many bytes it took; parsing goes on after them. bytes
    // start the message, at its 0xF0, or continue the one in progress.
    int ParseSysExData (int count, const unsigned char* bytes, bool startsMessage);
    void DeliverShortMessage (const unsigned char* bytes, int length);

    void StopReceiveThread();
    void Trace (const char* format, const char* failure) const;

    const int inputBufferSize = 2048;
    CSysExBuffer sysExBuffer;

    juce::CriticalSection listenerLock;
    std::vector<CWQVMidiListener*> listeners;

    std::atomic<bool> running { false };

    platform::HMIDIIN inputHandle = nullptr;
    std::array<platform::MIDIHDR, inputBufferCount> inputHeaders {};
    std::array<std::unique_ptr<char[]>, inputBufferCount> inputBuffers;

    platform::HMIDIOUT outputHandle = nullptr;
    // Sends the driver has not returned yet, by their header.
    std::map<const platform::MIDIHDR*, std::unique_ptr<OutgoingSysEx>> outgoing;

    std::unique_ptr<platform::NativeThread> receiveThread;
    platform::ThreadId receiveThreadId = 0;
    juce::WaitableEvent receiveQueueReady;

    std::unique_ptr<juce::CriticalSection> handleLock;
    bool closing = false;

    TraceHook traceHook;
};
