#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "midi/MidiCommunicationProcessObserver.h"
#include "midi/MidiCommunicationThreadListener.h"
#include "ui/DefaultButtonKey.h"
#include "ui/DefaultLookAndFeel.h"
#include "ui/ProgressBarComponent.h"
#include "ui/WrappedTextLabel.h"

#include <functional>
#include <memory>

namespace midi
{
class MidiCommunicationProcess;
class MidiCommunicationThread;

// The content of the communication window. When first shown it takes the
// device manager's job lock, opens the ports and runs the job on a
// communication thread; it follows the job's progress and texts, offers
// Cancel while the job runs, ends the window's modal state by itself with 0
// after a success, and otherwise waits for OK, which ends it with 1. Ports
// that do not open and a thread that does not start run no job and say so.
class MidiCommunicationDialog : public juce::Component,
                                public juce::Button::Listener,
                                public MidiCommunicationProcessObserver,
                                public MidiCommunicationThreadListener,
                                public juce::AsyncUpdater
{
public:
    static constexpr int width = 460;
    static constexpr int heightWithoutDetail = 150;
    static constexpr int heightWithDetail = 193;
    static constexpr int defaultThreadStopTimeoutMs = 2000;

    // Starts the communication thread; false when it could not be started.
    using ThreadStart = std::function<bool (juce::Thread&)>;
    static bool startCommunicationThread (juce::Thread& thread) { return thread.startThread(); }

    // The job must outlive the dialog. A thread still running when the
    // dialog goes is given threadStopTimeoutMs to stop.
    explicit MidiCommunicationDialog (MidiCommunicationProcess& process,
                                      int threadStopTimeoutMs = defaultThreadStopTimeoutMs,
                                      ThreadStart threadStart = startCommunicationThread);
    ~MidiCommunicationDialog() override;

    void visibilityChanged() override;
    void resized() override;
    void buttonClicked (juce::Button*) override;
    void communicationProcessChanged() override;
    void communicationThreadFinished() override;

    // Reports that the ports could not be opened or the thread not started.
    void handleAsyncUpdate() override;

    // The job has ended and counted as a success.
    bool hasSucceeded() const { return succeeded; }

private:
    // Where the texts go: their areas grow to show all of the job's texts,
    // and everything below them moves down by as much.
    struct TextAreas
    {
        int statusHeight;
        int detailTop;
        int detailHeight;
        int growth;
    };

    TextAreas getTextAreas() const;
    int getHeightForTexts() const;
    void showOkButton();
    void leaveJobLock();
    void endModalState (int result);

    zarnet_ui::DefaultLookAndFeel lookAndFeel;
    MidiCommunicationProcess& process;
    std::unique_ptr<MidiCommunicationThread> thread;
    bool succeeded = false;
    bool started = false;
    // Held from the first showing until the job ended or the ports failed;
    // a dialog that goes before then leaves it itself.
    bool holdsJobLock = false;
    bool threadNotStarted = false;
    const int threadStopTimeoutMs;
    const ThreadStart threadStart;
    std::unique_ptr<ui::ProgressBarComponent> progressBar;
    std::unique_ptr<juce::TextButton> okButton;
    std::unique_ptr<juce::TextButton> cancelButton;
    std::unique_ptr<ui::WrappedTextLabel> statusLabel;
    std::unique_ptr<juce::TextEditor> detailEditor;
    // Return clicks OK once it is offered.
    std::unique_ptr<ui::DefaultButtonKey> okKey;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiCommunicationDialog)
};
}

// Runs the job under the modal communication window titled title; 0 after a
// successful job, 1 in every other case, also when another modal dialog is
// up and nothing was shown. Message thread only.
int showMidiCommunicationDialog (const juce::String& title, midi::MidiCommunicationProcess& process);
