#pragma once

#include <juce_core/juce_core.h>

// The program's message boxes. Each launcher runs its alert modally and
// returns the answer; while another modal dialog is up it shows nothing and
// returns the refusal value.
class AlertDialog
{
public:
    AlertDialog() = default;
    virtual ~AlertDialog() = default;

    // 1 Yes, 2 No, 0 Cancel, closed or refused.
    int showYesNoCancel (const juce::String& title, const juce::String& message);

    // True only for OK.
    bool showOkCancel (const juce::String& title, const juce::String& message);

    void showOk (const juce::String& title, const juce::String& message);

private:
    static int run (int type, const juce::String& title, const juce::String& message);
};
