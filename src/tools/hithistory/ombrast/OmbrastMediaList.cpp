/*
 * Keeps the rows of the media list and the four count labels in step. Import appends rows and may
 * judge them at once, MediaCheck judges all rows again, and DeleteRows takes rows away. No error
 * count is stored as a number: import and delete read the old count back from the label text,
 * adjust it and write it again with a new share. The tag of a row holds the media text from which
 * MediaCheck rebuilds the media, so it has to stay readable by the line parser.
 */
#include "tools/hithistory/ombrast/OmbrastMediaList.h"

#include <QFile>
#include <algorithm>
#include <vector>

#include "formats/MediaLineParser.h"
#include "model/cQuarnelby.h"
#include "platform/text/TextFile.h"
#include "platform/ui/KeyedListModel.h"
#include "platform/vb/VbFormat.h"
#include "platform/vb/VbNumeric.h"
#include "tools/hithistory/ombrast/OmbrastRangeTexts.h"
#include "tools/kit/RunScope.h"
#include "util/TextHelpers.h"

namespace ombrast {

namespace OmbrastMediaList_detail {

const QString kWrong = QStringLiteral("×");
const QString kRight = QStringLiteral("√");
const QString kShareMark = QStringLiteral("；");

// The lines of a text that end with a line end (CR LF, or LF alone), without their ends;
// the piece after the last line end is not a line.
QStringList endedLines(const QString& text) {
    // A split gives at least one piece, so there is one to remove. "a\r\nb\nc" leaves "a" and "b",
    // and "c" is dropped.
    QStringList lines = text.split(QLatin1Char('\n'));
    lines.removeLast();
    for (QString& l : lines)
        if (l.endsWith(QLatin1Char('\r'))) l.chop(1);
    return lines;
}

// The count in front of a label's "；", when it reads as a number.
std::optional<double> labelCount(const QString& label) {
    // Reverses countLabel: "3；12.5%" gives 3, and a plain "0" gives 0.
    return vb::parseNumber(util::FirstField(label, kShareMark));
}

// A count label: the count, followed by its share of `of` unless the count is 0.
QString countLabel(double count, int32_t of) {
    // The test of the total also keeps the division below from dividing by zero. 3 of 24 becomes
    // "3；12.5%".
    if (count == 0 || of == 0) return vb::numberToString(count);
    return vb::numberToString(count) + kShareMark + vb::FormatPercent(count / of, 1);
}

}  // namespace OmbrastMediaList_detail

namespace mld = OmbrastMediaList_detail;

// The order has to match MediaColumn, whose values are used as the column positions.
QStringList MediaHeaders() {
    return {QStringLiteral("媒体"),     QStringLiteral("作者"),     QStringLiteral("注数"),
            QStringLiteral("冷热指数"), QStringLiteral("sla"),      QStringLiteral("slb"),
            QStringLiteral("slc"),      QStringLiteral("参与期数"), QStringLiteral("m-n"),
            QStringLiteral("命中水平"), QStringLiteral("期望命中"), QStringLiteral("匹配范围"),
            QStringLiteral("高级匹配"), QStringLiteral("实中"),     QStringLiteral("正误"),
            QStringLiteral("高级"),     QStringLiteral("下限偏差"), QStringLiteral("上限偏差"),
            QStringLiteral("实中偏差")};
}

QString MediaTextOfTag(const QString& tag) { return util::FirstField(tag, QStringLiteral("  [")); }

// Unlike countLabel, this shows a share for a count of 0 too, and a total of 0 gives a share of 0.
QString ShareText(int32_t count, int32_t of) {
    return QString::number(count) + mld::kShareMark + vb::FormatPercent(of ? double(count) / of : 0.0, 1);
}

OmbrastMediaList::OmbrastMediaList(ui::KeyedListModel& model) : model_(model) {}

int32_t OmbrastMediaList::count() const { return model_.count(); }

// Counted from the cells at each call, so adding or removing rows needs no separate upkeep.
int32_t OmbrastMediaList::AdvancedCount() const {
    int32_t n = 0;
    for (int r = 0; r < model_.count(); ++r)
        if (!model_.text(r, ColAdvRange).isEmpty()) ++n;
    return n;
}

void OmbrastMediaList::appendRow(const QStringList& cells, const QString& tag) {
    ui::KeyedListModel::Row row;
    row.texts = cells;
    while (row.texts.size() < kMediaColumns) row.texts << QString();
    row.icon = 0;
    row.data = tag;
    model_.addRow(std::move(row));
}

QString OmbrastMediaList::tag(int row) const { return model_.row(row).data.toString(); }

bool OmbrastMediaList::ImportMediaFile(const QString& path, const std::optional<model::Stake>& result,
                                       const kit::Reporter& progress, bool* failed) {
    if (failed) *failed = false;
    if (!QFile::exists(path)) return false;
    bool ok = false;
    // Reading and decoding are separate steps, so a read error can be told from a file that is
    // merely empty.
    const QByteArray bytes = text::readBytes(path, &ok);
    if (!ok) {
        if (failed) *failed = true;
        return false;
    }
    const QString content = text::decodeFileBytes(bytes);
    if (content.isEmpty()) return false;
    std::vector<int32_t> stake;
    if (result) stake.assign(result->begin(), result->end());

    QStringList lines = mld::endedLines(content);
    // Blank lines go before the count is taken, so the progress total covers the remaining lines,
    // including those that turn out to hold no media. A text without a line end leaves 0 lines,
    // and the import still returns true.
    lines.removeAll(QString());
    const int32_t m = int32_t(lines.size());
    if (progress.start) progress.start(m, true, QStringLiteral("导入媒体数据"));
    int32_t errors = 0;
    model_.beginBatch();
    for (int32_t i = 0; i < m; ++i) {
        const model::cQuarnelby media = formats::ParseMediaTextLine(lines[i]);
        if (media.Amount() > 0) {
            QStringList cells(kMediaColumns);
            cells[ColName] = media.Name();
            cells[ColAuthor] = media.Author();
            cells[ColAmount] = util::PadRightB(QString::number(media.Amount()), 7);
            cells[ColDegree] = util::PadRightB(vb::FormatNumber(media.Degree(), 2), 6);
            cells[ColSla] = util::PadRightB(QString::number(media.sla()), 2);
            cells[ColSlb] = util::PadRightB(QString::number(media.slb()), 2);
            cells[ColSlc] = util::PadRightB(QString::number(media.slc()), 2);
            cells[ColExpect] = util::PadRightB(vb::FormatNumber(media.Expect(), 2), 6);
            cells[ColRange] =
                QString::number(media.Min1()) + QLatin1Char('-') + QString::number(media.Max1());
            // -1 stands for no result given; the hits and mark cells then stay empty and nothing
            // is counted as an error. With the range 8-11, 11 hits are right and 12 are wrong.
            const int32_t hits = result ? media.hits(stake) : -1;
            if (hits >= 0) {
                cells[ColHits] = util::PadRightB(QString::number(hits), 2);
                if (hits < media.Min1() || hits > media.Max1()) {
                    cells[ColMark] = mld::kWrong;
                    ++errors;
                } else {
                    cells[ColMark] = mld::kRight;
                }
            }
            appendRow(cells, media.GetString(0));
        }
        if (progress.progress) progress.progress(i);
    }
    model_.endBatch();

    // Counts the whole list, including rows from before this import. A label of "3；12.5%" over 24
    // rows, with 16 rows and 2 errors added, becomes "5；12.5%" over 40.
    const int32_t n = count();
    labels.total = QString::number(n);
    if (n > 0) {
        if (const auto f = mld::labelCount(labels.fault)) labels.fault = mld::countLabel(*f + errors, n);
    } else {
        labels.fault = QStringLiteral("0");
    }
    // An empty total1 means that no advanced counts are shown; MediaCheck tests for this before it
    // writes fault1.
    labels.total1.clear();
    labels.fault1.clear();
    if (progress.stop) progress.stop();
    return true;
}

// Counts the errors from 0 over all rows, so the result replaces the figure in the label and does
// not add to it as an import does.
void OmbrastMediaList::MediaCheck(const model::Stake& result, const kit::Reporter& progress) {
    const std::vector<int32_t> stake(result.begin(), result.end());
    const int32_t rows = count();
    if (progress.start) progress.start(rows, true, QStringLiteral("媒体对奖"));
    int32_t misses = 0, advMisses = 0;
    model_.beginBatch();
    for (int32_t i = 0; i < rows; ++i) {
        const model::cQuarnelby media = formats::ParseMediaTextLine(MediaTextOfTag(tag(i)));
        const int32_t hits = media.hits(stake);
        model_.setText(i, ColHits, util::PadRightB(QString::number(hits), 2));
        int32_t lo = 0, hi = 0;
        // A range cell that cannot be read clears the mark, and the row counts as neither right
        // nor wrong.
        if (!ParseRangeCell(model_.text(i, ColRange), lo, hi)) {
            model_.setText(i, ColMark, QString());
        } else if (hits >= lo && hits <= hi) {
            model_.setText(i, ColMark, mld::kRight);
        } else {
            model_.setText(i, ColMark, mld::kWrong);
            ++misses;
        }
        // Judged separately from the plain range with the same hits, so one row can add to both
        // error counts.
        if (ParseRangeCell(model_.text(i, ColAdvRange), lo, hi)) {
            const bool inside = hits >= lo && hits <= hi;
            model_.setText(i, ColAdvMark, inside ? mld::kRight : mld::kWrong);
            if (!inside) ++advMisses;
        }
        if (progress.progress) progress.progress(i);
    }
    model_.endBatch();
    if (progress.stop) progress.stop();
    labels.fault = mld::countLabel(misses, rows);
    // The share is of the rows with an advanced range, not of all rows.
    if (!labels.total1.isEmpty()) labels.fault1 = mld::countLabel(advMisses, AdvancedCount());
}

int32_t OmbrastMediaList::DeleteRows(QList<int> rows) {
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    // Removes repeated positions, which the sort has put side by side. A position given twice
    // would otherwise lower the error counts twice: 2, 5, 2 becomes 5, 2.
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    int32_t removed = 0, wrong = 0, advWrong = 0;
    QList<int> gone;
    for (const int r : rows) {
        if (r < 0 || r >= count()) continue;
        // The marks are read while the rows still exist; the removal follows in one call, so the
        // positions stay valid throughout this loop.
        if (model_.text(r, ColMark) == mld::kWrong) ++wrong;
        if (model_.text(r, ColAdvMark) == mld::kWrong) ++advWrong;
        gone << r;
        ++removed;
    }
    model_.removeRows(gone);
    const int32_t left = count();
    labels.total = QString::number(left);
    if (left != 0) {
        // Lowers the shown count by the wrong rows removed and takes the share of the rows left:
        // "5；12.5%" over 40 rows, less 16 rows of which 2 were wrong, becomes "3；12.5%". A label
        // that holds no number stays as it is.
        if (const auto f = mld::labelCount(labels.fault)) labels.fault = mld::countLabel(*f - wrong, left);
    } else {
        labels.fault = QStringLiteral("0");
    }
    const int32_t adv = AdvancedCount();
    // Writes a number even where an import had emptied this label, so the next MediaCheck fills in
    // the advanced errors again.
    labels.total1 = QString::number(adv);
    if (adv != 0) {
        if (const auto f = mld::labelCount(labels.fault1))
            labels.fault1 = mld::countLabel(*f - advWrong, adv);
    } else {
        labels.fault1 = QStringLiteral("0");
    }
    return removed;
}

bool OmbrastMediaList::ClearAll() {
    if (count() == 0) return false;
    model_.clear();
    labels = MediaLabels{};
    return true;
}

}  // namespace ombrast
