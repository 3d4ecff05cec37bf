#pragma once
// The hit-range condition files of the media hit statistics window, written from the rows of
// its media list: the Kelvara condition file (items "," low "," high), the super-media file
// (.zsm, "Y|" lines with the range as first hit range) and the hit-match plan (.flt, one
// line "命中场次过滤=" of "K|" items). Each file is written whole or not at all.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

namespace kit {
struct Reporter;
}
namespace ui {
class KeyedListModel;
}

namespace ombrast {

// One row as the writers read it: the author, the range cell of the column written (empty
// when the row has none) and the media text (the tag up to its first "  [").
struct ConditionRow {
    QString author, range, mediaText;
};
// The rows of the media list with the range of `column` (ColRange or ColAdvRange).
std::vector<ConditionRow> ConditionRows(const ui::KeyedListModel& list, int column);

// The tolerance written with `base` rows: empty when the switch is off or the text gives no
// tolerance (wsexport::ToleranceValues, its ends read as decimal numbers); "容错：a,b" for the Kelvara file,
// "E|a-b" for the other two.
QString FaultLine(bool on, const QString& faultText, int64_t base, bool kelvara);

// The advanced file beside a chosen file: "_高级" before the extension of the file name
// (".txt" becomes "_高级.txt"), or at the end of a name without one.
QString AdvancedFileName(const QString& path);

// The three file texts. A row without a range contributes nothing, nor does a row whose
// media text is empty (Kelvara) or gives no media of 14 items (the other two).
QString KelvaraConditionText(const std::vector<ConditionRow>& rows, const QString& faultLine);
QString SuperMediaConditionText(const std::vector<ConditionRow>& rows, const QString& faultLine);
QString HitMatchPlanText(const std::vector<ConditionRow>& rows, const QString& faultLine);

struct ExportResult {
    int32_t rows = 0;  // rows of the list
    bool ok = true;    // false when the file could not be written (an old file stays as it was)
    QString error;
};
// Each writes its file in one atomic write, with the progress bar over the rows (captions
// "导出Kelvara过滤条件", "导出超级媒体过滤条件", "导出命中场次过滤条件"). No rows: nothing is
// touched and the result is 0 rows.
ExportResult ExportItemRangeConditions(const QString& path, const QString& faultLine,
                                       const std::vector<ConditionRow>& rows, const kit::Reporter& progress);
ExportResult ExportSuperMediaConditions(const QString& path, const QString& faultLine,
                                        const std::vector<ConditionRow>& rows, const kit::Reporter& progress);
ExportResult ExportHitMatchPlan(const QString& path, const QString& faultLine,
                                const std::vector<ConditionRow>& rows, const kit::Reporter& progress);

}  // namespace ombrast
