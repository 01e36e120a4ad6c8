// The 64-bit finaliser the toolkit hashes positions and seeds its random
// streams with: every input bit reaches every output bit.
#pragma once

#include <cstdint>

inline uint64_t mix_bits(uint64_t z) {
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}
