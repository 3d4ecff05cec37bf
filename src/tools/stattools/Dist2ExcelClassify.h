#pragma once
// The classification and merging runs of frmDist2Excel without widgets: each issue's media
// (the accepted files of its folder) split into one media file per bet count of the bet-count
// sequence (按注数分类生成), or the media of those bet counts saved together (按注数合并生成);
// then ratio workbooks read back from those files, one per bet count or one for the merged sets.
//
// When workbooks are wanted without a media folder, the media files go to a fresh private
// temporary folder of the run, removed when the run ends however it ends; a folder the user
// chose is never removed.
#include <QString>

#include "tools/stattools/Dist2ExcelEngine.h"

namespace stattools {

// The pattern text: "、", ";", "；", "，" and "," each become "|"; an empty text becomes ".*".
QString Dist2ExcelPatternText(const QString& typed);
// The label of the pattern in file names: the pattern text with "|" as ","; "全部媒体" for an
// empty pattern or ".*"; then "不包含" and the exclusion with "|" as "," when there is one.
// Made fit for a file name.
QString PatternLabel(const QString& typed, const QString& exclusion);

// "1-4782969": every bet count.
QString AllBetCountsText();

// The runs. Each returns the status text it ends with.
QString RunClassifyByBetCount(const Dist2ExcelInputs& in, const Dist2ExcelHooks& hooks = {});
QString RunMergeByBetCount(const Dist2ExcelInputs& in, const Dist2ExcelHooks& hooks = {});

}  // namespace stattools
