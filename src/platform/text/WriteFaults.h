#pragma once
// A hook that makes the atomic writers of TextFile.h fail on purpose, so tests can show what
// a failed write leaves behind. The program never sets it; unset it costs one test per step.
#include <QString>
#include <functional>

namespace text {

// The steps of an atomic write where a failure can be made to happen.
enum class WriteStage {
    Open,        // the temporary file (an append: the file) cannot be made or opened
    BeforeData,  // the temporary file exists, nothing written yet
    HalfData,    // the first piece of data: half of it reaches the temporary file
    Close,       // everything written; flushing it to the disk and closing the file fail
    AtRename,    // everything written and flushed; the temporary is not renamed over the target
};

// Called at each step of every atomic write (and of every append, which has no rename) with
// the target's path; returning true makes the write fail at that step. An empty hook (the
// default) never fails a write.
using WriteFaultHook = std::function<bool(WriteStage stage, const QString& path)>;
void setWriteFaultHook(WriteFaultHook hook);

}  // namespace text
