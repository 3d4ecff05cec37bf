/*
 * Generates media from the outcome distribution of each source file, following a plan whose rows
 * pair a bet-count layout with a number of media. RunIntTessup and IntTessupFile settle the output
 * folder and hand over to runFiles, which calls generateFile for each source and then writes one
 * collection file per plan row. Merging and grouping come last and find their inputs again by
 * folder and file name, so the names built here and the patterns there must change together. The
 * draw table, its enhancement flag, the distribution floor and the random source are program-wide,
 * so two runs must not overlap.
 */
#include "generate/IntTessupRun.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>
#include <cmath>

#include "formats/MediaLoaders.h"
#include "generate/BetCountIndex.h"
#include "generate/IntMediaBuilder.h"
#include "generate/UniqueDraw.h"
#include "groups/GroupDistribution.h"
#include "groups/cMediaGroupA.h"
#include "model/GenIntMedia.h"
#include "model/GlobalTables.h"
#include "model/OutcomeTable.h"
#include "platform/text/Paths.h"
#include "platform/text/ReadableNames.h"
#include "platform/text/TextFile.h"
#include "platform/vb/VbNumeric.h"
#include "platform/vb/VbRnd.h"
#include "util/FileNames.h"
#include "util/FolderWalk.h"
#include "util/InputFiles.h"
#include "util/TextHelpers.h"

namespace generate {
namespace tessup_detail {

const QString kDone = QStringLiteral("批量智能媒体生成完毕。");

QString withSlash(QString p) {
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!p.endsWith(QLatin1Char('/'))) p += QLatin1Char('/');
    return p;
}

QString rowTag(int32_t layout) {
    if (layout == 0) return QStringLiteral(" 7B");
    if (layout == 73) return QStringLiteral(" 7k");
    return {};
}

// Replaces the last four characters, so the path must end in a three-letter extension. Both
// callers pass names ending in ".txt".
QString zsmOf(const QString& path) { return path.left(path.size() - 4) + QStringLiteral(".zsm"); }

// State of one run, shared by all its source files. The references point at the caller's objects,
// which must outlive it. runFiles fills it by position, so the order of the fields matters.
struct RunState {
    const std::vector<IntPlanRow>& plan;
    const IntTessupOptions& options;
    const IntTessupHooks& hooks;
    util::ListedInputs* listed;
    QString out;
    std::vector<QString> collected;  // per row: the text of its collection file
    DrawnKeySet keys;
    int64_t media = 0;
    IntTessupResult result;
};

void yieldOnce(const IntTessupHooks& h) {
    if (h.yield) h.yield();
}
bool stopSet(const IntTessupHooks& h) { return h.stop && *h.stop; }

// Names such as "16384-1000/" are built here, from the row's bets and count, and MergeIntSummary
// and GroupIntOutputs search for them. The layout is used as an index without a check, so the plan
// must have passed IntTessupRefusal.
QString rowFolder(const QString& out, const IntPlanRow& row) {
    const int32_t bets = model::BetCountTable[size_t(row.layout)].BetCount;
    return out + QString::number(bets) + QLatin1Char('-') + QString::number(row.count) + QLatin1Char('/');
}

// Generates one source file; false with `message` when the file could not be completed
// (no draw table or a layout its table cannot fill); a write failure raises the run's error.
bool generateFile(RunState& st, const QString& path, QString& message,
                  bool& writeFailed) {  // writeFailed: the run's error path
    groups::cMediaGroupA group = formats::LoadMediaGroupA(path);
    // A source without media is passed over: no message, no output and no place in the file count.
    if (group.Count() == 0) return true;
    // the base: the file name up to its first "."
    QString base = QFileInfo(path).fileName();
    // Cuts at the first point, not the last, so "a.b.txt" gives "a".
    if (base.indexOf(QLatin1Char('.')) >= 0) base = base.left(base.indexOf(QLatin1Char('.')));
    const model::OutcomeShares shares = group.DistZ();
    QString why;
    model::IntEnhanced = false;
    // Both tables are built once per source, so the loop below can change between them without
    // building again. They are tested together, even when the mode uses only one of them.
    const model::DrawTable plain = model::BuildOutcomeTable(shares, model::IntReverse, false, &why);
    model::IntEnhanced = true;
    const model::DrawTable enhanced = model::BuildOutcomeTable(shares, model::IntReverse, true, &why);
    if (plain.empty() || enhanced.empty()) {
        // shares that give no draw table end the run on its error path
        message = why.isEmpty() ? QStringLiteral("注码分布数据错误。") : why;
        writeFailed = true;
        return false;
    }
    ++st.result.files;
    vb::RndGenerator& rnd = vb::globalRnd();
    for (size_t r = 0; r < st.plan.size(); ++r) {
        const IntPlanRow& row = st.plan[r];
        // The source is set again for every row. With `same` on, each row starts from the same
        // point, however many draws the rows before it took. The keys are not reset here, so media
        // already made for this source still count as repeats.
        ResetRunRandom(st.options.same);
        const model::BetCountRecord lay = model::BetCountTable[size_t(row.layout)];
        groups::cMediaGroupA made;
        const QString pad = ZeroPattern(row.count);
        const int32_t count = std::max(row.count, 0);
        const int32_t first = count / 2;
        for (int32_t k = 0; k < count; ++k) {
            // Mode 1 takes the enhanced table for all media, mode 2 for the second half, any other
            // mode for none. With a count of 5, `first` is 2, so k = 0 and 1 use the plain table
            // and 2 to 4 the enhanced one.
            const bool useEnhanced = st.options.mode == 1 || (st.options.mode == 2 && k >= first);
            // The program's table takes the one wanted; the copy is made only when it changes.
            const model::DrawTable& wanted = useEnhanced ? enhanced : plain;
            if (model::OutcomeTable.stamp() != wanted.stamp()) model::OutcomeTable = wanted;
            model::IntMasks masks{};
            // A failure gives up the remaining rows of this source only. writeFailed stays false,
            // so runFiles notes the message and goes on with the next file. Rows already written
            // stay.
            if (!GenUniqueBets(model::OutcomeTable, lay.Triples, lay.Doubles, 100, st.keys, masks, rnd)) {
                message = QStringLiteral("%1：注码分布无法生成%2注的媒体。").arg(path).arg(lay.BetCount);
                return false;
            }
            model::MaskItems items{};
            for (int m = 0; m < 14; ++m) items[size_t(m)] = model::ResultMask(masks[size_t(m)]);
            // The author field carries source, bets and running number: base "x", 1 bet and a
            // count of 100 give "x_1_001" for the first media.
            made.AddItems(items, lay.BetCount, QStringLiteral("智能媒体"),
                          base + QLatin1Char('_') + QString::number(lay.BetCount) + QLatin1Char('_') +
                              QString::number(k + 1).rightJustified(pad.size(), QLatin1Char('0')));
            // The counter runs over all files and rows, so the window gets its turn at media 1,
            // 101, 201 and so on, also when single rows are short.
            if (++st.media % 100 == 1) yieldOnce(st.hooks);
        }
        const QString text = made.MediaText(3);
        const QString named = rowFolder(st.out, row) + base + QLatin1Char('-') +
                              QString::number(lay.BetCount) + QLatin1Char('-') + QString::number(row.count) +
                              QStringLiteral(".txt");
        // The .zsm name below is derived from `named`, not from `target`, so each of the two
        // outputs gets its own check against the listed inputs. failedAt follows along to name the
        // right file in an error.
        const QString target = util::ListedInputs::OutputName(st.listed, named);
        QString err, failedAt = target;
        bool ok = text::writeTextAtomic(target, text, &err);
        if (ok && st.options.zsm) {
            failedAt = util::ListedInputs::OutputName(st.listed, zsmOf(named));
            ok = text::writeTextAtomic(failedAt, text, &err);
        }
        if (!ok) {
            message = text::failedWriteText(QStringLiteral("无法写入文件"), failedAt, err);
            writeFailed = true;
            return false;
        }
        // Reached only after the row's files were written, so a collection holds no row that
        // failed. The stop flag is read after this, which means a stopped row is still complete on
        // disk.
        st.collected[r] += text;
        if (stopSet(st.hooks)) break;
    }
    return true;
}

// Steps 5 and 7 to 14 of a run: row folders, files, collections, summary and groups.
IntTessupResult runFiles(const QStringList& files, const QString& out, const QString& digits,
                         const std::vector<IntPlanRow>& plan, const IntTessupOptions& options,
                         const IntTessupHooks& hooks, bool withProgress, util::ListedInputs* listed) {
    RunState st{plan, options, hooks, listed, out, {}, {}, 0, {}};
    auto say = [&](const QString& s) {
        st.result.status = s;
        if (hooks.status) hooks.status(s);
    };
    QString firstFolder = QFileInfo(text::shownPath(files.first())).absolutePath();
    QString srcName = util::LastField(firstFolder, QStringLiteral("/"));
    if (srcName.isEmpty()) srcName = firstFolder;
    srcName.remove(QLatin1Char(':'));
    const QString firstChar = QFileInfo(files.first()).fileName().left(1);
    std::vector<QString> collectPaths;
    for (const IntPlanRow& row : plan) {
        // mkdir makes a single level and does nothing useful without the parent. Both entry
        // functions therefore create or check the output folder before they call runFiles.
        QDir().mkdir(rowFolder(out, row));
        collectPaths.push_back(rowFolder(out, row) + srcName + QLatin1Char(' ') + firstChar +
                               rowTag(row.layout) + QStringLiteral(".txt"));
    }
    st.collected.assign(plan.size(), QString());
    if (hooks.busy) *hooks.busy = true;
    // A stop left over from before the run is cleared, otherwise the first row would already end
    // it.
    if (hooks.stop) *hooks.stop = false;
    if (withProgress && hooks.startProgress)
        hooks.startProgress(int32_t(files.size()), QStringLiteral(" 批量智能媒体生成 "));
    bool failed = false;
    QString failText;
    for (int i = 0; i < files.size(); ++i) {
        if (withProgress && hooks.progressText)
            hooks.progressText(QStringLiteral("正在处理：%1 Of %2 ...").arg(i + 1).arg(files.size()));
        // Media are kept unique within one source file, across all its rows. Two different sources
        // may yield the same media.
        st.keys.clear();
        yieldOnce(hooks);
        QString message;
        bool writeFailed = false;
        if (!generateFile(st, files[i], message, writeFailed)) {
            // Two kinds of failure part here. A draw table or write error ends the run; a layout
            // the table cannot fill is only noted, and the next file follows.
            if (writeFailed) {
                failed = true;
                failText = message;
                break;
            }
            st.result.fileMessages << message;
            say(message);
        }
        if (withProgress && hooks.setProgress) hooks.setProgress(i + 1);
        if (stopSet(hooks)) {
            st.result.stopped = true;
            break;
        }
    }
    // The collection files were emptied when the run began and took every file's rows as
    // they were made, so the error path leaves them as far as the run got.
    for (size_t r = 0; r < plan.size(); ++r) {
        QString err, failedAt = util::ListedInputs::OutputName(listed, collectPaths[r]);
        bool ok = text::writeTextAtomic(failedAt, st.collected[r], &err);
        if (ok && options.zsm) {
            failedAt = util::ListedInputs::OutputName(listed, zsmOf(collectPaths[r]));
            ok = text::writeTextAtomic(failedAt, st.collected[r], &err);
        }
        // An earlier error keeps its text, and the other collections are still tried so that as
        // much as possible is saved. When the first error arises here, the loop ends at once.
        if (!ok && !failed) {
            failed = true;
            failText = text::failedWriteText(QStringLiteral("无法写入文件"), failedAt, err);
            break;
        }
    }
    if (withProgress && hooks.progressText) hooks.progressText(QString());
    // Merging and grouping are skipped after an error, but the busy flag and the progress must
    // still be released here. A stop by the user does not come this way: what was made is still
    // merged.
    if (failed) {
        if (hooks.busy) *hooks.busy = false;
        if (withProgress && hooks.stopProgress) hooks.stopProgress();
        st.result.failed = true;
        say(failText);
        return st.result;
    }
    if (options.collect) {
        if (withProgress) say(QStringLiteral("媒体集合并 ..."));
        QElapsedTimer t;
        t.start();
        // Keeps the window alive through the wait by yielding without pause. A settleMs of 0 skips
        // the loop.
        while (t.elapsed() < options.settleMs) {
            yieldOnce(hooks);
            yieldOnce(hooks);
        }
        MergeIntSummary(out, hooks.yield, listed);
    }
    if (!digits.isEmpty()) {
        if (withProgress) say(QStringLiteral("媒体集合并 ..."));
        GroupIntOutputs(out, digits, hooks.yield, listed);
    }
    if (hooks.busy) *hooks.busy = false;
    if (withProgress && hooks.stopProgress) hooks.stopProgress();
    say(util::ListedInputs::WithRenamedNote(IntTessupSkippedText(kDone, st.result.fileMessages),
                                            listed ? listed->renamed() : 0));
    return st.result;
}

}  // namespace tessup_detail

using namespace tessup_detail;

std::vector<IntPlanRow> LoadIntPlan(const QString& path) {
    std::vector<IntPlanRow> rows;
    bool ok = false;
    QString all = text::readText(path, &ok);
    if (!ok) return rows;
    all.replace(QLatin1Char('\t'), QLatin1Char(' '));
    const QStringList lines = text::splitLineEnds(all);
    for (const QString& line : lines) {
        const QStringList f = line.split(QLatin1Char(' '));
        // Exactly two fields are needed. "16384", a tab and "1000" make a row once the tab is a
        // space; two blanks between the numbers give three fields and the line is skipped.
        if (f.size() != 2) continue;
        const int32_t layout = BetCountRow(f[0]);
        if (layout < 0) continue;
        const auto n = vb::parseNumber(f[1]);
        if (!n) continue;
        // 2.5 becomes 2 and 3.5 becomes 4. The range test must come before the cast, since
        // converting a double that does not fit into int32_t is undefined. Negative counts are
        // kept and later generate no media.
        const double v = std::nearbyint(*n);  // halves to even, as CLng
        if (v > 2147483647.0 || v < -2147483648.0) continue;
        rows.push_back({layout, int32_t(v)});
    }
    return rows;
}

// The layouts are looked up, not fixed. If the bet-count table lacks them the rows carry a
// negative layout, which IntTessupRefusal then catches.
std::vector<IntPlanRow> DefaultIntPlan() {
    return {{BetCountRow(QStringLiteral("1")), 100}, {BetCountRow(QStringLiteral("16384")), 1000}};
}

// The text is a percentage: "1.4" gives 0.014, the same value that unreadable text falls back to.
float IntTessupFloor(const QString& limitText) {
    const auto v = vb::parseNumber(limitText);
    return v ? float(*v / 100.0) : 0.014f;
}

// Removes the closing "。" so the count can continue the sentence: with two skipped files "完毕。"
// becomes "完毕，2 个文件未能生成媒体。" followed by the first message alone.
QString IntTessupSkippedText(const QString& done, const QStringList& fileMessages) {
    if (fileMessages.isEmpty()) return done;
    QString head = done;
    if (head.endsWith(QChar(0x3002))) head.chop(1);
    return head + QStringLiteral("，%1 个文件未能生成媒体。").arg(fileMessages.size()) + fileMessages.first();
}

QString IntTessupRefusal(const std::vector<IntPlanRow>& plan) {
    bool usable = !plan.empty();
    // One bad row refuses the whole plan, because rowFolder and generateFile index the table by
    // layout without testing it.
    for (const IntPlanRow& row : plan)
        if (row.layout < 0 || size_t(row.layout) >= model::BetCountTable.size()) usable = false;
    if (!usable)
        return QStringLiteral("数据文件QuarnelbyCenter.dat缺失或不完整，无法确定媒体的注数，未生成媒体。");
    return QString();
}

void MergeIntSummary(const QString& outFolder, const std::function<void()>& yield,
                     util::ListedInputs* listed) {
    const QString out = withSlash(outFolder);
    QStringList folders;
    // The anchored pattern takes the folders of rows with a count of 1, such as "64-1", and not
    // "1-100". It looks at everything in the output folder, including folders from earlier runs.
    for (const QString& folder : text::listFolder(out, text::ListKind::Folders))
        if (util::PathMatches(folder, QStringLiteral("\\-1$"))) folders << folder;
    if (folders.isEmpty()) return;
    util::CreateFolderTree(out + QStringLiteral("媒体集汇总"));
    for (const QString& folder : folders) {
        const QString name = util::LastField(folder, QStringLiteral("/"));
        QString tag;
        if (name == QStringLiteral("1-1"))
            tag = QStringLiteral("4 zn");
        else if (name == QStringLiteral("16384-1"))
            tag = QStringLiteral("8 znk");
        else
            tag = QString(name).remove(QStringLiteral("-1"));
        const QString target = out + QStringLiteral("媒体集汇总/") + tag;
        // Source outputs end in "-1.txt", as generateFile names them. The folder's collection file
        // ends in a blank, a letter and perhaps a tag, so it is not matched and its media do not
        // enter the summary twice.
        QStringList f = util::ListFolderFilesMatching(folder, QStringLiteral("\\-1\\.txt$"));
        if (!f.isEmpty())
            util::ConcatTextFiles(f, util::ListedInputs::OutputName(listed, target + QStringLiteral(".txt")));
        f = util::ListFolderFilesMatching(folder, QStringLiteral("\\-1\\.zsm$"));
        if (!f.isEmpty())
            util::ConcatTextFiles(f, util::ListedInputs::OutputName(listed, target + QStringLiteral(".zsm")));
        if (yield) yield();
    }
}

void GroupIntOutputs(const QString& outFolder, const QString& digits, const std::function<void()>& yield,
                     util::ListedInputs* listed) {
    const QString out = withSlash(outFolder);
    struct Kind {
        const char* folder;
        const char* tag;
        const char* tail;
    };
    // The two folders are those that the rows of DefaultIntPlan produce. A plan with other counts
    // leaves them out and nothing is grouped.
    const Kind kinds[] = {{"1-100", " 7B", "100"}, {"16384-1000", " 7K", "1000"}};
    for (const Kind& k : kinds) {
        const QString src = out + QLatin1String(k.folder);
        if (!QFileInfo(src).isDir()) continue;
        const QString group = digits + QLatin1String(k.tag);
        util::CreateFolderTree(out + group);
        for (int d = 0; d <= 9; ++d) {
            // Sorts the files by the first digit of their name: "1-100/3abc-1-100.txt" goes to the
            // file ending in "_3.txt". Names that start with anything but a digit join no group.
            // Digits without a match write no file.
            const QString pattern = QRegularExpression::escape(QLatin1String(k.folder) + QLatin1Char('/')) +
                                    QString::number(d) + QStringLiteral("(.*?)") + QLatin1String(k.tail) +
                                    QStringLiteral("\\.txt");
            const QStringList files = util::ListFolderFilesMatching(src, pattern);
            if (!files.isEmpty())
                util::ConcatTextFiles(
                    files, util::ListedInputs::OutputName(listed, out + group + QLatin1Char('/') + group +
                                                                      QLatin1Char('_') + QString::number(d) +
                                                                      QStringLiteral(".txt")));
            if (yield) yield();
        }
    }
}

IntTessupResult RunIntTessup(const QStringList& files, const QString& limitText, const QString& planPath,
                             bool toNewFolder, const QString& outputText, const IntTessupOptions& options,
                             const IntTessupHooks& hooks) {
    // The floor is set before any source is loaded, since the distributions are computed later, in
    // generateFile.
    groups::DistZFloor = IntTessupFloor(limitText);
    std::vector<IntPlanRow> plan = LoadIntPlan(planPath);
    if (plan.empty()) plan = DefaultIntPlan();
    IntTessupResult result;
    auto say = [&](const QString& s) {
        result.status = s;
        if (hooks.status) hooks.status(s);
    };
    if (files.isEmpty()) {
        say(QStringLiteral("尚未添加媒体文件。"));
        return result;
    }
    if (const QString why = IntTessupRefusal(plan); !why.isEmpty()) {
        say(why);
        return result;
    }
    QString out;
    if (toNewFolder) {
        out = outputText.trimmed();
        util::CreateFolderTree(out);
        if (out.isEmpty() || !QFileInfo(out).isDir()) {
            say(QStringLiteral("指定的输出文件夹不存在，且无法被创建。") + util::FolderFailureText(out));
            return result;
        }
        out = withSlash(out);
    } else {
        // Without a new folder everything goes beside the first file, even when the others lie
        // elsewhere.
        out = withSlash(QFileInfo(text::shownPath(files.first())).absolutePath());
    }
    util::ListedInputs listed(files);
    // The digits for the group names are taken from the whole output path here, while
    // IntTessupFile takes them from the last folder's name alone.
    return runFiles(files, out, util::DigitsOf(out), plan, options, hooks, true, &listed);
}

// Runs one group on behalf of a caller that has already set the floor and checked the plan;
// neither is done here. Progress is switched off because it belongs to the caller, but the status,
// yield and stop hooks stay in use.
IntTessupResult IntTessupFile(const QStringList& files, const QString& outFolder,
                              const std::vector<IntPlanRow>& plan, const IntTessupOptions& options,
                              const IntTessupHooks& hooks, util::ListedInputs* listed) {
    if (files.isEmpty()) return {};
    const QString out = withSlash(outFolder);
    if (!QFileInfo(out).isDir()) util::CreateFolderTree(out);
    // The closing slash is cut off first, or the last field would be empty.
    const QString last = util::LastField(out.left(out.size() - 1), QStringLiteral("/"));
    return runFiles(files, out, util::DigitsOf(last), plan, options, hooks, false, listed);
}

}  // namespace generate
