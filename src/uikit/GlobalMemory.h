#pragma once
// Movable memory blocks named by 32-bit handles, as the clipboard hands them out and takes
// them: a block holds a copy of some bytes until it is freed (or handed to the clipboard,
// which then owns it). Handles are never 0 and never reused within a run.
#include <QByteArray>
#include <cstdint>

namespace globalmem {

// A new block holding `bytes`; its handle.
int32_t Alloc(const QByteArray& bytes);
// Whether `handle` names a live block.
bool Valid(int32_t handle);
// The block's size in bytes; 0 for a handle that names no block.
int32_t Size(int32_t handle);
// A copy of the block's bytes; empty for a handle that names no block.
QByteArray Bytes(int32_t handle);
// Frees the block; false when the handle named none.
bool Free(int32_t handle);

}  // namespace globalmem
