/*
 * Counts how many matches each media of a file hits and condenses the counts into table cells, a
 * summary block and two text exports. RunSortStatistics finds a result for each path, passes it to
 * CountFileHits and sends the same FileHits to the row hook and to SortStatSummary. The exports
 * work on finished cell texts instead of the counts. They rely on fixed column numbers and on the
 * place of the summary rows counted from the end, so titles, cells, summary and exports have to
 * change together.
 */
#include "tools/stattools/SortStatEngine.h"

#include "formats/IssueRefresh.h"
#include "formats/MediaLoaders.h"
#include "model/IssueTable.h"
#include "platform/vb/VbFormat.h"
#include "platform/vb/VbMath.h"
#include "util/FileNames.h"
#include "util/TextHelpers.h"

namespace stattools {

namespace SortStatEngine_detail {

// The list settings in SortStatPanels.cpp name these same three texts as labels to skip, so both
// places have to agree.
const QString kMinLabel = QStringLiteral("最小值");
const QString kMaxLabel = QStringLiteral("最大值");
const QString kMeanLabel = QStringLiteral("平均值");

// A value with 4 decimals, blanks in front up to 7 bytes.
QString fourPlaces(double v) { return util::PadRightB(vb::FormatNumber(v, 4), 7); }
QString whole(double v) { return QString::number(static_cast<qint64>(v)); }

// The row is blank in cell 0 as well, which is what HasStatSummary looks for; the summary rows
// start from it and fill in their cells.
QStringList emptyRow() {
    QStringList r;
    for (int c = 0; c < kSortStatColumns; ++c) r << QString();
    return r;
}

}  // namespace SortStatEngine_detail

using namespace SortStatEngine_detail;

QStringList SortStatColumnTitles() {
    QStringList t{QStringLiteral("文件名"), QStringLiteral("行数")};
    for (int k = 14; k >= 0; --k) t << QStringLiteral("中%1").arg(k);
    t << QStringLiteral("平均命中") << QStringLiteral("最低命中") << QStringLiteral("最高命中")
      << QStringLiteral("命中率");
    return t;
}

bool HasStatSummary(const QStringList& names) {
    const qsizetype n = names.size();
    // With six rows the blank one is index 2, the labels are 3 to 5 and the last file is index 1.
    // The minimum of five guarantees a file row above the block.
    return n >= 5 && names[n - 4].isEmpty();
}

std::optional<model::Stake> SortStatResultFor(const QString& path, const QString& resultBox) {
    QString folder, base, ext;
    const int32_t issue = util::ParseFileName(path, folder, base, ext);
    const int32_t position = model::IssuePosition(issue);
    if (position >= 0) {
        // The record must be loaded before it is fetched, or its results may not be there yet.
        formats::EnsureIssueLoaded(position);
        const model::IssueRecord* rec = model::RecordAt(position);
        // A listed issue without a full result gives nothing; the result box is not used in its
        // place, since it need not belong to that issue.
        if (!rec || rec->Results.size() != size_t(model::kMatches)) return std::nullopt;
        model::Stake s{};
        for (int m = 0; m < model::kMatches; ++m) s[size_t(m)] = rec->Results[size_t(m)];
        return s;
    }
    return model::Str2Stake(resultBox);
}

FileHits CountFileHits(const QString& path, const model::Stake& result) {
    FileHits f;
    const groups::cMediaGroup group = formats::LoadMediaGroup(path);
    // The mask bit of each match's result; 0 where the result can never hit.
    std::array<uint8_t, model::kMatches> bit{};
    for (int m = 0; m < model::kMatches; ++m) {
        const int32_t code = result[size_t(m)];
        // The code is turned into the bit the masks use: code 2 gives 4, which hits the masks 4 to
        // 7. A zero matches no mask, so such a match cannot hit.
        bit[size_t(m)] = code >= 0 && code <= 2 ? uint8_t(1u << code) : 0;
    }
    f.media = group.Count();
    for (int32_t i = 0; i < f.media; ++i) {
        const model::MaskItems& masks = group.masks(i);
        int32_t hits = 0, admitted = 0;
        for (int m = 0; m < model::kMatches; ++m) {
            hits += (masks[size_t(m)] & bit[size_t(m)]) != 0;
            admitted += model::MaskCount[masks[size_t(m)] & 7];
        }
        // Each of the 14 matches adds at most one hit, so the index stays within the 15 slots
        // 0..14.
        ++f.byHits[size_t(hits)];
        f.fewest = std::min(f.fewest, hits);
        f.most = std::max(f.most, hits);
        f.hits += hits;
        f.admitted += admitted;
    }
    return f;
}

QStringList FileHitCells(const FileHits& file) {
    QStringList c;
    c << QString::number(file.media);
    for (int k = 14; k >= 0; --k) c << QString::number(file.byHits[size_t(k)]);
    // Without media the averages would divide by zero, and fewest and most still hold their start
    // values 14 and 0, which are no counts.
    if (file.media == 0) {
        c << QStringLiteral("0") << QString() << QString() << QStringLiteral("0");
        return c;
    }
    // With 3 media, 30 hits and 60 admitted results the average is 10.0000 and the hit rate 30 /
    // 60 = 0.5000.
    c << fourPlaces(double(file.hits) / file.media) << QString::number(file.fewest)
      << QString::number(file.most)
      << (file.admitted > 0 ? fourPlaces(double(file.hits) / double(file.admitted)) : QStringLiteral("0"));
    return c;
}

SortStatSummary::SortStatSummary() {
    // The start values lie outside what a file can deliver, so the first file added replaces them
    // in every column.
    min_.fill(1000000000.0f);
    max_.fill(-1.0f);
    sum_.fill(0.0f);
}

void SortStatSummary::add(const FileHits& file) {
    // An empty file would pull the minima to 0 and lower the means, so it is left out of the count
    // too.
    if (file.media <= 0) return;
    ++counted_;
    mediaTotal_ += file.media;
    mediaMin_ = std::min(mediaMin_, file.media);
    mediaMax_ = std::max(mediaMax_, file.media);
    std::array<float, 19> v{};
    // Slot 0 takes 14 hits and slot 14 takes none, the order of the table from column 2 on.
    for (int k = 14; k >= 0; --k) v[size_t(14 - k)] = float(file.byHits[size_t(k)]);
    v[15] = float(double(file.hits) / file.media);
    v[16] = float(file.fewest);
    v[17] = float(file.most);
    v[18] = file.admitted > 0 ? float(double(file.hits) / double(file.admitted)) : 0.0f;
    for (size_t i = 0; i < v.size(); ++i) {
        min_[i] = std::min(min_[i], v[i]);
        max_[i] = std::max(max_[i], v[i]);
        sum_[i] += v[i];
    }
}

std::vector<QStringList> SortStatSummary::rows() const {
    if (counted_ == 0) return {};
    QStringList lo = emptyRow(), hi = emptyRow(), mean = emptyRow();
    lo[0] = kMinLabel;
    hi[0] = kMaxLabel;
    mean[0] = kMeanLabel;
    lo[1] = QString::number(mediaMin_);
    hi[1] = QString::number(mediaMax_);
    // CLng rounds halves to even, so 25 lines over 2 files, 12.5, show as 12.
    mean[1] = QString::number(vb::CLng(double(mediaTotal_) / counted_));
    for (int c = 2; c <= 20; ++c) {
        const size_t i = size_t(c - 2);
        // Every file weighs the same here whatever its size: averages of 8 from ten media and 10
        // from one media give 9.
        const double avg = double(sum_[i]) / counted_;
        // Columns 17 and 20 hold the average and the hit rate, which have fractions; the minima
        // and maxima of the others are whole numbers.
        if (c == 17 || c == 20) {
            lo[c] = fourPlaces(min_[i]);
            hi[c] = fourPlaces(max_[i]);
            mean[c] = fourPlaces(avg);
        } else {
            lo[c] = whole(min_[i]);
            hi[c] = whole(max_[i]);
            mean[c] = vb::FormatNumber(avg, 2);
        }
    }
    return {emptyRow(), lo, hi, mean};
}

std::vector<QStringList> RunSortStatistics(const QStringList& paths, const QString& resultBox,
                                           const SortStatRunHooks& hooks) {
    SortStatSummary summary;
    for (int32_t i = 0; i < int32_t(paths.size()); ++i) {
        // Progress counts rows from 1, while the row hook below gets the index from 0.
        if (hooks.progress) hooks.progress(i + 1);
        // Without a usable result the file reaches neither the row hook nor the summary, but yield
        // still runs for it.
        if (const std::optional<model::Stake> result = SortStatResultFor(paths[i], resultBox)) {
            const FileHits f = CountFileHits(paths[i], *result);
            summary.add(f);
            if (hooks.row) hooks.row(i, FileHitCells(f));
        }
        if (hooks.yield) hooks.yield();
    }
    return summary.rows();
}

QString StatTableText(const QStringList& titles, const std::vector<QStringList>& rows) {
    const QString crlf = QStringLiteral("\r\n");
    const qsizetype n = titles.size();
    QString out = titles.join(QLatin1Char('\t')) + crlf + crlf;
    for (const QStringList& r : rows) {
        // Longer rows are cut and shorter ones padded, so the tabs of each line match those of the
        // title line.
        QStringList f = r.mid(0, n);
        while (f.size() < n) f << QString();
        out += f.join(QLatin1Char('\t')) + crlf;
    }
    return out;
}

QString BuildStatConditions(const std::vector<QStringList>& rows) {
    QStringList names;
    for (const QStringList& r : rows) names << r.value(0);
    if (!HasStatSummary(names)) return {};
    const size_t n = rows.size();
    // The row just above the blank one, the last file of the list, gives its text to all the
    // conditions.
    const QString name = rows[n - 5].value(0);
    const QStringList& lo = rows[n - 3];
    const QStringList& hi = rows[n - 2];
    const QString crlf = QStringLiteral("\r\n");
    const QString head = QStringLiteral("{保留}");
    QString out;
    for (int k = 14; k >= 0; --k) {
        // The inverse of the title order: 11 hits are found in column 2 + 3 = 5.
        const int c = 2 + (14 - k);
        out += head + QStringLiteral("[累计命中][") + name + QStringLiteral("][][") + QString::number(k) +
               QStringLiteral("]=") + lo.value(c) + QLatin1Char(',') + hi.value(c) + crlf;
    }
    // Trimming is asked for in columns 17 and 20, whose texts fourPlaces pads with blanks that do
    // not belong in a condition.
    const auto line = [&](const QString& word, int c, bool trim) {
        const QString a = trim ? lo.value(c).trimmed() : lo.value(c);
        const QString b = trim ? hi.value(c).trimmed() : hi.value(c);
        out += head + QLatin1Char('[') + word + QStringLiteral("][") + name + QStringLiteral("]=") + a +
               QLatin1Char(',') + b + crlf;
    };
    line(QStringLiteral("平均命中"), 17, true);
    line(QStringLiteral("最低命中"), 18, false);
    line(QStringLiteral("最高命中"), 19, false);
    line(QStringLiteral("命中率"), 20, true);
    return out;
}

}  // namespace stattools
