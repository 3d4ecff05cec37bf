/*
 * Reads hit ranges per author out of the hit grid and writes them, or the bounds of the hit
 * distribution, as condition files. RangeByAuthor turns one of the two bottom grid rows into an
 * author-to-range map; both media writers pass that map to hitRangeWriteLines with their own line
 * format. Column 0 is left out throughout, as authors start at column 1. The distribution export
 * uses only the bounds and needs neither grid nor map.
 */
#include "tools/hithistory/vostrid/HitRangeExports.h"

#include <functional>

#include "model/cQuarnelby.h"
#include "platform/text/TextFile.h"
#include "platform/vb/VbNumeric.h"
#include "tools/hithistory/vostrid/HistorySummary.h"
#include "uikit/MainServices.h"
#include "workset/MediaWorkingSet.h"

namespace hithistory {

namespace HitRangeExports_detail {

// isValid() is asked first because an unset colour has no meaningful channels; alpha is not
// compared.
bool hitRangeIsWhite(const QColor& c) {
    return !c.isValid() || (c.red() == 255 && c.green() == 255 && c.blue() == 255);
}

QString hitRangeGeneral(float v) { return vb::numberToString(double(v), true); }

// The walk of both media writers: one line per media whose author has a range.
int32_t hitRangeWriteLines(const QString& path, const MediaWorkingSet& set,
                           const QHash<QString, QString>& ranges, MainServices* main, const QString& caption,
                           const std::function<QString(const model::cQuarnelby&, const QString&)>& line,
                           int32_t turnEvery, const std::function<void()>& yield, QString* error) {
    const int32_t n = set.Count();
    if (n == 0 || ranges.isEmpty()) return 0;
    if (main) main->StartProgress(n, true, caption);
    QString out;
    int32_t count = 0;
    // Item() is addressed from 1 to Count(), so the loop index also serves as the progress value.
    for (int32_t j = 1; j <= n; ++j) {
        const model::cQuarnelby& m = set.Item(j);
        const auto it = ranges.constFind(m.Author());
        if (it != ranges.constEnd()) {
            out += line(m, it.value());
            ++count;
        }
        if (main) main->SetProgress(j);
        // turnEvery must be above 1: with 10 the turns come after media 1, 11 and 21, while with 1
        // the remainder is never 1 and no turn comes.
        if (j % turnEvery == 1 && yield) yield();
    }
    bool ok = true;
    // Without a matching media nothing is written, so an existing file at `path` stays as it is
    // and the result is 0.
    if (count > 0) ok = text::writeTextAtomic(path, out, error);
    if (main) main->StopProgress();
    return ok ? count : -1;
}

}  // namespace HitRangeExports_detail

using namespace HitRangeExports_detail;

bool HitsGridFilled(const GridCells& grid) {
    if (grid.rows < 1 || grid.cols < 2) return false;
    return !hitRangeIsWhite(grid.backColor(grid.rows - 1, 1));
}

void CopyHitRangeToSetRange(GridCells& grid) {
    // Needs at least two rows. In a grid of 20 rows the text of row 18 goes into row 19, and only
    // the text: colours are not copied.
    for (int c = 1; c < grid.cols; ++c) grid.setText(grid.rows - 1, c, grid.text(grid.rows - 2, c));
}

QHash<QString, QString> RangeByAuthor(const GridCells& grid, bool hitRange) {
    QHash<QString, QString> out;
    if (grid.rows < 2) return out;
    const int row = hitRange ? grid.rows - 2 : grid.rows - 1;
    for (int c = 1; c < grid.cols; ++c) {
        const QString name = grid.text(0, c);
        const QString range = grid.text(row, c);
        // An empty range does not claim the name: if an author's first column is empty and the
        // second holds "3-7", the map gets "3-7".
        if (!range.isEmpty() && !out.contains(name)) out.insert(name, range);
    }
    return out;
}

int32_t WriteKelvaraHitConditions(const QString& path, const MediaWorkingSet& set,
                                  const QHash<QString, QString>& ranges, MainServices* main, QString* error,
                                  const std::function<void()>& yield) {
    return hitRangeWriteLines(
        path, set, ranges, main, QStringLiteral("导出Kelvara媒体命中过滤条件"),
        [](const model::cQuarnelby& m, const QString& range) {
            // The range arrives const, so a copy is edited: "3-7" becomes "3,7", and a range
            // without a dash passes unchanged.
            QString r = range;
            r.replace(QLatin1Char('-'), QLatin1Char(','));
            return m.GetString(0) + QLatin1Char(',') + r + QStringLiteral("  //") + m.Author() +
                   QStringLiteral("\r\n");
        },
        81, yield, error);
}

int32_t WriteYmtFile(const QString& path, const MediaWorkingSet& set, const QHash<QString, QString>& ranges,
                     MainServices* main, QString* error, const std::function<void()>& yield) {
    return hitRangeWriteLines(
        path, set, ranges, main, QStringLiteral("导出500wan超媒"),
        [](const model::cQuarnelby& m, const QString& range) {
            return QStringLiteral("Y\t") + m.Author() + QLatin1Char('\t') + m.GetString(0) +
                   QLatin1Char('\t') + range + QStringLiteral("\t0-14\t保留\r\n");
        },
        10, yield, error);
}

QString DistConditionsText(const MediaStatBounds& bounds) {
    if (!bounds.complete()) return {};
    QString out;
    const auto line = [&](const QString& label, int s) {
        out += QLatin1Char('[') + label + QStringLiteral("]=") + hitRangeGeneral(bounds.v[0][size_t(s)]) +
               QLatin1Char(',') + hitRangeGeneral(bounds.v[1][size_t(s)]) + QStringLiteral("\r\n");
    };
    // Hits run from 14 down to 0, which gives 15 lines; three more come from slots 16 to 18. Slot
    // 15 is not exported.
    for (int h = 14; h >= 0; --h) line(QStringLiteral("中") + QString::number(h), h);
    line(QStringLiteral("平均命中"), 16);
    line(QStringLiteral("赔率偏差"), 17);
    line(QStringLiteral("数学偏差"), 18);
    return out;
}

int32_t WriteDistConditions(const QString& path, const MediaStatBounds& bounds, QString* error) {
    const QString t = DistConditionsText(bounds);
    if (t.isEmpty()) return 0;
    // The constant matches the 15 + 3 lines that DistConditionsText always builds from complete
    // bounds; a line added there must be counted here too.
    return text::writeTextAtomic(path, t, error) ? 18 : -1;
}

}  // namespace hithistory
