/*
 * Keeps the live blocks in one process-wide hash from handle to bytes; a counter starting at 1
 * names them, and freeing a block removes its entry without giving the number back, so a stale
 * handle finds nothing.
 */
#include "uikit/GlobalMemory.h"

#include <QHash>

namespace globalmem {
namespace {
struct Blocks {
    QHash<int32_t, QByteArray> live;
    int32_t next = 1;
};
Blocks& blocks() {
    static Blocks b;
    return b;
}
}  // namespace

int32_t Alloc(const QByteArray& bytes) {
    Blocks& b = blocks();
    const int32_t h = b.next++;
    b.live.insert(h, bytes);
    return h;
}

bool Valid(int32_t handle) { return blocks().live.contains(handle); }

int32_t Size(int32_t handle) {
    const auto it = blocks().live.constFind(handle);
    return it == blocks().live.constEnd() ? 0 : int32_t(it->size());
}

QByteArray Bytes(int32_t handle) { return blocks().live.value(handle); }

bool Free(int32_t handle) { return blocks().live.remove(handle) > 0; }

}  // namespace globalmem
