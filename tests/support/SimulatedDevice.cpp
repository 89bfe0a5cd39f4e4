/*
 * Simulates the device's SysEx protocol. receive logs each message, classifies it and takes any
 * scripted fault and delay for that kind of request. It then builds the answer, spoils it with the
 * fault, and splits or doubles the reply. Maker requests act on four slot banks kept in a map.
 * Dumps are unpacked with the test codec and checked field by field before a slot is written, and
 * a bad dump is refused with a recorded reason. One mutex guards all state: the public methods
 * lock it, and the private helpers expect it to be held already.
 */
#include "support/SimulatedDevice.h"

#include "support/SevenInEight.h"

#include <algorithm>

namespace pelto_test
{
namespace
{
constexpr uint8_t makerId = 0x42;
// The otherMaker fault writes this id, which differs from makerId, so the program can tell that
// the reply is foreign.
constexpr uint8_t otherMakerId = 0x41;

// The layout checkDump enforces: a 1024-byte header, then the payload, then a 132-byte tail of
// zeros. The header's little-endian payload size sits at byte 1020.
constexpr size_t unitHeaderSize = 1024;
constexpr size_t unitTailSize = 132;
constexpr size_t payloadSizeOffset = 1020;

// Reads least significant byte first, so 01 02 00 00 reads as 0x0201 = 513.
uint32_t readLittleEndian32 (const uint8_t* bytes)
{
    return static_cast<uint32_t> (bytes[0]) | (static_cast<uint32_t> (bytes[1]) << 8)
           | (static_cast<uint32_t> (bytes[2]) << 16) | (static_cast<uint32_t> (bytes[3]) << 24);
}

// The four ASCII bytes that must open a payload for each bank. checkDump compares only the first
// four characters, never the terminator.
const char* payloadMagic (DeviceBank bank)
{
    switch (bank)
    {
        case DeviceBank::modulationFx: return "UMOD";
        case DeviceBank::delayFx: return "UDEL";
        case DeviceBank::reverbFx: return "UREV";
        case DeviceBank::oscillator: return "UOSC";
    }
    return "";
}

// Module codes 1 to 4 are the DeviceBank values themselves. Any other code yields nothing, so
// answerMaker can refuse it.
std::optional<DeviceBank> bankOfModule (uint8_t module)
{
    if (module < 1 || module > 4)
        return std::nullopt;
    return static_cast<DeviceBank> (module);
}

// Inserts before index size/2. In an 8-byte reply the new byte lands before index 4, away from
// both F0 and F7.
void insertInMiddle (std::vector<uint8_t>& reply, uint8_t byte)
{
    reply.insert (reply.begin() + static_cast<std::ptrdiff_t> (reply.size() / 2), byte);
}
}

bool DeviceSlot::isEmpty() const
{
    // Only the first two header bytes are examined, so a header with zeros there counts as empty
    // whatever follows.
    return header[0] == 0 && header[1] == 0;
}

// Every bank starts with default slots whose headers are zero, so each slot is empty. All four
// banks must exist because bankSlots uses at(), which throws for a missing key.
SimulatedDevice::SimulatedDevice (int id) : deviceId (id)
{
    for (auto bank : { DeviceBank::oscillator, DeviceBank::modulationFx, DeviceBank::delayFx, DeviceBank::reverbFx })
        banks[bank].resize (static_cast<size_t> (bankSize (bank)));
}

int SimulatedDevice::bankSize (DeviceBank bank)
{
    // 16 + 16 + 8 + 8 gives the 48 slots in all.
    return bank == DeviceBank::oscillator || bank == DeviceBank::modulationFx ? 16 : 8;
}

void SimulatedDevice::setDeviceId (int id)
{
    const std::lock_guard<std::mutex> guard (lock);
    deviceId = id;
}

int SimulatedDevice::getChannel() const
{
    const std::lock_guard<std::mutex> guard (lock);
    // The channel is the low four bits of the id: device id 0x13 gives channel 3.
    return deviceId & 0x0F;
}

void SimulatedDevice::setMemberId (int id)
{
    const std::lock_guard<std::mutex> guard (lock);
    memberId = id;
}

// Skipped requests are queued as empty entries, so skipped = 2 makes the third request of that
// kind fail. Later calls queue behind whatever is still waiting.
void SimulatedDevice::failNext (Request request, Fault fault, int skipped)
{
    const std::lock_guard<std::mutex> guard (lock);
    auto& queue = faults[request];
    queue.insert (queue.end(), static_cast<size_t> (skipped), std::nullopt);
    queue.push_back (fault);
}

void SimulatedDevice::delayNext (Request request, int milliseconds, int skipped)
{
    const std::lock_guard<std::mutex> guard (lock);
    auto& queue = delays[request];
    // Skipped entries are zero delays, which takeDelay treats like an empty queue: the reply is
    // answered at once.
    queue.insert (queue.end(), static_cast<size_t> (skipped), 0);
    queue.push_back (milliseconds);
}

std::vector<std::vector<uint8_t>> SimulatedDevice::received() const
{
    const std::lock_guard<std::mutex> guard (lock);
    return log;
}

std::vector<std::string> SimulatedDevice::rejections() const
{
    const std::lock_guard<std::mutex> guard (lock);
    return refusals;
}

std::vector<DeviceSlot> SimulatedDevice::slots (DeviceBank bank) const
{
    const std::lock_guard<std::mutex> guard (lock);
    return bankSlots (bank);
}

void SimulatedDevice::setSlot (DeviceBank bank, int index, DeviceSlot slot)
{
    const std::lock_guard<std::mutex> guard (lock);
    // at() throws for an index outside the bank instead of writing past it.
    bankSlots (bank).at (static_cast<size_t> (index)) = std::move (slot);
}

DeviceSlot SimulatedDevice::slotWithHeader (const std::vector<uint8_t>& header)
{
    DeviceSlot slot;
    // Copies at most 32 bytes. A shorter header leaves the remaining bytes zero, and a longer one
    // is cut off.
    std::copy_n (header.begin(), std::min (header.size(), slot.header.size()), slot.header.begin());
    return slot;
}

std::vector<DeviceSlot>& SimulatedDevice::bankSlots (DeviceBank bank)
{
    return banks.at (bank);
}

const std::vector<DeviceSlot>& SimulatedDevice::bankSlots (DeviceBank bank) const
{
    return banks.at (bank);
}

std::optional<Fault> SimulatedDevice::takeFault (Request request)
{
    // operator[] creates the queue on first use. An empty queue and a skipped entry both yield no
    // fault.
    auto& queue = faults[request];
    if (queue.empty())
        return std::nullopt;

    const auto fault = queue.front();
    queue.pop_front();
    return fault;
}

int SimulatedDevice::takeDelay (Request request)
{
    auto& queue = delays[request];
    if (queue.empty())
        return 0;

    const auto delay = queue.front();
    queue.pop_front();
    return delay;
}

// The fault and delay are taken before the answer is built, so a request that answerMaker refuses
// still uses up its scripted entries. The order of the checks decides the effect. requestLost, nak
// and userCommError return before answerMaker runs, so no slot changes. silence is checked
// afterwards, so a silenced clear or dump is still carried out.
std::vector<DeviceReply> SimulatedDevice::receive (const std::vector<uint8_t>& message)
{
    const std::lock_guard<std::mutex> guard (lock);
    log.push_back (message);

    // Unrecognised messages are logged but consume no scripted fault or delay.
    const auto request = classify (message);
    if (! request)
        return {};

    const auto fault = takeFault (*request);
    const auto delayMs = takeDelay (*request);

    if (fault == Fault::requestLost)
        return {};

    if (fault == Fault::nak || fault == Fault::userCommError)
    {
        const auto code = fault == Fault::nak ? nakCode : userCommErrorCode;
        // The refusal carries the scripted delay like any other reply.
        return { DeviceReply { { makerReply (code) }, delayMs } };
    }

    std::optional<std::vector<uint8_t>> answer;
    switch (*request)
    {
        case Request::search: answer = answerSearch (message); break;
        case Request::identity: answer = answerIdentity(); break;
        default: answer = answerMaker (*request, message); break;
    }

    if (! answer || fault == Fault::silence)
        return {};

    auto reply = *answer;
    if (fault)
        reply = applyFault (*request, *fault, std::move (reply));

    DeviceReply delivered;
    delivered.delayMs = delayMs;

    // The split falls at size/2: a 15-byte search reply arrives as 7 and then 8 bytes.
    if (fault == Fault::splitAcrossBuffers)
    {
        const auto middle = reply.begin() + static_cast<std::ptrdiff_t> (reply.size() / 2);
        delivered.buffers.emplace_back (reply.begin(), middle);
        delivered.buffers.emplace_back (middle, reply.end());
    }
    else
    {
        delivered.buffers.push_back (reply);
    }

    // Both copies carry the same delay, so they fall due together.
    if (fault == Fault::doubleReply)
        return { delivered, delivered };

    return { delivered };
}

std::optional<Request> SimulatedDevice::classify (const std::vector<uint8_t>& message) const
{
    // Every accepted message is framed by F0 and F7 and is at least 6 bytes long.
    if (message.size() < 6 || message.front() != 0xF0 || message.back() != 0xF7)
        return std::nullopt;

    if (message.size() == 6 && message[1] == makerId && message[2] == 0x50 && message[3] == 0x00)
        return Request::search;

    // Identity is answered for the broadcast id 0x7F or for this device's own id.
    if (message.size() == 6 && message[1] == 0x7E && message[3] == 0x06 && message[4] == 0x01
        && (message[2] == 0x7F || message[2] == (deviceId & 0x7F)))
        return Request::identity;

    // A maker request for this device: its channel, family 343 high byte first.
    if (message.size() < 10 || message[1] != makerId || message[2] != (0x30 | (deviceId & 0x0F))
        || message[3] != 0x00 || message[4] != ((familyId >> 8) & 0x7F) || message[5] != (familyId & 0x7F))
        return std::nullopt;

    // Byte 6 is the function. Header request, clear and swap must match their exact lengths:
    // module and slot sit at bytes 7 and 8, and swap adds a target at byte 9. A dump of any length
    // passes here and is checked later.
    switch (message[6])
    {
        case 0x19: return message.size() == 10 ? std::optional<Request> (Request::headerRequest) : std::nullopt;
        case 0x1B: return message.size() == 10 ? std::optional<Request> (Request::clear) : std::nullopt;
        case 0x1E: return message.size() == 11 ? std::optional<Request> (Request::swap) : std::nullopt;
        case 0x4A: return Request::dump;
        default: return std::nullopt;
    }
}

std::optional<std::vector<uint8_t>> SimulatedDevice::answerSearch (const std::vector<uint8_t>& message) const
{
    // The search's byte 4 is echoed back. Family and member follow, low byte first in seven-bit
    // pieces, so family 343 (0x157) is sent as 57 01.
    return { std::vector<uint8_t> { 0xF0, makerId, 0x50, 0x01,
                                    static_cast<uint8_t> (deviceId & 0x7F),
                                    static_cast<uint8_t> (message[4] & 0x7F),
                                    static_cast<uint8_t> (familyId & 0x7F),
                                    static_cast<uint8_t> ((familyId >> 8) & 0x7F),
                                    static_cast<uint8_t> (memberId & 0x7F),
                                    static_cast<uint8_t> ((memberId >> 8) & 0x7F),
                                    0x01, 0x00, 0x00, 0x00, 0xF7 },
             };
}

std::optional<std::vector<uint8_t>> SimulatedDevice::answerIdentity() const
{
    // Carries the same id fields as the search reply, behind the universal 7E header and this
    // device's id.
    return { std::vector<uint8_t> { 0xF0, 0x7E, static_cast<uint8_t> (deviceId & 0x7F), 0x06, 0x02, makerId,
                                    static_cast<uint8_t> (familyId & 0x7F),
                                    static_cast<uint8_t> ((familyId >> 8) & 0x7F),
                                    static_cast<uint8_t> (memberId & 0x7F),
                                    static_cast<uint8_t> ((memberId >> 8) & 0x7F),
                                    0x01, 0x00, 0x00, 0x00, 0xF7 },
             };
}

// Keeps the reason for rejections() and answers with the user-communication error code.
std::optional<std::vector<uint8_t>> SimulatedDevice::refuse (std::string reason)
{
    refusals.push_back (std::move (reason));
    return makerReply (userCommErrorCode);
}

std::optional<std::vector<uint8_t>> SimulatedDevice::answerMaker (Request request, const std::vector<uint8_t>& message)
{
    // classify required at least 10 bytes, so the module at byte 7 and the slot at byte 8 both
    // exist.
    const auto bank = bankOfModule (message[7]);
    if (! bank)
        return refuse ("unknown module " + std::to_string (message[7]));

    auto& slots = bankSlots (*bank);
    const int slot = message[8];
    // Message bytes are unsigned, so only the upper bound needs checking: slot 8 in the delay bank
    // is refused.
    if (slot >= bankSize (*bank))
        return refuse ("slot " + std::to_string (slot) + " out of range");

    switch (request)
    {
        case Request::headerRequest:
            return headerReply (*bank, slot);

        case Request::clear:
            // Resets the header and the unit binary together.
            slots[static_cast<size_t> (slot)] = DeviceSlot {};
            return makerReply (ackCode);

        case Request::swap:
        {
            // classify required exactly 11 bytes for a swap, so byte 9 exists. Swapping a slot
            // with itself changes nothing.
            const int target = message[9];
            if (target >= bankSize (*bank))
                return refuse ("swap target " + std::to_string (target) + " out of range");

            std::swap (slots[static_cast<size_t> (slot)], slots[static_cast<size_t> (target)]);
            return makerReply (ackCode);
        }

        case Request::dump:
        {
            std::vector<uint8_t> unitBinary;
            // The slot is written only after every check passes, so a refused dump leaves it
            // untouched.
            if (auto problem = checkDump (*bank, message, unitBinary))
                return refuse (*problem);

            auto& target = slots[static_cast<size_t> (slot)];
            // checkDump accepts no unit binary shorter than 1156 bytes, so the first 32 bytes are
            // always there to become the header.
            std::copy_n (unitBinary.begin(), target.header.size(), target.header.begin());
            target.unitBinary = std::move (unitBinary);
            return makerReply (ackCode);
        }

        case Request::search:
        case Request::identity:
            break;
    }

    return std::nullopt;
}

std::optional<std::string> SimulatedDevice::checkDump (DeviceBank bank, const std::vector<uint8_t>& message,
                                                       std::vector<uint8_t>& unitBinary) const
{
    // The packed body lies between the slot byte and F7. Because classify required 10 bytes, this
    // range is never reversed.
    const std::vector<uint8_t> packed (message.begin() + 9, message.end() - 1);
    const auto body = SevenInEight::unpack (packed);

    if (! body)
        return "dump body is not 7-in-8 packed";
    // The body opens with a little-endian size word and a zero word, then the unit binary.
    if (body->size() < 8)
        return "dump body shorter than its size and zero words";

    const auto size = readLittleEndian32 (body->data());
    if (size != body->size() - 8)
        return "size field " + std::to_string (size) + " but " + std::to_string (body->size() - 8) + " bytes follow";
    if (readLittleEndian32 (body->data() + 4) != 0)
        return "second word is not zero";
    // The smallest acceptable binary is 1024 + 4 + 132 = 1160 bytes, because the payload must also
    // hold a 4-byte magic. That makes a body of 1168 bytes.
    if (size < unitHeaderSize + unitTailSize)
        return "unit binary shorter than header and tail";

    const auto* binary = body->data() + 8;
    const auto payloadSize = readLittleEndian32 (binary + payloadSizeOffset);
    // The payload size must cover exactly the bytes between the header and the tail.
    if (payloadSize != size - unitHeaderSize - unitTailSize)
        return "header's payload size " + std::to_string (payloadSize) + " does not match the unit binary";

    // Header byte 0 names the module and byte 1 the platform; both are compared with bit 7
    // cleared.
    const auto module = binary[0] & 0x7F;
    const auto platform = binary[1] & 0x7F;
    if (module != static_cast<int> (bank))
        return "module " + std::to_string (module) + " sent to bank " + std::to_string (static_cast<int> (bank));
    if (platform < 1 || platform > 3)
        return "unknown platform " + std::to_string (platform);
    // Header bytes 18 to 31 hold a name, which must contain a zero byte somewhere.
    if (std::none_of (binary + 18, binary + 32, [] (uint8_t c) { return c == 0; }))
        return "name is not terminated";
    // The payload starts right after the 1024-byte header and needs at least four bytes to compare
    // the magic.
    if (payloadSize < 4 || ! std::equal (binary + unitHeaderSize, binary + unitHeaderSize + 4, payloadMagic (bank)))
        return "payload magic does not match the module";
    if (std::any_of (binary + size - unitTailSize, binary + size, [] (uint8_t b) { return b != 0; }))
        return "tail is not zero";

    // Only the unit binary is kept, without the leading size and zero words.
    unitBinary.assign (binary, binary + size);
    return std::nullopt;
}

std::vector<uint8_t> SimulatedDevice::makerReply (uint8_t functionCode) const
{
    // With the channel as n, this is the 8-byte frame F0 42 3n 00 01 57 code F7, family high byte
    // first.
    return { 0xF0, makerId, static_cast<uint8_t> (0x30 | (deviceId & 0x0F)), 0x00,
             static_cast<uint8_t> ((familyId >> 8) & 0x7F), static_cast<uint8_t> (familyId & 0x7F),
             functionCode, 0xF7 };
}

std::vector<uint8_t> SimulatedDevice::headerReply (DeviceBank bank, int slot) const
{
    // The maker frame's F7 is replaced, then function 0x49, bank and slot follow. A filled slot
    // adds a zero byte and its 32 header bytes packed into 37, giving 48 bytes in all. An empty
    // slot stops at 10.
    auto reply = makerReply (0x49);
    reply.pop_back();
    reply.push_back (static_cast<uint8_t> (bank));
    reply.push_back (static_cast<uint8_t> (slot));

    const auto& content = bankSlots (bank)[static_cast<size_t> (slot)];
    if (! content.isEmpty())
    {
        reply.push_back (0x00);
        const auto packed = SevenInEight::pack ({ content.header.begin(), content.header.end() });
        reply.insert (reply.end(), packed.begin(), packed.end());
    }

    reply.push_back (0xF7);
    return reply;
}

std::vector<uint8_t> SimulatedDevice::applyFault (Request request, Fault fault, std::vector<uint8_t> reply) const
{
    const bool makerRequest = request != Request::search && request != Request::identity;
    // Where the family's two bytes stand: low byte first in the search and
    // identity replies, high byte first in the maker replies.
    const size_t familyAt = makerRequest ? 4 : 6;

    switch (fault)
    {
        case Fault::brokenReply:
            if (makerRequest)
            {
                // A broken maker reply is rebuilt as a header reply and padded with zeros before
                // F7 to 47 bytes, one short of a filled slot's 48.
                reply = makerReply (0x49);
                reply.insert (reply.end() - 1, 47 - reply.size(), 0x00);
            }
            else
            {
                // Search and identity replies lose the byte just before F7.
                reply.erase (reply.end() - 2);
            }
            break;

        case Fault::longReply:
            reply.insert (reply.end() - 1, 0x00);
            break;

        case Fault::otherMaker:
            // The maker id stands at byte 5 of the identity reply and at byte 1 of every other
            // reply.
            reply[request == Request::identity ? 5 : 1] = otherMakerId;
            break;

        case Fault::otherFamily:
        {
            // Family 344 is written in the byte order of the reply's own layout, so only the value
            // is wrong.
            const auto high = static_cast<uint8_t> (((familyId + 1) >> 8) & 0x7F);
            const auto low = static_cast<uint8_t> ((familyId + 1) & 0x7F);
            reply[familyAt] = makerRequest ? high : low;
            reply[familyAt + 1] = makerRequest ? low : high;
            break;
        }

        case Fault::familyBytesSwapped:
            // For search and identity replies this swaps bytes 6 and 7; for maker replies it swaps
            // bytes 4 and 5.
            std::swap (reply[familyAt], reply[familyAt + 1]);
            break;

        case Fault::clockInside:
            insertInMiddle (reply, 0xF8);
            break;

        case Fault::activeSensingInside:
            insertInMiddle (reply, 0xFE);
            break;

        case Fault::nak:
        case Fault::userCommError:
        case Fault::silence:
        case Fault::splitAcrossBuffers:
        case Fault::doubleReply:
        case Fault::requestLost:
            break;
    }

    return reply;
}
}
