#pragma once

class CWQVMidi;
class CWQVMidiMessage;

// Everything that wants the transport's traffic. The calls come on the
// transport's receive thread while it holds its listener lock: keep them
// short, and never wait in them for a thread that could be waiting for
// that lock.
class CWQVMidiListener
{
public:
    virtual ~CWQVMidiListener() = default;

    // One short message, also each timing clock met inside a SysEx message.
    virtual void ReceiveShortMessage (CWQVMidi*, const CWQVMidiMessage&) {}

    // One complete SysEx message, 0xF0 through 0xF7.
    virtual void ReceiveSysExMessage (CWQVMidi*, const CWQVMidiMessage&) {}

    // The bytes of one input buffer that belong to a SysEx message, as they
    // arrive.
    virtual void ReceiveSysExData (CWQVMidi*, int /*byteCount*/, const unsigned char* /*bytes*/) {}

    // The driver has finished sending one SysEx message of that length.
    virtual void SendComplete (CWQVMidi*, int /*bufferLength*/) {}

    // The driver could not send one SysEx message of that length (the device
    // went away); nothing more goes out on this output.
    virtual void SendFailed (CWQVMidi*, int /*bufferLength*/) {}
};
