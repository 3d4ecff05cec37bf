/*
 * Selects lines from batches of media files and writes the picks to new files, in two ways. In the
 * first, each line is parsed and tested, the survivors are ranked by one key, and picks from both
 * ends and at listed positions are written while their hits are averaged. In the second, summaries
 * are sorted by their expect text and either the inner members of equal runs or the rest are kept.
 * The list run calls the single-file selection once per path, sharing one ListedInputs so that
 * output names are settled against the whole list. Single-file errors come back as fields of the
 * result, so one bad file does not end the run.
 */
#include "tools/batchfilter/CorvelSelectEngine.h"

#include <QFileInfo>
#include <algorithm>
#include <exception>

#include "formats/MatchLines.h"
#include "formats/MediaLineParser.h"
#include "model/BetCodes.h"
#include "model/MediaMeasures.h"
#include "model/cQuarnelby.h"
#include "platform/text/TextFile.h"
#include "platform/vb/VbError.h"
#include "platform/vb/VbMath.h"
#include "platform/vb/VbNumeric.h"
#include "tools/batchfilter/HarnelFilterEngine.h"
#include "util/FileNames.h"
#include "util/cArraySort.h"
#include "util/cStringBuilder.h"

namespace batchfilter {

namespace CorvelSelectEngine_detail {

const QString kSource = QStringLiteral("QuarnelbyCenter.FilterCorvel");

// Settles the final name through OutputName first, so the path in an error message is the one
// really tried, which may differ from pathIn.
void writeWhole(const QString& pathIn, const QString& text, util::ListedInputs* listed) {
    QString why;
    const QString path = util::ListedInputs::OutputName(listed, pathIn);
    if (!text::writeTextAtomic(path, text, &why))
        throw vb::Error(75, kSource, text::failedWriteText(QStringLiteral("无法写入文件"), path, why));
}

// The folder the outputs of `path` go to; empty when nothing is written.
QString destinationOf(const QString& path, const CorvelOutput& output, QString& base, QString& ext) {
    // The path is split before the kind is looked at, so base and ext are filled even when nothing
    // will be written.
    QString folder;
    util::ParseFileName(path, folder, base, ext);
    switch (output.kind) {
        case CorvelOutput::None:
            return {};
        case CorvelOutput::InputFolder:
            return util::WithSeparator(folder);
        case CorvelOutput::Folder:
            return util::WithSeparator(output.folder);
    }
    return {};
}

// One survivor: its line as read, its compound text and its hits travel together.
struct Survivor {
    QString line;
    QString combo;
    int32_t hits = 0;
};

}  // namespace CorvelSelectEngine_detail

using namespace CorvelSelectEngine_detail;

// The appended name must land on item 12 to match kCorvelComboOrder, so the Harnel list has to
// supply exactly eleven names before it.
QStringList CorvelSortKeyNames() { return HarnelSortKeyNames() << QStringLiteral("复式组合"); }

float CorvelSortValue(const model::cQuarnelby& m, int orderCode) { return model::MediaSortKey(m, orderCode); }

CorvelOutput CorvelOutputFolder(const QString& text) {
    const QString folder = BatOutputFolder(text);
    return folder.isEmpty() ? CorvelOutput::inputFolder() : CorvelOutput::to(folder);
}

CorvelAverages FilterSelectMediaFile(const QString& path, const filter::cFilter& condition,
                                     const CorvelSelection& sel, int32_t fileNumber, const QString& result,
                                     const CorvelOutput& output, const std::function<void()>& yield,
                                     util::ListedInputs* listed) {
    CorvelAverages avg;
    try {
        // A missing file leaves with zero averages and failed unset, so the list run does not
        // count it among the failures; an empty file does the same below.
        if (path.isEmpty() || !QFileInfo(path).isFile()) return avg;
        QString base, ext;
        const QString dest = destinationOf(path, output, base, ext);
        // Without a destination the selection still runs in full and only the text building and
        // writing are skipped, which is what gives a statistics run its averages.
        const bool out = !dest.isEmpty();
        bool ok = false;
        const QString content = text::readText(path, &ok);
        if (!ok) vb::raise(70, kSource, QStringLiteral("无法读取文件：") + path);
        if (content.isEmpty()) return avg;

        const std::optional<model::Stake> stake = model::Str2Stake(result);
        std::vector<int32_t> kai;
        if (stake) kai.assign(stake->begin(), stake->end());

        const QStringList lines = BatMediaLines(content);
        std::vector<Survivor> survivors;
        cArraySort keys;
        for (int32_t v = 0; v < int32_t(lines.size()); ++v) {
            const QString& line = lines[v];
            const model::cQuarnelby media = formats::ParseMediaTextLine(line);
            // The amount test stands first so that a line the parser could not read never reaches
            // the condition.
            if (media.Amount() >= 1 && condition.Eval(media)) {
                // Each survivor gets exactly one key in the same pass, so item n of keys belongs
                // to survivor n. Adding one without the other would shift every later position.
                survivors.push_back({line, media.Combo(), kai.empty() ? 0 : media.hits(kai)});
                // For these two orders the key is the line number, which rises with each survivor,
                // so the ranking keeps the order in which the survivors stand.
                if (sel.orderCode == 0 || sel.orderCode == kCorvelComboOrder)
                    keys.Add(float(v));
                else
                    keys.Add(CorvelSortValue(media, sel.orderCode));
            }
            // Counts lines read, not survivors, so the caller also gets its turn while nothing
            // passes: at v = 1, 101, 201.
            if (v % 100 == 1 && yield) yield();
        }
        const int32_t k = int32_t(survivors.size());
        // Leaves before any writing, so a file without survivors produces no output at all, not
        // even an empty one.
        if (k == 0) return avg;

        if (sel.orderCode == kCorvelComboOrder) {
            // The exchange sort of the compound texts; each survivor moves with its text.
            QStringList places, combos;
            // The original indexes travel as text beside the compounds. With compounds b, c, a the
            // places 0, 1, 2 become 2, 0, 1, and the survivors are then moved into that order.
            for (int32_t i = 0; i < k; ++i) {
                places << QString::number(i);
                combos << survivors[size_t(i)].combo;
            }
            formats::SortStringsByKey(places, combos, 1);
            std::vector<Survivor> ordered;
            ordered.reserve(size_t(k));
            for (const QString& p : places) ordered.push_back(std::move(survivors[size_t(p.toInt())]));
            survivors = std::move(ordered);
        }
        // Position p (1-based) of the order.
        std::vector<int32_t> at(static_cast<size_t>(k), 0);
        // ItemIdx counts from 1 while the vector counts from 0, hence the shift on both sides.
        for (int32_t p = 1; p <= k; ++p) at[size_t(p - 1)] = keys.ItemIdx(p) - 1;
        const auto survivorAt = [&](int32_t p) -> const Survivor& {
            return survivors[size_t(at[size_t(p - 1)])];
        };

        // Negative counts become 0 and counts above k become k, so the loops below stay inside
        // 1..k. If front + back exceeds k the two selections overlap, and the shared survivors
        // count in both sums.
        const int32_t front = std::clamp(sel.front, 0, k);
        const int32_t back = std::clamp(sel.back, 0, k);
        int64_t frontSum = 0, backSum = 0;
        util::cStringBuilder sb;
        QString merged;
        for (int32_t p = 1; p <= front; ++p) {
            frontSum += survivorAt(p).hits;
            if (out) sb.Append(survivorAt(p).line + text::kCrLf);
        }
        if (out && front > 0) {
            if (sel.merge)
                merged = sb.ToString();
            else
                writeWhole(dest + QLatin1Char('S') + QString::number(fileNumber) + ext, sb.ToString(),
                           listed);
        }
        // The builder is reused; without this reset the back text would begin with the front
        // lines.
        sb.setTheString(QString());
        // Walks inward from the last position: with k = 5 and back = 2 it takes 5, then 4, and
        // writes them in that order.
        for (int32_t p = k; p >= k - back + 1; --p) {
            backSum += survivorAt(p).hits;
            if (out) sb.Append(survivorAt(p).line + text::kCrLf);
        }
        if (out && back > 0) {
            if (sel.merge)
                merged += sb.ToString();
            else
                writeWhole(dest + QLatin1Char('J') + QString::number(fileNumber) + ext, sb.ToString(),
                           listed);
        }
        if (out && sel.merge)
            writeWhole(dest + QLatin1Char('M') + QString::number(fileNumber) + ext, merged, listed);
        // Positions are written in the order listed, a repeated one again each time, and those
        // outside 1..k are skipped. The file is written even if none fits.
        if (out && !sel.freePositions.empty()) {
            sb.setTheString(QString());
            for (const int32_t q : sel.freePositions)
                if (q >= 1 && q <= k) sb.Append(survivorAt(q).line + text::kCrLf);
            writeWhole(dest + QLatin1Char('A') + QString::number(fileNumber) + ext, sb.ToString(), listed);
        }
        // The averages over what each end gave; an end that took nothing averages 0.
        if (front > 0) avg.front = float(double(frontSum) / double(front));
        if (back > 0) avg.back = float(double(backSum) / double(back));
        // Weighted by what each end took: 2 front media with 21 hits and 1 back medium with 9 give
        // 30 / 3 = 10.
        if (sel.merge && front + back > 0)
            avg.joint = float(double(frontSum + backSum) / double(front + back));
    } catch (const vb::Error& e) {
        avg.failed = true;
        avg.error = e.description;
    } catch (const std::exception& e) {
        avg.failed = true;
        avg.error = QString::fromLocal8Bit(e.what());
    }
    // A write can fail after some averages were set, so they are cleared to keep a failed file
    // from showing partial figures.
    if (avg.failed) avg.front = avg.back = avg.joint = 0;
    return avg;
}

QString CorvelAverageText(float value) {
    QString t = QString::number(double(value), 'f', 4);
    // A tiny negative such as -0.00001 rounds to "-0.0000"; the sign is dropped so that zero has
    // one spelling.
    if (t == QLatin1String("-0.0000")) t.remove(0, 1);
    return t;
}

BatRunSummary FilterSelectMediaFiles(const QStringList& paths, const filter::cFilter& condition,
                                     CorvelSelection sel, const CorvelOutput& output,
                                     const CorvelRunHooks& hooks) {
    BatRunSummary s;
    util::ListedInputs listed(paths);
    for (int32_t i = 0; i < int32_t(paths.size()); ++i) {
        if (hooks.before) hooks.before(i + 1);
        // sel is this function's own copy, so a switch changed during the run affects the files
        // still to come but not the caller's selection.
        if (hooks.merge) sel.merge = hooks.merge();
        const QString result = hooks.result ? hooks.result() : QString();
        const CorvelAverages a =
            FilterSelectMediaFile(paths[i], condition, sel, i + 1, result, output, hooks.yield, &listed);
        // Assigned, not added, because listed keeps the tally for the whole run.
        s.renamed = listed.renamed();
        if (a.failed) {
            s.failed << paths[i];
            if (s.firstError.isEmpty()) s.firstError = a.error;
        }
        if (hooks.row) hooks.row(i + 1, a);
        s.files = i + 1;
        // Asked last, so a stopped run has already reported and counted the file just handled.
        if (hooks.each && !hooks.each(i + 1)) break;
    }
    return s;
}

QString CorvelCountsError(const QString& top, const QString& bottom, int32_t& front, int32_t& back) {
    const auto t = vb::parseNumber(top);
    const auto b = vb::parseNumber(bottom);
    if (!t || !b) return QStringLiteral("媒体选取条数设置错误。");
    try {
        front = vb::CLng(*t);
        back = vb::CLng(*b);
    } catch (const vb::Error& e) {
        return e.description;
    }
    // Tests the converted numbers, so a fraction that converts to 0 is refused too. Negative
    // counts pass and later take nothing from their end.
    if (front == 0 || back == 0) return QStringLiteral("媒体选取条数不能设置为零。");
    return {};
}

void SortSummariesByExpect(std::vector<formats::MediaSummary>& summaries) {
    // Compares as text, so "9.50" comes before "10.20"; run marking needs only that equal texts
    // stand together. Stability decides which members of a run are its first and last.
    std::stable_sort(summaries.begin(), summaries.end(),
                     [](const formats::MediaSummary& a, const formats::MediaSummary& b) {
                         return QString::compare(a.ExpectText, b.ExpectText) > 0;
                     });
}

void MarkExpectRuns(std::vector<formats::MediaSummary>& summaries) {
    // Needs sorted input. Of four equal texts the middle two are marked, of two equal ones none.
    // Writing the bound as i + 1 keeps an empty list from wrapping the unsigned size.
    for (size_t i = 1; i + 1 < summaries.size(); ++i)
        if (summaries[i].ExpectText == summaries[i - 1].ExpectText &&
            summaries[i].ExpectText == summaries[i + 1].ExpectText)
            summaries[i].Marked = true;
}

CustomOutcome CustomSelectMediaFile(const QString& path, bool reversed, const CorvelOutput& output,
                                    const std::function<void()>& yield, util::ListedInputs* listed) {
    CustomOutcome r;
    try {
        if (path.isEmpty() || !QFileInfo(path).isFile()) return r;
        QString base, ext;
        const QString dest = destinationOf(path, output, base, ext);
        if (dest.isEmpty()) return r;
        std::vector<formats::MediaSummary> s = formats::LoadMediaSummaries(path);
        if (s.empty()) return r;
        SortSummariesByExpect(s);
        MarkExpectRuns(s);
        util::cStringBuilder sb;
        for (size_t i = 0; i < s.size(); ++i) {
            // Unmarked entries are kept normally and marked ones when reversed, so the two outputs
            // together hold every summary once. Lines come out in sorted order, not file order.
            if (s[i].Marked == reversed) {
                sb.Append(s[i].Source + text::kCrLf);
                ++r.count;
            }
            if (i % 243 == 242 && yield) yield();
        }
        // The name contains the count, so it can be built only after the loop; a count of 0 still
        // gives a file.
        r.path = util::ListedInputs::OutputName(listed, dest + base + QStringLiteral("_定制选取") +
                                                            (reversed ? QStringLiteral("_反向") : QString()) +
                                                            QLatin1Char('(') + QString::number(r.count) +
                                                            QLatin1Char(')') + ext);
        // The name is already settled above, so no list is passed and r.path stays the name
        // requested here.
        writeWhole(r.path, sb.ToString(), nullptr);
        r.written = true;
    } catch (const vb::Error& e) {
        r.failed = true;
        r.error = e.description;
    } catch (const std::exception& e) {
        r.failed = true;
        r.error = QString::fromLocal8Bit(e.what());
    }
    return r;
}

}  // namespace batchfilter
