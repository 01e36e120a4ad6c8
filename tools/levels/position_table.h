// Positions as the searches store them: the k box cells in ascending order,
// then the player's smallest reachable cell, numbered in the order found.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

constexpr uint32_t NOT_FOUND = UINT32_MAX;

class PositionTable {
public:
    void init(int boxes);
    int boxes() const { return k_; }
    size_t size() const { return count_; }
    const uint8_t* at(size_t n) const { return &data_[n * w_]; }
    // The number of the position, added when new.
    uint32_t find_or_add(const uint8_t* position, bool& added);
    // The number of the position, or NOT_FOUND.
    uint32_t find(const uint8_t* position) const;

private:
    int k_ = 0, w_ = 1;
    size_t count_ = 0;
    std::vector<uint8_t> data_;
    // Open addressing, at most half full. A slot holds the number + 1 in its
    // low half (0: empty) and the top of the position's hash in its high
    // half, so a probe reads a stored position only when those agree.
    std::vector<uint64_t> slots_;
    uint64_t mask_ = 0;

    uint64_t hash(const uint8_t* position) const;
    uint64_t slot_of(uint64_t h, const uint8_t* position, uint32_t& found) const;
    void grow();
};
