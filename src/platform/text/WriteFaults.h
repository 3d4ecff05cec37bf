#pragma once
// A hook that makes the atomic writers of TextFile.h fail on purpose, so tests can show what
// a failed write leaves behind. The program never sets it; unset it costs one test per step.
#include <QString>
#include <functional>

namespace text {

// The steps of an atomic write where a failure can be made to happen.
enum class WriteStage {
    Open,        // the temporary file (an append: the file) is about to be made or opened; the
                 // error hook may change the folder here and let the write meet it as it is
    BeforeData,  // the temporary file exists, nothing written yet
    HalfData,    // the first piece of data: half of it reaches the temporary file
    Close,       // everything written; flushing it to the disk and closing the file fail
    AtRename,    // everything written and flushed; the temporary is not renamed over the target
    MakeFolder,  // a folder is about to be made (makeFolder); only the error hook sees this step,
                 // with the folder's path, and its error is the one the making ends in
};

// Called at each step of every atomic write (and of every append, which has no rename) with
// the target's path; returning true makes the write fail at that step. An empty hook (the
// default) never fails a write.
using WriteFaultHook = std::function<bool(WriteStage stage, const QString& path)>;
void setWriteFaultHook(WriteFaultHook hook);

// As the fault hook, with the system's error that the step ends in: a non-zero error number
// (ENOSPC for a full disk, EACCES for a folder that cannot be written) fails the write at that
// step, as the system would, with that error's reason. It also sees the step before the
// temporary file is made, where it may change the folder (remove it, say) and return 0 to let
// the write meet the folder as it then is.
using WriteErrorHook = std::function<int(WriteStage stage, const QString& path)>;
void setWriteErrorHook(WriteErrorHook hook);

namespace detail {
// The error hook's answer for a folder that makeFolder is about to make (0: make it).
int folderFault(const QString& folder);
}  // namespace detail

}  // namespace text
