/*
 * Tests the MIDI device manager against simulated ports. The fixture gives the manager family id
 * 343, a listener that counts scan ends, and the test clock's reply wait. Each test then drives
 * openPorts, startScan, the port-name setters or closePorts, and pumps the message loop until a
 * scan has ended. In auto-scan mode, an openPorts with no scan result returns false and starts a
 * scan; a later openPorts opens the ports that scan found. With auto scan off, ports come from
 * exact names and no scan runs. An identity request sent through the manager's transport, and
 * answered by the simulated device, shows the opened ports really reach it.
 */
#include "midi/MidiDeviceManager.h"

#include "midi/DeviceAmongOtherPortsTest.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>

namespace pelto_test
{
namespace
{
using Bytes = std::vector<std::uint8_t>;

// Counts midiDeviceScanFinished calls, so a test can wait for a scan's end and check that only one
// end was reported.
class CountingManagerListener : public midi::MidiDeviceManagerListener
{
public:
    void midiDeviceScanFinished() override { ++finished; }
    int finished = 0;
};

// Keeps the SysEx messages the transport hands on.
class ReceivedSysEx : public CWQVMidiListener
{
public:
    // Takes the lock because waitForMessages may be blocked on another thread. It copies GetLength
    // bytes starting at GetData(0), then wakes every waiter so each can recheck its count.
    void ReceiveSysExMessage (CWQVMidi*, const CWQVMidiMessage& message) override
    {
        const std::lock_guard<std::mutex> guard (lock);
        const auto* bytes = message.GetData (0);
        messages.emplace_back (bytes, bytes + message.GetLength());
        arrived.notify_all();
    }

    // Bounded only so that a broken test ends.
    bool waitForMessages (size_t count)
    {
        std::unique_lock<std::mutex> guard (lock);
        // The predicate form rechecks the count after every wakeup, spurious ones included. It
        // returns false if ten seconds pass with fewer messages than asked for.
        return arrived.wait_for (guard, std::chrono::seconds (10), [&] { return messages.size() >= count; });
    }

    std::vector<Bytes> received()
    {
        const std::lock_guard<std::mutex> guard (lock);
        // Returns a copy made under the lock, so the caller reads it while deliveries may still
        // append.
        return messages;
    }

private:
    std::mutex lock;
    std::condition_variable arrived;
    std::vector<Bytes> messages;
};

// A manager that has been given the family id as start-up gives it.
class ManagerTest : public DeviceAmongOtherPortsTest
{
protected:
    ManagerTest()
    {
        // Set before any scan can start, since the scans these tests run look for this family.
        manager->deviceFamilyId = 343;
        manager->addListener (&listener);
    }

    ~ManagerTest() override
    {
        // The destructor body runs before members are destroyed, so the listener is unregistered
        // while both it and the manager still exist.
        manager->removeListener (&listener);
    }

    // openPorts with no scan made starts one; this waits for its end.
    void openPortsThroughAScan()
    {
        // No scan has run yet, so this returns false and starts one; the global idle flag stays
        // false until that scan ends.
        EXPECT_FALSE (manager->openPorts());
        EXPECT_FALSE (midi::midiDeviceScanIdle);
        // An ASSERT here returns only from this helper, not from the calling test.
        ASSERT_TRUE (pumpMessagesUntil ([&] { return listener.finished > 0; }));
        EXPECT_TRUE (midi::midiDeviceScanIdle);
    }

    void useNamedPorts (const juce::String& input, const juce::String& output)
    {
        // With auto scan off, each setter resolves its name to a port index at once, as
        // ManualModeOpensThePortsByName shows with no scan end counted.
        manager->setAutoScan (false);
        manager->setInputPortName (input);
        manager->setOutputPortName (output);
    }

    // A device inquiry through the transport gets the device's answer.
    void expectTheDeviceAnswers()
    {
        ReceivedSysEx replies;
        manager->getMidiDevice().AddListener (&replies);
        // The message constructor takes its length as unsigned int, hence the cast from size_t.
        manager->getMidiDevice().Send (CWQVMidiMessage (identityRequest.data(), (unsigned int) identityRequest.size()));
        EXPECT_TRUE (replies.waitForMessages (1));
        // Removed before the stack listener goes out of scope, so the transport keeps no pointer
        // to it.
        manager->getMidiDevice().RemoveListener (&replies);
    }

    CountingManagerListener listener;
    // Built on the fixture clock's reply wait, so the pauses and reply waits of its scans are
    // recorded there. Declared after listener, so it is destroyed first.
    std::unique_ptr<midi::MidiDeviceManager> manager = std::make_unique<midi::MidiDeviceManager> (clock.replyWait());
};
}

TEST_F (ManagerTest, StartsAsTheDeviceConnectionOwnerWithNothingOpen)
{
    // A separately built default manager shows the starting state: both ids and both port indexes
    // are -1, and the transport input is closed.
    midi::MidiDeviceManager fresh;
    EXPECT_EQ (fresh.deviceFamilyId, -1);
    EXPECT_EQ (fresh.deviceMemberId, -1);
    EXPECT_EQ (fresh.getInputPortIndex(), -1);
    EXPECT_EQ (fresh.getOutputPortIndex(), -1);
    EXPECT_FALSE (fresh.getMidiDevice().IsMidiInOpen());
}

// A manager made as start-up makes it, without a reply wait of its own, waits
// on the one in place when its scan runs: a test's clock put in after the
// manager was made is used, and one taken out again is never called.
TEST_F (ManagerTest, ADefaultManagerWaitsOnTheReplyWaitInPlaceWhenItScans)
{
    // Its destructor clears the static scanner reply wait even when an ASSERT ends the test early.
    // Later tests then never call a lambda that refers to this test's dead counters.
    struct TakeOutReplyWait
    {
        ~TakeOutReplyWait() { midi::MidiDeviceManager::setScannerReplyWait ({}); }
    } takeOut;

    std::atomic<int> firstWaits { 0 };
    std::atomic<int> secondWaits { 0 };
    const auto counting = [] (std::atomic<int>& waits)
    {
        // Each installed wait only counts its calls and does not wait for anything.
        return [&waits] (juce::Thread&, int) { ++waits; };
    };

    midi::MidiDeviceManager made;
    made.deviceFamilyId = 343;
    const auto scan = [&made]
    {
        made.startScan();
        // The idle flag is polled instead of a listener, because this manager has none.
        return pumpMessagesUntil ([] { return midi::midiDeviceScanIdle; });
    };

    midi::MidiDeviceManager::setScannerReplyWait (counting (firstWaits));
    ASSERT_TRUE (scan());
    midi::MidiDeviceManager::setScannerReplyWait (counting (secondWaits));
    ASSERT_TRUE (scan());
    // An empty wait makes the scanner fall back on its own, which the third scan proves by finding
    // the device.
    midi::MidiDeviceManager::setScannerReplyWait ({});
    ASSERT_TRUE (scan());

    // One call each: the first scan used only the wait installed before it, and the second only
    // its replacement. So a scan uses the wait in place when it runs, and one taken out is not
    // called again.
    EXPECT_EQ (firstWaits, 1);
    EXPECT_EQ (secondWaits, 1);
    EXPECT_TRUE (made.isDeviceFound()) << "the scanner's own wait hears the device";
    // Three scans, each sending one search request to the device's output.
    EXPECT_EQ (device.received().size(), 3u);
}

TEST_F (ManagerTest, AutoScanOpensTheInputThatHeardAndTheOutputThatReachedTheDevice)
{
    openPortsThroughAScan();

    EXPECT_TRUE (manager->isDeviceFound());
    EXPECT_EQ (manager->getInputPortIndex(), devicePorts.inputIndex());
    EXPECT_EQ (manager->getOutputPortIndex(), devicePorts.outputIndex());
    EXPECT_EQ (listener.finished, 1);

    // Now that a scan has found the device, openPorts opens the found pair and returns true. inB,
    // a port without the device, stays closed.
    ASSERT_TRUE (manager->openPorts());
    EXPECT_TRUE (devicePorts.input().isOpen());
    EXPECT_TRUE (devicePorts.output().isOpen());
    EXPECT_FALSE (inB.isOpen());
    expectTheDeviceAnswers();
}

TEST_F (ManagerTest, TheSecondStartRequestOfStartUpEndsWithTheOutcomeOfOneScan)
{
    // Two start requests, one from openPorts and one from startScan, should give a single scan.
    EXPECT_FALSE (manager->openPorts());
    manager->startScan();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return listener.finished > 0; }));
    // Delivers any notifications still queued, so a second scan end would be counted before the
    // checks below.
    dispatchPendingMessages();

    EXPECT_EQ (listener.finished, 1);
    EXPECT_TRUE (midi::midiDeviceScanIdle);
    EXPECT_EQ (device.received().size(), 1u);
    // One set of pauses as recorded by a single scan; a second scan would have added more.
    EXPECT_EQ (clock.pauses(), (std::vector<std::uint32_t> { 100, 100, 300 }));
    ASSERT_TRUE (manager->openPorts());
    expectTheDeviceAnswers();
}

TEST_F (ManagerTest, WithoutAnAnswerOpensNothingUntilTheNextScan)
{
    // Only the first search goes unanswered; the rescan below is answered.
    device.failNext (Request::search, Fault::silence);
    openPortsThroughAScan();

    EXPECT_FALSE (manager->isDeviceFound());
    EXPECT_EQ (manager->getInputPortIndex(), -1);
    // A failed scan leaves nothing to open, and openPorts does not start another scan: the idle
    // flag stays set and the device still has one request.
    EXPECT_FALSE (manager->openPorts());
    EXPECT_TRUE (midi::midiDeviceScanIdle);
    EXPECT_EQ (device.received().size(), 1u);

    manager->startScan();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return listener.finished == 2; }));
    EXPECT_TRUE (manager->openPorts());
}

TEST_F (ManagerTest, AnOutputThatFailsToOpenClosesTheInputAgain)
{
    openPortsThroughAScan();
    // Output opens now fail while the input port still opens.
    devicePorts.output().refuseOpens (true);

    EXPECT_FALSE (manager->openPorts());
    // A failed output must not leave the input open, either in the transport or at the port.
    EXPECT_FALSE (manager->getMidiDevice().IsMidiInOpen());
    EXPECT_FALSE (devicePorts.input().isOpen());
}

TEST_F (ManagerTest, ManualModeOpensThePortsByName)
{
    useNamedPorts ("Pelto digital", "Pelto digital");

    EXPECT_TRUE (manager->isDeviceFound());
    EXPECT_EQ (manager->getInputPortIndex(), devicePorts.inputIndex());
    EXPECT_EQ (manager->getOutputPortIndex(), devicePorts.outputIndex());
    ASSERT_TRUE (manager->openPorts());
    EXPECT_TRUE (devicePorts.input().isOpen());
    // No scan ran in named mode.
    EXPECT_EQ (listener.finished, 0);
    expectTheDeviceAnswers();
}

TEST_F (ManagerTest, ManualModeWithNamesNotListedOpensNothing)
{
    const struct
    {
        const char* input;
        const char* output;
    } cases[] = { { "pelto digital", "Pelto digital" }, { "Pelto digital", "Pelto" } };

    for (const auto& c : cases)
    {
        useNamedPorts (c.input, c.output);
        EXPECT_FALSE (manager->openPorts()) << c.input << " / " << c.output;
        EXPECT_FALSE (manager->getMidiDevice().IsMidiInOpen());
        EXPECT_FALSE (devicePorts.input().isOpen());
    }

    // After the loop the output index is -1 from the last case's name. Setting the input to a name
    // that differs only in case leaves its index at -1 too.
    EXPECT_EQ (manager->getOutputPortIndex(), -1);
    useNamedPorts ("Pelto Digital", "Pelto digital");
    EXPECT_EQ (manager->getInputPortIndex(), -1);
}

TEST_F (ManagerTest, OpenPortsWhileOpenAnswersTrueWhateverTheSettings)
{
    useNamedPorts ("Pelto digital", "Pelto digital");
    ASSERT_TRUE (manager->openPorts());

    // Once ports are open, openPorts returns true without reopening, even after new names or
    // switching auto scan on. The device's input stays open, inA stays closed, and no scan starts.
    useNamedPorts ("In A", "Out A");
    EXPECT_TRUE (manager->openPorts());
    manager->setAutoScan (true);
    EXPECT_TRUE (manager->openPorts());
    EXPECT_TRUE (devicePorts.input().isOpen());
    EXPECT_FALSE (inA.isOpen());
    EXPECT_TRUE (midi::midiDeviceScanIdle);
}

// The parameter selects the setup: true for auto scan, false for named ports.
class ManagerClosePorts : public ManagerTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P (ManagerClosePorts, ClosesBothPortsAndDropsTheTransportListeners)
{
    const bool autoScan = GetParam();

    if (autoScan)
        openPortsThroughAScan();
    else
        useNamedPorts ("Pelto digital", "Pelto digital");

    ASSERT_TRUE (manager->openPorts());
    ReceivedSysEx dropped;
    // Added to check that closePorts removes transport listeners.
    manager->getMidiDevice().AddListener (&dropped);

    manager->closePorts();
    EXPECT_FALSE (manager->getMidiDevice().IsMidiInOpen());
    EXPECT_FALSE (manager->getMidiDevice().IsMidiOutOpen());
    EXPECT_FALSE (devicePorts.input().isOpen());
    EXPECT_FALSE (devicePorts.output().isOpen());

    // A second close on ports already closed must be harmless.
    manager->closePorts();

    ASSERT_TRUE (manager->openPorts());
    expectTheDeviceAnswers();
    // After reopening, the device's answer reaches the new listener but not this one, so
    // closePorts removed it.
    EXPECT_TRUE (dropped.received().empty());
}

INSTANTIATE_TEST_SUITE_P (PortModes, ManagerClosePorts, ::testing::Values (true, false),
                          [] (const auto& info) { return info.param ? "AutoScan" : "NamedPorts"; });

TEST_F (ManagerTest, DestructionClosesOpenPorts)
{
    useNamedPorts ("Pelto digital", "Pelto digital");
    ASSERT_TRUE (manager->openPorts());
    // Removed here because the manager is destroyed on the next line.
    manager->removeListener (&listener);
    // Destroying the manager must close both ports without an explicit closePorts.
    manager.reset();

    EXPECT_FALSE (devicePorts.input().isOpen());
    EXPECT_FALSE (devicePorts.output().isOpen());
    // The fixture destructor dereferences manager, so a fresh one has to be in place before the
    // test ends.
    manager = std::make_unique<midi::MidiDeviceManager> (clock.replyWait());
}
}
