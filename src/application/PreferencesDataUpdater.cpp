#include "application/PreferencesDataUpdater.h"

#include "midi/MidiDeviceManager.h"
#include "preferences/PreferencesData.h"
#include "preferences/PreferencesDataChangeBroadcaster.h"
#include "ui/FontLibrary.h"

namespace zarnet_preferences
{
// Copies the port preferences into the device manager. In automatic mode it only switches scanning
// on.
void PreferencesDataUpdater::applyMidiPortSettings()
{
    const auto* preferences = PreferencesData::getInstance();
    auto* deviceManager = midi::MidiDeviceManager::getInstance();

    if (preferences->getBool ("MidiPortAutoScan", true))
    {
        // The port names the manager holds stay as they are.
        deviceManager->setAutoScan (true);
        return;
    }

    const auto inputPortName = preferences->getString ("MidiInPort", {});
    const auto outputPortName = preferences->getString ("MidiOutPort", {});
    // In manual mode auto-scan is switched off first, then both stored names are set; an unset
    // name is an empty string.
    deviceManager->setAutoScan (false);
    deviceManager->setInputPortName (inputPortName);
    deviceManager->setOutputPortName (outputPortName);
}

void PreferencesDataUpdater::applyListFontSize()
{
    const auto rowHeight = PreferencesData::getInstance()->getInt ("ListHeight", 0);
    // The font is 60% of the row height, truncated: a 25-pixel row gives 15, a 22-pixel row gives
    // 13 (from 13.2), and an unset height gives 0.
    const auto fontHeight = static_cast<int> (static_cast<float> (rowHeight) * 0.6f);

    auto* fonts = ui::FontLibrary::getInstance();

    for (const auto* name : { "ListNumber", "ListName", "ListCategory" })
        fonts->setFontHeight (name, fontHeight);

    // Listeners are told only after all three list fonts have their new height.
    application::PreferencesDataChangeBroadcaster::getInstance()->sendChangeNotification();
}

void PreferencesDataUpdater::applyMidiPortSettingsAndRescan()
{
    applyMidiPortSettings();

    // The preference is read again after applying, so a scan starts only in automatic mode; a
    // manual port choice starts no scan.
    if (PreferencesData::getInstance()->getBool ("MidiPortAutoScan", true))
        midi::MidiDeviceManager::getInstance()->startScan();
}
}
