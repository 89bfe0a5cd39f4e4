/*
 * Converts bytes to and from seven-bit groups, each led by a byte that carries the group's top
 * bits. unpack reverses anything pack produces and rejects input that pack could not have made.
 */
#include "support/SevenInEight.h"

#include <algorithm>

namespace pelto_test
{
std::vector<uint8_t> SevenInEight::pack (const std::vector<uint8_t>& bytes)
{
    std::vector<uint8_t> packed;

    for (size_t start = 0; start < bytes.size(); start += 7)
    {
        // The last group may be short: 10 bytes give groups of 7 and 3, which pack into 8 + 4 = 12
        // bytes.
        const auto count = std::min<size_t> (7, bytes.size() - start);
        uint8_t leading = 0;

        for (size_t k = 0; k < count; ++k)
            if ((bytes[start + k] & 0x80) != 0)
                leading = static_cast<uint8_t> (leading | (1u << k));

        packed.push_back (leading);

        for (size_t k = 0; k < count; ++k)
            packed.push_back (static_cast<uint8_t> (bytes[start + k] & 0x7F));
    }

    return packed;
}

std::optional<std::vector<uint8_t>> SevenInEight::unpack (const std::vector<uint8_t>& packed)
{
    std::vector<uint8_t> bytes;

    for (size_t start = 0; start < packed.size(); start += 8)
    {
        // The number of data bytes in this group, not counting the leading byte. A lone leading
        // byte at the end gives zero.
        const auto count = std::min<size_t> (8, packed.size() - start) - 1;
        const auto leading = packed[start];

        // Bits at or above count would stand for bytes that are absent. With count 3, only bits 0
        // to 2 may be set.
        if (count == 0 || (leading >> count) != 0)
            return std::nullopt;

        for (size_t k = 0; k < count; ++k)
        {
            const auto low = packed[start + 1 + k];

            if ((low & 0x80) != 0)
                return std::nullopt;

            const auto high = ((leading >> k) & 1u) != 0 ? 0x80 : 0x00;
            bytes.push_back (static_cast<uint8_t> (low | high));
        }
    }

    return bytes;
}
}
