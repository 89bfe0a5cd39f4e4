/*
 * Provides the midiIn and midiOut calls over the port directory, whose positions serve as device
 * ids. Opening builds a driver, registers it in a table for its direction under a fresh handle
 * value and returns that value as the handle. Each later call looks the driver up by handle and
 * forwards to it, answering MMSYSERR_INVALHANDLE for an unknown handle. Only CALLBACK_THREAD is
 * accepted, and the callback argument names the thread that gets the posted MM_MIM and MM_MOM
 * messages. A successful close removes the handle.
 */
#include "platform/MultimediaMidi.h"

#include "platform/MidiInDriver.h"
#include "platform/MidiOutDriver.h"
#include "platform/MidiPortDirectory.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>

namespace platform
{
namespace
{
// The open drivers by handle value; a value is never given out twice.
template <typename Driver>
class HandleTable
{
public:
    std::shared_ptr<Driver> find (const void* handle)
    {
        std::lock_guard<std::mutex> guard (lock);
        auto found = drivers.find (reinterpret_cast<UINT_PTR> (handle));
        // This returns a copy of the shared pointer, so the driver outlives a remove() that races
        // with a call in progress.
        return found == drivers.end() ? nullptr : found->second;
    }

    void add (UINT_PTR handle, std::shared_ptr<Driver> driver)
    {
        std::lock_guard<std::mutex> guard (lock);
        drivers[handle] = std::move (driver);
    }

    void remove (const void* handle)
    {
        std::lock_guard<std::mutex> guard (lock);
        drivers.erase (reinterpret_cast<UINT_PTR> (handle));
    }

private:
    std::mutex lock;
    std::map<UINT_PTR, std::shared_ptr<Driver>> drivers;
};

HandleTable<MidiInDriver>& getInputs()
{
    static HandleTable<MidiInDriver> table;
    return table;
}

HandleTable<MidiOutDriver>& getOutputs()
{
    static HandleTable<MidiOutDriver> table;
    return table;
}

UINT_PTR makeHandleValue()
{
    // The counter starts at 1, so no handle is null. Inputs and outputs share it, so a value is
    // never in both tables, and the atomic increment keeps concurrent opens apart.
    static std::atomic<UINT_PTR> next { 1 };
    return next++;
}

template <typename Caps>
MMRESULT getCaps (const std::vector<MidiPortInfo>& ports, UINT_PTR deviceId, Caps* caps, unsigned int capsSize)
{
    if (caps == nullptr || capsSize < sizeof (Caps))
        return MMSYSERR_INVALPARAM;

    // deviceId is unsigned, so a negative id arrives as a huge value and fails here.
    if (deviceId >= ports.size())
        return MMSYSERR_BADDEVICEID;

    const auto& port = ports[deviceId];
    *caps = {};
    caps->wMid = port.manufacturerId;
    caps->wPid = port.productId;
    const auto* name = port.name.toWideCharPointer();
    std::copy_n (name, std::min<size_t> (std::wcslen (name), MAXPNAMELEN - 1), caps->szPname);
    return MMSYSERR_NOERROR;
}

template <typename Driver, typename Call>
MMRESULT callDriver (HandleTable<Driver>& table, const void* handle, Call call)
{
    auto driver = table.find (handle);
    return driver == nullptr ? MMSYSERR_INVALHANDLE : call (*driver);
}
}

unsigned int midiInGetNumDevs()
{
    return (unsigned int) MidiPortDirectory::getInstance().getInputs().size();
}

unsigned int midiOutGetNumDevs()
{
    return (unsigned int) MidiPortDirectory::getInstance().getOutputs().size();
}

MMRESULT midiInGetDevCapsW (UINT_PTR deviceId, MIDIINCAPSW* caps, unsigned int capsSize)
{
    return getCaps (MidiPortDirectory::getInstance().getInputs(), deviceId, caps, capsSize);
}

MMRESULT midiOutGetDevCapsW (UINT_PTR deviceId, MIDIOUTCAPSW* caps, unsigned int capsSize)
{
    return getCaps (MidiPortDirectory::getInstance().getOutputs(), deviceId, caps, capsSize);
}

MMRESULT midiInOpen (HMIDIIN* handle, unsigned int deviceId, UINT_PTR callback, UINT_PTR, std::uint32_t flags)
{
    if (handle == nullptr)
        return MMSYSERR_INVALPARAM;

    *handle = nullptr;

    if (flags != CALLBACK_THREAD)
        return MMSYSERR_INVALFLAG;

    if (deviceId >= midiInGetNumDevs())
        return MMSYSERR_BADDEVICEID;

    // The value is made before connecting because the driver posts with it; a failed connect
    // leaves that value unused for good.
    const auto value = makeHandleValue();
    auto driver = std::make_shared<MidiInDriver> ((ThreadId) callback, value);

    // The port may vanish or refuse after the count check; that case reports MMSYSERR_ALLOCATED.
    if (! driver->connect ((int) deviceId))
        return MMSYSERR_ALLOCATED;

    getInputs().add (value, std::move (driver));
    *handle = reinterpret_cast<HMIDIIN> (value);
    return MMSYSERR_NOERROR;
}

MMRESULT midiInPrepareHeader (HMIDIIN handle, MIDIHDR* header, unsigned int headerSize)
{
    // A smaller size cannot hold a MIDIHDR, so the header is not touched.
    if (headerSize < sizeof (MIDIHDR))
        return MMSYSERR_INVALPARAM;

    return callDriver (getInputs(), handle, [header] (MidiInDriver& driver) { return driver.prepareHeader (header); });
}

MMRESULT midiInUnprepareHeader (HMIDIIN handle, MIDIHDR* header, unsigned int headerSize)
{
    if (headerSize < sizeof (MIDIHDR))
        return MMSYSERR_INVALPARAM;

    return callDriver (getInputs(), handle, [header] (MidiInDriver& driver) { return driver.unprepareHeader (header); });
}

MMRESULT midiInAddBuffer (HMIDIIN handle, MIDIHDR* header, unsigned int headerSize)
{
    if (headerSize < sizeof (MIDIHDR))
        return MMSYSERR_INVALPARAM;

    return callDriver (getInputs(), handle, [header] (MidiInDriver& driver) { return driver.addBuffer (header); });
}

MMRESULT midiInStart (HMIDIIN handle)
{
    return callDriver (getInputs(), handle, [] (MidiInDriver& driver) { return driver.start(); });
}

MMRESULT midiInStop (HMIDIIN handle)
{
    return callDriver (getInputs(), handle, [] (MidiInDriver& driver) { return driver.stop(); });
}

MMRESULT midiInReset (HMIDIIN handle)
{
    return callDriver (getInputs(), handle, [] (MidiInDriver& driver) { return driver.reset(); });
}

MMRESULT midiInClose (HMIDIIN handle)
{
    const auto result = callDriver (getInputs(), handle, [] (MidiInDriver& driver) { return driver.close(); });

    // A refused close (MIDIERR_STILLPLAYING) keeps the handle valid, so the program can reset and
    // close again.
    if (result == MMSYSERR_NOERROR)
        getInputs().remove (handle);

    return result;
}

MMRESULT midiOutOpen (HMIDIOUT* handle, unsigned int deviceId, UINT_PTR callback, UINT_PTR, std::uint32_t flags)
{
    if (handle == nullptr)
        return MMSYSERR_INVALPARAM;

    *handle = nullptr;

    if (flags != CALLBACK_THREAD)
        return MMSYSERR_INVALFLAG;

    if (deviceId >= midiOutGetNumDevs())
        return MMSYSERR_BADDEVICEID;

    // Unlike input, the port is opened before a handle value is made, so a failed open uses up no
    // value.
    auto connection = MidiPortDirectory::getInstance().openOutput ((int) deviceId);

    if (connection == nullptr)
        return MMSYSERR_ALLOCATED;

    const auto value = makeHandleValue();
    getOutputs().add (value, std::make_shared<MidiOutDriver> ((ThreadId) callback, value, std::move (connection)));
    *handle = reinterpret_cast<HMIDIOUT> (value);
    return MMSYSERR_NOERROR;
}

MMRESULT midiOutShortMsg (HMIDIOUT handle, std::uint32_t message)
{
    // This blocks until the message has gone out.
    return callDriver (getOutputs(), handle, [message] (MidiOutDriver& driver) { return driver.shortMessage (message); });
}

MMRESULT midiOutPrepareHeader (HMIDIOUT handle, MIDIHDR* header, unsigned int headerSize)
{
    if (headerSize < sizeof (MIDIHDR))
        return MMSYSERR_INVALPARAM;

    return callDriver (getOutputs(), handle, [header] (MidiOutDriver& driver) { return driver.prepareHeader (header); });
}

MMRESULT midiOutUnprepareHeader (HMIDIOUT handle, MIDIHDR* header, unsigned int headerSize)
{
    if (headerSize < sizeof (MIDIHDR))
        return MMSYSERR_INVALPARAM;

    return callDriver (getOutputs(), handle, [header] (MidiOutDriver& driver) { return driver.unprepareHeader (header); });
}

MMRESULT midiOutLongMsg (HMIDIOUT handle, MIDIHDR* header, unsigned int headerSize)
{
    if (headerSize < sizeof (MIDIHDR))
        return MMSYSERR_INVALPARAM;

    return callDriver (getOutputs(), handle, [header] (MidiOutDriver& driver) { return driver.longMessage (header); });
}

MMRESULT midiOutClose (HMIDIOUT handle)
{
    auto driver = getOutputs().find (handle);

    if (driver == nullptr)
        return MMSYSERR_INVALHANDLE;

    // Closing first stops the sending thread, and the table then drops its reference; the
    // destructor's own close() later finds the thread already joined.
    driver->close();
    getOutputs().remove (handle);
    return MMSYSERR_NOERROR;
}
}
