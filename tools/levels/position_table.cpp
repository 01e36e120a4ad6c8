#include "position_table.h"

#include "bit_mix.h"

#include <cstring>

void PositionTable::init(int boxes) {
    k_ = boxes;
    w_ = boxes + 1;
    data_.clear();
    hash_.clear();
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
    uint64_t slot = h & mask_;
    while (slots_[slot]) {
        const uint32_t n = slots_[slot] - 1;
        if (hash_[n] == h && std::memcmp(at(n), position, w_) == 0) {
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
    const uint32_t n = static_cast<uint32_t>(hash_.size());
    data_.insert(data_.end(), position, position + w_);
    hash_.push_back(h);
    slots_[slot] = n + 1;
    if (hash_.size() * 2 > slots_.size()) grow();
    return n;
}

void PositionTable::grow() {
    slots_.assign(slots_.size() * 2, 0);
    mask_ = slots_.size() - 1;
    for (uint32_t i = 0; i < hash_.size(); ++i) {
        uint64_t slot = hash_[i] & mask_;
        while (slots_[slot]) slot = (slot + 1) & mask_;
        slots_[slot] = i + 1;
    }
}
