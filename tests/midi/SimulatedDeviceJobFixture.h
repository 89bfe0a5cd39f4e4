#pragma once

#include "midi/MidiCommunicationProcess.h"
#include "midi/MidiCommunicationThread.h"
#include "midi/MidiDeviceManager.h"

#include "midi/ByteConversions.h"
#include "midi/DeviceFamilyOverride.h"
#include "midi/ReplyWaitClocks.h"
#include "resources/CWQVResource.h"
#include "support/DeviceUnitBinary.h"
#include "support/SimulatedDevice.h"
#include "support/SimulatedDevicePorts.h"
#include "support/SlotHeaders.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <algorithm>
#include <functional>
#include <thread>

namespace pelto_test
{
// The job's transport is the device manager's, opened by name on the ports
// of a simulated device. Jobs run on a communication thread while the test
// pumps the message loop; waits run on a clock that skips a silent device's
// time-out.
class SimulatedDeviceJobTest : public ::testing::Test,
                               private midi::MidiCommunicationProcessObserver,
                               private midi::MidiCommunicationThreadListener
{
protected:
    static constexpr const char* portName = "Pelto protocol test";

    void SetUp() override
    {
        // Jobs read the message table from their thread; it is loaded here.
        getLocalizedText("Common_Language");
        english = getLocalizedText("Common_Language") == "en";

        manager = midi::MidiDeviceManager::getInstance();
        manager->closePorts();
        manager->setAutoScan(false);
        manager->setInputPortName(portName);
        manager->setOutputPortName(portName);
        ASSERT_TRUE(manager->openPorts());
    }

    void TearDown() override
    {
        manager->closePorts();
        manager->setAutoScan(true);
    }

    // Runs the job to its end on a communication thread; call while it runs
    // is made on this thread once the device has logged whileRunningAfter
    // messages.
    int32_t runJob(midi::MidiCommunicationProcess& process, size_t whileRunningAfter = 0,
                   const std::function<void(midi::MidiCommunicationThread&)>& whileRunning = {})
    {
        finished = false;
        running = &process;
        process.addListener(this);

        midi::MidiCommunicationThread thread(process);
        thread.addListener(this);
        thread.startThread();

        if (whileRunning)
        {
            EXPECT_TRUE(waitUntilLogged(whileRunningAfter));
            whileRunning(thread);
        }

        const auto deadline = juce::Time::getMillisecondCounter() + 30000;
        while (! finished && juce::Time::getMillisecondCounter() < deadline)
            juce::MessageManager::getInstance()->runDispatchLoopUntil(5);

        EXPECT_TRUE(finished);
        thread.stopThread(-1);
        juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
        process.removeListener(this);
        lastStatus = process.getStatusMessage();
        lastDetail = process.getDetailMessage();
        return thread.getResult();
    }

    // Waits (at most ten seconds) until the device has logged count messages.
    bool waitUntilLogged(size_t count)
    {
        for (int i = 0; i < 2000; ++i)
        {
            if (device.received().size() >= count)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    // Messages the device received that start with the prefix.
    std::vector<Bytes> receivedStartingWith(const Bytes& prefix) const
    {
        std::vector<Bytes> matching;
        for (const auto& message : device.received())
            if (message.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), message.begin()))
                matching.push_back(message);
        return matching;
    }

    // A reply that the device did not send reaches the program's input.
    void injectReply(const Bytes& reply) { ports.input().send(reply); }

    SimulatedDevice device { 3 };
    SimulatedDevicePorts ports { device, portName, portName };
    FastForwardReplyWaitClock clock;
    midi::MidiDeviceManager* manager = nullptr;
    bool english = false;

    juce::String lastStatus, lastDetail;
    // What the observer saw at its last call.
    float observedProgress = -1.0f;
    juce::String observedStatus;

private:
    void communicationProcessChanged() override
    {
        observedProgress = running->getProgress();
        observedStatus = running->getStatusMessage();
    }

    void communicationThreadFinished() override { finished = true; }

    DeviceFamilyOverride family;
    bool finished = false;
    midi::MidiCommunicationProcess* running = nullptr;
};
}
