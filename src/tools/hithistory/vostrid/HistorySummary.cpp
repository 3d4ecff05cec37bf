/*
 * Turns the records of a finished scan into text cells and rows, leaving the records themselves
 * unchanged. The author summary fills two grids with one column per author, and TopCountThreshold
 * decides which share cells turn red. The media summary formats one row per file while gathering
 * the bounds that its closing rows print. The comparison works in two steps: CompareAuthorHits
 * counts differences per author, and DiffCells turns those counts into shares. Record slots are
 * addressed from N, the last issue index, so the author grids need records made for the same
 * number of issues.
 */
#include "tools/hithistory/vostrid/HistorySummary.h"

#include <algorithm>

#include "platform/vb/VbFormat.h"
#include "platform/vb/VbNumeric.h"
#include "uikit/MainServices.h"
#include "util/FileNames.h"
#include "util/TextHelpers.h"

namespace hithistory {

namespace HistorySummary_detail {

QString summaryPlain(float v) { return vb::numberToString(double(v), true); }
QString summaryDec3(double v) { return vb::FormatNumber(v, 3, true, false, false); }
QString summaryDec2(double v) { return vb::FormatNumber(v, 2, true, false, false); }

// The authors of the records in display order.
std::vector<int32_t> summaryShownAuthors(const HistoryState& s) {
    std::vector<int32_t> out;
    for (const QString& a : s.AuthorOrder) {
        const int32_t k = s.AuthorHits.indexOf(a);
        // AuthorOrder can still name authors that fell below the issue minimum; they have no
        // record and get no column.
        if (k >= 0) out.push_back(k);
    }
    return out;
}

}  // namespace HistorySummary_detail

using namespace HistorySummary_detail;

int32_t TopCountThreshold(std::span<const int32_t> record, int32_t rank) {
    // A shorter record would make last - 18 wrap around, as the positions are unsigned.
    if (record.size() < 19) return 0;
    const size_t last = record.size() - 1;
    // The last slot is the number of counted issues, which no single level count can exceed, so n
    // + 1 flags cover the possible values.
    const int32_t n = record[last];
    if (n < 0) return 0;
    std::vector<bool> marked(size_t(n) + 1, false);
    for (size_t p = last - 18; p <= last - 4; ++p) {
        const int32_t c = record[p];
        if (c >= 0 && c <= n) marked[size_t(c)] = true;
    }
    int32_t met = 0;
    // Equal counts share one flag and use up one rank. With n = 12 and counts 5, 3, 3, 1 and
    // zeros, the values met are 5, 3, 1, so rank 3 gives 1. With 6, 4 and zeros it gives 0.
    for (int32_t v = n; v >= 0; --v) {
        if (!marked[size_t(v)]) continue;
        if (++met == rank) return v;
    }
    return 0;
}

AuthorSummary SummariseAuthors(const HistoryState& state, const QColor& infoBack, MainServices* main,
                               const std::function<void()>& yield) {
    AuthorSummary out;
    const int32_t n = int32_t(state.ChosenIssues.size()) - 1;
    const int32_t a = state.AuthorHits.size();
    out.authors = a;
    if (n < 0 || a < 1) return out;
    const std::vector<int32_t> authors = summaryShownAuthors(state);
    const int cols = int(authors.size()) + 1;
    const int w = state.AuthorHits.width();
    // The width is the issue count plus 19, so for 10 issues n is 9 and 29 is expected. On a
    // mismatch the slot offsets below would hit the wrong figures; the grids stay empty, though
    // the author count is already set.
    if (w != n + 20) return out;  // records of another issue choice

    GridCells& g = out.hits;
    if (main) main->StartProgress(a, true, QStringLiteral("显示统计结果"));
    // One row of names, n + 1 issue rows and three closing rows: 10 issues make 14 rows, the last
    // at index n + 4.
    g.resize(n + 5, cols);
    for (int32_t i = 0; i <= n; ++i) g.setText(i + 1, 0, QString::number(state.ChosenIssues[size_t(i)]));
    g.setText(n + 2, 0, QStringLiteral("参与期数"));
    g.setText(n + 3, 0, QStringLiteral("命中范围"));
    g.setText(n + 4, 0, QStringLiteral("设置范围"));
    for (size_t k = 0; k < authors.size(); ++k) {
        const int c = int(k) + 1;
        const auto r = state.AuthorHits.record(authors[k]);
        g.setText(0, c, state.AuthorHits.keyAt(authors[k]));
        for (int32_t i = 0; i <= n; ++i) {
            const int32_t h = r[size_t(i)];
            // Both -1 (no media counted) and -2 (several media discarded) show as a dash.
            g.setText(i + 1, c, h >= 0 && h <= 14 ? QString::number(h) : QStringLiteral("-"));
        }
        g.setText(n + 2, c, QString::number(r[size_t(n + 19)]));
        g.setText(n + 3, c,
                  QString::number(r[size_t(n + 16)]) + QLatin1Char('-') + QString::number(r[size_t(n + 17)]));
        g.setBack(n + 4, c, infoBack);
        if (main) main->SetProgress(c);
        if (c % 10 == 1 && yield) yield();
    }
    if (main) main->StopProgress();

    GridCells& d = out.dist;
    if (main) main->StartProgress(a, true, QStringLiteral("显示统计结果"));
    d.resize(16, cols);
    for (int h = 0; h <= 14; ++h) d.setText(h + 1, 0, QStringLiteral("中") + QString::number(h));
    for (size_t k = 0; k < authors.size(); ++k) {
        const int c = int(k) + 1;
        const auto r = state.AuthorHits.record(authors[k]);
        d.setText(0, c, state.AuthorHits.keyAt(authors[k]));
        // The threshold compares counts rather than shares; an author's shares have one common
        // divisor, so the ranking is the same.
        const int32_t t = TopCountThreshold(r, 3);
        const int32_t issues = r[size_t(n + 19)];
        for (int h = 0; h <= 14; ++h) {
            // The record runs from 14 hits down and the grid from 0 up, hence 14 - h: with n = 2,
            // level 14 is read from slot 3 and level 0 from slot 17.
            const int32_t ch = r[size_t(n + 1 + (14 - h))];
            // Zero counts leave here, so they stay uncoloured even when the threshold is 0; the
            // check also keeps the division below from a zero divisor.
            if (ch == 0 || issues == 0) {
                d.setText(h + 1, c, QStringLiteral("-"));
                continue;
            }
            d.setText(h + 1, c, util::FormatPercentN(double(ch) / double(issues), 1));
            if (ch >= t) d.setFore(h + 1, c, kRedFore);
        }
        if (main) main->SetProgress(c);
        if (c % 10 == 1 && yield) yield();
    }
    if (main) main->StopProgress();
    return out;
}

bool MediaStatBounds::complete() const {
    if (isEmpty) return false;
    // Slot 15 is touched by any file that meets the minimum, but 16 to 18 also need a file with at
    // least one media.
    for (int s = 0; s < 19; ++s)
        if (s != 15 && !touched[size_t(s)]) return false;
    return true;
}

// The order must match the cell positions SummariseMedia writes: name, count, levels 14 to 0 in
// columns 2 to 16, then the three averages.
QStringList MediaSummaryHeaders() {
    QStringList h{QStringLiteral("媒体文件"), QStringLiteral("媒体条数")};
    for (int k = 14; k >= 0; --k) h << QStringLiteral("中") + QString::number(k);
    h << QStringLiteral("平均命中") << QStringLiteral("平均偏差") << QStringLiteral("数学偏差");
    return h;
}

MediaSummary SummariseMedia(const MediaFileTable& files, int32_t mediaMinimum) {
    MediaSummary out;
    if (files.isEmpty()) return out;
    MediaStatBounds& b = out.bounds;
    b.isEmpty = false;
    // Start values outside the expected figures, so the first file replaces them. A slot no file
    // reached still holds them, which is why touched is checked before printing.
    b.v[0].fill(1000000000.0f);
    b.v[1].fill(-1000000000.0f);
    b.v[2].fill(0.0f);
    const auto take = [&b](int s, float x) {
        b.v[0][size_t(s)] = std::min(b.v[0][size_t(s)], x);
        b.v[1][size_t(s)] = std::max(b.v[1][size_t(s)], x);
        b.v[2][size_t(s)] += x;
        b.touched[size_t(s)] = true;
    };
    for (int32_t f = 0; f < files.size(); ++f) {
        const MediaFileRecord& r = files.records[size_t(f)];
        QString folder, base, ext;
        util::ParseFileName(files.paths[f], folder, base, ext);
        QStringList row(20);
        row[0] = base;
        const float mf = r[15];
        const int32_t m = int32_t(mf);
        const bool counts = m >= mediaMinimum;
        row[1] = QString::number(m);
        if (counts) take(15, float(m));
        for (int h = 14; h >= 0; --h) {
            row[16 - h] = summaryPlain(r[size_t(h)]);
            if (counts) take(h, r[size_t(h)]);
        }
        // A file without media keeps its three average cells empty and does not touch slots 16 to
        // 18. For 4 media with 36 hits, 34 expected hits and an expectation sum of 38, the figures
        // are 9, 0.5 and -0.5.
        if (m != 0) {
            const float avg = r[16] / r[15];
            const float dev = (r[16] - r[17]) / r[15];
            const float math = (r[16] - r[18]) / r[15];
            row[17] = summaryDec3(avg);
            row[18] = summaryDec3(dev);
            row[19] = summaryDec3(math);
            if (counts) {
                take(16, avg);
                take(17, dev);
                take(18, math);
            }
        }
        out.rows.push_back(row);
    }
    out.files = files.size();
    const double rCount = double(out.files);
    out.rows.push_back(QStringList(20));
    QStringList lo(20), hi(20), mean(20);
    lo[0] = QStringLiteral("最小值");
    hi[0] = QStringLiteral("最大值");
    mean[0] = QStringLiteral("平均值");
    // Writes one column of the three closing rows from one slot. The mean is printed even for an
    // untouched slot, where the sum of 0 gives a formatted zero.
    const auto put = [&](int col, int s, bool three) {
        if (b.touched[size_t(s)]) {
            lo[col] = three ? summaryDec3(b.v[0][size_t(s)]) : summaryPlain(b.v[0][size_t(s)]);
            hi[col] = three ? summaryDec3(b.v[1][size_t(s)]) : summaryPlain(b.v[1][size_t(s)]);
        }
        mean[col] = three ? summaryDec3(double(b.v[2][size_t(s)]) / rCount)
                          : summaryDec2(double(b.v[2][size_t(s)]) / rCount);
    };
    put(1, 15, false);
    for (int h = 14; h >= 0; --h) put(16 - h, h, false);
    // Columns and slots part here: the media count, slot 15, went to column 1, so column 17 takes
    // slot 16.
    put(17, 16, true);
    put(18, 17, true);
    put(19, 18, true);
    out.rows.push_back(lo);
    out.rows.push_back(hi);
    out.rows.push_back(mean);
    return out;
}

DiffTable CompareAuthorHits(const AuthorHitTable& hits, const std::vector<int32_t>& chosen,
                            const QString& reference, MainServices* main,
                            const std::function<void()>& yield) {
    DiffTable out;
    if (reference.isEmpty() || hits.isEmpty() || chosen.empty() || !hits.contains(reference)) return out;
    // The shorter length keeps k inside both the chosen issues and the issue slots of the records.
    const int32_t n = std::min<int32_t>(int32_t(chosen.size()), hits.issueCount());
    const auto ref = hits.find(reference);
    const int32_t a = hits.size();
    if (main) main->StartProgress(a, true, QStringLiteral("对比统计，计算差值"));
    for (int32_t i = 0; i < a; ++i) {
        if (hits.keyAt(i) == reference) continue;
        const auto o = hits.record(i);
        std::array<int32_t, 17> c{};
        for (int32_t k = 0; k < n; ++k) {
            const int32_t ov = o[size_t(k)], rv = ref[size_t(k)];
            // Only issues where both authors have a plain hit count are compared; a -1 or -2 on
            // either side drops the issue.
            if (ov < 0 || ov > 14 || rv < 0 || rv > 14) continue;
            // Positive means the other author hit more. 11 against 9 gives 2 and bin 10; 3 against
            // 13 gives -10, clamped to -8 and bin 0.
            const int32_t d = std::clamp(ov - rv, -8, 8);
            ++c[size_t(d + 8)];
        }
        // Added even when no issue could be compared, so names and counts stay parallel; such an
        // author has 17 zeros.
        out.counts.push_back(c);
        out.names << hits.keyAt(i);
        if (main) main->SetProgress(i + 1);
        if (i % 10 == 1 && yield) yield();
    }
    if (main) main->StopProgress();
    return out;
}

GridCells DiffCells(const DiffTable& table) {
    GridCells g;
    const int m = int(table.names.size());
    g.resize(18, m + 1);
    for (int d = -8; d <= 8; ++d) g.setText(d + 9, 0, QString::number(d));
    for (int j = 0; j < m; ++j) {
        g.setText(0, j + 1, table.names[j]);
        const auto& c = table.counts[size_t(j)];
        // The divisor is the number of issues this author shares with the reference, so columns
        // may rest on different totals. With 5 of 20 issues at difference 2, row 11 gets the share
        // 0.25.
        int32_t total = 0;
        for (const int32_t v : c) total += v;
        for (int d = -8; d <= 8; ++d) {
            const int32_t v = c[size_t(d + 8)];
            g.setText(
                d + 9, j + 1,
                v == 0 || total == 0 ? QStringLiteral("-") : util::FormatPercentN(double(v) / total, 1));
        }
    }
    return g;
}

}  // namespace hithistory
