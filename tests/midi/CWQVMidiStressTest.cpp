/*
 * Drives one `CWQVMidi` from several threads at once. The main thread opens both virtual ports ten
 * times; each time it sends 200 numbered SysEx messages to the input and waits for them, then
 * floods the input and closes both ports while the flood runs. Meanwhile a churn thread keeps
 * adding and removing listeners, and a sender thread calls `Out` whether or not the output is
 * open. At the end no received message may be malformed or received twice, and every batch number
 * must have arrived. Flood messages may be lost, and on the output side the counts must satisfy
 * completed ≤ intact ≤ accepted.
 */
#include "TransportTestSupport.h"

#include "platform/VirtualMidiInputPort.h"
#include "platform/VirtualMidiOutputPort.h"

#include <atomic>
#include <set>
#include <thread>

using namespace transport_test;

namespace
{
using Bytes = std::vector<unsigned char>;

// Message n: F0 7D, n in three 7-bit bytes, a payload whose length and
// bytes follow from n, F7. Some span several input buffers.
Bytes makeNumberedSysEx (int number)
{
    // The payload length is 0..4999. For example, number 1 gives 7919 % 5000 = 2919 bytes and
    // number 0 gives none, so the whole message is the payload plus 6 bytes.
    const size_t payload = (size_t) (number * 7919) % 5000;
    // The number travels as three 7-bit groups, lowest first, so 200 becomes `48 01 00`. Numbers
    // up to 2^21 − 1 round-trip.
    Bytes bytes { 0xF0, 0x7D, (unsigned char) (number & 0x7F), (unsigned char) ((number >> 7) & 0x7F),
                  (unsigned char) ((number >> 14) & 0x7F) };

    for (size_t i = 0; i < payload; ++i)
        bytes.push_back ((unsigned char) ((number + (int) i) & 0x7F));

    bytes.push_back (0xF7);
    return bytes;
}

// The number of a well-formed numbered message, else -1.
int readNumberedSysEx (const unsigned char* bytes, unsigned int length)
{
    // Six bytes is the shortest message (payload 0), and it guarantees that `bytes[2..4]` exist.
    if (length < 6)
        return -1;

    const int number = bytes[2] | (bytes[3] << 7) | (bytes[4] << 14);
    // Rebuilds the message the number implies and compares length and every byte. Any cut, splice
    // or changed byte yields −1, which the test counts as broken.
    const auto expected = makeNumberedSysEx (number);
    return expected.size() == length && std::equal (expected.begin(), expected.end(), bytes) ? number : -1;
}

// Records the number of each received message in arrival order. The receive thread appends while
// the main thread waits and reads, so all access goes through `lock`.
class CollectingListener : public CWQVMidiListener
{
public:
    void ReceiveSysExMessage (CWQVMidi*, const CWQVMidiMessage& message) override
    {
        {
            std::lock_guard<std::mutex> guard (lock);
            numbers.push_back (readNumberedSysEx (message.GetData (0), message.GetLength()));
        }

        // Notified after the guard is released, so a woken waiter can take the lock at once.
        arrived.notify_all();
    }

    void waitForCount (size_t count)
    {
        std::unique_lock<std::mutex> guard (lock);
        // On timeout the assertion fails the test and returns from this helper only; the message
        // shows how many had arrived.
        ASSERT_TRUE (arrived.wait_for (guard, std::chrono::seconds (120), [&] { return numbers.size() >= count; }))
            << numbers.size() << " of " << count;
    }

    size_t getCount()
    {
        std::lock_guard<std::mutex> guard (lock);
        return numbers.size();
    }

    std::vector<int> getNumbers()
    {
        std::lock_guard<std::mutex> guard (lock);
        return numbers;
    }

private:
    std::mutex lock;
    std::condition_variable arrived;
    std::vector<int> numbers;
};

// Callbacks come from the receive thread, so the counters are atomic.
class CountingListener : public CWQVMidiListener
{
public:
    void ReceiveSysExMessage (CWQVMidi*, const CWQVMidiMessage&) override { ++messages; }
    void SendComplete (CWQVMidi*, int) override { ++sendsCompleted; }

    std::atomic<int> messages { 0 };
    std::atomic<int> sendsCompleted { 0 };
};

TEST (TransportStress, DeliversEverySysExOnceWhileListenersAndPortsComeAndGo)
{
    constexpr int cycles = 10;
    constexpr int messagesPerCycle = 200;
    // Keeps no more than 16 earlier messages unreceived when the next is sent. At `i` = 20 the
    // main thread first waits until `before` + 4 have arrived.
    constexpr int window = 16;

    platform::VirtualMidiInputPort input ("Stress In");
    platform::VirtualMidiOutputPort output ("Stress Out");
    // Count what reaches the output port's handler, split by whether it parses as a whole numbered
    // message.
    std::atomic<int> sentIntact { 0 }, sentBroken { 0 };
    output.setMessageHandler ([&] (const Bytes& message)
    {
        ++(readNumberedSysEx (message.data(), (unsigned int) message.size()) >= 0 ? sentIntact : sentBroken);
    });

    CollectingListener collector;
    CountingListener sendWatcher;
    CWQVMidi midi;
    midi.Create ("MidiDevice");
    midi.AddListener (&collector);
    midi.AddListener (&sendWatcher);

    std::atomic<bool> running { true };

    // Listeners join and leave all the time.
    std::thread churn ([&]
    {
        while (running)
        {
            // Lives on this thread's stack and is removed before it goes out of scope at the end
            // of each pass.
            CountingListener passing;
            midi.AddListener (&passing);
            std::this_thread::yield();
            midi.RemoveListener (&passing);
        }
    });

    // Sends go out whether or not the output is open at the moment.
    std::atomic<int> sendsAccepted { 0 };
    std::thread sender ([&]
    {
        for (int number = 0; running; ++number)
        {
            // Sender numbers stay in 0..63 but still vary the length; 63 gives 63·7919 % 5000 =
            // 3897 payload bytes.
            const auto message = makeNumberedSysEx (number % 64);

            // Only calls that return true are counted, since `Out` refuses while the output is
            // closed.
            if (midi.Out ((int) message.size(), message.data()))
                ++sendsAccepted;

            std::this_thread::yield();
        }
    });

    // Only the batch numbers must arrive; flood numbers are left out, since the close may cut them
    // off.
    std::set<int> batchNumbers;
    int nextNumber = 0;

    for (int cycle = 0; cycle < cycles; ++cycle)
    {
        ASSERT_TRUE (midi.MidiInOpenByName ("Stress In"));
        ASSERT_TRUE (midi.MidiOutOpenByName ("Stress Out"));

        // Every message sent while the input is open and buffers are free
        // arrives.
        const size_t before = collector.getCount();

        for (int i = 0; i < messagesPerCycle; ++i)
        {
            if (i >= window)
                collector.waitForCount (before + (size_t) (i - window));

            // `nextNumber` carries on across cycles, so no number is sent twice and a duplicate in
            // the received list really is one.
            batchNumbers.insert (nextNumber);
            ASSERT_TRUE (input.send (makeNumberedSysEx (nextNumber++)));
        }

        collector.waitForCount (before + messagesPerCycle);

        // Then a flood that the close cuts off part way.
        std::atomic<bool> flooding { true };
        // Shared with the flood thread, and read back by the main thread only after `join`.
        std::atomic<int> floodNumber { nextNumber };
        std::thread flood ([&]
        {
            // The return value is ignored: once the input closes, sends fail and the loop just
            // runs until `flooding` is cleared.
            while (flooding)
                input.send (makeNumberedSysEx (floodNumber++));
        });

        // Waits for four flood messages, so the close below comes while the flood is surely under
        // way.
        collector.waitForCount (before + messagesPerCycle + 4);
        midi.MidiOutClose();
        midi.MidiInClose();
        flooding = false;
        flood.join();
        // The next batch starts after the last flood number, whether or not that message arrived.
        nextNumber = floodNumber;
    }

    // The helper threads stop before `Destroy`, so none of them calls into `midi` after it is torn
    // down.
    running = false;
    churn.join();
    sender.join();
    midi.Destroy();

    const auto numbers = collector.getNumbers();
    const std::set<int> distinct (numbers.begin(), numbers.end());

    EXPECT_EQ (std::count (numbers.begin(), numbers.end(), -1), 0) << "broken messages";
    // Equal sizes mean no number appears twice among the received ones.
    EXPECT_EQ (distinct.size(), numbers.size()) << "duplicated messages";
    // `std::includes` needs both ranges sorted, which `std::set` keeps.
    EXPECT_TRUE (std::includes (distinct.begin(), distinct.end(), batchNumbers.begin(), batchNumbers.end()))
        << "lost messages";

    EXPECT_EQ (sentBroken, 0);
    // Every completion reported must match a message that reached the port intact, and every
    // intact one must come from an accepted send.
    EXPECT_LE (sendWatcher.sendsCompleted, sentIntact);
    EXPECT_LE (sentIntact, sendsAccepted);
}
}
