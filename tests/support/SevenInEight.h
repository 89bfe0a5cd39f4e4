#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace pelto_test
{
// The simulated device's own 7-in-8 codec, written plainly and apart from the
// program's, so that each checks the other.
class SevenInEight
{
public:
    // Every group of up to seven bytes becomes a leading byte holding their
    // top bits (bit k for byte k), then the bytes with bit 7 cleared.
    static std::vector<uint8_t> pack (const std::vector<uint8_t>& bytes);

    // The inverse of pack. Empty when the packed bytes cannot have come from
    // pack: a byte with bit 7 set, a leading byte with bits for missing
    // bytes, or a group made of a leading byte alone.
    static std::optional<std::vector<uint8_t>> unpack (const std::vector<uint8_t>& packed);
};
}
