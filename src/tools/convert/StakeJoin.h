#pragma once
// The join of single-bet files ("场次拼接"): the single bets that every listed file covers,
// where a line may leave matches open (any character other than "3", "1", "0"), written in
// ascending stake-code order to one file whose name then carries their number. Files that
// each fix some of the matches thus splice into bets over the union of their matches; files
// over the same matches intersect. The merge window's "拼 接" and the splicing tool frmJoint
// both run it.
//
// A line is read when it ends in CR LF or LF and holds 14 characters, or 27 with one separator
// between the results (model::Str2Stake); other lines are counted and skipped. A listed file
// that does not exist (or the list's "合计" row) is passed over and does not count as a file;
// a bet counts once per file however many of its lines cover it.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

namespace convert {

enum class JoinOutput {
    // Every covered bet in full: the splice, and the merge window's join with Shift.
    Full,
    // The merge window's plain join: where no valid line of any file fixes a match, the bets
    // are written with "#" there, each such text once.
    Hash,
};

// What a join tells its window while it runs; empty functions are skipped.
struct JoinHooks {
    std::function<void(const QString& path)> fileStarted;  // each listed path, in list order
    int64_t lineStep = 1;                                  // lineRead every lineStep lines
    std::function<void(int64_t lines)> lineRead;           // lines read so far
    std::function<void()> writing;                         // the output pass begins
    std::function<void(int32_t codes)> codesDone;          // every 47,829 codes of that pass
    std::function<void()> yield;  // after lines 1, 10, 19 ... and after codes 0, 2187, ...
};

struct JoinResult {
    enum class End {
        Done,        // the common bets were written (none: no file is left at the chosen path)
        NoFiles,     // none of the listed files exists: nothing read, nothing written
        ReadFailed,  // a listed file could not be read: nothing written
        WriteFailed  // the output could not be written: the chosen path is as it was
    };
    End end = End::Done;
    int32_t count = 0;  // bets (lines) written
    int32_t files = 0;  // listed files that were read
    int64_t lines = 0;  // lines met in them
    QString path;       // the output as it is named at the end (empty when none is left)
    QString error;      // why the run failed
    bool ok() const { return end == End::Done; }
};

// What a join does when none of the listed files exists when it runs: end as NoFiles, or
// take every bet as common to all of the files read (there are none), so that all 3^14 bets
// are written.
enum class JoinWithoutFiles { Nothing, EveryBet };

// Joins the listed files into outPath. With at least one bet the output is renamed: every
// ".txt" (that case exactly) in its file name becomes "(count).txt" (the chosen name stays
// when that fails or the new name is taken); with none, a file at outPath is deleted. The
// output replaces outPath atomically, so a failed write leaves an older file untouched.
JoinResult JoinStakeFiles(const QStringList& paths, const QString& outPath, JoinOutput output,
                          const JoinHooks& hooks = {}, JoinWithoutFiles without = JoinWithoutFiles::Nothing);

// The name a join output takes for `count` bets: every ".txt" in its file name replaced by
// "(count).txt"; the folder part is left alone.
QString JoinCountedName(const QString& outPath, int32_t count);

// The closing status of a join: the bets written, `noFilesText` when none of the listed files
// exists, or "场次拼接出错：" with the reason of a failure.
QString JoinStatusText(const JoinResult& r, const QString& noFilesText);

// Whether one of the listed paths names an existing file (the "合计" row never does).
bool AnyJoinFileExists(const QStringList& paths);

}  // namespace convert
