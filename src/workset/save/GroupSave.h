#pragma once
// Grouped saves of the working set: the three fixed splits (sequential, cross, random) of
// the simple grouped save and the planned groups of the professional one, each group written
// as a media file of its own.
#include <QString>
#include <cstdint>
#include <utility>
#include <vector>

#include "workset/save/NameTemplate.h"

class MainServices;
class MediaWorkingSet;
namespace vb {
class RndGenerator;
}
namespace model {
class cQuarnelby;
}

namespace wssave {

// One planned group: the list positions start, start + step, start + 2 x step, ...
struct GroupTaskSpec {
    int32_t Step = 1;
    int32_t Start = 1;
};

// What the two grouped-save dialogs leave for the save operations; the main window keeps one
// copy until the program ends (`GroupSaveState()`).
struct GroupSaveSettings {
    int32_t GroupSaveMode = 0;    // 0 sequential, 1 cross, 2 random; -1 after a cancelled dialog
    int32_t GroupSaveSize = 0;    // media per group; 0 after a cancelled dialog
    int32_t GroupSaveCount = -1;  // groups wanted; -1 for "自动"
    QString GroupSaveFolder;      // "" after a cancelled dialog
    int32_t GroupSaveFormat = 0;  // 0 "Quarnelby/Kelvara", 1 "大赢家超级媒体", 2 "大赢家标准媒体"
    std::vector<GroupTaskSpec> GroupSavePlan;  // no rows after a cancelled plan dialog
    QString GroupSaveTemplate;
};

// The program's one copy of the settings above.
GroupSaveSettings& GroupSaveState();

// The line of one media in a grouped-save format (0 padded name/author/items, 1 super-media
// line, 2 compact items); without line end.
QString GroupMediaLine(const model::cQuarnelby& m, int32_t format);

// The three fixed splits of the working set (killed media included) into groups of `size`
// media: G = N div size groups, or `wanted` when that is above 0 and below G; the media no
// group takes are not saved. Group g goes to folder "/" mode word date time "_" g (zero-padded
// to the digits of G) and ".zsm" for format 1, else ".txt". Nothing is written (0) when the
// folder does not exist or size is below 1; a file that cannot be written ends the split
// with 0 (files already written stay) and is named with the reason, and the groups written
// before it, through `services`. Progress through `services` (may be null); the clock
// is read once for the names.
//  - sequential: group g holds positions (g-1)*size+1 .. g*size;
//  - cross: group g holds positions g, g+G, g+2G, ... (dealt in turn);
//  - random: each place draws a position from those not yet taken with `rnd` (the
//    program-wide generator when null).
int32_t SaveGroupsSequential(MediaWorkingSet& ws, int32_t size, int32_t wanted, const QString& folder,
                             int32_t format, MainServices* services, const Clock& clock = {});
int32_t SaveGroupsCross(MediaWorkingSet& ws, int32_t size, int32_t wanted, const QString& folder,
                        int32_t format, MainServices* services, const Clock& clock = {});
int32_t SaveGroupsRandom(MediaWorkingSet& ws, int32_t size, int32_t wanted, const QString& folder,
                         int32_t format, MainServices* services, const Clock& clock = {},
                         vb::RndGenerator* rnd = nullptr);

// The name the grouped save by tasks holds the working set under, which the refusals of others
// show: the caption of its task dialog, frmGroupPro.
QString GroupsByPlanHolder();

// Writes one media file per planned group of the working set (killed media included), named
// by `templ` through FileName2ConvertReg; progress "媒体分组" through `services` (may be null).
// Holds the set while it runs; a set held by another run is left alone, its refusal is shown
// through `services` and 0 returned. A folder that cannot be made or a file that cannot be
// written ends the run: the files written before stay, the failure (naming that folder or file)
// is shown through `services` and put in `failure` (when given; "" after a run that did not
// fail). Returns the number of files written.
int32_t SaveGroupsByPlan(MediaWorkingSet& ws, const std::vector<GroupTaskSpec>& plan, int32_t format,
                         const QString& templ, int32_t issue, MainServices* services,
                         QString* failure = nullptr);

}  // namespace wssave
