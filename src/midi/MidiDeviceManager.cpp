/*
 * Owns the device connection for the process: the transport, a port scanner and the chosen ports.
 * openPorts either opens two named ports or relies on a scan. With a scan, the first call starts
 * it and answers false, the scanner's finish notice marks the scan completed and sets
 * midiDeviceScanIdle again, and a later call opens the ports the scan found. The scanner's reply
 * wait is looked up under a lock on each pass, so tests can swap it.
 */
#include "midi/MidiDeviceManager.h"

#include "platform/MidiInput.h"
#include "platform/MidiOutput.h"

#include <mutex>

namespace midi
{
bool midiDeviceScanIdle = true;

namespace
{
// Set on the message thread, read by the scanner thread at each pass.
std::mutex scannerReplyWaitLock;

MidiDeviceScanner::ReplyWait& scannerReplyWait()
{
    static MidiDeviceScanner::ReplyWait replyWait;
    return replyWait;
}

// Looked up at each pass, not kept: the manager outlives whoever put the
// reply wait in, and must not call it once it has been taken out again.
void waitOnTheScannerReplyWait (juce::Thread& scannerThread, int timeoutMilliseconds)
{
    MidiDeviceScanner::ReplyWait replyWait;
    {
        const std::lock_guard<std::mutex> guard (scannerReplyWaitLock);
        // Copied under the lock and called outside it, so a long wait never blocks
        // setScannerReplyWait.
        replyWait = scannerReplyWait();
    }

    // With no reply wait put in, the plain thread wait runs, as in the scanner's own default.
    if (replyWait != nullptr)
        replyWait (scannerThread, timeoutMilliseconds);
    else
        scannerThread.wait (timeoutMilliseconds);
}
}

MidiDeviceManager::MidiDeviceManager() : MidiDeviceManager (&waitOnTheScannerReplyWait)
{
}

MidiDeviceManager::MidiDeviceManager (MidiDeviceScanner::ReplyWait replyWait)
    : scanner (std::move (replyWait))
{
    midiDevice.Create ("MidiDevice");
    scanner.addListener (this);
}

MidiDeviceManager::~MidiDeviceManager()
{
    // Removing itself first keeps scan notices from reaching a manager that is being torn down.
    scanner.removeListener (this);
    closePorts();
    midiDevice.Destroy();
}

void MidiDeviceManager::setScannerReplyWait (MidiDeviceScanner::ReplyWait replyWait)
{
    const std::lock_guard<std::mutex> guard (scannerReplyWaitLock);
    scannerReplyWait() = std::move (replyWait);
}

CWQVMidi& MidiDeviceManager::getMidiDevice()
{
    return midiDevice;
}

void MidiDeviceManager::setAutoScan (bool shouldScan)
{
    autoScan = shouldScan;
}

void MidiDeviceManager::setInputPortName (const juce::String& name)
{
    inputPortName = name;
}

void MidiDeviceManager::setOutputPortName (const juce::String& name)
{
    outputPortName = name;
}

void MidiDeviceManager::startScan()
{
    scanCompleted = false;
    midiDeviceScanIdle = false;
    scanner.start (deviceFamilyId, deviceMemberId);
}

bool MidiDeviceManager::openPorts()
{
    if (portsOpen)
        return true;

    if (autoScan)
    {
        if (! scanCompleted)
        {
            startScan();
            // The caller is to try again after midiDeviceScanFinished.
            return false;
        }

        // A scan in which no device answered leaves both indices at -1.
        if (scanner.getFoundInputIndex() == -1 || scanner.getFoundOutputIndex() == -1)
            return false;

        if (! midiDevice.MidiInOpen (scanner.getFoundInputIndex()))
            return false;

        midiDevice.MidiOutOpen (scanner.getFoundOutputIndex());
    }
    else
    {
        if (! midiDevice.MidiInOpenByName (inputPortName))
            return false;

        midiDevice.MidiOutOpenByName (outputPortName);
    }

    // Reached with the input open; when the output did not open, the input is closed again, so the
    // ports are open in pairs or not at all.
    if (! midiDevice.IsMidiOutOpen())
    {
        midiDevice.MidiInClose();
        return false;
    }

    portsOpen = true;
    return true;
}

void MidiDeviceManager::closePorts()
{
    if (! portsOpen)
        return;

    midiDevice.RemoveAllListeners();
    midiDevice.MidiInClose();
    midiDevice.MidiOutClose();
    portsOpen = false;
}

bool MidiDeviceManager::isDeviceFound() const
{
    return autoScan ? scanner.isDeviceFound() : true;
}

int MidiDeviceManager::getInputPortIndex() const
{
    if (autoScan)
        return scanCompleted ? scanner.getFoundInputIndex() : -1;

    // Looked up by name in the current device list at each call, so the index follows that list.
    return platform::MidiInput::getDevices().indexOf (inputPortName);
}

int MidiDeviceManager::getOutputPortIndex() const
{
    if (autoScan)
        return scanCompleted ? scanner.getFoundOutputIndex() : -1;

    return platform::MidiOutput::getDevices().indexOf (outputPortName);
}

juce::CriticalSection& MidiDeviceManager::jobLock()
{
    return jobCriticalSection;
}

void MidiDeviceManager::deviceScanFinished()
{
    midiDeviceScanIdle = true;
    // Lets the next openPorts open the found ports instead of starting another scan.
    scanCompleted = true;
    callListeners ([] (MidiDeviceManagerListener& listener) { listener.midiDeviceScanFinished(); });
}
}
