#pragma once
// The draw table's entries (see OutcomeTable.h) with a stamp of their version.
//
// The stamp lets a reader that keeps something worked out from a table (the unique draw's
// remembered tries) tell in one comparison whether the table is still the one it worked
// with: two tables showing the same stamp hold the same entries. A copy takes the stamp of
// its source; any access that can change entries (a non-const data(), operator[], iterator,
// resize, assign ...) drops the stamp, and the next stamp() hands out a number never handed
// out before. Entries written later through a reference, pointer or iterator taken before
// the last stamp() are not seen: take it anew after a table has been used for drawing.
//
// A table also knows whether it exists at all: a table made without entries, or emptied, still
// exists (its upper bound is -1); only a default-made table that nothing was assigned to, or one
// given back with reset(), does not. The program's draw table does not exist until the first
// generation puts one in place.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace model {

class DrawTable {
public:
    using value_type = std::int16_t;
    using size_type = std::size_t;
    using iterator = std::vector<std::int16_t>::iterator;
    using const_iterator = std::vector<std::int16_t>::const_iterator;

    DrawTable() = default;
    explicit DrawTable(size_t count) : entries_(count), exists_(true) {}
    DrawTable(size_t count, std::int16_t value) : entries_(count, value), exists_(true) {}
    DrawTable(std::initializer_list<std::int16_t> entries) : entries_(entries), exists_(true) {}
    DrawTable(const DrawTable& other)
        : entries_(other.entries_), stamp_(other.stamp()), exists_(other.exists_) {}
    DrawTable(DrawTable&& other) noexcept
        : entries_(std::move(other.entries_)),
          stamp_(other.stamp_.exchange(0, std::memory_order_relaxed)),
          exists_(other.exists_) {}
    // An assignment puts a table in place, one without entries too.
    DrawTable& operator=(const DrawTable& other) {
        if (this != &other) {
            entries_ = other.entries_;
            stamp_.store(other.stamp(), std::memory_order_relaxed);
        }
        exists_ = true;
        return *this;
    }
    DrawTable& operator=(DrawTable&& other) noexcept {
        if (this != &other) {
            entries_ = std::move(other.entries_);
            stamp_.store(other.stamp_.exchange(0, std::memory_order_relaxed), std::memory_order_relaxed);
        }
        exists_ = true;
        return *this;
    }

    // Whether the table exists (see above).
    bool exists() const { return exists_; }
    // No table at all, as before the first generation.
    void reset() {
        touched().entries_.clear();
        exists_ = false;
    }

    size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    const std::int16_t* data() const { return entries_.data(); }
    const std::int16_t& operator[](size_t i) const { return entries_[i]; }
    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }
    const_iterator cbegin() const { return entries_.cbegin(); }
    const_iterator cend() const { return entries_.cend(); }
    bool operator==(const DrawTable& other) const { return entries_ == other.entries_; }

    // Access that may change entries: the stamp is dropped.
    std::int16_t* data() { return touched().entries_.data(); }
    std::int16_t& operator[](size_t i) { return touched().entries_[i]; }
    iterator begin() { return touched().entries_.begin(); }
    iterator end() { return touched().entries_.end(); }
    void resize(size_t count) { made().entries_.resize(count); }
    void resize(size_t count, std::int16_t value) { made().entries_.resize(count, value); }
    void assign(size_t count, std::int16_t value) { made().entries_.assign(count, value); }
    template <typename It>
    void assign(It first, It last) {
        made().entries_.assign(first, last);
    }
    void push_back(std::int16_t value) { made().entries_.push_back(value); }
    iterator insert(const_iterator at, size_t count, std::int16_t value) {
        return made().entries_.insert(at, count, value);
    }
    void clear() { made().entries_.clear(); }
    void reserve(size_t count) { entries_.reserve(count); }

    // The version of the entries: never 0; the same number exactly while the entries are
    // these (in this table or a copy of it).
    std::uint64_t stamp() const {
        std::uint64_t s = stamp_.load(std::memory_order_relaxed);
        if (s != 0) return s;
        const std::uint64_t fresh = nextStamp();
        return stamp_.compare_exchange_strong(s, fresh, std::memory_order_relaxed) ? fresh : s;
    }

private:
    DrawTable& touched() {
        stamp_.store(0, std::memory_order_relaxed);
        return *this;
    }
    // A change that sizes or fills the table puts it in place.
    DrawTable& made() {
        exists_ = true;
        return touched();
    }
    static std::uint64_t nextStamp();

    std::vector<std::int16_t> entries_;
    mutable std::atomic<std::uint64_t> stamp_{0};
    bool exists_ = false;
};

}  // namespace model
