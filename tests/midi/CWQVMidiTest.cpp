/*
 * Checks `CWQVMidi` against virtual MIDI ports. A fixture creates the instance with a trace hook
 * and a recording listener. Tests open the named ports, push bytes into the input either as whole
 * messages or as raw driver buffers, and compare the listener's text lines, the trace lines and
 * what reaches the output port. `settle()` sends a one-byte F6 after the bytes under test and
 * reads up to its line, so a test sees everything the earlier buffers produced. Parameterised
 * tables cover the SysEx parser, the message-length bound, refused opens and the maker's-driver
 * check; plain tests cover the static helpers and `CWQVMidiMessage` without ports.
 */
#include "TransportTestSupport.h"

#include "platform/SystemTime.h"
#include "platform/VirtualMidiInputPort.h"
#include "platform/VirtualMidiOutputPort.h"

#include <gmock/gmock.h>

using namespace transport_test;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::IsEmpty;

namespace
{
using Bytes = std::vector<unsigned char>;

// Collects what reaches a virtual output port.
class OutputRecorder
{
public:
    // The handler is registered here and may run on the port's delivery thread, hence the lock
    // around `messages`.
    explicit OutputRecorder (platform::VirtualMidiOutputPort& portToWatch)
        : port (portToWatch)
    {
        port.setMessageHandler ([this] (const Bytes& message)
        {
            {
                std::lock_guard<std::mutex> guard (lock);
                messages.push_back (message);
            }

            received.notify_all();
        });
    }

    // Waits for a delivery still running.
    ~OutputRecorder() { port.setMessageHandler (nullptr); }

    // Uses `EXPECT`, not `ASSERT`, so on timeout it still returns what did arrive and the caller's
    // comparison shows the difference.
    std::vector<Bytes> waitForMessages (size_t count)
    {
        std::unique_lock<std::mutex> guard (lock);
        EXPECT_TRUE (received.wait_for (guard, std::chrono::seconds (20), [&] { return messages.size() >= count; }));
        return messages;
    }

    std::vector<Bytes> getMessages()
    {
        std::lock_guard<std::mutex> guard (lock);
        return messages;
    }

private:
    platform::VirtualMidiOutputPort& port;
    std::mutex lock;
    std::condition_variable received;
    std::vector<Bytes> messages;
};

// The ports are declared before `midi`, so the instance is destroyed before the ports it may still
// hold open.
class TransportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The hook is set before `Create`, so no trace from creation onward is missed; traces may
        // come from other threads, hence the lock.
        midi.SetTraceHook ([this] (const juce::String& text)
        {
            std::lock_guard<std::mutex> guard (traceLock);
            traces.push_back (text.toStdString());
        });

        midi.Create ("MidiDevice");
        midi.AddListener (&listener);
    }

    void TearDown() override { midi.Destroy(); }

    // The `&&` leaves the output unopened when the input fails to open.
    bool openPorts() { return midi.MidiInOpenByName (inputName) && midi.MidiOutOpenByName (outputName); }

    // Every input buffer handed in before has been parsed once a short
    // message sent after them has arrived: the driver posts in order.
    std::vector<std::string> settle()
    {
        input.send ({ 0xF6 });
        // The lines returned stop before the F6's own line, as the expected lists, which never
        // hold `"S F6"`, show.
        return listener.takeUntil ("S F6");
    }

    std::vector<std::string> getTraces()
    {
        std::lock_guard<std::mutex> guard (traceLock);
        return traces;
    }

    const juce::String inputName { "Transport Test In" };
    const juce::String outputName { "Transport Test Out" };
    platform::VirtualMidiInputPort input { inputName };
    platform::VirtualMidiOutputPort output { outputName };
    RecordingListener listener;
    std::mutex traceLock;
    std::vector<std::string> traces;
    CWQVMidi midi;
};

//==============================================================================
struct ParserCase
{
    const char* name;
    std::vector<Bytes> buffers;
    std::vector<std::string> expected;
};

// Half-open range `[from, to)`.
Bytes slice (const Bytes& bytes, size_t from, size_t to)
{
    return { bytes.begin() + (long) from, bytes.begin() + (long) to };
}

// 2500 bytes split at 2048, one full buffer's worth, leaving 452 for a second buffer.
const Bytes longMessage = makeSysEx (2500);

// Each case lists buffers exactly as the driver returns them, and the lines expected. Real-time
// bytes inside a SysEx (F8) are delivered at once and left out of it. FE, a channel status or a
// second F0 drops the open SysEx, and data bytes outside a SysEx are dropped. In NoteAborts the
// note comes out whole, the data byte `05` is lost, and the lone F7 arrives as a short message. A
// short message cut at a buffer's end is not carried into the next buffer.
const ParserCase parserCases[] = {
    { "OneBuffer", { makeSysEx (48) }, { "D 48", "X[48] F0 .. F7" } },
    { "TwoBuffersOf2048And452", { slice (longMessage, 0, 2048), slice (longMessage, 2048, 2500) },
      { "D 2048", "D 452", "X[2500] F0 .. F7" } },
    { "TwoMessagesInOneBuffer", { { 0xF0, 0x01, 0xF7, 0xF0, 0x02, 0x03, 0xF7 } },
      { "D 3", "X F0 01 F7", "D 4", "X F0 02 03 F7" } },
    { "TimingClockInside", { { 0xF0, 0x01, 0xF8, 0x02, 0xF7 } }, { "S F8", "D 5", "X F0 01 02 F7" } },
    { "TimingClockOpeningTheSecondBuffer", { { 0xF0, 0x01 }, { 0xF8, 0x02, 0xF7 } },
      { "D 2", "S F8", "D 3", "X F0 01 02 F7" } },
    { "ActiveSensingAborts", { { 0xF0, 0x01, 0xFE, 0x02, 0x03, 0xF0, 0x04, 0xF7 } }, { "S FE", "D 3", "X F0 04 F7" } },
    { "NoteAborts", { { 0xF0, 0x01, 0x90, 0x3C, 0x40, 0x05, 0xF7 } }, { "S 90 3C 40", "S F7" } },
    { "AbortedInTheSecondBuffer", { { 0xF0, 0x01 }, { 0x02, 0xFE, 0xF0, 0x03, 0xF7 } },
      { "D 2", "S FE", "D 3", "X F0 03 F7" } },
    { "SecondStartAborts", { { 0xF0, 0x42, 0x30, 0xF0, 0x7E, 0xF7 } }, { "D 3", "X F0 7E F7" } },
    { "SecondStartOpeningTheNextBufferAborts", { { 0xF0, 0x42, 0x30 }, { 0xF0, 0x7E, 0xF7 } },
      { "D 3", "D 3", "X F0 7E F7" } },
    { "StrayDataBytes", { { 0x01, 0x02, 0xF0, 0x03, 0xF7, 0x04 } }, { "D 3", "X F0 03 F7" } },
    { "TruncatedShortMessage", { { 0xF0, 0x01, 0xF7, 0x90, 0x3C }, { 0xF0, 0x02, 0xF7 } },
      { "D 3", "X F0 01 F7", "D 3", "X F0 02 F7" } },
    { "ShortMessagesBetween", { { 0xC0, 0x05, 0xF0, 0x06, 0xF7, 0xB0, 0x07, 0x08 } },
      { "S C0 05", "D 3", "X F0 06 F7", "S B0 07 08" } },
    { "EmptyReturnedBuffer", { {} }, {} },
};

class ParserTest : public TransportTest,
                   public ::testing::WithParamInterface<ParserCase>
{
};

TEST_P (ParserTest, DeliversWhatTheBuffersHold)
{
    ASSERT_TRUE (openPorts());
    int emptyBuffers = 0;

    for (const auto& buffer : GetParam().buffers)
    {
        ASSERT_TRUE (input.sendBuffer (buffer));
        // Counted so the requeue check can allow for buffers that held nothing.
        emptyBuffers += buffer.empty() ? 1 : 0;
    }

    EXPECT_THAT (settle(), ElementsAreArray (GetParam().expected));

    // Every buffer that held bytes is queued again; an empty one is not.
    EXPECT_EQ (input.getQueuedBufferCount(), CWQVMidi::inputBufferCount - emptyBuffers);
}

INSTANTIATE_TEST_SUITE_P (Transport, ParserTest, ::testing::ValuesIn (parserCases),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST_F (TransportTest, ShortMessagesFromTheDriverAreCutToTheirLength)
{
    ASSERT_TRUE (openPorts());
    // Each message is cut to the length its status implies: `90` gives 3 bytes, `C0` gives 2, `F8`
    // gives 1.
    input.send ({ 0x90, 0x3C, 0x40 });
    input.send ({ 0xC0, 0x05 });
    input.send ({ 0xF8 });

    EXPECT_THAT (settle(), ElementsAre ("S 90 3C 40", "S C0 05", "S F8"));
}

TEST_F (TransportTest, SysExLongerThanTheBuffersIsAssembledWhole)
{
    ASSERT_TRUE (openPorts());
    const auto message = makeSysEx (100000, 5);

    ASSERT_TRUE (input.send (message));

    const auto lines = settle();
    ASSERT_FALSE (lines.empty());
    EXPECT_EQ (lines.back(), "X[100000] F0 .. F7");
    // 48 × 2048 = 98304 bytes come in full buffers, and the remaining 1696 come in one more. Every
    // buffer must be back in the queue afterwards.
    EXPECT_EQ (std::count (lines.begin(), lines.end(), "D 2048"), 48);
    EXPECT_EQ (input.getQueuedBufferCount(), CWQVMidi::inputBufferCount);
}

//==============================================================================
// What one message may hold is bounded; a message that passes the bound is
// dropped, and the next 0xF0 starts afresh.
struct BoundCase
{
    const char* name;
    Bytes stream;
    std::vector<std::string> delivered;
};

Bytes concatenate (std::initializer_list<Bytes> parts)
{
    Bytes all;

    for (const auto& part : parts)
        all.insert (all.end(), part.begin(), part.end());

    return all;
}

// A small SysEx after the oversized one; its delivery shows the parser started afresh at its F0.
const Bytes nextMessage { 0xF0, 0x7E, 0xF7 };
// `makeSysEx(n)` yields n bytes in all (`"X[48]"` for 48), so this message is exactly at the
// bound, F0 and F7 included.
const auto atTheBound = makeSysEx (CWQVMidi::maxIncomingSysExLength);
// Twice the bound of data bytes and more, up to the end of a buffer.
const Bytes neverEnding = concatenate ({ { 0xF0 }, Bytes (2 * CWQVMidi::maxIncomingSysExLength + 2047, 0x11) });

// `OneByteOver` is dropped entirely. The two never-ending cases differ in whether the next F0
// opens a buffer or sits one byte into it.
const BoundCase boundCases[] = {
    { "AtTheBound", concatenate ({ atTheBound, nextMessage }),
      { "X[" + std::to_string (CWQVMidi::maxIncomingSysExLength) + "] F0 .. F7", "X F0 7E F7" } },
    { "OneByteOver", concatenate ({ makeSysEx (CWQVMidi::maxIncomingSysExLength + 1), nextMessage }), { "X F0 7E F7" } },
    { "NeverEndingThenStartedInTheNextBuffer", concatenate ({ neverEnding, nextMessage }), { "X F0 7E F7" } },
    { "NeverEndingThenStartedInsideABuffer", concatenate ({ neverEnding, { 0x11 }, nextMessage }), { "X F0 7E F7" } },
};

class BoundTest : public TransportTest,
                  public ::testing::WithParamInterface<BoundCase>
{
};

TEST_P (BoundTest, DeliversOnlyMessagesWithinTheBound)
{
    ASSERT_TRUE (openPorts());
    const auto& stream = GetParam().stream;

    // Buffer by buffer, as a driver returns them while the receive thread
    // queues them again.
    for (size_t offset = 0; offset < stream.size();)
    {
        // Pieces of 2048 bytes, the size a full buffer reports.
        const auto end = std::min (stream.size(), offset + 2048);

        // `sendBuffer` fails while no input buffer is queued. It is retried every millisecond, up
        // to 20000 times, until the receive thread hands one back.
        for (int tries = 0; ! input.sendBuffer (slice (stream, offset, end)); ++tries)
        {
            ASSERT_LT (tries, 20000) << "no input buffer came back";
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        }

        offset = end;
    }

    std::vector<std::string> delivered;
    size_t gathered = 0;

    // `X` lines are the delivered messages; `D` lines give byte counts, which are summed.
    for (const auto& line : settle())
    {
        if (line[0] == 'X')
            delivered.push_back (line);
        else if (line[0] == 'D')
            gathered += std::stoul (line.substr (2));
    }

    EXPECT_THAT (delivered, ElementsAreArray (GetParam().delivered));

    // Each piece gathered into a message is reported as it arrives: no more
    // than the bound (to the end of its buffer) is gathered before the drop.
    EXPECT_LE (gathered, CWQVMidi::maxIncomingSysExLength + 2048 + nextMessage.size());
}

INSTANTIATE_TEST_SUITE_P (Transport, BoundTest, ::testing::ValuesIn (boundCases),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST_F (TransportTest, ListenersAreCalledInOrderAndAsOftenAsAdded)
{
    RecordingListener second;
    midi.AddListener (&second);
    // Added twice, `second` is called twice for each event, after the fixture's listener.
    midi.AddListener (&second);
    ASSERT_TRUE (openPorts());

    input.send ({ 0xF0, 0x01, 0xF7 });
    settle();
    // Removes a single registration: the later message still reaches `second` once.
    midi.RemoveListener (&second);
    input.send ({ 0xF0, 0x02, 0xF7 });
    settle();
    // Clears the rest before `second` goes out of scope, since `midi` lives on until `TearDown`.
    midi.RemoveAllListeners();

    EXPECT_THAT (second.getLines(), ElementsAre ("D 3", "X F0 01 F7", "D 3", "X F0 01 F7", "S F6", "S F6",
                                                 "D 3", "X F0 02 F7", "S F6"));
}

//==============================================================================
TEST_F (TransportTest, OpensAndClosesByName)
{
    ASSERT_TRUE (openPorts());
    EXPECT_TRUE (midi.IsMidiInOpen());
    EXPECT_TRUE (midi.IsMidiOutOpen());
    EXPECT_TRUE (input.isOpen());
    EXPECT_TRUE (output.isOpen());

    midi.MidiInClose();
    midi.MidiOutClose();

    EXPECT_FALSE (midi.IsMidiInOpen());
    EXPECT_FALSE (midi.IsMidiOutOpen());
    EXPECT_FALSE (input.isOpen());
    EXPECT_FALSE (output.isOpen());
    // A normal open and close traces nothing.
    EXPECT_THAT (getTraces(), IsEmpty());
}

TEST_F (TransportTest, OpensByDeviceId)
{
    ASSERT_TRUE (midi.MidiInOpen (findMidiInId (inputName)));
    ASSERT_TRUE (midi.MidiOutOpen (findMidiOutId (outputName)));
    EXPECT_TRUE (input.isOpen());
    EXPECT_TRUE (output.isOpen());
}

TEST_F (TransportTest, NamesMatchExactly)
{
    // Case and a trailing space both make the name differ, so neither port opens.
    EXPECT_FALSE (midi.MidiInOpenByName ("transport test in"));
    EXPECT_FALSE (midi.MidiOutOpenByName ("Transport Test Out "));
    EXPECT_FALSE (input.isOpen());
    EXPECT_FALSE (output.isOpen());
}

struct RejectedOpen
{
    const char* name;
    std::function<int (int count)> deviceId;
};

class RejectedOpenTest : public TransportTest,
                         public ::testing::WithParamInterface<RejectedOpen>
{
};

TEST_P (RejectedOpenTest, LeavesThePortsClosed)
{
    // Valid ids are 0 to count − 1. With 3 devices, ids −1 and 3 are refused, with a "Not found"
    // trace.
    EXPECT_FALSE (midi.MidiInOpen (GetParam().deviceId ((int) platform::midiInGetNumDevs())));
    EXPECT_FALSE (midi.MidiOutOpen (GetParam().deviceId ((int) platform::midiOutGetNumDevs())));
    EXPECT_FALSE (midi.IsMidiInOpen());
    EXPECT_FALSE (midi.IsMidiOutOpen());
    EXPECT_THAT (getTraces(), ElementsAre ("CWQVMidi::MidiInOpen() - Not found MIDI IN device.",
                                           "CWQVMidi::MidiOutOpen() - Not found MIDI OUT device."));
}

INSTANTIATE_TEST_SUITE_P (Transport, RejectedOpenTest,
                          ::testing::Values (RejectedOpen { "Negative", [] (int) { return -1; } },
                                             RejectedOpen { "EqualToTheCount", [] (int count) { return count; } }),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST_F (TransportTest, SecondOpenFailsAndKeepsTheFirst)
{
    ASSERT_TRUE (openPorts());

    // The second open fails, and the first stays usable, as the message that still arrives shows.
    EXPECT_FALSE (midi.MidiInOpen (findMidiInId (inputName)));
    EXPECT_FALSE (midi.MidiOutOpen (findMidiOutId (outputName)));
    EXPECT_THAT (getTraces(), ElementsAre ("CWQVMidi::MidiInOpen() - MIDI IN already opened.",
                                           "CWQVMidi::MidiOutOpen() - MIDI OUT already opened."));

    input.send ({ 0xF0, 0x01, 0xF7 });
    EXPECT_THAT (settle(), ElementsAre ("D 3", "X F0 01 F7"));
}

TEST_F (TransportTest, PortsTheDriverRefusesStayClosed)
{
    // The virtual driver fails every open, and `CWQVMidi` must stay closed and trace it.
    input.refuseOpens (true);
    output.refuseOpens (true);

    EXPECT_FALSE (midi.MidiInOpenByName (inputName));
    EXPECT_FALSE (midi.MidiOutOpenByName (outputName));
    EXPECT_FALSE (midi.IsMidiInOpen());
    EXPECT_FALSE (midi.IsMidiOutOpen());
    EXPECT_THAT (getTraces(), ElementsAre ("CWQVMidi::MidiInOpen() - Faild to midiInOpen()",
                                           "CWQVMidi::MidiOutOpen() - Faild to midiOutOpen()"));
}

TEST_F (TransportTest, CloseRetriesWhileTheDriverIsStillPlaying)
{
    ASSERT_TRUE (openPorts());
    std::vector<std::uint32_t> pauses;
    // Records each requested sleep instead of sleeping.
    const platform::ScopedSleepHandler sleeps ([&pauses] (std::uint32_t ms) { pauses.push_back (ms); });
    input.refuseCloses (3);

    midi.MidiInClose();

    // Three refused closes give three 10 ms pauses; the fourth attempt succeeds.
    EXPECT_THAT (pauses, ElementsAre (10u, 10u, 10u));
    EXPECT_FALSE (midi.IsMidiInOpen());
    EXPECT_FALSE (input.isOpen());
}

TEST_F (TransportTest, ReopenedInputIgnoresWhatTheOldOneLeftBehind)
{
    ASSERT_TRUE (openPorts());

    // The second buffer is still waiting in the receive thread's queue,
    // or already parsed, when the input closes; the message it started
    // must not run on into the next open.
    input.sendBuffer ({ 0xF0, 0x01 });
    input.sendBuffer ({ 0x02 });
    midi.MidiInClose();
    ASSERT_TRUE (midi.MidiInOpenByName (inputName));

    // After the reopen no SysEx is open, so `03` is dropped as a stray byte and the F7 comes out
    // alone.
    input.sendBuffer ({ 0x03, 0xF7 });
    input.send ({ 0xF0, 0x04, 0xF7 });

    const auto lines = settle();
    ASSERT_GE (lines.size(), 3u);
    EXPECT_THAT (std::vector<std::string> (lines.end() - 3, lines.end()), ElementsAre ("S F7", "D 3", "X F0 04 F7"));
    // `F0 01 02` never completes, so the only whole SysEx is `F0 04 F7`.
    EXPECT_EQ (std::count_if (lines.begin(), lines.end(), [] (const auto& line) { return line[0] == 'X'; }), 1);
}

TEST_F (TransportTest, DestroyClosesOpenPorts)
{
    ASSERT_TRUE (openPorts());

    midi.Destroy();

    EXPECT_FALSE (midi.IsMidiInOpen());
    EXPECT_FALSE (midi.IsMidiOutOpen());
    EXPECT_FALSE (input.isOpen());
    EXPECT_FALSE (output.isOpen());
}

// Without `Create` there is no receive thread, and both opens are refused with their traces.
TEST (TransportWithoutThread, OpensNothing)
{
    platform::VirtualMidiInputPort input ("Threadless In");
    platform::VirtualMidiOutputPort output ("Threadless Out");
    std::vector<std::string> traces;
    CWQVMidi midi;
    midi.SetTraceHook ([&traces] (const juce::String& text) { traces.push_back (text.toStdString()); });

    EXPECT_FALSE (midi.MidiInOpenByName ("Threadless In"));
    EXPECT_FALSE (midi.MidiOutOpenByName ("Threadless Out"));
    EXPECT_FALSE (input.isOpen());
    EXPECT_FALSE (output.isOpen());
    EXPECT_THAT (traces, ElementsAre ("CWQVMidi::MidiInOpen() - Receive thread not running.",
                                      "CWQVMidi::MidiOutOpen() - Receive thread not running."));
}

//==============================================================================
TEST_F (TransportTest, SendsNothingWithoutAnOutput)
{
    OutputRecorder recorder (output);
    ASSERT_TRUE (midi.MidiInOpenByName (inputName));
    const Bytes sysEx = makeSysEx (10);

    // With only the input open, all four send paths return false and trace nothing, even for the
    // default message.
    EXPECT_FALSE (midi.Send (CWQVMidiMessage (sysEx.data(), (unsigned int) sysEx.size())));
    EXPECT_FALSE (midi.Send (CWQVMidiMessage()));
    EXPECT_FALSE (midi.Out ((int) sysEx.size(), sysEx.data()));
    EXPECT_FALSE (midi.OutShort (0x90, 0x3C, 0x40));
    EXPECT_THAT (recorder.getMessages(), IsEmpty());
    EXPECT_THAT (getTraces(), IsEmpty());
}

TEST_F (TransportTest, SendsSysExWholeAndReportsItsCompletion)
{
    OutputRecorder recorder (output);
    ASSERT_TRUE (openPorts());
    const Bytes sysEx = makeSysEx (3000, 9);
    const Bytes note { 0x90, 0x3C, 0x40 };
    const Bytes programChange { 0xC0, 0x05 };

    EXPECT_TRUE (midi.Send (CWQVMidiMessage (sysEx.data(), (unsigned int) sysEx.size())));
    EXPECT_TRUE (midi.Send (CWQVMidiMessage (note.data(), (unsigned int) note.size())));
    EXPECT_TRUE (midi.Send (CWQVMidiMessage (programChange.data(), (unsigned int) programChange.size())));

    EXPECT_THAT (recorder.waitForMessages (3), ElementsAre (sysEx, note, programChange));
    // `"C 3000"` reports that the 3000-byte SysEx was sent. An empty result means no other line
    // came before it.
    EXPECT_THAT (listener.takeUntil ("C 3000"), IsEmpty());
}

TEST_F (TransportTest, EmptySysExIsRefused)
{
    ASSERT_TRUE (openPorts());
    const unsigned char none = 0xF0;

    // A zero length fails when the output header is prepared, with that trace.
    EXPECT_FALSE (midi.Out (0, &none));
    EXPECT_THAT (getTraces(), ElementsAre ("CWQVMidi::Out() - Faild to midiOutPrepare Header()"));
}

//==============================================================================
struct PortIdentity
{
    std::uint16_t manufacturerId;
    std::uint16_t productId;
    bool zolnInput;
    bool zolnOutput;
};

class DriverCheckTest : public ::testing::TestWithParam<PortIdentity>
{
};

// Only the exact id pairs in the table are recognised, and the input and output checks accept
// different product ids.
TEST_P (DriverCheckTest, RecognisesTheMakersDriverByItsIds)
{
    const auto& identity = GetParam();
    platform::VirtualMidiInputPort input ("Driver Check In", identity.manufacturerId, identity.productId);
    platform::VirtualMidiOutputPort output ("Driver Check Out", identity.manufacturerId, identity.productId);
    const int inputId = findMidiInId ("Driver Check In");
    const int outputId = findMidiOutId ("Driver Check Out");

    EXPECT_EQ (CWQVMidi::IsZolnUsbMidiIn (inputId), identity.zolnInput);
    EXPECT_EQ (CWQVMidi::IsZolnUsbMidiOut (outputId), identity.zolnOutput);
}

INSTANTIATE_TEST_SUITE_P (Transport, DriverCheckTest,
                          ::testing::Values (PortIdentity { 0x37, 5, true, false },
                                             PortIdentity { 0x37, 6, false, true },
                                             PortIdentity { 0x36, 5, false, false },
                                             PortIdentity { 0, 0, false, false }));

TEST (TransportDeviceNames, UnknownDevicesHaveNoNameAndNoMakersDriver)
{
    // The name helpers print their failures to stdout, which gtest captures here for comparison.
    testing::internal::CaptureStdout();
    const auto inputName = CWQVMidi::GetMidiInDeviceName ((int) platform::midiInGetNumDevs());
    const auto outputName = CWQVMidi::GetMidiOutDeviceName (-1);
    const auto printed = testing::internal::GetCapturedStdout();

    EXPECT_TRUE (inputName.isEmpty());
    EXPECT_TRUE (outputName.isEmpty());
    EXPECT_EQ (printed, "Faild to midiInGetDevCaps()\nFaild to midiOutGetDevCaps()\n");
    EXPECT_FALSE (CWQVMidi::IsZolnUsbMidiIn (-1));
    EXPECT_FALSE (CWQVMidi::IsZolnUsbMidiOut ((int) platform::midiOutGetNumDevs()));
}

TEST (TransportMessageLength, FollowsTheStatusByte)
{
    // Data bytes below `0x80` count as 3, as `0x80`–`0xBF` and `0xE0`–`0xEF` do; `0xC0`–`0xDF`
    // count as 2. Among system bytes, `F1` and `F3` give 2, `F0`, `F2`, `F4` and `F5` give 3, and
    // `F6` and above give 1.
    const std::pair<unsigned char, int> lengths[] = {
        { 0x00, 3 }, { 0x7F, 3 }, { 0x80, 3 }, { 0xBF, 3 }, { 0xC0, 2 }, { 0xDF, 2 }, { 0xE0, 3 },
        { 0xEF, 3 }, { 0xF0, 3 }, { 0xF1, 2 }, { 0xF2, 3 }, { 0xF3, 2 }, { 0xF4, 3 }, { 0xF5, 3 },
        { 0xF6, 1 }, { 0xF7, 1 }, { 0xF8, 1 }, { 0xFE, 1 }, { 0xFF, 1 },
    };

    for (const auto& [status, length] : lengths)
        EXPECT_EQ (CWQVMidi::GetMessageLength (status), length) << std::hex << (int) status;
}

struct MessageCase
{
    Bytes bytes;
    bool meta;
    bool sysEx;
    unsigned char status;
    unsigned char data1;
    unsigned char data2;
};

TEST (TransportMessage, AnswersItsQueries)
{
    // `FF` counts as meta only with at least three bytes. A meta message answers 0 for status and
    // data, while a two-byte `FF 2F` is read as plain status and data. An empty message answers 0
    // and false throughout.
    const MessageCase cases[] = {
        { { 0x90, 0x3C, 0x40 }, false, false, 0x90, 0x3C, 0x40 },
        { { 0xC0, 0x05 }, false, false, 0xC0, 0x05, 0 },
        { { 0xF0, 0x7E, 0xF7 }, false, true, 0xF0, 0x7E, 0xF7 },
        { { 0xFF, 0x2F, 0x00 }, true, false, 0, 0, 0 },
        { { 0xFF, 0x2F }, false, false, 0xFF, 0x2F, 0 },
        { {}, false, false, 0, 0, 0 },
    };

    for (const auto& c : cases)
    {
        const CWQVMidiMessage message (c.bytes.data(), (unsigned int) c.bytes.size());
        SCOPED_TRACE (toHex (c.bytes.data(), c.bytes.size()));
        EXPECT_EQ (message.IsMeta(), c.meta);
        EXPECT_EQ (message.IsSysEx(), c.sysEx);
        EXPECT_EQ (message.GetStatus(), c.status);
        EXPECT_EQ (message.GetData1(), c.data1);
        EXPECT_EQ (message.GetData2(), c.data2);
        // One past the last byte yields a null pointer, not a pointer past the end.
        EXPECT_EQ (message.GetData (message.GetLength()), nullptr);
    }

    // A default-constructed message holds the single byte F8.
    const CWQVMidiMessage clock;
    ASSERT_EQ (clock.GetLength(), 1u);
    EXPECT_EQ (*clock.GetData (0), 0xF8);
}
}
