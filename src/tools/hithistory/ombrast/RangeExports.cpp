/*
 * Turns rows of the media list into three kinds of filter condition text and writes them to files.
 * ConditionRows first copies what is needed out of the list, so the text builders work without it,
 * and FaultLine prepares the optional tolerance line they take. The builders skip rows without a
 * range or media text. Each export function builds its whole text and then hands it to writeWhole,
 * which reports progress and writes the file in one go.
 */
#include "tools/hithistory/ombrast/RangeExports.h"

#include <QFileInfo>

#include "formats/MediaLineParser.h"
#include "groups/PlanTexts.h"
#include "model/cQuarnelby.h"
#include "platform/text/TextFile.h"
#include "platform/ui/KeyedListModel.h"
#include "tools/hithistory/ombrast/OmbrastMediaList.h"
#include "tools/kit/RunScope.h"
#include "workset/export/BatchConvert.h"

namespace ombrast {

namespace RangeExports_detail {

// The compact items of a row's media; empty when its text gives no media of 14 items.
QString compactItems(const QString& mediaText) {
    const model::cQuarnelby m = formats::ParseMediaTextLine(mediaText);
    return m.hasItems() ? m.GetString(1) : QString();
}

// With no rows nothing is written and no progress is started. The text is complete on entry, so
// the loop only reports the rows, from 1 up to the total. Progress is stopped after a failed write
// too, and the reason is then in the error field.
ExportResult writeWhole(const QString& path, const QString& text, int32_t rows, const kit::Reporter& progress,
                        const QString& caption) {
    ExportResult r;
    r.rows = rows;
    if (rows == 0) return r;
    if (progress.start) progress.start(rows, true, caption);
    for (int32_t i = 1; i <= rows; ++i)
        if (progress.progress) progress.progress(i);
    r.ok = text::writeTextAtomic(path, text, &r.error);
    if (progress.stop) progress.stop();
    return r;
}

}  // namespace RangeExports_detail

namespace red = RangeExports_detail;

// The given column supplies the range text. Rows with an empty range are taken along, so the
// result has one entry per list row in list order.
std::vector<ConditionRow> ConditionRows(const ui::KeyedListModel& list, int column) {
    std::vector<ConditionRow> rows;
    rows.reserve(size_t(list.count()));
    for (int r = 0; r < list.count(); ++r)
        rows.push_back(
            {list.text(r, ColAuthor), list.text(r, column), MediaTextOfTag(list.row(r).data.toString())});
    return rows;
}

QString FaultLine(bool on, const QString& faultText, int64_t base, bool kelvara) {
    if (!on) return {};
    // The window reads the tolerance ends as decimal numbers.
    const auto v = wsexport::ToleranceValues(faultText, base, true);
    // A tolerance text that gives no values is treated like a tolerance switched off: the line is
    // empty and the builders leave it out. The values 2 and 5 give "容错：2,5" or "E|2-5".
    if (!v) return {};
    const QString a = QString::number(v->first), b = QString::number(v->second);
    return kelvara ? QStringLiteral("容错：") + a + QLatin1Char(',') + b
                   : QStringLiteral("E|") + a + QLatin1Char('-') + b;
}

QString AdvancedFileName(const QString& path) {
    const int slash = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    const int dot = path.lastIndexOf(QLatin1Char('.'));
    // The dot has to follow at least one character of the file name itself. "dir/list.txt" becomes
    // "dir/list_高级.txt", while in "dir.x/list" the dot belongs to the folder and the suffix goes
    // at the end.
    if (dot <= slash + 1)
        return path + QStringLiteral("_高级");  // no extension (or a name that starts with ".")
    return path.left(dot) + QStringLiteral("_高级") + path.mid(dot);
}

QString KelvaraConditionText(const std::vector<ConditionRow>& rows, const QString& faultLine) {
    QString out;
    for (const ConditionRow& r : rows) {
        if (r.range.isEmpty() || r.mediaText.isEmpty()) continue;
        // The range becomes two more comma fields after the media: "8-11" is written as "8,11".
        // The tolerance line comes after all media lines.
        QString range = r.range;
        range.replace(QLatin1Char('-'), QLatin1Char(','));
        out += r.mediaText + QLatin1Char(',') + range + text::kCrLf;
    }
    if (!faultLine.isEmpty()) out += faultLine + text::kCrLf;
    return out;
}

QString SuperMediaConditionText(const std::vector<ConditionRow>& rows, const QString& faultLine) {
    QStringList lines;
    for (const ConditionRow& r : rows) {
        if (r.range.isEmpty() || r.mediaText.isEmpty()) continue;
        const QString compact = red::compactItems(r.mediaText);
        // A text that does not parse to a media with items gives no compact form, and its row is
        // left out.
        if (compact.isEmpty()) continue;
        // The range of the row is followed by a fixed second one: "8-11" becomes "8-11|0-14".
        lines << groups::SuperMediaLine(r.author, compact, r.range + QStringLiteral("|0-14"));
    }
    // The "S|0-0" text goes along only when there is a tolerance line.
    return groups::SuperMediaFileText(faultLine, faultLine.isEmpty() ? QString() : QStringLiteral("S|0-0"),
                                      lines);
}

// All conditions stand on the one line after "=", each closed by ";", with the tolerance first.
// Inside an entry the range is written with "~", so "8-11" appears as ":8~11;" after the items.
QString HitMatchPlanText(const std::vector<ConditionRow>& rows, const QString& faultLine) {
    QString out = QStringLiteral("[过滤]\r\n命中场次过滤=");
    if (!faultLine.isEmpty()) out += faultLine + QLatin1Char(';');
    for (const ConditionRow& r : rows) {
        if (r.range.isEmpty() || r.mediaText.isEmpty()) continue;
        const QString compact = red::compactItems(r.mediaText);
        if (compact.isEmpty()) continue;
        QString range = r.range;
        range.replace(QLatin1Char('-'), QLatin1Char('~'));
        out += QStringLiteral("K|") + compact + QLatin1Char(':') + range + QLatin1Char(';');
    }
    return out;
}

// The row count passed on is that of all rows given, including those the text leaves out. A list
// whose rows all lack a range therefore still gets a file, holding at most the tolerance line.
ExportResult ExportItemRangeConditions(const QString& path, const QString& faultLine,
                                       const std::vector<ConditionRow>& rows, const kit::Reporter& progress) {
    return red::writeWhole(path, KelvaraConditionText(rows, faultLine), int32_t(rows.size()), progress,
                           QStringLiteral("导出Kelvara过滤条件"));
}

ExportResult ExportSuperMediaConditions(const QString& path, const QString& faultLine,
                                        const std::vector<ConditionRow>& rows,
                                        const kit::Reporter& progress) {
    return red::writeWhole(path, SuperMediaConditionText(rows, faultLine), int32_t(rows.size()), progress,
                           QStringLiteral("导出超级媒体过滤条件"));
}

ExportResult ExportHitMatchPlan(const QString& path, const QString& faultLine,
                                const std::vector<ConditionRow>& rows, const kit::Reporter& progress) {
    return red::writeWhole(path, HitMatchPlanText(rows, faultLine), int32_t(rows.size()), progress,
                           QStringLiteral("导出命中场次过滤条件"));
}

}  // namespace ombrast
