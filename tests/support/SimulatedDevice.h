#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace pelto_test
{
// The device's four slot banks, by module code.
enum class DeviceBank
{
    modulationFx = 1,
    delayFx = 2,
    reverbFx = 3,
    oscillator = 4
};

// The requests the device answers.
enum class Request
{
    search,        // F0 42 50 00 id F7
    identity,      // F0 7E 7F 06 01 F7
    headerRequest, // function 0x19
    clear,         // function 0x1B
    swap,          // function 0x1E
    dump           // function 0x4A
};

// The identity request as a job sends it, to every device id.
inline const std::vector<uint8_t> identityRequest { 0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7 };

// What a scripted request does wrong. nak and userCommError refuse the
// request and requestLost never reaches the device, which then changes no
// slot; every other fault only spoils the reply of a request the device
// carried out.
enum class Fault
{
    nak,                 // F0 42 3n 00 01 57 24 F7
    userCommError,       // F0 42 3n 00 01 57 2A F7
    brokenReply,         // one byte short; to a maker request: a 47-byte slot header reply
    longReply,           // one data byte too many
    silence,             // no reply at all
    otherMaker,          // maker id 0x41
    otherFamily,         // family 344
    familyBytesSwapped,  // the family's two bytes in the order of the other layout
    clockInside,         // 0xF8 in the middle of the reply
    activeSensingInside, // 0xFE in the middle of the reply
    splitAcrossBuffers,  // the reply arrives in two input buffers
    doubleReply,         // the reply is sent twice
    requestLost          // the request is lost on its way: no change, no reply
};

// One slot as the device holds it. A slot given a header alone (to be read
// back) has no unit binary.
struct DeviceSlot
{
    std::array<uint8_t, 32> header {};
    std::vector<uint8_t> unitBinary;

    // The target word is zero.
    bool isEmpty() const;
};

// One reply: each buffer reaches the program as an input buffer of its own,
// after the delay.
struct DeviceReply
{
    std::vector<std::vector<uint8_t>> buffers;
    int delayMs = 0;
};

// The device's protocol, without ports: one complete message in, the replies
// out. Answers the search request, the device inquiry, and the maker's slot
// header request, clear, swap and user data dump of family 343 on its own
// channel, applying each to its own 48 slots. Every unit dump is unpacked and
// checked; a bad one is refused with a user-communication error and the
// reason is kept. Messages it does not understand get no reply. Every
// received message is logged. Thread-safe.
class SimulatedDevice
{
public:
    static constexpr int familyId = 343;
    static constexpr uint8_t ackCode = 0x23;
    static constexpr uint8_t nakCode = 0x24;
    static constexpr uint8_t userCommErrorCode = 0x2A;

    // The device id of the identity reply; its low four bits are the channel.
    explicit SimulatedDevice (int deviceId = 0);

    void setDeviceId (int deviceId);
    int getChannel() const;
    void setMemberId (int memberId);

    // The next request of that kind, after skipped ones that go right, goes
    // wrong this way; faults and delays scripted for one kind are used up in
    // the order they were given.
    void failNext (Request request, Fault fault, int skipped = 0);
    // The next request of that kind, after skipped ones answered at once,
    // is answered after a delay.
    void delayNext (Request request, int milliseconds, int skipped = 0);

    std::vector<DeviceReply> receive (const std::vector<uint8_t>& message);

    std::vector<std::vector<uint8_t>> received() const;
    // Why dumps and other requests were refused, oldest first.
    std::vector<std::string> rejections() const;

    std::vector<DeviceSlot> slots (DeviceBank bank) const;
    void setSlot (DeviceBank bank, int index, DeviceSlot slot);
    // A slot whose 32-byte header is the first bytes of a unit binary.
    static DeviceSlot slotWithHeader (const std::vector<uint8_t>& header);

    static int bankSize (DeviceBank bank);

private:
    std::optional<Fault> takeFault (Request request);
    int takeDelay (Request request);
    std::optional<Request> classify (const std::vector<uint8_t>& message) const;
    std::optional<std::vector<uint8_t>> answerSearch (const std::vector<uint8_t>& message) const;
    std::optional<std::vector<uint8_t>> answerIdentity() const;
    std::optional<std::vector<uint8_t>> answerMaker (Request request, const std::vector<uint8_t>& message);
    std::optional<std::string> checkDump (DeviceBank bank, const std::vector<uint8_t>& message,
                                          std::vector<uint8_t>& unitBinary) const;
    std::vector<uint8_t> makerReply (uint8_t functionCode) const;
    std::vector<uint8_t> headerReply (DeviceBank bank, int slot) const;
    std::vector<uint8_t> applyFault (Request request, Fault fault, std::vector<uint8_t> reply) const;
    std::vector<DeviceSlot>& bankSlots (DeviceBank bank);
    const std::vector<DeviceSlot>& bankSlots (DeviceBank bank) const;
    std::optional<std::vector<uint8_t>> refuse (std::string reason);

    mutable std::mutex lock;
    int deviceId;
    int memberId = 0;
    std::map<Request, std::deque<std::optional<Fault>>> faults;
    std::map<Request, std::deque<int>> delays;
    std::vector<std::vector<uint8_t>> log;
    std::vector<std::string> refusals;
    std::map<DeviceBank, std::vector<DeviceSlot>> banks;
};
}
