/*
 * Shows the program's alerts as modal dialogs. Each launcher first takes a scoped modal state. If
 * it is refused, the launcher returns its refusal answer without showing anything; otherwise it
 * hands the alert type to run. run builds an AlertDialogComponent, shows it modally, and returns
 * the modal result.
 */
#include "ui/AlertDialog.h"

#include "ui/AlertDialogComponent.h"
#include "ui/ScopedModalDialogState.h"

int AlertDialog::showYesNoCancel (const juce::String& title, const juce::String& message)
{
    ui::ScopedModalDialogState modalState;

    if (modalState.isRefused())
        return AlertDialogComponent::thirdButtonResult;

    return run (AlertDialogComponent::yesNoCancel, title, message);
}

bool AlertDialog::showOkCancel (const juce::String& title, const juce::String& message)
{
    ui::ScopedModalDialogState modalState;

    if (modalState.isRefused())
        return false;

    // Any result but the first button, closing included, is false.
    return run (AlertDialogComponent::okCancel, title, message) == AlertDialogComponent::firstButtonResult;
}

void AlertDialog::showOk (const juce::String& title, const juce::String& message)
{
    ui::ScopedModalDialogState modalState;

    if (modalState.isRefused())
        return;

    run (AlertDialogComponent::ok, title, message);
}

int AlertDialog::run (int type, const juce::String& title, const juce::String& message)
{
    // Owned here and deleted once the modal dialog returns. Its result is the value the dialog's
    // modal state ends with.
    auto content = std::make_unique<AlertDialogComponent> (type, message);

    return juce::DialogWindow::showModalDialog (title, content.get(), nullptr,
                                                juce::Colours::white, true, false, false);
}
