#pragma once

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "gui_support/GuiTestSupport.h"
#include "ui/DialogWithNoCloseButton.h"
#include "ui/MidiCommunicationDialog.h"
#include "ui/ProgressBarComponent.h"

#include <functional>

namespace pelto_gui_test
{
// The parts of a communication dialog, found by their component names.
struct CommunicationDialogParts
{
    explicit CommunicationDialogParts (midi::MidiCommunicationDialog& dialogToUse)
        : dialog (dialogToUse),
          status (*findNamedChild<juce::Label> (dialog, "StatusMessage")),
          detail (*findNamedChild<juce::TextEditor> (dialog, "DetailMessage")),
          progress (*findNamedChild<ui::ProgressBarComponent> (dialog, "ProgressBar")),
          ok (*findNamedChild<juce::TextButton> (dialog, "Button")),
          cancel (*findNamedChild<juce::TextButton> (dialog, "CancelButton"))
    {
    }

    // OK is offered: the job has ended without success, or the ports failed.
    bool offersOk() const { return ok.isVisible() && ok.isEnabled(); }

    midi::MidiCommunicationDialog& dialog;
    juce::Label& status;
    juce::TextEditor& detail;
    ui::ProgressBarComponent& progress;
    juce::TextButton& ok;
    juce::TextButton& cancel;
};

namespace detail
{
inline void whenCommunicationDialogShowsBefore (juce::int64 deadline,
                                                std::function<bool (CommunicationDialogParts&)> condition,
                                                std::function<void (CommunicationDialogParts&)> action)
{
    // A timer rather than a message posted from the message's own callback:
    // the message loop would work through such a chain without ever
    // returning to the modal loop that waits for the dialog to end.
    juce::Timer::callAfterDelay (2, [deadline, condition, action]
    {
        auto* modal = juce::Component::getCurrentlyModalComponent();
        auto* window = dynamic_cast<midi::DialogWithNoCloseButton*> (modal);
        auto* dialog = window != nullptr ? dynamic_cast<midi::MidiCommunicationDialog*> (window->getContentComponent())
                                         : nullptr;

        if (dialog != nullptr)
        {
            CommunicationDialogParts parts (*dialog);

            if (condition (parts))
            {
                action (parts);
                return;
            }
        }

        if (juce::Time::currentTimeMillis() > deadline)
        {
            ADD_FAILURE() << "the communication dialog did not get to the expected state";

            if (modal != nullptr)
                modal->exitModalState (-1);

            return;
        }

        whenCommunicationDialogShowsBefore (deadline, condition, action);
    });
}
}

// Runs the action inside the communication window's modal loop once its
// dialog meets the condition. A broken test fails after ten seconds and ends
// whatever modal loop runs then with -1.
inline void whenCommunicationDialogShows (std::function<bool (CommunicationDialogParts&)> condition,
                                          std::function<void (CommunicationDialogParts&)> action)
{
    detail::whenCommunicationDialogShowsBefore (juce::Time::currentTimeMillis() + 10000, std::move (condition),
                                                std::move (action));
}

// Presses OK once the dialog offers it.
inline void pressOkWhenOffered()
{
    whenCommunicationDialogShows ([] (auto& parts) { return parts.offersOk(); },
                                  [] (auto& parts) { parts.ok.triggerClick(); });
}

// Presses OK on every communication dialog that offers it while it lives,
// keeping the detail line it showed, so that a job that is to succeed
// cannot hang the test when it fails.
class OkPresser : private juce::Timer
{
public:
    OkPresser() { startTimer (2); }
    ~OkPresser() override { stopTimer(); }

    int presses = 0;
    juce::String detail;

private:
    void timerCallback() override
    {
        auto* window = dynamic_cast<midi::DialogWithNoCloseButton*> (juce::Component::getCurrentlyModalComponent());
        auto* dialog = window != nullptr ? dynamic_cast<midi::MidiCommunicationDialog*> (window->getContentComponent())
                                         : nullptr;

        if (dialog == nullptr)
            return;

        CommunicationDialogParts parts (*dialog);

        if (parts.offersOk())
        {
            ++presses;
            detail = parts.detail.getText();
            parts.ok.triggerClick();
        }
    }
};
}
