/*
 * Checks that a job fails with the write-failure code and that code's texts when its output port
 * opened but its raw device was then unplugged. SetUp reopens the fixture's ports so the output
 * goes through a fake raw device, opens them while that device is still present, and then unplugs
 * it. The test runs a write job and a receive job through the fixture's runJob and compares the
 * result, lastStatus and lastDetail with the table's entries for that code.
 */
#include "midi/SimulatedDeviceJobFixture.h"
#include "midi/MidiCommunicationResult.h"
#include "midi/ReceiveUserDataProcess.h"
#include "midi/WriteUserDataProcess.h"
#include "platform/RawMidiOutput.h"
#include "support/FakeRawMidiDevice.h"

#include <gtest/gtest.h>

namespace pelto_test
{
namespace
{
using namespace zarnet_midi;

// The job's output port is a raw MIDI device that has gone away.
class FailedOutputJobTest : public SimulatedDeviceJobTest
{
protected:
    void SetUp() override
    {
        SimulatedDeviceJobTest::SetUp();
        // The ports are closed first, so the opener set next is the one used when openPorts opens
        // them again.
        manager->closePorts();
        ports.output().setConnectionOpener([this]() -> std::unique_ptr<platform::MidiOutputConnection> {
            auto stream = rawDevice.open();
            if (stream == nullptr)
                return nullptr;
            return std::make_unique<platform::RawMidiOutput>(std::move(stream));
        });
        // Opening must succeed while the device is still plugged in, so the failure under test
        // comes from writing and not from opening.
        ASSERT_TRUE(manager->openPorts());
        rawDevice.unplug();
    }

    // The same arguments as FailingOutputTest's device: 3125 is 31250 baud at ten bits a byte, and
    // the second value is used there as its 4096-byte buffer size.
    FakeRawMidiDevice rawDevice { { 3125.0, 4096 } };
    zarnet_data::UserData data;
};

TEST_F(FailedOutputJobTest, EachJobEndsAtOnceWithTheWriteFailureAndItsTexts)
{
    WriteUserDataProcess write(data, clock);
    ReceiveUserDataProcess receive(data, clock);

    // The casts give the initializer list a single element type, so one loop body checks both
    // jobs.
    for (midi::MidiCommunicationProcess* process : { static_cast<midi::MidiCommunicationProcess*>(&write),
                                                     static_cast<midi::MidiCommunicationProcess*>(&receive) })
    {
        SCOPED_TRACE(process->getTitle());

        EXPECT_EQ(runJob(*process), MidiCommunicationErrorReceiveWriteError);
        EXPECT_EQ(lastStatus, getMidiCommunicationMessage(MidiCommunicationErrorReceiveWriteError));
        EXPECT_EQ(lastDetail, getMidiCommunicationDetail(MidiCommunicationErrorReceiveWriteError));
    }
}
}
}
