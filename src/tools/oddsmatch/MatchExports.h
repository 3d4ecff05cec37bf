#pragma once
// The exports of the matching windows: the rows' statistics as text (per media file and in
// groups of rows), condition description tables per betting table, super-media files whose
// lines carry each media with one of its conditions, and operation-record (.data) files of
// the outside betting program 智能投注师 built by cMediaFilter from the media library's
// super-media files.
//
// The condition writers walk a list of range sets; each set names one condition of every
// row and gives its file or folder its suffix:
//   Group    the row's group condition StakeGroupTexts[g] (letters A, B, ... AA, AB, ...)
//   Raw      the range RawMin-RawMax ("原始")
//   Diff     the range DiffMin-DiffMax ("差值")
//   Super    the row's SuperCond ("超媒")
//   AveDiff  the average window's range AveMin-AveMax ("平均差值"; average records only)
//   AveAdj   the average window's AveExtraCond, its AveAdjRange ("平均加减")
//   Average  the row's AveCond ("平均")
// A text condition holding a "." is an average range (read by util::GetDecimalRange) and
// goes to the average .data files; one without is a hit range (util::GetHitsRange) and goes
// to the hit .data files.
//
// The media library holds one super-media file per row, named by the row's 1-based
// position p in the order written: p.zsm.
//
// Each writer reports progress through the services (null: none), stops the bar on every
// way out, and answers an ExportResult: a write that fails or a condition beyond a Long ends
// it there (files finished so far stay) with ok false and the reason. Whole files are
// replaced atomically; the text exports and description tables append.
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

#include "stats/MatchKernel.h"

class MainServices;

namespace oddsmatch {

enum class RangeSetKind { Group, Raw, Diff, Super, AveDiff, AveAdj, Average };

struct MatchRangeSet {
    RangeSetKind Kind = RangeSetKind::Group;
    int32_t Group = -1;  // Group sets: the group number
    QString Name;        // the suffix: the group letter, "原始", "差值", "超媒", "平均"
};

// The sets of the combined window's exports, taken from the first row: one per group (its
// StakeGroupTexts), 原始 when its RawMin + RawMax is not 0, 差值 when its DiffMin + DiffMax
// is not 0, then `last`: Super (超媒, only when its SuperCond is not empty) or Average (平均,
// always). No rows: none.
std::vector<MatchRangeSet> ProRangeSets(const std::vector<stats::MatchRecord>& rows, RangeSetKind last);
// The sets of the average window's exports, taken from the first row: one per group
// (GroupRange), 原始 when its GroupMin + GroupMax is not 0, 差值 when its AllMin + AllMax is not
// 0; then for the text, table, super-media and hit-record exports 超媒 when its SuperRange is
// not empty, or for the average records (averageRecords) 平均差值 when its AveMin + AveMax is
// not 0, 平均加减 always and 平均 when its AveRange is not empty. No rows: none.
std::vector<MatchRangeSet> AveRangeSets(const std::vector<stats::AveMatchRow>& rows, bool averageRecords);

// The condition text of a text set (Group, Super, AveAdj, Average) for a row; empty for the
// number sets.
QString RangeSetText(const stats::MatchRecord& r, const MatchRangeSet& s);

struct ExportResult {
    bool ok = true;
    QString error;      // why it stopped
    int32_t count = 0;  // what the writer counts (rows, groups, files, steps)
};

// The line of a row in the text exports: (rows, position, noAuthor). Empty: GetMatchRowText.
using RowTextFn = std::function<QString(const std::vector<stats::MatchRecord>&, int32_t, bool)>;

// Appends one line per row, the row text with the author, to folder + `prefix` ("[综合匹配]",
// "[平均匹配]") + the row's file name with ".zsm" and ".ZSM" read as ".txt". count: the rows.
ExportResult WriteMatchText(const std::vector<stats::MatchRecord>& rows, const QString& folder,
                            MainServices* services, const QString& prefix = QStringLiteral("[综合匹配]"),
                            const RowTextFn& rowText = {});
// Whole groups of `size` rows, each in folder + "[分组文本]" first "-" last ".txt" (numbers
// padded to the digits of the row count), lines SerialNo TAB the row text. count: the groups
// (0 when fewer rows than the size).
ExportResult WriteGroupText(const std::vector<stats::MatchRecord>& rows, const QString& folder, int32_t size,
                            bool noAuthor, MainServices* services, const RowTextFn& rowText = {});
// Per set the folder folder + "媒体条件描述表_" + name (made when missing); per row with a
// file number and letter above 0 one line p [TAB min--max] appended to "投注表" + number
// (padded to the digits of maxFileNumber) + letter + ".txt". Nothing when maxFileNumber < 0.
// `yield` runs at the bar positions that leave `yieldRemainder` on division by 100: every 100
// steps with 0 (the pro window), at 1, 101, 201, ... with 1 (the average window).
ExportResult WriteDescriptionTables(const std::vector<stats::MatchRecord>& rows, const QString& folder,
                                    const std::vector<MatchRangeSet>& sets, int32_t maxFileNumber,
                                    MainServices* services, const std::function<void()>& yield = {},
                                    int32_t yieldRemainder = 0);
// Per set a super-media file: path without its ".zsm" (any case), "_" + name + ".zsm"; lines
// "Y|author|items|min-max|0-0|保留". A group file takes the rows whose condition is a hit
// range and is deleted when it takes none; the other sets take every row (Super: SuperCond
// unchanged). count: the files kept.
ExportResult WriteConditionZsm(const std::vector<stats::MatchRecord>& rows, const QString& path,
                               const std::vector<MatchRangeSet>& sets, MainServices* services);
// Per set a condition file (cMediaFilter::DataString) of the library files of the rows
// whose condition is a hit range (pair sets: every row), path without its ".data" (any case)
// + "_" + name + ".data"; not written when the set is empty. `yield` runs after every row.
// count: the progress steps.
ExportResult WriteHitDataFiles(const std::vector<stats::MatchRecord>& rows, const QString& library,
                               const QString& path, const std::vector<MatchRangeSet>& sets,
                               MainServices* services, const std::function<void()>& yield = {});
// How the average records of a window are written.
struct AveDataForm {
    int32_t FixedSteps = 3;           // the progress bar: the groups and this many steps
    bool GroupFileOnLibrary = false;  // a group file once a library file was found for it
                                      // (else once a record was added)
    int32_t Precision = 2;            // decimals of the 平均差值 range
};

// Per set an average-matching file: the head, then per row whose condition is an average
// range (Group: holding a "."; AveAdj, Average: any decimal range; pair sets and 平均差值:
// every row) and whose library file exists a 400 record with the DLL path and the range
// (decimal ranges in their shortest form, 平均差值 with the form's decimals). Group files are
// written only as the form says, the others always. count: the progress steps.
ExportResult WriteAveDataFiles(const std::vector<stats::MatchRecord>& rows, const QString& library,
                               const QString& path, const std::vector<MatchRangeSet>& sets,
                               const QString& dllPath, MainServices* services,
                               const std::function<void()>& yield = {}, const AveDataForm& form = {});

// The path of the outside program's library: the [Option] value BettingDll when the ini file
// sets one (model::BettingDllFile); else "X:\Program Files\智能投注师钻石版\com\ZZMTPJ.dll"
// for the first drive X from C to Z that holds it (the drives of Wine's prefix, $WINEPREFIX
// or ~/.wine, under its "dosdevices"); else that path on drive C.
QString FindBettingDll();

// The output name of a set: `path` without its extension `ext` (".zsm", ".data"; any case;
// a path without it keeps all of it) + "_" + name + ext.
QString SetOutputPath(const QString& path, const QString& ext, const QString& name);

}  // namespace oddsmatch
