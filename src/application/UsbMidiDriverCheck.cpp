/*
 * Warns before a MIDI exchange when the chosen ports are not the maker's USB-MIDI driver.
 */
#include "application/UsbMidiDriverCheck.h"

#include "midi/CWQVMidi.h"
#include "midi/MidiDeviceManager.h"
#include "resources/CWQVResource.h"
#include "ui/AlertDialog.h"

bool checkUsbMidiDriver()
{
    const auto* deviceManager = midi::MidiDeviceManager::getInstance();
    const auto input = deviceManager->getInputPortIndex();
    const auto output = deviceManager->getOutputPortIndex();

    // A negative index means that port is not known yet, so the warning is skipped.
    if (input < 0 || output < 0)
        return true;

    // Both ports must be the maker's driver; if only one is, the warning still appears.
    if (CWQVMidi::IsZolnUsbMidiIn (input) && CWQVMidi::IsZolnUsbMidiOut (output))
        return true;

    // Only a warning: OK goes on with whatever driver is there.
    return AlertDialog().showOkCancel (getLocalizedText ("MidiCommunicationErrorZolnUsbMidiDriverTitle"),
                                       getLocalizedText ("MidiCommunicationErrorZolnUsbMidiDriver"));
}
