/*
 * Rounds a large buffer inward to page boundaries and hints to Linux that huge pages may back it.
 */
#include "platform/mem/HugePages.h"

#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace mem {

void AdviseHugePages(void* data, std::size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    if (!data || bytes < kHugePageAdviceFrom) return;
    static const std::uintptr_t page = [] {
        const long p = sysconf(_SC_PAGESIZE);
        return p > 0 ? std::uintptr_t(p) : std::uintptr_t(4096);
    }();
    // The start rounds up and the end down: with 4096-byte pages, 5000..20000 becomes 8192..16384.
    // madvise rejects an unaligned start.
    const std::uintptr_t from = (reinterpret_cast<std::uintptr_t>(data) + page - 1) & ~(page - 1);
    const std::uintptr_t to = (reinterpret_cast<std::uintptr_t>(data) + bytes) & ~(page - 1);
    if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
#else
    (void)data;
    (void)bytes;
#endif
}

}  // namespace mem
