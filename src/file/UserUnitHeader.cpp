/*
 * Checks and formats unit headers. It validates the target fields and the name's terminator,
 * renders a header as one readable line, prints packed versions, takes out names that may lack a
 * terminator, and maps module codes to their four-byte payload magics.
 */
#include "file/UserUnitHeader.h"

#include <cstdio>
#include <cstring>

namespace
{
// Indexed by module code, so the order must follow UserUnitModule: code 4 (osc) gives "UOSC".
const char* const payloadMagics[] = { "UGLB", "UMOD", "UDEL", "UREV", "UOSC" };

std::string formatHex32(uint32_t value)
{
    // Holds eight hex digits and the terminator.
    char text[9];
    std::snprintf(text, sizeof(text), "%08X", value);
    return text;
}
}

bool isUserUnitHeaderValid(const UserUnitHeader& header)
{
    // The whole upper byte is compared, so target 0x0304 passes while 0x0404 fails.
    if ((header.target >> 8) > kUserUnitPlatformVoramiDigital)
        return false;

    if ((header.target & 0x7F) > kUserUnitModuleOsc)
        return false;

    // A name that fills all 14 bytes with no zero byte is refused.
    return std::memchr(header.name, 0, sizeof(header.name)) != nullptr;
}

std::string describeUserUnitHeader(const UserUnitHeader& header)
{
    std::string text;
    text += "\"" + getUserUnitName(header.name) + "\" ";
    text += "v" + formatPackedUserUnitVersion(header.version) + " ";
    text += "api:" + formatPackedUserUnitVersion(header.api) + " ";
    text += "did:" + formatHex32(header.dev_id) + " ";
    text += "uid:" + formatHex32(header.prg_id);
    return text;
}

std::string formatUserUnitVersion(uint8_t major, uint8_t minor, uint8_t patch)
{
    // Packed fields hold values up to 127, so a minor of 120 prints as 99. Major 1, minor 2, patch
    // 3 prints "1.02-3".
    const auto clamp = [](uint8_t value) { return static_cast<unsigned>(value > 99 ? 99 : value); };
    char text[16];
    std::snprintf(text, sizeof(text), "%u.%02u-%u", clamp(major), clamp(minor), clamp(patch));
    return text;
}

std::string formatPackedUserUnitVersion(uint32_t packed)
{
    return formatUserUnitVersion(getUserUnitVersionMajor(packed),
                                 getUserUnitVersionMinor(packed),
                                 getUserUnitVersionPatch(packed));
}

std::string getUserUnitName(const char (&name)[kUserUnitNameSize])
{
    const void* end = std::memchr(name, 0, kUserUnitNameSize);
    // With no zero byte, all 14 bytes form the name.
    const size_t length = end != nullptr ? static_cast<size_t>(static_cast<const char*>(end) - name)
                                         : kUserUnitNameSize;
    return std::string(name, length);
}

const char* getUserUnitPayloadMagic(int32_t module)
{
    if (module < kUserUnitModuleGlobal || module > kUserUnitModuleOsc)
        return nullptr;

    return payloadMagics[module];
}
