/*
 * Runs a MIDI communication job under a modal window and shows its progress. On first becoming
 * visible, the dialog enters the device manager's job lock, opens the ports and starts the thread
 * through the given start function. If either step fails, an async update reports the error and
 * shows OK. While the job runs, each process notification updates the bar and texts and resizes
 * the dialog to fit them. When the thread finishes, the dialog leaves the lock and either ends the
 * modal state with 0 or offers OK. showMidiCommunicationDialog wraps the dialog in a window and
 * turns the outcome into 0 or 1.
 */
#include "ui/MidiCommunicationDialog.h"

#include "midi/MidiCommunicationProcess.h"
#include "midi/MidiCommunicationResult.h"
#include "midi/MidiCommunicationThread.h"
#include "midi/MidiDeviceManager.h"
#include "resources/CWQVResource.h"
#include "ui/DialogWithNoCloseButton.h"
#include "ui/FontLibrary.h"
#include "ui/ScopedModalDialogState.h"

#include <cstdio>

namespace midi
{
namespace
{
// Content spans left 20 to 440, which leaves a 20-pixel margin in the 460-wide dialog; buttonLeft
// 352 plus buttonWidth 88 ends at the same 440.
constexpr int contentWidth = 420;
constexpr int left = 20;
constexpr int buttonLeft = 352;
constexpr int buttonWidth = 88;
constexpr int rowHeight = 24;
constexpr int statusTop = 24;
constexpr int statusHeight = 40;
constexpr int detailTop = 52;
constexpr int detailHeight = 45;
}

MidiCommunicationDialog::MidiCommunicationDialog (MidiCommunicationProcess& processToRun, int stopTimeoutMs,
                                                  ThreadStart start)
    : process (processToRun),
      thread (std::make_unique<MidiCommunicationThread> (processToRun)),
      threadStopTimeoutMs (stopTimeoutMs),
      threadStart (std::move (start))
{
    auto* fonts = ui::FontLibrary::getInstance();

    progressBar = std::make_unique<ui::ProgressBarComponent> ("ProgressBar");
    addAndMakeVisible (*progressBar);
    progressBar->setRange (0.0, 100.0, 1.0);
    progressBar->setSliderStyle (juce::Slider::LinearBar);
    progressBar->setTextBoxIsEditable (false);
    progressBar->setTextValueSuffix ("%");

    // OK starts hidden and disabled; showOkButton gives it its text and swaps it in for Cancel.
    okButton = std::make_unique<juce::TextButton> ("Button");
    addChildComponent (*okButton);
    okButton->setButtonText (getLocalizedText ("CommonCancel"));
    okButton->addListener (this);
    okButton->setEnabled (false);
    okKey = std::make_unique<ui::DefaultButtonKey> (*okButton);

    cancelButton = std::make_unique<juce::TextButton> ("CancelButton");
    addAndMakeVisible (*cancelButton);
    cancelButton->setButtonText (getLocalizedText ("CommonCancel"));
    cancelButton->addListener (this);

    statusLabel = std::make_unique<ui::WrappedTextLabel> ("StatusMessage", juce::String());
    addAndMakeVisible (*statusLabel);
    statusLabel->setFont (fonts->getFont ("MidiCommunicationDialogStatus"));
    statusLabel->setJustificationType (juce::Justification::centredTop);
    statusLabel->setEditable (false, false, false);
    statusLabel->setSize (contentWidth, statusHeight);

    detailEditor = std::make_unique<juce::TextEditor> ("DetailMessage");
    addChildComponent (*detailEditor);
    detailEditor->setFont (fonts->getFont ("MidiCommunicationDialogDetail"));
    detailEditor->setReadOnly (true);
    detailEditor->setCaretVisible (false);
    detailEditor->setMultiLine (true, true);
    detailEditor->setPopupMenuEnabled (false);
    detailEditor->setSize (contentWidth, detailHeight);

    // Runs after every child has been created, so all of them get the dialog's look-and-feel.
    for (auto* child : getChildren())
        child->setLookAndFeel (&lookAndFeel);

    setName ("MidiCommunicationDialog");
    setSize (width, heightWithoutDetail);

    // Listeners are registered last, after every child they update exists.
    thread->addListener (this);
    process.addListener (this);
}

MidiCommunicationDialog::~MidiCommunicationDialog()
{
    // Callbacks are stopped first, and any queued error report is cancelled, so none reaches a
    // dialog being torn down.
    process.removeListener (this);
    cancelPendingUpdate();
    thread->removeListener (this);

    // JUCE's stopThread would kill a thread that outlasts the time-out, in
    // the middle of a transfer and perhaps holding the transport's locks;
    // the thread is only waited for, and deleting it waits for the job to
    // see the request after its current step.
    if (thread->isThreadRunning())
    {
        thread->signalThreadShouldExit();

        if (! thread->waitForThreadToExit (threadStopTimeoutMs))
            std::printf ("cannot stop MIDI communication thread.\n");
    }

    // leaveJobLock only exits when the lock is still held, that is when the job neither finished
    // nor failed to open its ports or start.
    thread.reset();
    leaveJobLock();

    progressBar.reset();
    okKey.reset();
    okButton.reset();
    cancelButton.reset();
    detailEditor.reset();
    statusLabel.reset();
}

void MidiCommunicationDialog::visibilityChanged()
{
    if (started || ! isVisible())
        return;

    // Set before anything else, so later showings of the dialog never take the lock or start a job
    // again.
    started = true;

    auto* deviceManager = MidiDeviceManager::getInstance();
    // Entered on the message thread and held across the whole job; leaveJobLock is the only place
    // that exits it.
    deviceManager->jobLock().enter();
    holdsJobLock = true;

    if (! deviceManager->openPorts())
    {
        // threadNotStarted stays false here, so handleAsyncUpdate reports a port error rather than
        // a thread error.
        triggerAsyncUpdate();
    }
    else if (! threadStart (*thread))
    {
        threadNotStarted = true;
        triggerAsyncUpdate();
    }
}

MidiCommunicationDialog::TextAreas MidiCommunicationDialog::getTextAreas() const
{
    // Measured at the areas' own widths, which never change.
    const auto statusTextHeight = statusLabel->getTextHeight();
    // Example: a status text 60 high gives a status area of 60. With no detail, the growth is 60 -
    // 40 = 20.
    const auto status = juce::jmax (statusHeight, statusTextHeight);

    // Without detail, the detail area keeps its default place and size.
    if (process.getDetailMessage().isEmpty())
        return { status, detailTop, detailHeight, status - statusHeight };

    // The detail starts below the status's text, however many lines it has.
    const auto detail = detailTop + juce::jmax (0, statusTextHeight - (detailTop - statusTop));
    const auto detailTextHeight = juce::jmax (detailHeight, detailEditor->getTextHeight());

    return { status, detail, detailTextHeight, (detail - detailTop) + (detailTextHeight - detailHeight) };
}

int MidiCommunicationDialog::getHeightForTexts() const
{
    // Example: no detail and a growth of 20 gives 150 + 20 = 170.
    const auto baseHeight = process.getDetailMessage().isEmpty() ? heightWithoutDetail : heightWithDetail;
    return baseHeight + getTextAreas().growth;
}

void MidiCommunicationDialog::resized()
{
    // The job's own detail text decides, so the layout follows the job.
    const auto hasDetail = process.getDetailMessage().isNotEmpty();
    const auto areas = getTextAreas();
    // The progress bar sits at 64 or 114 and the buttons 40 lower, both moved down by the same
    // growth as the texts.
    const auto progressTop = (hasDetail ? 114 : 64) + areas.growth;
    const auto buttonTop = (hasDetail ? 154 : 104) + areas.growth;

    statusLabel->setBounds (left, statusTop, contentWidth, areas.statusHeight);
    detailEditor->setBounds (left, areas.detailTop, contentWidth, areas.detailHeight);
    progressBar->setBounds (left, progressTop, contentWidth, rowHeight);
    // OK and Cancel share one rectangle; only one of them is visible at a time once showOkButton
    // has run.
    okButton->setBounds (buttonLeft, buttonTop, buttonWidth, rowHeight);
    cancelButton->setBounds (buttonLeft, buttonTop, buttonWidth, rowHeight);
}

void MidiCommunicationDialog::buttonClicked (juce::Button* button)
{
    if (button == okButton.get())
    {
        // Yields 0 only when succeeded is set; OK is offered after a failed or unstarted job, so
        // it normally ends with 1.
        endModalState (succeeded ? 0 : 1);
    }
    else if (button == cancelButton.get())
    {
        // The job sees the request after its current step.
        cancelButton->setEnabled (false);
        // The button is disabled so a second click does nothing; the window stays until the thread
        // reports that it has finished.
        thread->signalThreadShouldExit();
    }
}

void MidiCommunicationDialog::communicationProcessChanged()
{
    // Progress in 0..1 is scaled to the bar's 0..100 range, so 0.37 shows as 37%.
    progressBar->setValue (process.getProgress() * 100.0, juce::dontSendNotification);
    statusLabel->setText (process.getStatusMessage(), juce::dontSendNotification);

    const auto detail = process.getDetailMessage();
    detailEditor->setText (detail, false);
    detailEditor->setVisible (detail.isNotEmpty());

    const auto height = getHeightForTexts();

    // setSize calls resized only when the size changes, so the unchanged case lays out directly to
    // place the new texts.
    if (getHeight() != height)
        setSize (width, height);
    else
        resized();
}

void MidiCommunicationDialog::communicationThreadFinished()
{
    // The lock is left before the result is judged and the window possibly closed.
    leaveJobLock();
    succeeded = process.isSucceeded (thread->getResult());

    if (succeeded)
        endModalState (0);
    else
        showOkButton();
}

void MidiCommunicationDialog::handleAsyncUpdate()
{
    // Reached only when the ports failed to open or the thread did not start, so no job ran and
    // succeeded stays false.
    leaveJobLock();

    auto* deviceManager = MidiDeviceManager::getInstance();

    if (threadNotStarted)
        statusLabel->setText (zarnet_midi::getMidiCommunicationMessage (zarnet_midi::MidiCommunicationErrorFailedToOpenDialog),
                              juce::dontSendNotification);
    else
        statusLabel->setText (getLocalizedText (deviceManager->isDeviceFound() ? "ConnectionErrorFailedToOpenPort"
                                                                               : "ConnectionErrorNotFounddraveniteqz"),
                              juce::dontSendNotification);

    // Clearing the detail makes the height fall back to the base without detail, 150 plus any
    // status growth.
    detailEditor->setText ({}, false);
    showOkButton();

    // setSize alone would skip resized when the height is unchanged, hence the explicit call.
    setSize (width, getHeightForTexts());
    resized();
}

void MidiCommunicationDialog::showOkButton()
{
    okButton->setButtonText (getLocalizedText ("CommonOK"));
    okButton->setVisible (true);
    okButton->setEnabled (true);
    cancelButton->setVisible (false);
}

void MidiCommunicationDialog::leaveJobLock()
{
    // The flag makes repeated calls from the finish, the error report and the destructor exit the
    // lock at most once.
    if (! holdsJobLock)
        return;

    holdsJobLock = false;

    // When the device manager no longer exists, nothing is exited and no new manager is created.
    if (auto* deviceManager = MidiDeviceManager::getInstanceWithoutCreating())
        deviceManager->jobLock().exit();
}

void MidiCommunicationDialog::endModalState (int result)
{
    // Does nothing when the dialog is not inside a DocumentWindow.
    if (auto* window = findParentComponentOfClass<juce::DocumentWindow>())
        window->exitModalState (result);
}
}

int showMidiCommunicationDialog (const juce::String& title, midi::MidiCommunicationProcess& process)
{
    // Released after the window that uses it.
    zarnet_ui::DefaultLookAndFeel windowLookAndFeel;
    std::unique_ptr<midi::DialogWithNoCloseButton> window;
    // Stays 1 when the modal state is refused, so nothing is shown and the call counts as a
    // failure.
    int result = 1;

    {
        // The modal-dialog flag is held for as long as the dialog exists.
        ui::ScopedModalDialogState modalState;

        if (modalState.isRefused())
            return result;

        auto dialog = std::make_unique<midi::MidiCommunicationDialog> (process);

        window = std::make_unique<midi::DialogWithNoCloseButton> (title, juce::Colour (0xFF333333));
        window->setLookAndFeel (&windowLookAndFeel);
        // Non-owned, because the dialog pointer above owns the content. The window resizes itself
        // to the content's size.
        window->setContentNonOwned (dialog.get(), true);
        window->setResizable (false, false);
        // Centres the window at the size it took from its content.
        window->centreWithSize (window->getWidth(), window->getHeight());

        const auto modalResult = window->runModalLoop();

        // The loop can also end from outside (a quit ends it with 0) while
        // the job still runs; only a job that succeeded counts.
        result = modalResult == 0 && dialog->hasSucceeded() ? 0 : 1;

        // Stops a job still running before the modal flag goes down.
        dialog.reset();
    }

    // The window goes after the modal state is released and after its content, and before the
    // look-and-feel declared first.
    window.reset();
    return result;
}
