#pragma once
// The streaming batch splitter: every media of a media file written as its own single-bet
// file, one 16-byte record per single bet, without ever holding a media's whole bet table
// (a media of all three results at all 14 matches has 4,782,969 bets). Widget-free, and
// without any tie to the cover windows: every batch split of the program uses it.
//
// Records are those of wsexport::BetRecordWriter: 14 characters, "3", "1" or "0" at a picked
// match and "*" at a match without a pick, then CR LF. The bets run in the order of
// cQuarnelby::GetStakes: the last picked match fastest, the results of a match in the order
// 3, 1, 0.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

namespace model {
class cQuarnelby;
}

namespace cover {

struct SplitFileResult {
    int64_t written = 0;  // records in the file (0 when it failed)
    bool ok = true;
    QString error;
};
// Writes every single bet of the media to path, replacing an older file whole at the end (a
// failure leaves it as it was). A media without a pick gives an empty file.
SplitFileResult WriteMediaStakes(const model::cQuarnelby& media, const QString& path);

// The folder that receives the split of a media file with the base name B (ParseFileName):
// root + B when a root is given (a folder text that ends with a separator), else the file's
// own folder + B. No separator at the end.
QString SplitTargetFolder(const QString& mediaFile, const QString& root);
// folder/B_i(amount).txt
QString SplitFileName(const QString& folder, const QString& mediaFile, int64_t index, int32_t amount);

struct BatchSplitHooks {
    std::function<void(int64_t position)> progress;  // before each media, counted over all files
    std::function<void()> yield;                     // after each media
    std::function<bool()> stopped;                   // polled after each media
};

// Two listed files with one base name (a.txt and a.zsm, a.b.txt and a.c.txt) under one root.
enum class SameBase {
    SharesFolder,    // both write into one folder; equal names of the later replace the earlier
    NumberedFolder,  // the later takes the next copy-numbered folder not yet used by the run
                     // (a gives a(2), then a(3)), so no output of one replaces the other's
};

struct BatchSplitResult {
    int64_t media = 0;    // media whose file was written
    int64_t records = 0;  // records written
    bool stopped = false;
    bool failed = false;     // a file could not be written (the run ended there)
    QString error;           // what failed, with the file's name
    QStringList renumbered;  // SameBase::NumberedFolder: the folders that took a number
    int32_t renamed = 0;     // files that took a numbered name because a listed file had theirs
};

// Every listed file in order: its target folder (numbered as `sameBase` says) is made (every missing level,
// also for a file that is gone or holds no media), its media are read (formats::LoadMediaGroupA) and each is
// written to SplitFileName(folder, file, i, Amount), i counting the file's media from
// 1. A stop request ends the run after the current media's file; a file that cannot be
// written ends it with `failed` (the files written before stay). No file replaces one of the
// listed media files: such a name takes the next free copy-numbered name (counted in `renamed`).
BatchSplitResult RunBatchSplit(const QStringList& mediaFiles, const QString& root,
                               const BatchSplitHooks& hooks = {}, SameBase sameBase = SameBase::SharesFolder);

// The status text of a failed split: "拆分单注失败：" + what failed.
QString BatchSplitFailureText(const BatchSplitResult& r);

}  // namespace cover
