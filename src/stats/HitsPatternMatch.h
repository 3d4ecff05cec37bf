#pragma once
// The media match against a pattern: the pattern and mode last accepted by the options
// dialog, the per-media results, and the text of the result file.
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "model/cQuarnelby.h"
#include "stats/HitsCheck.h"

namespace stats {

// The pattern (none until the dialog first opens; a media with bet count -1 after a cancel),
// the match mode 0..3 and whether the longest run of agreeing matches is counted.
extern std::optional<model::cQuarnelby> MatchPattern;
extern int32_t MatchPatternType;
extern bool MatchPatternCtn;

// Whether the pattern was accepted: it exists and holds bets.
bool HasUsablePattern();

// The text of the fill buttons 0..6 ("3", "1", "0", "31", "30", "10", "310", fourteen times
// joined by "-"); empty for any other button.
QString PatternPresetText(int button);
// "精确匹配", "模糊匹配", "反向匹配", "相似匹配" for 0..3; empty otherwise.
QString PatternModeName(int32_t type);
// The key filter of the pattern box: control characters and "3", "1", "0", "-", "*", "?",
// "#" pass.
bool PatternKeyAccepted(QChar c);
// The pattern read from a text (name "媒体", author "匹配").
model::cQuarnelby PatternOfText(const QString& text);
// "n注" for the pattern's bet count; empty when it has none.
QString PatternCountText(const model::cQuarnelby& pattern);

// The result of each media against the 14 pattern masks (-1 where a side lacks 14 masks).
std::vector<int32_t> PatternMatchResults(const MediaRefs& media, const std::vector<uint8_t>& items,
                                         int32_t type, bool ctn, const RunProgress& run = {});

// The result file: "匹配复式：" and the pattern, "匹配模式：" mode "，" 连续/累加, an empty line,
// then one line per media whose result is not negative: name (23 bytes), author (31 bytes),
// own multiple (55 bytes), the result and the agreeing matches, joined by TAB. Every line
// ends with CR LF.
QString PatternExportText(const MediaRefs& media, const model::cQuarnelby& pattern, int32_t type, bool ctn,
                          const RunProgress& run = {});

}  // namespace stats
