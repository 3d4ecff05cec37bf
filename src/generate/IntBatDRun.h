#pragma once
// The run of the any-N generator per issue with spacing, without its window. For every issue
// of the issue set the run makes the issue current, builds its draw table from the odds or
// the vote shares and fills the groups with media of one layout, each new to the run where
// possible and, with a spacing k, k or more positions away from every earlier media of its
// group. Each group becomes one file in the folder toto-<issue> under the output folder.
//
// The window hands its controls over as plain data; the run reports through the same hooks
// as the other any-N runs. On every way out the current issue is put back.
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

#include "generate/IntBat9Run.h"

namespace generate {

// The window's controls as they stand when a run starts.
struct IntBatDControls {
    QString output;        // txtOutput
    QString gamesText;     // cboGames
    int32_t basis = 0;     // optBase: 0 odds, 1 votes
    bool mapped = false;   // optType(1): the mapped text
    int32_t formatCode = 0;                      // MediaTextCode of the chosen optFormat button
    QString extension = QStringLiteral(".txt");  // and its file extension
    // GetIssueSet of the issue frame; asked once, after the first checks (may raise vb::Error).
    std::function<std::vector<int32_t>()> issueSet;
    QString groupText, countText;  // txtGroup, txtCount
    QString mediaText;             // cboMedia's selected item; empty: none selected
    bool disperse = false;         // chkDisperse
    int32_t disperseIndex = -1;    // cboDisperse's list index
    bool enhanced = false, reverse = false;
};

using IntBatDHooks = IntBat9Hooks;
using IntBatDResult = IntBat9Result;

// The file of group `group` (1-based): <root>toto-<issue>/智能媒体_<basis><bet>_<gg>(<count>)<extension>.
QString IntBatDPath(const QString& root, int32_t issue, int32_t basis, int32_t betCount, int32_t group,
                    int32_t groups, int32_t count, const QString& extension);

// Redraws a media may take at one place of a group before the spacing is taken as not
// attainable and the group ends.
constexpr int32_t kIntBatDRefusals = 4000;

IntBatDResult RunIntBatD(const IntBatDControls& controls, const IntBatDHooks& hooks);

}  // namespace generate
