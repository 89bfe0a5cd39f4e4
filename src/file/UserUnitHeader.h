#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The unit header travels to the device byte for byte, so the structs below
// mirror it exactly: packed, little-endian host order.
#if !defined(__BYTE_ORDER__) || __BYTE_ORDER__ != __ORDER_LITTLE_ENDIAN__
#error "The unit header layout assumes a little-endian host."
#endif

// Module code, bits 0 to 6 of the target word.
enum UserUnitModule : int32_t
{
    kUserUnitModuleGlobal = 0,
    kUserUnitModuleModFX = 1,
    kUserUnitModuleDelFX = 2,
    kUserUnitModuleRevFX = 3,
    kUserUnitModuleOsc = 4
};

// Platform code, bits 8 to 14 of the target word.
enum UserUnitPlatform : int32_t
{
    kUserUnitPlatformUndefined = 0,
    kUserUnitPlatformVelmoque = 1,
    kUserUnitPlatformDraveniteQz = 2,
    kUserUnitPlatformVoramiDigital = 3
};

// Parameter descriptor types.
enum UserUnitParamType : uint8_t
{
    kUserUnitParamTypePercent = 0,         // "%" with a minimum of 0 or more
    kUserUnitParamTypeSignedPercent = 1,   // "%" with a negative minimum
    kUserUnitParamTypeNone = 2             // no unit
};

constexpr size_t kUserUnitHeaderSize = 1024;
constexpr size_t kUserSlotHeaderSize = 32;
constexpr size_t kUserUnitNameSize = 14;
constexpr size_t kUserUnitNameMaxLength = 13;
constexpr size_t kUserUnitParamNameSize = 13;
constexpr size_t kUserUnitMaxParams = 61;
// Zero bytes that follow the payload in a unit binary.
constexpr size_t kUserUnitBinaryTrailerSize = 132;
// A unit binary is the payload size plus this many bytes.
constexpr size_t kUserUnitBinaryOverhead = kUserUnitHeaderSize + kUserUnitBinaryTrailerSize;

#pragma pack(push, 1)

struct UserUnitParamDescriptor
{
    int8_t min;
    int8_t max;
    uint8_t type;                          // UserUnitParamType
    char name[kUserUnitParamNameSize];     // zero-padded, no terminator when full
};

// The first 32 bytes of a UserUnitHeader; also what the device reports for a slot.
struct UserSlotHeader
{
    uint16_t target;                       // module in bits 0-6, platform in bits 8-14
    uint32_t api;                          // packed version
    uint32_t dev_id;
    uint32_t prg_id;
    uint32_t version;                      // packed version
    char name[kUserUnitNameSize];          // zero-terminated
};

struct UserUnitHeader
{
    uint16_t target;
    uint32_t api;
    uint32_t dev_id;
    uint32_t prg_id;
    uint32_t version;
    char name[kUserUnitNameSize];
    uint32_t num_param;
    UserUnitParamDescriptor params[kUserUnitMaxParams];
    uint8_t reserved[8];
    uint32_t payload_size;                 // set only in a unit binary
};

#pragma pack(pop)

static_assert(sizeof(UserUnitParamDescriptor) == 16, "descriptor layout");
static_assert(sizeof(UserSlotHeader) == kUserSlotHeaderSize, "slot header layout");
static_assert(sizeof(UserUnitHeader) == kUserUnitHeaderSize, "unit header layout");
static_assert(offsetof(UserUnitHeader, api) == 2, "unit header layout");
static_assert(offsetof(UserUnitHeader, dev_id) == 6, "unit header layout");
static_assert(offsetof(UserUnitHeader, prg_id) == 10, "unit header layout");
static_assert(offsetof(UserUnitHeader, version) == 14, "unit header layout");
static_assert(offsetof(UserUnitHeader, name) == 18, "unit header layout");
static_assert(offsetof(UserUnitHeader, num_param) == 32, "unit header layout");
static_assert(offsetof(UserUnitHeader, params) == 36, "unit header layout");
static_assert(offsetof(UserUnitHeader, reserved) == 1012, "unit header layout");
static_assert(offsetof(UserUnitHeader, payload_size) == 1020, "unit header layout");

// Packed versions: major in bits 16-22, minor in bits 8-14, patch in bits 0-6.
constexpr uint32_t packUserUnitVersion(uint32_t major, uint32_t minor, uint32_t patch)
{
    return ((major & 0x7F) << 16) | ((minor & 0x7F) << 8) | (patch & 0x7F);
}
constexpr uint8_t getUserUnitVersionMajor(uint32_t packed) { return static_cast<uint8_t>((packed >> 16) & 0x7F); }
constexpr uint8_t getUserUnitVersionMinor(uint32_t packed) { return static_cast<uint8_t>((packed >> 8) & 0x7F); }
constexpr uint8_t getUserUnitVersionPatch(uint32_t packed) { return static_cast<uint8_t>(packed & 0x7F); }

// Target word helpers.
constexpr int32_t getUserUnitTargetModule(uint16_t target) { return target & 0x7F; }
constexpr int32_t getUserUnitTargetPlatform(uint16_t target) { return (target >> 8) & 0x7F; }

// True when the target fields are in range and the name is terminated.
bool isUserUnitHeaderValid(const UserUnitHeader& header);

// One line: "name" v1.02-3 api:1.00-0 did:0000ABCD uid:00000001
std::string describeUserUnitHeader(const UserUnitHeader& header);

// "%u.%02u-%u", each value above 99 shown as 99.
std::string formatUserUnitVersion(uint8_t major, uint8_t minor, uint8_t patch);

// The same for a packed version.
std::string formatPackedUserUnitVersion(uint32_t packed);

// Name of the slot header / unit header up to its first zero byte (at most 14 bytes).
std::string getUserUnitName(const char (&name)[kUserUnitNameSize]);

// The payload magic ("UOSC", ...) of a module code, or nullptr for an unknown code.
const char* getUserUnitPayloadMagic(int32_t module);
