/*
 * Thins or splits one media file per call. Both entry points run inside guarded, which turns
 * exceptions into the returned outcome. readMedia hands them each parsed line, and they collect
 * lines, masks and sort keys side by side, indexed by readable media and not by line number. A
 * ranking of those indices is then computed, and the original line texts go out in that order
 * through batchfilter::BatWriteFile. Nothing is kept between calls, so the output names of a run
 * differ by the position the caller passes in.
 */
#include "tools/select/DisperseBatEngine.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <exception>
#include <numeric>
#include <optional>

#include "formats/MediaLineParser.h"
#include "groups/cMediaGroupA.h"
#include "model/MediaMeasures.h"
#include "model/cQuarnelby.h"
#include "platform/text/TextFile.h"
#include "platform/vb/VbError.h"
#include "platform/vb/VbFormat.h"
#include "platform/vb/VbMath.h"
#include "platform/vb/VbNumeric.h"
#include "util/FileNames.h"
#include "util/RangeTexts.h"
#include "util/TextHelpers.h"
#include "util/cArraySort.h"
#include "util/cStringBuilder.h"

namespace selecttool {

namespace DisperseBatEngine_detail {

using batchfilter::BatFileOutcome;

// A readable media of a file: its line as read and its masks.
struct ReadMedia {
    QString line;
    model::cQuarnelby media;
};

// Reads the file's lines and parses them; `keep` sees every readable media in file order
// with the index of its line. False when the path names no file; raises when it cannot be
// read.
template <typename Keep>
bool readMedia(const QString& path, const std::function<void()>& yield, Keep keep) {
    // No file and an empty file are told apart: the first gives false, the second true without a
    // single call of keep, and the callers then stop at their own check for no lines.
    QString content;
    if (!batchfilter::ReadMediaFileText(path, content)) return false;
    if (content.isEmpty()) return true;
    const QStringList lines = batchfilter::BatMediaLines(content);
    for (int32_t i = 0; i < int32_t(lines.size()); ++i) {
        model::cQuarnelby media = formats::ParseMediaTextLine(lines[i]);
        // A line without an amount is passed over but still uses up its index, so the indices
        // given to keep can have gaps.
        if (media.Amount() > 0) keep(i, lines[i], media);
        // Yields at line indices 1, 33, 65 and so on, whether or not the line was readable.
        if (i % 32 == 1 && yield) yield();
    }
    return true;
}

// The path is split even when an output folder is set, because the callers take the extension of
// the result from it.
QString targetFolder(const QString& path, const QString& outputFolder, QString& base, QString& ext) {
    QString folder;
    util::ParseFileName(path, folder, base, ext);
    return util::WithSeparator(outputFolder.isEmpty() ? folder : outputFolder);
}

template <typename Body>
BatFileOutcome guarded(Body body) {
    // The outcome lives outside the try block, so a count of written lines reached before an
    // exception stays in it; the count means something only when failed is false.
    BatFileOutcome r;
    try {
        body(r);
    } catch (const vb::Error& e) {
        r.failed = true;
        r.error = e.description;
    } catch (const std::exception& e) {
        r.failed = true;
        r.error = QString::fromLocal8Bit(e.what());
    }
    return r;
}

// A blank in front of a count below 10.
QString countText(int32_t n) { return n < 10 ? QLatin1Char(' ') + QString::number(n) : QString::number(n); }

// At most one blank is added. With a limit of 5, "9.50" becomes " 9.50" and sorts before "12.34";
// with a limit of 6, "12.34" becomes " 12.34" and sorts before "123.45".
QString decimalText(float value, int shorterThan) {
    const QString t = vb::FormatNumber(double(value), 2, true, false, true);
    return t.size() < shorterThan ? QLatin1Char(' ') + t : t;
}

}  // namespace DisperseBatEngine_detail

using namespace DisperseBatEngine_detail;

// The order must match the cases of DisperseKeyText, item 0 being case 1 and item 8 case 9.
// SortSelectKeyNames appends to this list, so an entry added here would also shift its keys 10 and
// 11.
QStringList DisperseSortKeyNames() {
    return {QStringLiteral("注数"), QStringLiteral("胜局"),     QStringLiteral("平局"),
            QStringLiteral("负局"), QStringLiteral("首选"),     QStringLiteral("次选"),
            QStringLiteral("末选"), QStringLiteral("冷热指数"), QStringLiteral("期望命中")};
}

QStringList DisperseTypeNames() {
    QStringList out;
    for (int k = 1; k <= 13; ++k) out << QStringLiteral("N-%1").arg(k);
    return out;
}

// The keys are compared as text, so numbers are padded on the left: " 9" comes before "10", while
// a bare "9" would come after it. Amounts get a width of seven, which keeps 64 ahead of 128.
QString DisperseKeyText(const model::cQuarnelby& m, int sortKey) {
    switch (sortKey) {
        case 1:
            return QString::number(m.Amount()).rightJustified(7, QLatin1Char(' '));
        case 2:
            return countText(m.t3());
        case 3:
            return countText(m.t1());
        case 4:
            return countText(m.t0());
        case 5:
            return countText(m.sla());
        case 6:
            return countText(m.slb());
        case 7:
            return countText(m.slc());
        case 8:
            return decimalText(m.Degree(), 6);
        case 9:
            return decimalText(m.Expect(), 5);
        default:
            return {};
    }
}

std::vector<int32_t> RankByText(const QStringList& keys, bool descending) {
    std::vector<int32_t> order(size_t(keys.size()));
    std::iota(order.begin(), order.end(), 0);
    // Descending order swaps the operands instead of reversing an ascending result, which would
    // turn equal keys around. The keys "05", "12", "05" give 1, 0, 2; reversing the ascending 0,
    // 2, 1 would give 1, 2, 0.
    if (descending)
        std::stable_sort(order.begin(), order.end(),
                         [&](int32_t a, int32_t b) { return QString::compare(keys[b], keys[a]) < 0; });
    else
        std::stable_sort(order.begin(), order.end(),
                         [&](int32_t a, int32_t b) { return QString::compare(keys[a], keys[b]) < 0; });
    return order;
}

// The order of the input decides the result: with k = 3, two media that differ in two matches
// cannot both stay, and the one ranked first wins. The marks come back as nonzero for dropped and
// are inverted here.
std::vector<bool> DisperseKeep(const std::vector<model::MaskItems>& ranked, int k) {
    std::vector<uint8_t> dropped(ranked.size(), 0);
    groups::DisperseMarks(ranked, dropped, k);
    std::vector<bool> keep(ranked.size());
    for (size_t i = 0; i < ranked.size(); ++i) keep[i] = !dropped[i];
    return keep;
}

// Position 7 of 120 files with the prefix 离散 and the extension .txt gives 离散007.txt.
QString RunPositionName(const QString& prefix, int32_t position, int32_t fileCount, const QString& ext) {
    return prefix + util::PadToTotal(position, fileCount) + ext;
}

BatFileOutcome DisperseMediaFile(const QString& path, const DisperseJob& job, int32_t position,
                                 const std::function<void()>& yield, util::ListedInputs* listed) {
    return guarded([&](BatFileOutcome& r) {
        QStringList lines, keys;
        std::vector<model::MaskItems> masks;
        // Any other key means file order; keys then stays empty and job.descending has no effect.
        const bool sorted = job.sortKey >= 1 && job.sortKey <= kDisperseSortKeys;
        if (!readMedia(path, yield, [&](int32_t, const QString& line, const model::cQuarnelby& media) {
                lines << line;
                masks.push_back(media.masks());
                if (sorted) keys << DisperseKeyText(media, job.sortKey);
            }))
            return;
        if (lines.isEmpty()) return;
        std::vector<int32_t> order;
        if (sorted) {
            order = RankByText(keys, job.descending);
        } else {
            order.resize(size_t(lines.size()));
            std::iota(order.begin(), order.end(), 0);
        }
        std::vector<model::MaskItems> ranked;
        ranked.reserve(order.size());
        for (const int32_t at : order) ranked.push_back(masks[size_t(at)]);
        const std::vector<bool> keep = DisperseKeep(ranked, job.k);
        util::cStringBuilder sb;
        for (size_t i = 0; i < order.size(); ++i) {
            // The flags are indexed by rank but the lines by place in the file. If order starts
            // with 2, keep[0] speaks of lines[2].
            if (!keep[i]) continue;
            sb.Append(lines[order[i]] + text::kCrLf);
            ++r.written;
        }
        QString base, ext;
        const QString dest = targetFolder(path, job.outputFolder, base, ext);
        batchfilter::BatWriteFile(
            dest + RunPositionName(QStringLiteral("离散"), position, job.fileCount, ext), sb.ToString(),
            listed);
    });
}

QStringList SortSelectKeyNames() {
    QStringList out = DisperseSortKeyNames();
    out << QStringLiteral("胜局、平局、负局") << QStringLiteral("首选、次选、末选");
    return out;
}

float SortSelectValue(const model::cQuarnelby& m, int sortKey) { return model::MediaSortKey(m, sortKey); }

bool ParseSelectRange(const QString& fromText, const QString& sizeText, SelectRange& range) {
    // Cleared first and filled only after both texts have parsed, so a false return leaves 0 and
    // 0.
    range = {};
    const auto f = vb::parseNumber(util::TrimBlanks(fromText));
    if (!f) return false;
    // The size is read from the start of its text and held as a Single, a share already
    // divided by 100 in Single ("10%" is 0.1f, so 10% of 25 media is 2.5000000373 and takes 3).
    const std::optional<float> s = util::ParseSelectSize(sizeText);
    if (!s) return false;
    // CLng rounds halves to even, so a first place typed as "2.5" becomes 2.
    range.first = vb::CLng(*f);
    // Widening adds no rounding, so the small excess of 0.1f over 0.1 survives. With 0.1 held as a
    // double, 25 media would give exactly 2.5 and take 2.
    range.size = double(*s);
    return true;
}

// First place 5 with size 10 of 12 media ends at 14, which is cut to 12, so places 5 to 12 are
// taken. First place 20 of 12 media leaves v below u and gives false.
bool ResolveSelectRange(const SelectRange& range, int32_t m, int32_t& u, int32_t& v) {
    // A size from 1 on is a count, a smaller one a share of the m media, both rounded halves
    // to even (150% gives 2 media, 100% one).
    const double s = range.size;
    const double c = s < 1 ? vb::roundHalfEven(s * double(m)) : vb::roundHalfEven(s);
    // A share that rounds to 0 selects everything, not nothing: 10% of 4 media is 0.4, so places 1
    // to 4 are taken.
    if (range.first != 0 && c != 0) {
        u = range.first;
        // Computed as a double because the sum can pass the 32-bit range; it is compared with m
        // before it is narrowed.
        const double last = double(range.first) + c - 1;
        v = last > double(m) ? m : int32_t(last);
    } else {
        u = 1;
        v = m;
    }
    return v >= u;
}

BatFileOutcome SortSelectMediaFile(const QString& path, const SortSelectJob& job, int32_t position,
                                   const std::function<void()>& yield, util::ListedInputs* listed) {
    return guarded([&](BatFileOutcome& r) {
        QStringList lines;
        cArraySort keys;
        const bool sorted = job.sortKey >= 1 && job.sortKey <= kSortSelectKeys;
        if (!readMedia(path, yield, [&](int32_t i, const QString& line, const model::cQuarnelby& media) {
                lines << line;
                if (!sorted) {
                    // In file order the line index itself is the key, and job.descending is not
                    // applied.
                    keys.Add(float(i));
                } else {
                    const float value = SortSelectValue(media, job.sortKey);
                    // Negating the value lets one sort direction serve both orders: 2 and 5 become
                    // -2 and -5, so 5 comes first.
                    keys.Add(job.descending ? -value : value);
                }
            }))
            return;
        const int32_t m = int32_t(lines.size());
        if (m == 0) return;
        int32_t u = 0, v = 0;
        // Leaves before either file is written when the range takes no place.
        if (!ResolveSelectRange(job.range, m, u, v)) return;
        util::cStringBuilder inside, outside;
        for (int32_t k = 1; k <= m; ++k) {
            // ItemIdx gives the 1-based number under which a key was added. It fits lines because
            // the callback above adds one line and one key for each media.
            const QString& line = lines[keys.ItemIdx(k) - 1];
            if (k >= u && k <= v) {
                inside.Append(line + text::kCrLf);
                // The outcome counts the lines inside the range only.
                ++r.written;
            } else {
                outside.Append(line + text::kCrLf);
            }
        }
        QString base, ext;
        const QString dest = targetFolder(path, job.outputFolder, base, ext);
        const QString name = RunPositionName(QString(), position, job.fileCount, ext);
        batchfilter::BatWriteFile(dest + QStringLiteral("提取前/") + name, inside.ToString(), listed);
        batchfilter::BatWriteFile(dest + QStringLiteral("提取后/") + name, outside.ToString(), listed);
    });
}

void MakeSelectFolders(const QString& outputFolder) {
    // These names must stay the same as the folder names SortSelectMediaFile puts into its output
    // paths.
    for (const QString& sub : {QStringLiteral("提取前"), QStringLiteral("提取后")}) {
        const QString p = util::WithSeparator(outputFolder) + sub;
        if (!QFileInfo(p).isDir()) text::makeFolder(p);
    }
}

}  // namespace selecttool
