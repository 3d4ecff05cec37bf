/*
 * Runs a filter condition over text files of media lines and writes the surviving lines, sorted
 * and sliced, to new files. FilterMediaFiles passes its paths through the loop of RunMediaFiles to
 * FilterMediaFile, which gets its lines from SelectMediaFile and writes them with BatWriteFile;
 * ExtractMediaTemplates takes the templates of the same selection instead. The state shared with
 * the model is the global model::ExpectBasis, so code here that switches it does so under a
 * BasisKeeper. Reading and writing raise vb::Error, which FilterMediaFile turns into an outcome,
 * so one bad file does not end the run.
 */
#include "tools/batchfilter/BatFilterEngine.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <exception>

#include "formats/MediaLineParser.h"
#include "model/MediaMeasures.h"
#include "model/cQuarnelby.h"
#include "platform/text/TextFile.h"
#include "platform/vb/VbError.h"
#include "tools/kit/RunEndText.h"
#include "util/CrLfLines.h"
#include "util/FileNames.h"
#include "util/FolderWalk.h"
#include "util/TextHelpers.h"
#include "util/cArraySort.h"
#include "util/cStringBuilder.h"

namespace batchfilter {

namespace BatFilterEngine_detail {

// Puts ExpectBasis back on every way out.
class BasisKeeper {
public:
    BasisKeeper() : saved_(model::ExpectBasis) {}
    ~BasisKeeper() { model::ExpectBasis = saved_; }
    // A copy would put the saved basis back a second time, at the end of its own life, so copying
    // is ruled out.
    BasisKeeper(const BasisKeeper&) = delete;
    BasisKeeper& operator=(const BasisKeeper&) = delete;

private:
    int32_t saved_;
};

// Calls measure with ExpectBasis set to basis. The return value is computed before keep is
// destroyed, so measure still sees the switched basis and the caller gets the old one back, also
// when measure throws.
template <typename F>
float underBasis(int32_t basis, F measure) {
    BasisKeeper keep;
    model::ExpectBasis = basis;
    return measure();
}

// The digits of a count ("100" has 3); zero-padded numbers take this width.
int digitsOf(int32_t n) { return int(QString::number(n).size()); }

// Pads with leading zeros up to width: 3 at width 2 gives "03". A number longer than width is not
// cut.
QString padded(int32_t n, int width) { return QStringLiteral("%1").arg(n, width, 10, QLatin1Char('0')); }

[[noreturn]] void failWrite(const QString& path, const QString& why,
                            const QString& what = QStringLiteral("无法写入文件")) {
    throw vb::Error(75, QStringLiteral("QuarnelbyCenter.FilterBat"), text::failedWriteText(what, path, why));
}

void writeOrFail(const QString& path, const QString& text) {
    QString why;
    if (!text::writeTextAtomic(path, text, &why)) failWrite(path, why);
}

}  // namespace BatFilterEngine_detail

using namespace BatFilterEngine_detail;

// The position in this list fixes the key that BatSortValue receives (item i is key i + 1), so a
// name added or moved here needs the same change in that switch and in kBatSortKeys.
QStringList BatSortKeyNames() {
    return {QStringLiteral("注数"),
            QStringLiteral("胜局"),
            QStringLiteral("平局"),
            QStringLiteral("负局"),
            QStringLiteral("首选"),
            QStringLiteral("次选"),
            QStringLiteral("末选"),
            QStringLiteral("赔率冷热"),
            QStringLiteral("投票冷热"),
            QStringLiteral("赔率期望"),
            QStringLiteral("投票期望"),
            QStringLiteral("胜局、平局、负局"),
            QStringLiteral("首选、次选、末选")};
}

// Keys 1 to 7 go to MediaSortKey unchanged. Keys 8 to 11 are two measures, each under basis 0 and
// then 1, which takes two places more than the model's own numbering; the last two keys therefore
// map back by two, 12 to 10 and 13 to 11.
float BatSortValue(const model::cQuarnelby& m, int sortKey) {
    // The working set's keys, but hot/cold and expectation each under a fixed basis.
    switch (sortKey) {
        case 8:
            return underBasis(0, [&] { return m.Degree(); });
        case 9:
            return underBasis(1, [&] { return m.Degree(); });
        case 10:
            return underBasis(0, [&] { return m.Expect(); });
        case 11:
            return underBasis(1, [&] { return m.Expect(); });
        case 12:
            return model::MediaSortKey(m, 10);
        case 13:
            return model::MediaSortKey(m, 11);
        default:
            return model::MediaSortKey(m, sortKey);
    }
}

QStringList BatMediaLines(const QString& textIn) {
    // The lines are the non-empty runs ended by CR LF or a bare LF.
    QString text = textIn;
    // Only ended pieces count as lines, so without this a last line with no line break would be
    // lost.
    if (!text.endsWith(text::kCrLf)) text += text::kCrLf;
    QStringList out;
    util::ForEachCrLfLine(QStringView(text), [&out](QStringView line) { out << line.toString(); });
    return out;
}

bool ReadMediaFileText(const QString& path, QString& content) {
    // content is left untouched on this path; only an existing file that fails to read raises.
    if (path.isEmpty() || !QFileInfo(path).isFile()) return false;
    bool ok = false;
    content = text::readText(path, &ok);
    if (!ok)
        vb::raise(70, QStringLiteral("QuarnelbyCenter.FilterBat"), QStringLiteral("无法读取文件：") + path);
    return true;
}

// The keys are taken in ascending order and positions are 1-based, as is sel.first. With 4 keys,
// first = 3 and size = 5 give last = min(7, 4) = 4, so the third and fourth places are returned;
// first = 6 gives last = 4 and an empty result.
std::vector<int32_t> BatChosenOrder(cArraySort& keys, const BatSelection& sel) {
    std::vector<int32_t> out;
    const int32_t k = keys.Count();
    int32_t first = 1, last = k;
    if (sel.first != 0 && sel.size != 0) {
        first = sel.first;
        // first + size - 1 in 64 bits, so a huge size cannot wrap.
        last = int32_t(std::min<int64_t>(int64_t(sel.first) + sel.size - 1, k));
    }
    if (k == 0 || last < first) return out;
    out.reserve(size_t(last - first + 1));
    // ItemIdx gives the 1-based number under which the key was added; less 1 it indexes the
    // caller's lists.
    for (int32_t p = first; p <= last; ++p) out.push_back(keys.ItemIdx(p) - 1);
    return out;
}

QString BatCountedName(const QString& base, int32_t count, const QString& ext) {
    return base + QLatin1Char('(') + QString::number(count) + QLatin1Char(')') + ext;
}

void BatWriteFile(const QString& path, const QString& text, util::ListedInputs* listed) {
    writeOrFail(util::ListedInputs::OutputName(listed, path), text);
}

// Keeps survivors, templates and keys in step: one entry in each per kept line, so an index from
// BatChosenOrder fits all of them. A missing file returns with read false, an empty one with read
// true and no lines.
BatSelected SelectMediaFile(const QString& path, const filter::cFilter& condition, const BatSelection& sel,
                            const std::function<void()>& yield) {
    BatSelected out;
    QString content;
    if (!ReadMediaFileText(path, content)) return out;
    out.read = true;
    if (content.isEmpty()) return out;

    const QStringList lines = BatMediaLines(content);
    QStringList survivors, templates;
    cArraySort keys;
    {
        BasisKeeper keep;  // the key measures and EvalBat switch it; it is back after the last line
        for (int32_t v = 0; v < int32_t(lines.size()); ++v) {
            const QString& line = lines[v];
            const model::cQuarnelby media = formats::ParseMediaTextLine(line);
            if (media.Amount() >= 1 && condition.EvalBat(media)) {
                survivors << line;
                templates << media.Combo();
                if (sel.sortKey == 0) {
                    // The line's place serves as its key, so the ascending order is file order;
                    // descending has no effect here.
                    keys.Add(float(v));
                } else {
                    const float value = BatSortValue(media, sel.sortKey);
                    // Negating turns the ascending order into a descending one before the slice is
                    // cut: values 2, 5, 3 become -2, -5, -3, and a slice of first 1, size 1 picks
                    // the 5.
                    keys.Add(sel.descending ? -value : value);
                }
            }
            // Runs after the lines at index 1, 33, 65 and so on; a file of one line never yields.
            if (v % 32 == 1 && yield) yield();
        }
    }
    if (survivors.isEmpty()) return out;
    for (const int32_t at : BatChosenOrder(keys, sel)) {
        out.lines << survivors[at];
        out.templates << templates[at];
    }
    return out;
}

BatFileOutcome FilterMediaFile(const QString& path, const filter::cFilter& condition, const BatSelection& sel,
                               const QString& outputFolder, int outputMode,
                               const std::function<void()>& yield, util::ListedInputs* listed) {
    BatFileOutcome r;
    try {
        const BatSelected chosen = SelectMediaFile(path, condition, sel, yield);
        // With nothing chosen, no folder or file is created and the outcome is a success with 0
        // written.
        if (chosen.lines.isEmpty()) return r;
        QString folder, base, ext;
        util::ParseFileName(path, folder, base, ext);
        const QString dest =
            outputFolder.isEmpty() ? util::WithSeparator(folder) : util::WithSeparator(outputFolder);
        const int32_t count = int32_t(chosen.lines.size());
        // The count in the name is that of the chosen lines after the slice. For base "a" and 12
        // lines the single files run from "a/a(12)_01" to "a/a(12)_12", plus the extension.
        const QString counted = BatCountedName(base, count, QString());
        const int width = digitsOf(count);
        util::cStringBuilder whole;
        if (outputMode & kBatOneByOne) {
            const QString sub = dest + base;
            // mkdir creates one level only, so dest itself has to exist already.
            if (!QFileInfo(sub).isDir() && !QDir().mkdir(sub)) {
                // Taken at once, since later calls may overwrite errno; 0 leaves the reason empty.
                const int error = errno;  // of the mkdir that failed
                failWrite(sub, error ? text::writeErrorReason(error) : QString(),
                          QStringLiteral("无法创建文件夹"));
            }
        }
        for (int32_t n = 1; n <= count; ++n) {
            const QString& line = chosen.lines[n - 1];
            if (outputMode & kBatOneByOne) {
                BatWriteFile(
                    dest + base + QLatin1Char('/') + counted + QLatin1Char('_') + padded(n, width) + ext,
                    line + text::kCrLf, listed);
                ++r.written;
            }
            if (outputMode & kBatWhole) whole.Append(line + text::kCrLf);
        }
        if (outputMode & kBatWhole) {
            BatWriteFile(dest + QStringLiteral("过滤_") + counted + ext, whole.ToString(), listed);
            // Set rather than added, so media written in both modes count once.
            r.written = count;
        }
    } catch (const vb::Error& e) {
        // r.written keeps the number of single files written before the failure.
        r.failed = true;
        r.error = e.description;
    } catch (const std::exception& e) {
        r.failed = true;
        r.error = QString::fromLocal8Bit(e.what());
    }
    return r;
}

QStringList ExtractMediaTemplates(const QString& path, const filter::cFilter& condition,
                                  const BatSelection& sel, const std::function<void()>& yield) {
    try {
        return SelectMediaFile(path, condition, sel, yield).templates;
    } catch (const std::exception&) {
        // The caller cannot tell a failed read from a selection that picked nothing.
        return {};
    }
}

// at_ maps a template to its index in keys_ and counts_, which grow together. A new template need
// not touch largest_, which starts at 1. Adding A, B, A leaves counts 2 and 1 and largest_ 2.
void MediaTemplateTable::add(const QString& templ) {
    const auto it = at_.constFind(templ);
    if (it == at_.constEnd()) {
        at_.insert(templ, int(keys_.size()));
        keys_.push_back(templ);
        counts_.push_back(1);
        return;
    }
    const int32_t c = ++counts_[size_t(*it)];
    if (c > largest_) largest_ = c;
}

int32_t MediaTemplateTable::count(const QString& templ) const {
    const auto it = at_.constFind(templ);
    return it == at_.constEnd() ? 0 : counts_[size_t(*it)];
}

QString MediaTemplateTable::text(const QString& name) const {
    // One width for the whole table: with a largest count of 12, a count of 3 is written "03".
    const int width = digitsOf(largest_);
    util::cStringBuilder sb;
    for (size_t i = 0; i < keys_.size(); ++i)
        sb.Append(name + QLatin1Char('\t') + padded(counts_[i], width) + QLatin1Char('\t') + keys_[i] +
                  text::kCrLf);
    return sb.ToString();
}

// "100-200" becomes "100,200", whose first field gives "媒体模板100".
QString MediaTemplateName(const QString& stakesText) {
    QString t = stakesText;
    t.replace(QLatin1Char('-'), QLatin1Char(','));
    return QStringLiteral("媒体模板") + util::FirstField(t, QStringLiteral(","));
}

BatRunSummary FilterMediaFiles(const QStringList& paths, const filter::cFilter& condition,
                               const BatSelection& sel, const QString& outputFolder, int outputMode,
                               const std::function<bool(int32_t done)>& each,
                               const std::function<void()>& yield,
                               const std::function<void(int32_t i)>& before) {
    return RunMediaFiles(
        paths,
        [&](const QString& path, util::ListedInputs* listed) {
            return FilterMediaFile(path, condition, sel, outputFolder, outputMode, yield, listed);
        },
        each, before);
}

// A failed file is recorded and the loop goes on; only each returning false ends it early, after
// the file in hand has been counted. An exception thrown by one is not caught here, so it has to
// report failures through its outcome.
BatRunSummary RunMediaFiles(const QStringList& paths, const BatFileRun& one,
                            const std::function<bool(int32_t done)>& each,
                            const std::function<void(int32_t i)>& before) {
    BatRunSummary s;
    util::ListedInputs listed(paths);
    for (int32_t i = 0; i < int32_t(paths.size()); ++i) {
        if (before) before(i + 1);
        const BatFileOutcome r = one(paths[i], &listed);
        // One ListedInputs serves the whole run and its count is a running total, hence assigned
        // and not summed.
        s.renamed = listed.renamed();
        if (r.failed) {
            s.failed << paths[i];
            if (s.firstError.isEmpty()) s.firstError = r.error;
        }
        s.files = i + 1;
        if (each && !each(i + 1)) break;
    }
    return s;
}

QString BatRunStatus(const BatRunSummary& summary, const QString& done) {
    return util::ListedInputs::WithRenamedNote(
        kit::RunEndText(done, int32_t(summary.failed.size()), QStringLiteral("个文件处理失败。"),
                        summary.firstError),
        summary.renamed);
}

QString BatOutputFolder(const QString& textIn) { return util::PrepareOutputFolder(textIn, true); }

}  // namespace batchfilter
