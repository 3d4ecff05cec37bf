#pragma once
// Engines of the batch media window: count-field parsers, the output-name template, the
// file-list routines (line counts, list file rows, grouping by folder, concatenation), and
// the runs over a list of media files (replacement, selection, replace-and-select, merge,
// group merge, file merge, classification by matches). No widgets: the window reads its
// controls into the option structs below and hands them with a RunContext to a run.
//
// Paths may use "/" or "\"; folders produced here end with "/" unless they came in with "\".
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "util/InputFiles.h"
#include "util/ListedInputs.h"

class MainServices;

namespace batch {

// ---- count fields and templates ----
// Three counts "10,10,10" (also "，" and "-" as separators); false (outputs untouched) unless
// exactly three fields. A field that is not a number counts 0; halves round to even.
bool Get3Number(const QString& szNum, int32_t& lNum1, int32_t& lNum2, int32_t& lNum3);
// The template with its tokens <期号> <路径2> <路径> <名称> <选取> <扩展名> <日期> <时间>
// <日期时间> replaced step by step, then every other "<...>" removed. The date and time are
// those of `now` (the clock read once when not given).
QString FileName2ConvertReg(const QString& szFileName, int32_t lIssue, const QString& szPath,
                            const QString& szPath2, const QString& szName, const QString& szExt,
                            const QString& szSelect, const QDateTime& now = QDateTime());
// The built-in group-merge template (a folder under the user's home).
QString DefaultMergeTemplate();

// ---- file list routines ----
// The counter and the folder-tree scan of the list live with the other input-file routines.
using util::CountFileLines;
using util::ListMediaFilesDeep;
using util::PathMatches;
// Folder (with its final separator) -> its paths, folders in order of first appearance.
struct FolderGroup {
    QString folder;
    QStringList paths;
};
std::vector<FolderGroup> GroupFilesByFolder(const QStringList& files);
// The texts of the existing files one after another, every "*" as "#", written to the
// output (folders created). False when the output could not be written.
bool ConcatMediaFiles(const QStringList& files, const QString& outputPath);

// The list file itself is the file-list panel's (tools/panel/FileListFile.h).

// ---- runs ----
// What a run needs from its window: the main window's status and progress, the stop flag
// (set by Esc, polled after each file), the progress label and the yield between files.
struct RunContext {
    MainServices* main = nullptr;
    bool* stop = nullptr;
    std::function<void(const QString&)> label;  // empty text hides the label
    std::function<void()> yield;                // default: a turn of the message loop
    // Called after the per-file issue switch with CurrentIssueIndex (for observation).
    std::function<void(int32_t)> issueObserver;
    // The files a run completes outside the atomic writers (appended outputs, renamed class
    // files), for the count of a stopped run; 0 when a run that writes files starts.
    std::function<void(int32_t)> wrote;
};

// The outcome of one run: files done and the files that failed (with a reason each).
struct RunReport {
    int32_t processed = 0;
    int32_t deleted = 0;
    QStringList failed;    // "path: reason"
    QString writeFailure;  // the first failed write, its file and reason (text::failedWriteText)
    bool started = false;
    int32_t renamed = 0;  // outputs that took a numbered name: a listed file had theirs
};

// Every run takes the listed files as `files`: no output replaces one of them (another
// file's input, read or not yet read); such an output takes the next free copy-numbered
// name (util::ListedInputs) and the closing text counts it. A result whose path is its own
// source stays refused as before.

// Options of the replacement / selection runs.
struct ReplaceOptions {
    std::vector<int32_t> games;  // 0-based ticked matches, ascending
    uint8_t item = 0;            // ResultMask written into them
    bool gamesX = false;
    bool map310X = false;
};
struct SelectOptions {
    bool unique = false;
    int32_t sort = 0;  // 0 none, else key 1..11
    int32_t direct = 0;
    int32_t disp = 0;  // 0 none, else 1..13
    bool segments = false;
    int32_t from = 0, size = 0;
    int32_t first = 0, middle = 0, last = 0;
    bool useIssue = false;
    bool customDisperse = false;  // select run only
    bool reverse = false;         // select run only
    // The description of the error met while the counts were read (a count beyond a Long):
    // when set, the run ends with it before any file is touched.
    QString failure;
};

// Output code of the format button (0..3 -> 0, 1, 4, 3) and its extension.
int32_t FormatCode(int32_t optFormat);
QString FormatExtension(int32_t lFormat);
// The output folder rule: trimmed text, created unless a modifier is held; empty (in-place
// mode) when it names no folder or when any modifier is held.
QString ResolveOutputFolder(const QString& text, int shift);
// Deletion of sources: the box ticked and Shift alone.
inline bool DeleteSourceWanted(bool chkDeleteSource, int shift) { return chkDeleteSource && shift == 1; }

// Output names.
QString ReplaceOutputPath(const QString& source, const QString& outFolder, const QString& ext);
QString SelectOutputPath(const QString& source, const QString& outFolder, const SelectOptions& o);
QString ReplaceSelectOutputPath(const QString& source, const QString& outFolder, const SelectOptions& o,
                                const QString& ext);

RunReport RunReplace(const QStringList& files, const ReplaceOptions& r, bool unique, int32_t lFormat,
                     const QString& outFolder, bool deleteSource, RunContext& ctx);
RunReport RunSelect(const QStringList& files, const SelectOptions& s, const QString& outFolder,
                    bool deleteSource, RunContext& ctx);
RunReport RunReplaceSelect(const QStringList& files, const ReplaceOptions& r, const SelectOptions& s,
                           int32_t lFormat, const QString& outFolder, bool deleteSource, RunContext& ctx);

// Merge options.
struct MergeOptions {
    bool abandon = true;
    bool unique = true;
    int32_t sort = 0, direct = 0, disp = 0;
    int32_t from = 0, size = 0;  // merge only
    QString rangeFailure;        // merge only: as SelectOptions::failure, for from and size
    std::vector<int32_t> sizes;  // group merge only
    QString sizesFailure;        // group merge only: a count of the list beyond a Long
    QString templ;               // group merge only; empty: built-in names
};
RunReport RunMix(const QStringList& files, const MergeOptions& m, const QString& outputPath, RunContext& ctx);
// Returns the number of merged media that qualified.
int32_t MergeGroup(const QStringList& paths, const MergeOptions& m, int32_t boxIssue, RunContext& ctx,
                   RunReport& report, util::ListedInputs* listed = nullptr);
RunReport RunMixGroup(const QStringList& files, const MergeOptions& m, int32_t boxIssue, RunContext& ctx);
// Name and parent of a folder ("…/toto-2009069/x/" -> "x", "…/toto-2009069/"); false for
// the top level, which has neither.
bool FolderNameParent(const QString& folder, QString& name, QString& parent);
RunReport RunFileMerge(const QStringList& files, const QString& outFolder, RunContext& ctx);
// "3场-01_03_05".
QString GamesKey(const std::array<uint8_t, 14>& items);
// Appends each media line of the file to its class file and renames the class files with
// their counts; false when a step failed. A class file never is one of `listed`.
// `written`, when given, gets the class files that were put in place.
bool ClassifyFileByGames(const QString& path, const QString& classFolder, QString* error = nullptr,
                         util::ListedInputs* listed = nullptr, int32_t* written = nullptr);
RunReport RunClassify(const QStringList& files, const QString& classFolder, RunContext& ctx);

}  // namespace batch
