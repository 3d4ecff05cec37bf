#pragma once
// The collection pass of the odds-match statistics run: over a range of issues it reads
// every super-media file (.zsm) of each issue folder, records the HitTuple of each author's
// first media per issue in the run tables, and writes one "[匹配]" file per media file read
// when the output "匹配" is chosen.
//
// The pass moves the current issue through the range (the choice measures read the current
// issue's odds order) and puts it back, with its record refreshed from the standard odds
// file, at every end of the pass: finished or ended by a file failure.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

#include "stats/OddsMatchTables.h"

namespace stats {

// What the pass reports to its window and the file access it uses. Every member may be
// left empty; readLines empty reads through text::readLines.
struct OddsMatchHooks {
    std::function<void(int32_t length, const QString& caption)> startProgress;
    std::function<void(int32_t value)> setProgress;
    std::function<void()> stopProgress;
    // A turn of the message loop (once per 32 new entries of a file).
    std::function<void()> yield;
    // Reads a media file's lines without their ends; ok false when the file cannot be read.
    std::function<QStringList(const QString& path, bool* ok)> readLines;
};

// A media file's base name: its name with every ".zsm" and then every ".ZSM" removed
// (exact case, so an extension in mixed case stays).
QString OddsMatchBaseName(const QString& fileName);
// The "[匹配]" file of a media file of an issue: outFolder + "[匹配]" + issue + "-" + the
// file name with ".zsm" / ".ZSM" made ".txt".
QString MatchFilePath(const QString& outFolder, int32_t issue, const QString& fileName);

// Reads one media file of the issue at issueIndex into the tables and returns the entries
// it added to MatchTuples. Nothing for a missing file or an index outside the issue list.
// The tuples' choice counts use the current issue, so the caller makes the file's issue
// current first. Writes the "[匹配]" file when `outputs` holds OddsOutMatch and this is not
// the extra pass. A file that cannot be read or written raises vb::Error (75) after the
// entries read so far were added.
int32_t CollectMatchFile(OddsMatchTables& tables, int32_t issueIndex, const QString& path,
                         const QString& outFolder, bool extraPass, int32_t outputs,
                         const OddsMatchHooks& hooks = {});

// The pass over the issues fromIndex..toIndex (positions of the issue table); oddsKind true
// reads the second odds file ("威廉希尔赔率") where the issue has one. When the current
// issue lies outside the range and `outputs` asks for more than "匹配" and "统计", its own
// files are read too (the extra pass: tuples only, no "[匹配]" file, no issue count).
// Returns the entries added; 0 without touching anything when fromIndex > toIndex. A file
// failure raises vb::Error after the current issue has been restored.
int32_t CollectOddsMatches(OddsMatchTables& tables, int32_t fromIndex, int32_t toIndex,
                           const QString& outFolder, bool oddsKind, int32_t outputs,
                           const OddsMatchHooks& hooks = {});

}  // namespace stats
