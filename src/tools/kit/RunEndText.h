#pragma once
// The closing status of a run: the files it could not finish, and a run that its stop flag
// (Esc) ended.
#include <QString>
#include <cstdint>

namespace kit {

// `done` alone when no file failed; otherwise `done` without its full stop, "，", the count,
// a blank and `failedText` ("个文件处理失败。" gives "…完毕，2 个文件处理失败。").
QString RunEndText(const QString& done, int32_t failedFiles, const QString& failedText);

// The end text of a run that was stopped before it finished: `done` as the run left it, then
// "（已停止：已写出n个文件）" for a run that writes files (`writtenFiles` >= 0), or "（已停止）"
// for one that writes none (`writtenFiles` < 0). An empty `done` stays empty.
QString StoppedEndText(const QString& done, int32_t writtenFiles);

// The end text of a classified save: "保存媒体：" n "条，" stakes "注，" files "个文件。", the
// stakes as the text of a single-precision number, with the stopped-run note when stopped.
QString SavedMediaText(int32_t media, float stakes, int32_t files, bool stopped);

}  // namespace kit

namespace kit {

// The files a run's own code completes through the atomic writers while this lives (those
// that other runs write inside its turns are not its own: they are one turn deeper), and
// those it adds itself.
class RunWrites {
public:
    RunWrites();
    ~RunWrites();
    RunWrites(const RunWrites&) = delete;
    RunWrites& operator=(const RunWrites&) = delete;

    // `files` more were written (0 only says that the run writes files).
    void add(int32_t files) {
        writes_ = true;
        count_ += files;
    }
    int32_t count() const { return count_; }
    // StoppedEndText with what was written: the count once the run wrote or added any, and
    // "（已停止）" alone otherwise.
    QString stoppedText(const QString& done) const { return StoppedEndText(done, writes_ ? count_ : -1); }

private:
    int observer_ = 0;
    bool writes_ = false;
    int32_t count_ = 0;
};

}  // namespace kit
