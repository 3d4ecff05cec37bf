#pragma once
// The closing status of a run: the files it could not finish, and a run that its stop flag
// (Esc) ended.
#include <QSet>
#include <QString>
#include <cstdint>
#include <vector>

namespace kit {

// `done` alone when no file failed; otherwise `done` without its full stop, "，", the count,
// a blank and `failedText` ("个文件处理失败。" gives "…完毕，2 个文件处理失败。"), then the
// first failure as the run has it (the file and the reason, text::failedWriteText).
QString RunEndText(const QString& done, int32_t failedFiles, const QString& failedText,
                   const QString& firstFailure = QString());

// The end text of a run that was stopped before it finished: `done` as the run left it, then
// "（已停止：已写出n个文件）" for a run that writes files (`writtenFiles` >= 0), or "（已停止）"
// for one that writes none (`writtenFiles` < 0). An empty `done` stays empty.
QString StoppedEndText(const QString& done, int32_t writtenFiles);

// The end text of a repeated run some of whose repetitions Esc stopped (each stop ends only
// the repetition under way; the next one starts): `done` as the run left it, then which
// repetitions were stopped, how many ran whole and the files written:
// "…（第1-3、5次已停止，其余6次已完整执行；已写出40个文件）". `stoppedRuns` are the numbers of
// the stopped repetitions, ascending; "其余" when the stopped and the whole ones make up all
// `runs`. Without stopped repetitions, or with an empty `done`, `done` as it stands.
QString StoppedRepetitionsText(const QString& done, int32_t runs, const std::vector<int32_t>& stoppedRuns,
                               int32_t wholeRuns, int32_t writtenFiles);

}  // namespace kit

namespace kit {

// The files a run's own code completes through the atomic writers while this lives (those
// that other runs write inside its turns are not its own: they are one turn deeper), and
// those it adds itself. A file written again (a repetition that writes the same names) is
// one file.
class RunWrites {
public:
    RunWrites();
    ~RunWrites();
    RunWrites(const RunWrites&) = delete;
    RunWrites& operator=(const RunWrites&) = delete;

    // `files` more were written (0 only says that the run writes files).
    void add(int32_t files) {
        writes_ = true;
        added_ += files;
    }
    int32_t count() const { return int32_t(paths_.size()) + added_; }
    // StoppedEndText with what was written: the count once the run wrote or added any, and
    // "（已停止）" alone otherwise.
    QString stoppedText(const QString& done) const { return StoppedEndText(done, writes_ ? count() : -1); }
    // StoppedRepetitionsText with what was written, by the same rule.
    QString stoppedRepetitionsText(const QString& done, int32_t runs, const std::vector<int32_t>& stoppedRuns,
                                   int32_t wholeRuns) const {
        return StoppedRepetitionsText(done, runs, stoppedRuns, wholeRuns, writes_ ? count() : -1);
    }

private:
    void wrote(const QString& path);

    int observer_ = 0;
    bool writes_ = false;
    QSet<QString> paths_;  // the files written through the atomic writers
    int32_t added_ = 0;    // and those the run counted itself
};

}  // namespace kit
