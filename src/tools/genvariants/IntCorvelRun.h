#pragma once
// The stake-distribution run without its window: every listed file gives the outcome shares
// of one draw table, either the stake distribution of the media it holds or, when it holds no
// media, the 14 rows of odds, percentages or probabilities it holds; from each table the run
// draws groups of media of one layout for a game count and writes every group as one media
// file beside the listed file or in the output folder. The media of one listed file are kept
// distinct where five draws find a new one. No group file replaces a listed file: it takes the
// next free copy-numbered name and the closing text counts it.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

#include "generate/IntBat9Run.h"
#include "model/OutcomeTable.h"

namespace genvariants {

// The window's controls as they stand when a run starts.
struct IntCorvelControls {
    QString output;       // txtOutput
    QStringList files;    // GetListFiles
    QString gamesText;    // cboGames
    bool mapped = false;  // optType(1): matches in the current issue's order
    int32_t format = 0;   // the selected optFormat button (0..3)
    QString groupText = QStringLiteral("10");
    QString countText = QStringLiteral("1000");
    QString mediaText;  // cboMedia's selected item ("2[8,1,0]"); empty: none selected
    bool enhanced = true, reverse = false, same = true;
};

using IntCorvelHooks = generate::IntBat9Hooks;

struct IntCorvelResult {
    bool refused = false;  // a check failed: nothing started
    bool failed = false;   // the error path
    bool stopped = false;  // Esc ended it
    int32_t files = 0;     // group files written
    int32_t skipped = 0;   // listed files that gave no draw table
    int64_t media = 0;
    QString status;  // the text left in the status panel
};

// The shares of one listed file: DistA of its media, or its odds table when it holds none;
// the empty table when it gives neither.
model::OutcomeShares CorvelShares(const QString& path);

// Output file of group g: folder + base + "_" + bet + "_" + g padded to the digits of groups
// + "(" + count + ")" + extension; `folder` ends in a separator.
QString CorvelGroupPath(const QString& folder, const QString& base, int32_t betCount, int32_t group,
                        int32_t groups, int32_t count, const QString& extension);

QString IntCorvelDoneText();  // "批量智能媒体生成完毕。"

IntCorvelResult RunIntCorvel(const IntCorvelControls& controls, const IntCorvelHooks& hooks);

}  // namespace genvariants
