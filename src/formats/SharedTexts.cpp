/*
 * Keeps distinct texts in a hash table with linear probing: a lookup walks from the hashed slot to
 * the first free one, and a miss is stored there while the bound allows. Entries are never
 * removed, so a free slot proves absence.
 */
#include "formats/SharedTexts.h"

namespace formats {

size_t SharedTexts::hashOf(QStringView v) {
    uint64_t h = 0xcbf29ce484222325ull ^ uint64_t(v.size());
    for (const QChar c : v) h = (h ^ c.unicode()) * 0x100000001b3ull;
    return size_t(h ^ (h >> 32));
}

void SharedTexts::grow() {
    std::vector<Slot> old = std::move(slots_);
    // The size stays a power of two (256, 512, ...), because the mask size - 1 picks the slot.
    slots_.assign(old.empty() ? 256 : old.size() * 2, Slot{});
    const size_t mask = slots_.size() - 1;
    for (Slot& s : old) {
        if (!s.used) continue;
        size_t at = s.hash & mask;
        while (slots_[at].used) at = (at + 1) & mask;
        slots_[at] = std::move(s);
    }
}

QString SharedTexts::find(QStringView v, const QString* given) {
    const size_t h = hashOf(v);
    if (!slots_.empty()) {
        const size_t mask = slots_.size() - 1;
        for (size_t at = h & mask; slots_[at].used; at = (at + 1) & mask) {
            const Slot& s = slots_[at];
            if (s.hash == h && QStringView(s.text) == v) return s.text;
        }
    }
    QString copy = given ? *given : v.toString();
    if (count_ >= bound_) return copy;
    // At most half the slots in use, so every search ends at a free slot soon.
    if (size_t(count_ + 1) * 2 > slots_.size()) grow();
    // Computed again because grow may have changed the table's size.
    const size_t mask = slots_.size() - 1;
    size_t at = h & mask;
    while (slots_[at].used) at = (at + 1) & mask;
    slots_[at] = Slot{copy, h, true};
    ++count_;
    return copy;
}

}  // namespace formats
