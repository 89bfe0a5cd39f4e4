#pragma once

#include "data/ListenerHolder.h"
#include "data/Singleton.h"
#include "midi/CWQVMidi.h"
#include "midi/MidiDeviceManagerListener.h"
#include "midi/MidiDeviceScanner.h"
#include "midi/MidiDeviceScannerListener.h"

#include <juce_events/juce_events.h>

namespace midi
{
// False exactly while a port scan runs; the quit path reads it. Message
// thread only.
extern bool midiDeviceScanIdle;

// The process-wide owner of the device connection: the transport, the port
// scanner, the port settings (a scan, or two port names), the device family
// id every maker message carries, and the job lock. Message thread only.
class MidiDeviceManager : public Singleton<MidiDeviceManager>,
                          public ListenerHolder<MidiDeviceManagerListener>,
                          public MidiDeviceScannerListener,
                          public juce::DeletedAtShutdown
{
public:
    // Starts the transport's receive thread.
    MidiDeviceManager();
    // The scan waits for the device's reply through replyWait.
    explicit MidiDeviceManager (MidiDeviceScanner::ReplyWait replyWait);
    ~MidiDeviceManager() override;

    // The reply wait of the scans made from now on by managers created by
    // the constructor without one, such as the one start-up creates; empty
    // (the default) means the scanner's own. Tests put in a clock of their
    // own and take it out again before it goes.
    static void setScannerReplyWait (MidiDeviceScanner::ReplyWait replyWait);

    CWQVMidi& getMidiDevice();

    void setAutoScan (bool shouldScan);
    // The ports opened when the auto-scan is off.
    void setInputPortName (const juce::String& name);
    void setOutputPortName (const juce::String& name);

    void startScan();

    // Opens the transport's ports: those the last scan found, or the named
    // ones. With no scan made yet it starts one and answers false. Once
    // open, the ports stay open until closePorts.
    bool openPorts();
    void closePorts();

    // With the auto-scan off, always true.
    bool isDeviceFound() const;
    // The port indices in use; -1 for none.
    int getInputPortIndex() const;
    int getOutputPortIndex() const;

    // Keeps communication jobs apart; re-entrant.
    juce::CriticalSection& jobLock();

    void deviceScanFinished() override;

    // Set once at start-up; -1 until then.
    int deviceFamilyId = -1;
    // -1 matches any member.
    int deviceMemberId = -1;

private:
    MidiDeviceScanner scanner;
    CWQVMidi midiDevice;
    bool portsOpen = false;
    bool autoScan = true;
    bool scanCompleted = false;
    juce::String inputPortName;
    juce::String outputPortName;
    juce::CriticalSection jobCriticalSection;

    JUCE_DECLARE_NON_COPYABLE (MidiDeviceManager)
};
}
