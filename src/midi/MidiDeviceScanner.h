#pragma once

#include "data/ListenerHolder.h"
#include "midi/MidiDeviceScannerListener.h"
#include "platform/MidiInput.h"
#include "platform/MidiInputCallback.h"
#include "platform/MidiOutput.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace midi
{
// Finds the device: opens every MIDI input and output, sends the maker's
// search request on every output and waits for the device's reply on any
// input. The reply tells which output reached the device and which input
// heard it. The result reaches the message thread through the asynchronous
// update, which closes the ports and tells the listeners.
class MidiDeviceScanner : public platform::MidiInputCallback,
                          public ListenerHolder<MidiDeviceScannerListener>,
                          public juce::Thread,
                          public juce::AsyncUpdater
{
public:
    // How the scanner thread waits for the reply: by default on its own
    // event, which the reply handler signals.
    using ReplyWait = std::function<void (juce::Thread& scannerThread, int timeoutMilliseconds)>;

    static constexpr int defaultReplyTimeout = 2500;

    MidiDeviceScanner();
    // An empty replyWait means the default.
    explicit MidiDeviceScanner (ReplyWait replyWait);
    ~MidiDeviceScanner() override;

    // juce::Thread has listeners of its own.
    using ListenerHolder<MidiDeviceScannerListener>::addListener;
    using ListenerHolder<MidiDeviceScannerListener>::removeListener;

    // Starts a scan for the device of that family and member (-1: any
    // member). A start while a scan is under way joins that scan, which
    // ends, and is reported, once.
    void start (const int& familyIdToFind, const int& memberIdToFind);

    bool openAllPorts();
    void closeAllPorts();
    // False when the output could not send it.
    bool sendSearchDeviceRequest (platform::MidiOutput& output, int id);

    void run() override;
    void handleIncomingMidiMessage (platform::MidiInput* source, const juce::MidiMessage& message) override;
    void handleAsyncUpdate() override;

    // The outcome of the last scan; read on the message thread once the
    // scan has been reported.
    bool isDeviceFound() const;
    int getFoundInputIndex() const;
    int getFoundOutputIndex() const;

private:
    void forgetFoundDevice();

    std::vector<std::unique_ptr<platform::MidiInput>> openedInputs;
    std::vector<int> openedInputIndices;
    std::vector<std::unique_ptr<platform::MidiOutput>> openedOutputs;
    std::vector<int> openedOutputIndices;
    juce::StringArray inputNames;
    juce::StringArray outputNames;

    int familyId = -1;
    int memberId = -1;
    // The first matching reply claims the scan; found is raised only once
    // the indices it reports are written, so a reader never sees it without them.
    std::atomic<bool> claimed { false };
    std::atomic<bool> found { false };
    int replyTimeout = defaultReplyTimeout;
    std::atomic<int> foundInputIndex { -1 };
    std::atomic<int> foundOutputIndex { -1 };

    // Message thread only: from start until the scan's end has been handled.
    bool scanUnderWay = false;
    ReplyWait replyWait;

    JUCE_DECLARE_NON_COPYABLE (MidiDeviceScanner)
};
}
