#pragma once

namespace zarnet_preferences
{
// Applies stored preferences: the MIDI port settings to the device manager
// and the list row height to the list fonts.
class PreferencesDataUpdater
{
public:
    void applyMidiPortSettings();
    void applyListFontSize();
    // The port settings, then a new port scan in automatic mode.
    void applyMidiPortSettingsAndRescan();
};
}
