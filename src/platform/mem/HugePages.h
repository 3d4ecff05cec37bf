#pragma once
// Large buffers that are written once from start to end (a whole text, a table of every
// single bet): asked to be backed by huge pages, so that writing them first costs a few
// hundred page faults instead of tens of thousands. Where the system has no huge pages the
// advice does nothing; the buffer's contents are never touched.
#include <cstddef>
#include <memory>
#include <new>
#include <utility>

namespace mem {

// Buffers from this size on are advised.
inline constexpr std::size_t kHugePageAdviceFrom = std::size_t(8) << 20;

// Advises the whole pages inside [data, data + bytes) when bytes is large enough.
void AdviseHugePages(void* data, std::size_t bytes);

// An allocator that advises its large blocks (for std::vector of plain bytes or records).
template <typename T>
struct HugePageAllocator {
    using value_type = T;
    HugePageAllocator() = default;
    template <typename U>
    HugePageAllocator(const HugePageAllocator<U>&) {}
    T* allocate(std::size_t n) {
        T* p = std::allocator<T>().allocate(n);
        AdviseHugePages(p, n * sizeof(T));
        return p;
    }
    void deallocate(T* p, std::size_t n) { std::allocator<T>().deallocate(p, n); }
    template <typename U>
    bool operator==(const HugePageAllocator<U>&) const {
        return true;
    }
};

// As HugePageAllocator, but a std::vector's new elements are left unwritten instead of being
// zeroed: for a buffer its owner writes whole before anything reads it, where zeroing would
// be one more pass over every byte.
template <typename T>
struct UnzeroedHugePageAllocator : HugePageAllocator<T> {
    using value_type = T;
    UnzeroedHugePageAllocator() = default;
    template <typename U>
    UnzeroedHugePageAllocator(const UnzeroedHugePageAllocator<U>&) {}
    template <typename U>
    void construct(U* p) noexcept {
        ::new (static_cast<void*>(p)) U;
    }
    template <typename U, typename... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
    template <typename U>
    bool operator==(const UnzeroedHugePageAllocator<U>&) const {
        return true;
    }
};

}  // namespace mem
