/*
 * Shows the preferences editor as a modal dialog while holding the program-wide modal guard, which
 * refuses a second launcher meanwhile. The editor is destroyed when the dialog returns. Any result
 * other than cancelled saves the preference store and reapplies the MIDI port settings with a
 * rescan.
 */
#include "ui/PreferencesDialog.h"

#include "application/PreferencesDataUpdater.h"
#include "preferences/PreferencesData.h"
#include "resources/CWQVResource.h"
#include "ui/PreferencesEditComponent.h"
#include "ui/ScopedModalDialogState.h"

bool showPreferencesDialog()
{
    ui::ScopedModalDialogState modalState;

    if (modalState.isRefused())
        return false;

    auto content = std::make_unique<PreferencesEditComponent>();
    const auto result = juce::DialogWindow::showModalDialog (getLocalizedText ("PreferencesDialogTitle"), content.get(),
                                                             nullptr, juce::Colours::white, true, false, false);
    content.reset();

    if (result != PreferencesEditComponent::cancelled)
    {
        // A failed write loses nothing: the store writes the file again when
        // it is released at shutdown.
        zarnet_preferences::PreferencesData::getInstance()->save();
        zarnet_preferences::PreferencesDataUpdater().applyMidiPortSettingsAndRescan();
    }

    return true;
}
