/*
 * Tests the multimedia MIDI driver layer against virtual ports made in-process. Virtual ports join
 * the device lists after the system ports, and their ids match the MidiInput and MidiOutput
 * scanners. Input tests open the driver with CALLBACK_THREAD, so completed buffers and short
 * messages arrive as thread messages on a DriverClient. The client collects them and waitFor hands
 * them over. Output tests check prepare rules and what reaches a port's handler, and the last
 * group drives the JUCE-shaped MidiInput and MidiOutput wrappers.
 */
#include "platform/MidiInput.h"
#include "platform/MidiOutput.h"
#include "platform/MultimediaMidi.h"
#include "platform/NativeThread.h"
#include "platform/ThreadMessageQueue.h"
#include "platform/VirtualMidiInputPort.h"
#include "platform/VirtualMidiOutputPort.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

namespace
{
using namespace platform;
using testing::ElementsAre;
using Bytes = std::vector<std::uint8_t>;

// A thread that takes what the driver posts to it.
class DriverClient
{
public:
    DriverClient()
        : thread ([this]
        {
            // The thread touches its own queue before publishing its id, and only then signals
            // ready.
            MSG message;
            PeekMessageW (&message, PM_NOREMOVE);
            id = GetCurrentThreadId();
            ready.signal();

            // Ends on the private quit message the destructor posts, or when GetMessageW reports
            // false.
            while (GetMessageW (&message) && message.message != quitMessage)
            {
                std::lock_guard<std::mutex> guard (lock);
                messages.push_back (message);
                arrived.notify_all();
            }
        })
    {
        thread.start (ThreadPriority::normal);
        // Waits without limit, so id is set by the time the constructor returns and can be passed
        // to the open calls.
        ready.wait (-1);
    }

    ~DriverClient()
    {
        // Posting the quit message ends the loop, so join returns.
        PostThreadMessageW (id, quitMessage, 0, 0);
        thread.join();
    }

    // Waits up to 20 seconds for at least count messages; a timeout fails the test but still
    // returns what came. Every message held is taken, possibly more than count, and the list is
    // left empty for the next call.
    std::vector<MSG> waitFor (size_t count)
    {
        std::unique_lock<std::mutex> guard (lock);
        EXPECT_TRUE (arrived.wait_for (guard, std::chrono::seconds (20), [&] { return messages.size() >= count; }));
        return std::exchange (messages, {});
    }

    ThreadId id = 0;

private:
    static constexpr unsigned int quitMessage = 0x7FFF;
    juce::WaitableEvent ready;
    std::mutex lock;
    std::condition_variable arrived;
    std::vector<MSG> messages;
    // Declared last, so the thread starts only after every member its loop uses exists, and it is
    // destroyed first.
    NativeThread thread;
};

// Scans driver ids in order and returns the first whose product name equals name in full, or -1
// when none does.
int findInput (const juce::String& name)
{
    for (unsigned int id = 0; id < midiInGetNumDevs(); ++id)
    {
        MIDIINCAPSW caps;

        if (midiInGetDevCapsW (id, &caps, sizeof (caps)) == MMSYSERR_NOERROR && name == caps.szPname)
            return (int) id;
    }

    return -1;
}

int findOutput (const juce::String& name)
{
    for (unsigned int id = 0; id < midiOutGetNumDevs(); ++id)
    {
        MIDIOUTCAPSW caps;

        if (midiOutGetDevCapsW (id, &caps, sizeof (caps)) == MMSYSERR_NOERROR && name == caps.szPname)
            return (int) id;
    }

    return -1;
}

Bytes recorded (const MSG& message)
{
    // For a long-data message, lParam points at the MIDIHDR the driver filled; only its first
    // dwBytesRecorded bytes are returned.
    const auto& header = *reinterpret_cast<const MIDIHDR*> (message.lParam);
    return { header.lpData, header.lpData + header.dwBytesRecorded };
}

//==============================================================================
TEST (MidiPortDirectory, ListsVirtualPortsAfterTheSystemPortsInTheOrderMade)
{
    const auto systemInputs = midiInGetNumDevs();
    const auto systemOutputs = midiOutGetNumDevs();
    auto first = std::make_unique<VirtualMidiInputPort> ("First In", 0x37, 5);
    VirtualMidiInputPort second ("Second In");
    VirtualMidiOutputPort output ("Only Out", 0x37, 6);

    // Two inputs and one output added, so the counts rise by exactly that.
    ASSERT_EQ (midiInGetNumDevs(), systemInputs + 2);
    ASSERT_EQ (midiOutGetNumDevs(), systemOutputs + 1);
    EXPECT_EQ (findInput ("First In"), (int) systemInputs);
    EXPECT_EQ (findInput ("Second In"), (int) systemInputs + 1);
    EXPECT_EQ (findOutput ("Only Out"), (int) systemOutputs);

    MIDIINCAPSW caps;
    // The first virtual input sits at id systemInputs and reports the maker and product ids given
    // to its constructor.
    ASSERT_EQ (midiInGetDevCapsW (systemInputs, &caps, sizeof (caps)), MMSYSERR_NOERROR);
    EXPECT_EQ (caps.wMid, 0x37);
    EXPECT_EQ (caps.wPid, 5);
    // Ids run only up to systemInputs + 1, so the next one is refused.
    EXPECT_EQ (midiInGetDevCapsW (systemInputs + 2, &caps, sizeof (caps)), MMSYSERR_BADDEVICEID);

    first.reset();
    // Removing the first port shifts the later one down to the freed id.
    EXPECT_EQ (findInput ("Second In"), (int) systemInputs);

    // The scanner's lists and the driver's ids are one and the same.
    EXPECT_EQ (MidiInput::getDevices().indexOf ("Second In"), findInput ("Second In"));
    EXPECT_EQ (MidiOutput::getDevices().indexOf ("Only Out"), findOutput ("Only Out"));
}

TEST (MidiPortDirectory, LongNamesAreKeptWhole)
{
    // "Port " repeated 20 times is 100 characters. findOutput matches the whole caps name, so a
    // match shows nothing was cut.
    const juce::String name = juce::String::repeatedString ("Port ", 20);
    VirtualMidiOutputPort output (name);

    EXPECT_EQ (findOutput (name), MidiOutput::getDevices().indexOf (name));
    EXPECT_GE (findOutput (name), 0);
}

//==============================================================================
class MidiInDriverTest : public ::testing::Test
{
protected:
    // port and client are declared before handle, so the port named here already exists and
    // client.id is valid.
    void SetUp() override
    {
        ASSERT_EQ (midiInOpen (&handle, (unsigned int) findInput ("Driver In"), client.id, 0, CALLBACK_THREAD), MMSYSERR_NOERROR);
    }

    void TearDown() override
    {
        // Reset hands back every buffer still queued; waiting for them before closing matters
        // because close refuses while buffers are queued.
        midiInReset (handle);
        client.waitFor (queued);
        EXPECT_EQ (midiInClose (handle), MMSYSERR_NOERROR);
    }

    void queueBuffers (int count, std::uint32_t length)
    {
        for (int i = 0; i < count; ++i)
        {
            // Headers are numbered by the running queued count while data rows are numbered by i.
            // Rows are 16 bytes, so length must not exceed 16 and count must stay within the 8
            // headers.
            auto& header = headers[(size_t) queued++];
            header.lpData = data[(size_t) i];
            header.dwBufferLength = length;
            ASSERT_EQ (midiInPrepareHeader (handle, &header, sizeof (MIDIHDR)), MMSYSERR_NOERROR);
            ASSERT_EQ (midiInAddBuffer (handle, &header, sizeof (MIDIHDR)), MMSYSERR_NOERROR);
        }
    }

    // The buffers still queued after the test's own have come back.
    size_t queued = 0;

    VirtualMidiInputPort port { "Driver In" };
    DriverClient client;
    HMIDIIN handle = nullptr;
    MIDIHDR headers[8] {};
    char data[8][16] {};
};

TEST_F (MidiInDriverTest, FillsBuffersUpToTheirLength)
{
    queueBuffers (4, 4);
    ASSERT_EQ (midiInStart (handle), MMSYSERR_NOERROR);

    // Ten bytes into 4-byte buffers fill 4 + 4 + 2 and use three buffers. The fourth stays queued
    // until TearDown.
    ASSERT_TRUE (port.send ({ 0xF0, 1, 2, 3, 4, 5, 6, 7, 8, 0xF7 }));
    const auto messages = client.waitFor (3);
    queued -= 3;

    ASSERT_EQ (messages.size(), 3u);
    EXPECT_EQ (recorded (messages[0]), (Bytes { 0xF0, 1, 2, 3 }));
    EXPECT_EQ (recorded (messages[1]), (Bytes { 4, 5, 6, 7 }));
    EXPECT_EQ (recorded (messages[2]), (Bytes { 8, 0xF7 }));

    for (const auto& message : messages)
    {
        EXPECT_EQ (message.message, MM_MIM_LONGDATA);
        EXPECT_EQ (message.wParam, reinterpret_cast<UINT_PTR> (handle));
        const auto flags = reinterpret_cast<const MIDIHDR*> (message.lParam)->dwFlags;
        // Returned buffers are done and still prepared, but no longer in the queue.
        EXPECT_EQ (flags & (MHDR_DONE | MHDR_INQUEUE | MHDR_PREPARED), MHDR_DONE | MHDR_PREPARED);
    }
}

TEST_F (MidiInDriverTest, SplitsAsTheTestAsks)
{
    queueBuffers (4, 16);
    ASSERT_EQ (midiInStart (handle), MMSYSERR_NOERROR);

    // All six bytes would fit one 16-byte buffer, yet the pieces arrive as 1, 2 and the remaining
    // 3 bytes, each in its own buffer.
    ASSERT_TRUE (port.sendSysEx ({ 0xF0, 1, 2, 3, 4, 0xF7 }, { 1, 2 }));
    const auto messages = client.waitFor (3);
    queued -= 3;

    ASSERT_EQ (messages.size(), 3u);
    EXPECT_EQ (recorded (messages[0]), (Bytes { 0xF0 }));
    EXPECT_EQ (recorded (messages[1]), (Bytes { 1, 2 }));
    EXPECT_EQ (recorded (messages[2]), (Bytes { 3, 4, 0xF7 }));
}

TEST_F (MidiInDriverTest, DropsWholeWhatTheFreeBuffersCannotHold)
{
    queueBuffers (1, 4);
    ASSERT_EQ (midiInStart (handle), MMSYSERR_NOERROR);

    // Six bytes cannot fit the single 4-byte buffer, so send fails and the buffer stays queued
    // untouched rather than partly filled.
    EXPECT_FALSE (port.send ({ 0xF0, 1, 2, 3, 4, 0xF7 }));
    EXPECT_EQ (port.getQueuedBufferCount(), 1);

    EXPECT_TRUE (port.send ({ 0xF0, 1, 2, 0xF7 }));
    const auto messages = client.waitFor (1);
    // The only buffer came back, so TearDown has nothing left to wait for.
    queued = 0;
    ASSERT_EQ (messages.size(), 1u);
    EXPECT_EQ (recorded (messages[0]), (Bytes { 0xF0, 1, 2, 0xF7 }));
}

TEST_F (MidiInDriverTest, DeliversNothingBeforeStart)
{
    queueBuffers (1, 4);

    // Before midiInStart, neither long nor short messages are delivered, and the queued buffer is
    // left for TearDown's reset.
    EXPECT_FALSE (port.send ({ 0xF0, 1, 0xF7 }));
    EXPECT_FALSE (port.send ({ 0x90, 0x3C, 0x40 }));
    EXPECT_EQ (port.getQueuedBufferCount(), 1);
}

TEST_F (MidiInDriverTest, PostsShortMessagesPacked)
{
    ASSERT_EQ (midiInStart (handle), MMSYSERR_NOERROR);
    ASSERT_TRUE (port.send ({ 0x90, 0x3C, 0x40 }));

    const auto messages = client.waitFor (1);
    ASSERT_EQ (messages.size(), 1u);
    EXPECT_EQ (messages[0].message, MM_MIM_DATA);
    // Short messages pack status into the low byte, then the two data bytes: 0x90, 0x3C, 0x40
    // becomes 0x403C90.
    EXPECT_EQ (messages[0].lParam, 0x403C90);
}

TEST_F (MidiInDriverTest, CloseWaitsForTheQueuedBuffers)
{
    queueBuffers (2, 4);

    // While buffers are queued, both close and unprepare are refused.
    EXPECT_EQ (midiInClose (handle), MIDIERR_STILLPLAYING);
    EXPECT_EQ (midiInUnprepareHeader (handle, &headers[0], sizeof (MIDIHDR)), MIDIERR_STILLPLAYING);
    EXPECT_EQ (midiInReset (handle), MMSYSERR_NOERROR);

    // Reset returns both buffers, each with nothing recorded.
    for (const auto& message : client.waitFor (2))
        EXPECT_EQ (reinterpret_cast<const MIDIHDR*> (message.lParam)->dwBytesRecorded, 0u);

    queued = 0;
    EXPECT_EQ (midiInUnprepareHeader (handle, &headers[0], sizeof (MIDIHDR)), MMSYSERR_NOERROR);
    // Once unprepared, a header can no longer be queued.
    EXPECT_EQ (midiInAddBuffer (handle, &headers[0], sizeof (MIDIHDR)), MIDIERR_UNPREPARED);
}

TEST (MidiInDriver, RefusesWhatItCannotOpenAndNeverReusesAHandle)
{
    VirtualMidiInputPort port ("Handle In");
    DriverClient client;
    const auto id = (unsigned int) findInput ("Handle In");
    // refused starts non-null so the test can show that a failed open clears it.
    HMIDIIN first = nullptr, second = nullptr, refused = reinterpret_cast<HMIDIIN> (1);

    // Flags of 0 ask for no callback thread, which this driver refuses.
    EXPECT_EQ (midiInOpen (&refused, id, client.id, 0, 0), MMSYSERR_INVALFLAG);
    EXPECT_EQ (refused, nullptr);
    // midiInGetNumDevs() is one past the last valid id.
    EXPECT_EQ (midiInOpen (&refused, midiInGetNumDevs(), client.id, 0, CALLBACK_THREAD), MMSYSERR_BADDEVICEID);

    ASSERT_EQ (midiInOpen (&first, id, client.id, 0, CALLBACK_THREAD), MMSYSERR_NOERROR);
    ASSERT_EQ (midiInClose (first), MMSYSERR_NOERROR);
    EXPECT_EQ (midiInStart (first), MMSYSERR_INVALHANDLE);
    ASSERT_EQ (midiInOpen (&second, id, client.id, 0, CALLBACK_THREAD), MMSYSERR_NOERROR);
    // Reopening the same port yields a new handle, so the closed one stays invalid.
    EXPECT_NE (first, second);
    EXPECT_EQ (midiInClose (second), MMSYSERR_NOERROR);
}

//==============================================================================
TEST (MidiOutDriver, LongMessagesReturnAtOnceAndAreReportedDone)
{
    VirtualMidiOutputPort port ("Driver Out");
    std::mutex lock;
    std::vector<Bytes> sent;
    port.setMessageHandler ([&] (const Bytes& message) { std::lock_guard<std::mutex> guard (lock); sent.push_back (message); });
    DriverClient client;
    HMIDIOUT handle = nullptr;
    ASSERT_EQ (midiOutOpen (&handle, (unsigned int) findOutput ("Driver Out"), client.id, 0, CALLBACK_THREAD), MMSYSERR_NOERROR);

    char bytes[] = { (char) 0xF0, 0x01, 0x02, (char) 0xF7 };
    MIDIHDR header;
    header.lpData = bytes;
    header.dwBufferLength = sizeof (bytes);

    // A long message must be prepared first.
    EXPECT_EQ (midiOutLongMsg (handle, &header, sizeof (MIDIHDR)), MIDIERR_UNPREPARED);
    ASSERT_EQ (midiOutPrepareHeader (handle, &header, sizeof (MIDIHDR)), MMSYSERR_NOERROR);
    ASSERT_EQ (midiOutLongMsg (handle, &header, sizeof (MIDIHDR)), MMSYSERR_NOERROR);
    // 0x05C0 packs status 0xC0 and one data byte. That status carries a single data byte, so two
    // bytes go out.
    ASSERT_EQ (midiOutShortMsg (handle, 0x05C0), MMSYSERR_NOERROR);

    // Only the long message is reported, with MM_MOM_DONE naming the header; the short message
    // posts nothing.
    const auto done = client.waitFor (1);
    ASSERT_EQ (done.size(), 1u);
    EXPECT_EQ (done[0].message, MM_MOM_DONE);
    EXPECT_EQ (done[0].wParam, reinterpret_cast<UINT_PTR> (handle));
    EXPECT_EQ (done[0].lParam, reinterpret_cast<std::intptr_t> (&header));
    EXPECT_EQ (midiOutUnprepareHeader (handle, &header, sizeof (MIDIHDR)), MMSYSERR_NOERROR);
    EXPECT_EQ (midiOutClose (handle), MMSYSERR_NOERROR);

    // The short message went out after the long one, cut to its length.
    std::lock_guard<std::mutex> guard (lock);
    EXPECT_THAT (sent, ElementsAre (Bytes { 0xF0, 0x01, 0x02, 0xF7 }, Bytes { 0xC0, 0x05 }));
}

//==============================================================================
class RecordingCallback : public MidiInputCallback
{
public:
    // Records the source and a copy of the raw bytes of each message delivered.
    void handleIncomingMidiMessage (MidiInput* source, const juce::MidiMessage& message) override
    {
        sources.push_back (source);
        messages.emplace_back (message.getRawData(), message.getRawData() + message.getRawDataSize());
    }

    std::vector<MidiInput*> sources;
    std::vector<Bytes> messages;
};

TEST (JuceShapedPorts, DeliverWholeMessagesBetweenStartAndStop)
{
    VirtualMidiInputPort port ("Shaped In");
    RecordingCallback callback;
    auto input = MidiInput::openDevice (MidiInput::getDevices().indexOf ("Shaped In"), &callback);
    ASSERT_NE (input, nullptr);
    EXPECT_EQ (input->getName(), "Shaped In");

    // The first message is sent before start and the last after stop, so neither is delivered. The
    // SysEx sent in pieces must arrive as one message.
    port.send ({ 0x90, 0x3C, 0x40 });
    input->start();
    port.sendSysEx ({ 0xF0, 0x42, 0xF7 }, { 1 });
    port.send ({ 0x80, 0x3C, 0x00 });
    input->stop();
    port.send ({ 0xF8 });

    EXPECT_THAT (callback.sources, ElementsAre (input.get(), input.get()));
    EXPECT_THAT (callback.messages, ElementsAre (Bytes { 0xF0, 0x42, 0xF7 }, Bytes { 0x80, 0x3C, 0x00 }));

    input.reset();
    // Destroying the MidiInput closes the driver's hold on the port.
    EXPECT_FALSE (port.isOpen());
}

TEST (JuceShapedPorts, SendMessagesWhole)
{
    VirtualMidiOutputPort port ("Shaped Out");
    std::vector<Bytes> sent;
    port.setMessageHandler ([&] (const Bytes& message) { sent.push_back (message); });
    auto output = MidiOutput::openDevice (MidiOutput::getDevices().indexOf ("Shaped Out"));
    ASSERT_NE (output, nullptr);

    const std::uint8_t search[] = { 0xF0, 0x42, 0x50, 0x00, 0x01, 0xF7 };
    output->sendMessageNow (juce::MidiMessage (search, sizeof (search)));
    // Each message reaches the port's handler whole, the note-on as 0x90, 60, 64.
    output->sendMessageNow (juce::MidiMessage::noteOn (1, 60, (std::uint8_t) 64));

    EXPECT_THAT (sent, ElementsAre (Bytes (search, search + sizeof (search)), Bytes { 0x90, 60, 64 }));
}

TEST (JuceShapedPorts, OpenNothingOutOfRangeOrRefused)
{
    VirtualMidiInputPort port ("Refusing In");
    port.refuseOpens (true);
    RecordingCallback callback;

    // Indexes below zero or equal to the list size, and a port that refuses opens, all give
    // nullptr.
    EXPECT_EQ (MidiInput::openDevice (-1, &callback), nullptr);
    EXPECT_EQ (MidiInput::openDevice (MidiInput::getDevices().size(), &callback), nullptr);
    EXPECT_EQ (MidiInput::openDevice (MidiInput::getDevices().indexOf ("Refusing In"), &callback), nullptr);
    EXPECT_EQ (MidiOutput::openDevice (MidiOutput::getDevices().size()), nullptr);
}
}
