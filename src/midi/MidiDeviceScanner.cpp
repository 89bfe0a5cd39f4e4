#include "midi/MidiDeviceScanner.h"

#include "platform/SystemTime.h"

namespace midi
{
namespace
{
constexpr int openPause = 100;
constexpr int closePause = 300;
constexpr int searchReplyLength = 15;
}

MidiDeviceScanner::MidiDeviceScanner() : MidiDeviceScanner (nullptr)
{
}

MidiDeviceScanner::MidiDeviceScanner (ReplyWait replyWaitToUse)
    : juce::Thread ("MidiDeviceScannerThread"),
      replyWait (replyWaitToUse != nullptr ? std::move (replyWaitToUse)
                                           : [] (juce::Thread& thread, int timeout) { thread.wait (timeout); })
{
}

MidiDeviceScanner::~MidiDeviceScanner()
{
    cancelPendingUpdate();
    stopThread (-1);
    closeAllPorts();
}

void MidiDeviceScanner::start (const int& familyIdToFind, const int& memberIdToFind)
{
    // One scan at a time: a second scan would send over, and then close,
    // the ports the first one still uses.
    if (scanUnderWay)
        return;

    scanUnderWay = true;
    replyTimeout = defaultReplyTimeout;
    familyId = familyIdToFind;
    memberId = memberIdToFind;
    forgetFoundDevice();

    if (! openAllPorts())
    {
        triggerAsyncUpdate();
        return;
    }

    platform::Sleep (openPause);

    // The previous scan's pass may still be leaving run() after it has
    // reported its end; a running thread cannot be started again.
    waitForThreadToExit (-1);

    if (! startThread())
        triggerAsyncUpdate();
}

bool MidiDeviceScanner::openAllPorts()
{
    if (! openedInputs.empty() && ! openedOutputs.empty())
        return true;

    platform::Sleep (openPause);

    inputNames = platform::MidiInput::getDevices();
    outputNames = platform::MidiOutput::getDevices();

    if (inputNames.isEmpty() || outputNames.isEmpty())
        return false;

    for (int index = 0; index < inputNames.size(); ++index)
    {
        if (auto input = platform::MidiInput::openDevice (index, this))
        {
            openedInputs.push_back (std::move (input));
            openedInputIndices.push_back (index);
        }
    }

    // Started only once the list is complete: the reply handler reads it.
    for (auto& input : openedInputs)
        input->start();

    for (int index = 0; index < outputNames.size(); ++index)
    {
        if (auto output = platform::MidiOutput::openDevice (index))
        {
            openedOutputs.push_back (std::move (output));
            openedOutputIndices.push_back (index);
        }
    }

    return true;
}

void MidiDeviceScanner::closeAllPorts()
{
    // Ports of one direction stay open too when the other direction has
    // none; they are closed all the same.
    if (openedInputs.empty() && openedOutputs.empty())
        return;

    for (auto it = openedInputs.rbegin(); it != openedInputs.rend(); ++it)
        (*it)->stop();

    while (! openedInputs.empty())
        openedInputs.pop_back();

    while (! openedOutputs.empty())
        openedOutputs.pop_back();

    openedInputIndices.clear();
    openedOutputIndices.clear();
    inputNames.clear();
    outputNames.clear();

    platform::Sleep (closePause);
}

bool MidiDeviceScanner::sendSearchDeviceRequest (platform::MidiOutput& output, int id)
{
    const juce::uint8 request[] = { 0xF0, 0x42, 0x50, 0x00, static_cast<juce::uint8> (id & 0x7F), 0xF7 };
    return output.sendMessageNow (juce::MidiMessage (request, (int) sizeof (request)));
}

void MidiDeviceScanner::run()
{
    forgetFoundDevice();

    // A reply that came after the previous pass had stopped waiting must
    // not end this pass's wait.
    wait (0);

    bool anySent = false;

    for (size_t i = 0; i < openedOutputs.size(); ++i)
        if (sendSearchDeviceRequest (*openedOutputs[i], openedOutputIndices[i] & 0x7F))
            anySent = true;

    // No reply can come when no request went out.
    if (anySent)
        replyWait (*this, replyTimeout);
    triggerAsyncUpdate();
}

void MidiDeviceScanner::handleIncomingMidiMessage (platform::MidiInput* source, const juce::MidiMessage& message)
{
    if (claimed || message.getRawDataSize() != searchReplyLength)
        return;

    const auto* reply = message.getRawData();

    if (reply[0] != 0xF0 || reply[1] != 0x42 || reply[2] != 0x50 || reply[3] != 0x01)
        return;

    int inputIndex = 0;

    for (size_t i = 0; i < openedInputs.size(); ++i)
        if (openedInputs[i].get() == source)
            inputIndex = openedInputIndices[i];

    if ((((reply[7] & 0x7F) << 8) | (reply[6] & 0x7F)) != familyId)
        return;

    if (memberId != -1 && (((reply[9] & 0x7F) << 8) | (reply[8] & 0x7F)) != memberId)
        return;

    // Only the first matching reply counts, also when two inputs deliver
    // at once.
    bool alreadyClaimed = false;
    if (! claimed.compare_exchange_strong (alreadyClaimed, true))
        return;

    foundInputIndex = inputIndex;
    foundOutputIndex = reply[5] & 0x7F;
    found = true;
    notify();
}

void MidiDeviceScanner::handleAsyncUpdate()
{
    closeAllPorts();
    scanUnderWay = false;
    callListeners ([] (MidiDeviceScannerListener& listener) { listener.deviceScanFinished(); });
}

bool MidiDeviceScanner::isDeviceFound() const
{
    return found;
}

int MidiDeviceScanner::getFoundInputIndex() const
{
    return foundInputIndex;
}

int MidiDeviceScanner::getFoundOutputIndex() const
{
    return foundOutputIndex;
}

void MidiDeviceScanner::forgetFoundDevice()
{
    found = false;
    foundInputIndex = -1;
    foundOutputIndex = -1;
    claimed = false;
}
}
