#pragma once
// The grouped intelligent generation of frmCorvelInt without its window: groups of media of
// one multiple-bet layout drawn from the current issue's odds, each media screened by up to
// three multiple-bet patterns and, where the tries allow, new to the run; every group
// written as a super-media file and as the sorted file of its distinct single bets.
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "generate/IntMediaBuilder.h"
#include "model/GenIntMedia.h"

namespace vb {
class RndGenerator;
}

namespace customgen {

// One screening row as its controls hold it.
struct ScreenRowText {
    bool checked = true;    // chkFilter(i)
    QString pattern;        // txtCombo(i)
    bool drop = false;      // optFilter(2i + 1) "滤除" chosen
    int32_t matchType = 1;  // cboMatch(i) list index; -1 when nothing is selected
    QString range = "3,9";  // txtRange(i)
};
using ScreenTexts = std::array<ScreenRowText, 3>;

// The design texts of the three rows: patterns of all "3", all "1", all "0", "保留",
// "模糊匹配", "3,9".
ScreenTexts DefaultScreenTexts();

struct ScreenRow {
    bool Enabled = false;
    model::IntMasks Pattern{};
    int32_t Mode = 1;       // 1 keep the media counted in the range, 2 keep those outside it
    int32_t MatchType = 1;  // 0 精确, 1 模糊, 2 反向, 3 相似
    int32_t Min = 0, Max = 0;
};
using ScreenRows = std::array<ScreenRow, 3>;

// The rows of a run. A row stays enabled only when it is ticked, its pattern has a pick, its
// range reads (ParseRange: reversed bounds are put in order) and a match type is selected.
ScreenRows BuildScreenRows(const ScreenTexts& texts);
// Whether the masks agree with the pattern at a match under the match type.
bool ScreenAgrees(uint8_t generated, uint8_t pattern, int32_t matchType);
// Every enabled row passes (also when none is enabled).
bool PassesScreen(const ScreenRows& rows, const model::IntMasks& masks);
// The screen test of a build run; empty when no row is enabled.
std::function<bool(const model::IntMasks&)> ScreenTest(const ScreenRows& rows);

// One screened and, within `tries`, new media of T triples and D doubles on OutcomeTable:
// generate::BuildIntMedia with the run's screen (set by the caller through ScreenTest).
generate::IntBuildResult GenScreenedMedia(int32_t triples, int32_t doubles, int32_t tries,
                                          generate::IntBuildRun& run, model::IntMasks& out,
                                          vb::RndGenerator& rnd);

// Every single bet of the media as a StakeCode, match 14 fastest and the results of a match
// in the order 3, 1, 0 (ascending codes); `count` is the layout's bet count, the product of
// the masks' result counts (no more codes than that are made).
std::vector<int32_t> MediaStakeCodes(const model::IntMasks& masks, int32_t count);

// The super-media line of a generated media: "Y|赔率虚拟[B]|" compact items "|0-14|0-14|保留".
QString CorvelMediaLine(const model::IntMasks& masks, int32_t betCount);

// The distinct single bets of a group: a mark per StakeCode.
class StakeMarks {
public:
    StakeMarks();
    // Marks every bet of the media; the number newly marked.
    int64_t markMedia(const model::IntMasks& masks);
    void clear();
    int64_t distinct() const { return distinct_; }
    bool marked(int32_t code) const { return marks_[size_t(code)] != 0; }
    // The marked codes in ascending order as 16-byte records ("3", "1", "0" and CR LF), fed
    // to an atomic writer in blocks of 2,048 lines; the scan ends at the last marked code.
    // False (`error` set, no file left) when the write fails.
    bool writeFile(const QString& path, QString* error) const;

private:
    std::vector<uint8_t> marks_;
    int64_t distinct_ = 0;
    int32_t last_ = -1;
};

struct CorvelGenInput {
    bool media = true;           // chkMedia "生成媒体集"
    bool singles = true;         // chkSingle "拆分为单注"
    QString folderText;          // txtFolder
    int32_t layoutRow = -1;      // cboMedia list index (a row of BetCountTable)
    QString countText = "1000";  // txtCount
    QString groupText = "10";    // txtGroup
    bool enhanced = true;        // chkEnhanced
    bool reverse = false;        // chkReverse
    ScreenTexts screen = DefaultScreenTexts();
    QString issueText;  // the main window's issue box
    int32_t tries = 10;
    // The window's listed files: an output of one of their names takes the next free
    // copy-numbered name, and the closing text counts it.
    QStringList listed;
};

struct CorvelGenHooks {
    std::function<void(int32_t len, const QString& caption)> startProgress;
    std::function<void(int32_t)> setProgress;
    // A turn of the message loop: media 1, 101, 201 ... of the run and every 100 draws of a
    // media that the screen refuses.
    std::function<void()> yield;
    const bool* stop = nullptr;       // Esc
    vb::RndGenerator* rnd = nullptr;  // null: the program's source
};

struct CorvelGenResult {
    bool refused = false;  // a check failed; nothing was written
    bool stopped = false;
    bool failed = false;
    int32_t groups = 0;  // groups written
    QStringList files;   // the files written, in order
    QString status;
};

// The check texts in their order, then the groups.
CorvelGenResult RunCorvelIntGen(const CorvelGenInput& input, const CorvelGenHooks& hooks);

}  // namespace customgen
