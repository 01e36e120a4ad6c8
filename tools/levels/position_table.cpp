#include "position_table.h"

#include "bit_mix.h"

#include <cstring>

namespace {

uint64_t tag_of(uint64_t h) { return h & 0xFFFFFFFF00000000ULL; }

}  // namespace

void PositionTable::init(int boxes) {
    k_ = boxes;
    w_ = boxes + 1;
    count_ = 0;
    data_.clear();
    slots_.assign(1 << 16, 0);
    mask_ = (1 << 16) - 1;
}

uint64_t PositionTable::hash(const uint8_t* position) const {
    uint64_t h = 1469598103934665603ULL;
    for (int i = 0; i < w_; ++i) h = mix_bits(h ^ position[i]) + i;
    return h;
}

// The slot holding the position (found set to its number), or the empty
// slot where it would go (found NOT_FOUND).
uint64_t PositionTable::slot_of(uint64_t h, const uint8_t* position, uint32_t& found) const {
    const uint64_t tag = tag_of(h);
    uint64_t slot = h & mask_;
    while (slots_[slot]) {
        const uint64_t held = slots_[slot];
        const uint32_t n = static_cast<uint32_t>(held) - 1;
        if (tag_of(held) == tag && std::memcmp(at(n), position, w_) == 0) {
            found = n;
            return slot;
        }
        slot = (slot + 1) & mask_;
    }
    found = NOT_FOUND;
    return slot;
}

uint32_t PositionTable::find(const uint8_t* position) const {
    uint32_t found;
    slot_of(hash(position), position, found);
    return found;
}

uint32_t PositionTable::find_or_add(const uint8_t* position, bool& added) {
    const uint64_t h = hash(position);
    uint32_t found;
    const uint64_t slot = slot_of(h, position, found);
    added = found == NOT_FOUND;
    if (!added) return found;
    const uint32_t n = static_cast<uint32_t>(count_++);
    data_.insert(data_.end(), position, position + w_);
    slots_[slot] = tag_of(h) | (n + 1ULL);
    if (count_ * 2 > slots_.size()) grow();
    return n;
}

// The hashes are worked out again: a rare cost, where keeping them would
// take memory for every position.
void PositionTable::grow() {
    slots_.assign(slots_.size() * 2, 0);
    mask_ = slots_.size() - 1;
    for (uint32_t i = 0; i < count_; ++i) {
        const uint64_t h = hash(at(i));
        uint64_t slot = h & mask_;
        while (slots_[slot]) slot = (slot + 1) & mask_;
        slots_[slot] = tag_of(h) | (i + 1ULL);
    }
}
