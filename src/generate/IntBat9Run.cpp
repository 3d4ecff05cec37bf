/*
 * Fills media files with randomly drawn media, issue by issue, from share tables built on odds,
 * votes or stake files. RepeatIntBat9 calls RunIntBat9 once or several times; a run first turns
 * the controls into a Plan through checkRun, and nothing is drawn or written until that returns an
 * empty text. For an issue, the current record must be set before issueTable reads it; the
 * resulting table feeds the item draws, the accepted draws collect in a group, and the group is
 * written to the path from IntBat9Path. The run works through globals of the model (current issue,
 * outcome table, two draw switches), so two runs must not overlap.
 */
#include "generate/IntBat9Run.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>
#include <exception>
#include <optional>

#include "formats/IssueRefresh.h"
#include "formats/MediaLoaders.h"
#include "generate/BetCountIndex.h"
#include "generate/RunSupport.h"
#include "generate/UniqueDraw.h"
#include "groups/cMediaGroupA.h"
#include "model/GenIntMedia.h"
#include "model/GlobalTables.h"
#include "model/IssueTable.h"
#include "model/MediaMeasures.h"
#include "model/OutcomeTable.h"
#include "platform/regexp/VbRegExp.h"
#include "platform/settings/AppPaths.h"
#include "platform/text/TextFile.h"
#include "platform/vb/VbError.h"
#include "platform/vb/VbMath.h"
#include "platform/vb/VbNumeric.h"
#include "platform/vb/VbRnd.h"
#include "util/FileNames.h"
#include "util/FolderWalk.h"
#include "util/TextHelpers.h"

namespace generate {

namespace IntBat9Run_detail {

// Tries that one DrawUniqueMedia call gets to find a media the run has not drawn yet. When they
// are used up the repeat itself is handed out, so uniqueness is an aim and not a guarantee.
constexpr int32_t kUniqueTries = 100;
// Draws of one item that the distance may refuse before the item is given up.
constexpr int32_t kItemDraws = 2000;
// The stop flag is read (after a yield) every this many refused draws of an item.
constexpr int32_t kItemYield = 256;

QString basisText(int32_t basis) {
    if (basis == 1) return QStringLiteral("投票");
    if (basis == 2) return QStringLiteral("注码");
    return QStringLiteral("赔率");
}

// The callers append the padded serial number: basis 1 with bet count 96 gives "投票虚拟[96]_", and
// the item then carries that text plus its serial as author.
QString authorHead(int32_t basis, int32_t betCount) {
    const QString word = basis == 1   ? QStringLiteral("投票虚拟[")
                         : basis == 2 ? QStringLiteral("注码虚拟[")
                                      : QStringLiteral("赔率虚拟[");
    return word + QString::number(betCount) + QStringLiteral("]_");
}

// At least one character must stand between the brackets, so "<>" alone is still a plain folder.
// checkRun and IntBat9Path both decide by this test on the trimmed output text and have to agree
// on it.
bool templateMode(const QString& tmpl) {
    static const QRegularExpression token(QStringLiteral("<.+?>"));
    return token.match(tmpl).hasMatch();
}

// A layout of the run: T, D and the bet count, with the media count of a task.
struct Layout {
    int32_t triples = 0, doubles = 0, betCount = 0, count = 0;
};

// The checked run.
struct Plan {
    QString tmpl;
    bool templ = false;
    // The N of the run. With modes 1-3 it is the number of checked boxes and no longer the typed
    // number.
    int32_t games = 0;
    std::vector<int32_t> fixedChosen;  // modes 1-3: the checked boxes
    std::vector<int32_t> issues;
    std::vector<Layout> layouts;  // one (Batch, OneGroup) or the run tasks
    // Groups per issue, and in ByTask per layout of an issue.
    int32_t groups = 0;
    int64_t perGroup = 0;  // media of a group (Batch, OneGroup: items; Merged: Sum)
    // 0 while dispersing is off, else 1 to 14; it is handed to AddItemsDisp with each draw.
    int32_t distance = 0;
};

// Thrown when a group cannot be written. It carries a finished text that names the path, which
// RunIntBat9 reports as it stands, while other exceptions go through RunFailureText.
struct Failure {
    QString text;
};

// Steps 1 to 13 and the added refusals. An empty text when the run may start.
QString checkRun(IntBat9Kind kind, const IntBat9Controls& c, Plan& p) {
    // The order of the checks decides which refusal is shown when several controls are wrong. A
    // vb::Error raised in here is not turned into a refusal, except for the name pattern: it
    // leaves through the caller's catch and makes the run failed.
    const bool tasks = kind == IntBat9Kind::ByTask || kind == IntBat9Kind::Merged;
    p.tmpl = c.output.trimmed();
    p.templ = templateMode(p.tmpl);
    if (!p.templ) {
        // The typed text is kept apart because p.tmpl is overwritten on the next line, and the
        // refusal has to explain the folder as it was typed.
        const QString typed = p.tmpl;
        p.tmpl = RunOutputFolder(typed);
        if (p.tmpl.isEmpty())
            return QStringLiteral("媒体输出文件夹设置错误。") + util::FolderFailureText(typed);
    }
    const std::optional<int32_t> n = RunWholeNumber(c.gamesText.trimmed(), false);
    // This holds for modes 1-3 too, although the count of checked boxes then replaces the number:
    // an invalid typed N refuses the run even when the boxes decide.
    if (!n || *n < 1 || *n > 14) return QStringLiteral("任选场次设置错误。");
    p.games = *n;
    // The box numbers are stored from 0 and ascending. In modes 1 and 3 they are places in an
    // order that differs from issue to issue, so issueTable translates them into matches later.
    // Boxes 0, 4 and 9 give games = 3.
    if (c.gamesMode >= 1 && c.gamesMode <= 3) {
        for (int32_t i = 0; i < 14; ++i)
            if (c.games[size_t(i)]) p.fixedChosen.push_back(i);
        if (p.fixedChosen.empty()) return QStringLiteral("尚未勾选场次，无法生成。");
        p.games = int32_t(p.fixedChosen.size());
    }
    if (tasks) {
        // p.games must be final here, since the tasks are filtered by it.
        const std::vector<IntTask> run = c.tasks.GetValidTasks(p.games, c.gamesCount);
        if (run.empty()) return QStringLiteral("任务列表为空，或没有有效的任务，无法生成媒体。");
        for (const IntTask& t : run) {
            const int32_t row = BetCountRow(QString::number(t.BetCount));
            if (row < 0 || size_t(row) >= model::BetCountTable.size())
                return QStringLiteral("任务列表为空，或没有有效的任务，无法生成媒体。");
            const model::BetCountRecord& b = model::BetCountTable[size_t(row)];
            p.layouts.push_back({b.Triples, b.Doubles, t.BetCount, t.MediaCount});
            // The cast back to 32 bits loses nothing, because the sum so far has already passed
            // the same check. Tasks of 100 and 50 media give a group of 150.
            p.perGroup = vb::checkedAdd(int32_t(p.perGroup), t.MediaCount);  // Sum is a Long
        }
    }
    // Step 9 (may raise: the error exit).
    p.issues = c.issueSet ? c.issueSet() : std::vector<int32_t>{};
    if (p.issues.empty()) return QStringLiteral("尚未设定期次，或设置的期次有误。");
    // Step 10: the counts the run reads must be numbers (a negative one is refused alike).
    const QString countRefusal = kind == IntBat9Kind::OneGroup ? QStringLiteral("每组条数设置错误。")
                                 : kind == IntBat9Kind::ByTask
                                     ? QStringLiteral("生成组数设置错误。")
                                     : QStringLiteral("生成组数/每组条数设置错误。");
    const bool readsGroups = kind != IntBat9Kind::OneGroup;
    const bool readsItems = kind == IntBat9Kind::Batch || kind == IntBat9Kind::OneGroup;
    // The media count of the merged run is not used: it only has to be a number.
    const bool countNumber = kind == IntBat9Kind::ByTask || vb::IsNumeric(c.countText);
    if ((readsGroups && !vb::IsNumeric(c.groupText)) || !countNumber) return countRefusal;
    // Null for the two task kinds, whose layouts were pushed above; b is read further down only
    // when tasks is false.
    const model::BetCountRecord* b = tasks ? nullptr : RunLayoutRecord(c.mediaText);
    if (!tasks && !b) return QStringLiteral("指定的媒体注数类型无效。");
    // Step 12: their whole values; a number beyond a Long overflows (the error exit).
    const std::optional<int32_t> groups = readsGroups ? RunCount(c.groupText) : 1;
    const std::optional<int32_t> items = readsItems ? RunCount(c.countText) : 0;
    if (!groups || !items) return countRefusal;
    if (!tasks) {
        p.layouts.push_back({b->Triples, b->Doubles, b->BetCount, *items});
        p.perGroup = *items;
    }
    p.groups = kind == IntBat9Kind::OneGroup ? 1 : *groups;
    // The product is tested instead of its factors: it is zero when either of them is, and
    // checkedMul also ends the run when it exceeds a Long, as 50000 groups of 50000 media would
    // (2500000000 against 2147483647).
    switch (kind) {
        case IntBat9Kind::Batch:
            if (vb::checkedMul(p.groups, int32_t(p.perGroup)) == 0)
                return QStringLiteral("每组条数/生成组数不能设置为零。");
            break;
        case IntBat9Kind::OneGroup:
            if (p.perGroup == 0) return QStringLiteral("每组条数不能设置为零。");
            break;
        case IntBat9Kind::ByTask:
            if (p.groups == 0) return QStringLiteral("媒体生成组数不能设置为零。");
            break;
        case IntBat9Kind::Merged:
            if (vb::checkedMul(p.groups, int32_t(p.perGroup)) == 0)
                return QStringLiteral("每组条数/生成组数不能设置为零。");
            break;
    }
    if (c.disperse) {
        // List index 0 means distance 1 and index 13 means 14. With nothing selected the index is
        // -1, the distance becomes 0 and the run is refused.
        p.distance = c.disperseIndex + 1;
        if (p.distance < 1 || p.distance > 14) return QStringLiteral("离散化类型设置错误。");
    }
    // A layout that needs more matches than the run draws can never be completed.
    for (const Layout& l : p.layouts)
        if (l.triples + l.doubles > p.games) return IntBat9LayoutTooLargeText();
    // The name pattern of the stake distribution must be a valid expression.
    // It is tested the way the media loader will use it (the shared object's dialect).
    if (c.basis == 2) {
        // issueTable applies the same default to an empty pattern; the two must stay alike, or the
        // check would test another expression than the one used for loading.
        const QString pattern = c.classPattern.isEmpty() ? QStringLiteral(".*") : c.classPattern;
        try {
            // The match result does not matter, only whether the expression raises an error.
            regexp::VbRegExp(pattern, false, true).Test(QString());
        } catch (const vb::Error&) {
            return IntBat9BadClassText();
        }
    }
    return QString();
}

// The draw table of the current issue by basis (step 17.4), narrowed by mode (17.5).
model::DrawTable issueTable(const IntBat9Controls& c, const Plan& p, std::vector<int32_t>& fixed) {
    // An empty table is the answer to every obstacle in here (no record, incomplete shares, an
    // order that is too short, a failed narrowing). The caller then draws nothing for the issue
    // and goes on with the next one.
    fixed.clear();
    const model::IssueRecord* rec = model::CurrentRecord();
    if (!rec) return {};
    model::DrawTable table;
    if (c.basis == 0 || c.basis == 1) {
        const model::OutcomeShares& s = c.basis == 0 ? rec->Probs : rec->Votes;
        if (!model::coversMatches(s)) return {};
        table = model::BuildOutcomeTable(s);
    } else {
        QStringList files;
        util::ListMediaFilesNoData(app::IssueFolder(rec->Issue), files);
        const QString pattern = c.classPattern.isEmpty() ? QStringLiteral(".*") : c.classPattern;
        const groups::cMediaGroupA group = formats::LoadMediaGroupABatch(files, pattern);
        table = model::BuildOutcomeTable(group.DistA());
    }
    // Mode 0 leaves fixedChosen empty, so the full table goes out with an empty fixed list.
    if (table.empty() || p.fixedChosen.empty()) return table;
    const std::vector<int32_t>* order = nullptr;
    if (c.gamesMode == 1) order = &rec->ChoiceOrder;
    if (c.gamesMode == 3) order = &rec->HomeOrder;
    for (const int32_t pos : p.fixedChosen) {
        // Without an order (mode 2) the box number is the match index itself. Otherwise it is a
        // place in the order: in mode 1, box 0 with ChoiceOrder[0] equal to 6 selects match 6.
        if (!order) {
            fixed.push_back(pos);
        } else {
            if (size_t(pos) >= order->size()) return {};
            fixed.push_back((*order)[size_t(pos)]);
        }
    }
    if (!model::SelectMatchDraws(table, fixed)) {
        fixed.clear();
        return {};
    }
    return table;
}

}  // namespace IntBat9Run_detail

QString IntBat9DoneText() { return QStringLiteral("批量智能媒体生成完毕。"); }

// Both sentences can appear together, and the text is empty when both counts are 0, so callers
// append it without a test.
QString IntBat9GivenUpText(int64_t givenUp, int64_t undrawn) {
    QString t;
    if (givenUp > 0) t += QStringLiteral("有%1条媒体无法满足离散度要求，已放弃。").arg(givenUp);
    if (undrawn > 0) t += QStringLiteral("有%1条媒体无法按注数类型从当前数据抽出，已放弃。").arg(undrawn);
    return t;
}

namespace IntBat9Run_detail {

// A repetition's given-up items join those of the repeated run.
void addGivenUp(IntBat9Repeat& out, const IntBat9Result& one) {
    out.givenUp += one.givenUp;
    out.undrawn += one.undrawn;
}

}  // namespace IntBat9Run_detail
QString IntBat9LayoutTooLargeText() {
    return QStringLiteral("媒体注数类型所需的场次多于任选场次，无法生成。");
}
QString IntBat9BadClassText() { return QStringLiteral("媒体名称类型（正则表达式）设置错误，无法生成。"); }

// The count in a name is the one asked for. Items that were given up make the file shorter than
// its name says.
QString IntBat9Path(IntBat9Kind kind, const IntBat9Controls& c, int32_t issue, int32_t runNo,
                    const QString& stake, int32_t count, const QString& group) {
    using namespace IntBat9Run_detail;
    const QString tmpl = c.output.trimmed();
    QString ext = c.extension;
    if (templateMode(tmpl)) {
        QString path = c.fileName ? c.fileName(tmpl, basisText(c.basis), issue, stake, count, group) : tmpl;
        // The token is looked for in the template but replaced in the converted path, so the
        // conversion must leave it standing. Run 3 turns "<次序>" into "3"; run 0 keeps the token
        // text.
        if (tmpl.contains(QStringLiteral("<次序>")) && runNo != 0)
            path.replace(QStringLiteral("<次序>"), QString::number(runNo));
        // An extension typed in the template is dropped in favour of the one that belongs to the
        // chosen format.
        QString folder, base, extension;
        util::ParseFileName(path, folder, base, extension);
        return folder + base + ext;
    }
    const QString root = RunWithSlash(tmpl);
    if (kind == IntBat9Kind::OneGroup)
        return root + QString::number(issue) + QLatin1Char('-') + stake + QLatin1Char('-') +
               QString::number(count) + ext;
    const QString folder = root + QStringLiteral("toto-") + QString::number(issue) + QLatin1Char('/');
    // For basis 0, stake "96", group "03", 50 media and ".txt" the names are
    // "智能媒体_赔率96_03(50).txt" for Batch, "智能媒体_赔率_96_03(50).txt" for ByTask and
    // "智能媒体_赔率_03(50).txt" for Merged. Batch has no underscore between basis and stake.
    QString name = QStringLiteral("智能媒体_") + basisText(c.basis);
    if (kind == IntBat9Kind::Batch)
        name += stake + QLatin1Char('_') + group;
    else if (kind == IntBat9Kind::ByTask)
        name += QLatin1Char('_') + stake + QLatin1Char('_') + group;
    else
        name += QLatin1Char('_') + group;
    return folder + name + QLatin1Char('(') + QString::number(count) + QLatin1Char(')') + ext;
}

IntBat9Result RunIntBat9(IntBat9Kind kind, const IntBat9Controls& c, int32_t runNo, const IntBat9Hooks& h) {
    using namespace IntBat9Run_detail;
    IntBat9Result result;
    const auto say = [&](const QString& text) {
        result.status = text;
        if (h.status) h.status(text);
    };
    // The status stays empty and the status hook is not called, so RepeatIntBat9 counts such a run
    // as unfinished but has no reason to quote.
    if (h.busy && *h.busy) {
        result.refused = true;
        return result;
    }
    vb::RndGenerator& rnd = h.rnd ? *h.rnd : vb::globalRnd();
    // The flag is read through the pointer each time, because it can change during a yield while
    // the run is in progress.
    const auto stopped = [&h] { return h.stop && *h.stop; };
    const auto yield = [&h] {
        if (h.yield) h.yield();
    };

    Plan p;
    QString failure;
    bool started = false;
    // Declared outside the try so that it lives until the common exit below, and filled only after
    // the checks, so a refused run never touches the current issue.
    std::optional<RunIssueKeeper> keeper;
    try {
        const QString refusal = checkRun(kind, c, p);
        if (!refusal.isEmpty()) {
            result.refused = true;
            say(refusal);
            return result;
        }
        // Set after the checks, so a refusal leaves both switches as they were.
        model::IntEnhanced = c.enhanced;
        model::IntReverse = c.reverse;

        // Step 16: the progress maximum is a Long.
        int32_t perIssue = 0;
        // The progress unit depends on the kind and must match how counter is raised below: groups
        // in the task runs, media otherwise. ByTask with 3 groups and 4 layouts counts 12 per
        // issue, so 24 for two issues.
        if (kind == IntBat9Kind::ByTask)
            perIssue = vb::checkedMul(p.groups, int32_t(p.layouts.size()));
        else if (kind == IntBat9Kind::Merged)
            perIssue = p.groups;
        else
            perIssue = vb::checkedMul(p.groups, int32_t(p.perGroup));
        (void)vb::checkedMul(int32_t(p.issues.size()), perIssue);
        const RunProgressScale scale(int64_t(p.issues.size()) * perIssue);
        keeper.emplace();
        started = true;
        result.started = true;
        if (h.startProgress)
            h.startProgress(scale.of(int64_t(p.issues.size()) * perIssue),
                            QStringLiteral("批量智能媒体生成"));
        const auto progress = [&](int64_t j) {
            if (h.setProgress) h.setProgress(scale.of(j));
        };
        RunHooksStarted(h);
        // One set serves the whole run, so a media is kept from recurring across groups, layouts
        // and issues alike. The next repetition starts with a new set.
        DrawnKeySet keys;
        int64_t counter = 0;  // media (Batch, OneGroup) or groups (task runs) begun
        const QString name = QStringLiteral("任N场智能媒体");

        // One item: unique draws until the group takes the media, bounded; true when added. A
        // draw whose every try met a media of the run is that repeat, as the unique draw gives it.
        model::IntMasks masks{};
        const auto drawItem = [&](const model::DrawTable& table, const std::vector<int32_t>& fixed,
                                  const Layout& l, groups::cMediaGroupA& group, const QString& author) {
            for (int32_t attempt = 1;; ++attempt) {
                if (!DrawUniqueMedia(table, l.triples, l.doubles, p.games, fixed, kUniqueTries, keys, masks,
                                     rnd)) {
                    ++result.undrawn;  // the kernel cannot complete this layout on this table
                    return false;
                }
                // False means that the group refused the media at this distance; the loop then
                // draws another one.
                if (group.AddItemsDisp(masks, l.betCount, name, author, p.distance)) {
                    ++result.media;
                    return true;
                }
                if (attempt >= kItemDraws) break;  // the distance cannot be met
                // With 2000 draws at most, this yields after draws 256, 512 and so on up to 1792,
                // seven times. A stop found here ends the item without counting it as given up.
                if (attempt % kItemYield == 0) {
                    yield();
                    if (stopped()) return false;
                }
            }
            ++result.givenUp;
            return false;
        };
        const auto writeGroup = [&](const groups::cMediaGroupA& group, const QString& path) {
            // A group that took no media leaves no file, which is also how an issue without a
            // usable table ends.
            if (group.Count() == 0) return;
            QString folder, base, extension;
            util::ParseFileName(path, folder, base, extension);
            if (!folder.isEmpty() && !QFileInfo(folder).isDir()) util::CreateFolderTree(folder);
            QString error;
            // A failed write ends the whole run, not just this group. Files written before it
            // stay.
            if (!text::writeTextAtomic(path, group.MediaText(c.formatCode, QString()), &error))
                throw Failure{text::failedWriteText(QStringLiteral("无法写入文件"), path, error)};
            ++result.files;
        };

        for (const int32_t issue : p.issues) {
            if (h.progressText)
                h.progressText(QStringLiteral("生成：") + QString::number(issue) + QStringLiteral(" ..."));
            const int32_t pos = model::IssuePosition(issue);
            if (pos < 0 || !formats::EnsureIssueLoaded(pos)) {
                result.notListed.push_back(issue);
                // A skipped issue still takes its full share of the progress, so the bar can reach
                // its maximum.
                counter += perIssue;
                progress(counter);
                yield();
                if (stopped()) break;
                continue;
            }
            // Must come before issueTable, which takes its data from the current record.
            model::setCurrentIssueIndex(pos);
            std::vector<int32_t> fixed;
            model::OutcomeTable = issueTable(c, p, fixed);
            const model::DrawTable& table = model::OutcomeTable;
            // Without a table the loops below still run, so that progress and stop handling work
            // as usual. Those items are not counted as undrawn.
            const bool drawable = !table.empty();

            if (kind == IntBat9Kind::Batch || kind == IntBat9Kind::OneGroup) {
                const Layout& l = p.layouts.front();
                const int64_t total = int64_t(p.groups) * l.count;
                const QString head = authorHead(c.basis, l.betCount);
                // The serial runs through all groups of the issue: with 50 media per group, the
                // second group begins at 51. It advances for dropped items too, so the numbers in
                // a file can have gaps.
                int64_t serial = 1;
                for (int32_t g = 1; g <= p.groups; ++g) {
                    groups::cMediaGroupA group;
                    for (int32_t i = 1; i <= l.count; ++i) {
                        ++counter;
                        const QString author = head + util::PadToTotal(serial++, total);
                        progress(counter);
                        if (drawable) drawItem(table, fixed, l, group, author);
                        // Yields at counter 1, 1025, 2049 and so on.
                        if (counter % 1024 == 1) yield();
                        // Leaves only the item loop: the group is still written below with what it
                        // holds, and the test after the write ends the run.
                        if (stopped()) break;
                    }
                    const QString groupText =
                        kind == IntBat9Kind::OneGroup ? QString() : util::PadToTotal(g, p.groups);
                    writeGroup(group, IntBat9Path(kind, c, issue, runNo, QString::number(l.betCount), l.count,
                                                  groupText));
                    yield();
                    if (stopped()) break;
                }
            } else if (kind == IntBat9Kind::ByTask) {
                for (const Layout& l : p.layouts) {
                    const int64_t total = vb::checkedMul(l.count, p.groups);  // its serial width
                    const QString head = authorHead(c.basis, l.betCount);
                    // Each layout numbers its media from 1 again, unlike the merged run, where one
                    // serial covers all layouts.
                    int64_t serial = 1;
                    for (int32_t g = 1; g <= p.groups; ++g) {
                        ++counter;
                        groups::cMediaGroupA group;
                        for (int32_t i = 1; i <= l.count; ++i) {
                            const QString author = head + util::PadToTotal(serial++, total);
                            if (drawable) drawItem(table, fixed, l, group, author);
                            if (stopped()) break;
                        }
                        writeGroup(group, IntBat9Path(kind, c, issue, runNo, QString::number(l.betCount),
                                                      l.count, util::PadToTotal(g, p.groups)));
                        progress(counter);
                        yield();
                        if (stopped()) break;
                    }
                    if (stopped()) break;
                }
            } else {
                // The serial goes on across layouts and groups: with layouts of 100 and 50 media
                // the second group begins at 151.
                const int64_t total = int64_t(p.groups) * p.perGroup;
                int64_t serial = 1;
                for (int32_t g = 1; g <= p.groups; ++g) {
                    ++counter;
                    groups::cMediaGroupA group;
                    for (const Layout& l : p.layouts) {
                        const QString head = authorHead(c.basis, l.betCount);
                        for (int32_t i = 1; i <= l.count; ++i) {
                            const QString author = head + util::PadToTotal(serial++, total);
                            if (drawable) drawItem(table, fixed, l, group, author);
                            if (stopped()) break;
                        }
                        yield();
                        if (stopped()) break;
                    }
                    progress(counter);
                    writeGroup(group, IntBat9Path(kind, c, issue, runNo, QString(), int32_t(p.perGroup),
                                                  util::PadToTotal(g, p.groups)));
                    yield();
                    if (stopped()) break;
                }
            }
            // Task by task yields after its groups only.
            if (kind != IntBat9Kind::ByTask) yield();
            if (stopped()) break;
        }
        result.stopped = stopped();
        if (h.progressText) h.progressText(QStringLiteral("生成完毕。"));
    } catch (const Failure& f) {
        result.failed = true;
        failure = f.text;
    } catch (...) {
        // Errors raised during the checks arrive here as well, so failed can be set while started
        // is still false.
        result.failed = true;
        failure = RunFailureText(std::current_exception());
    }
    // Step 24.
    keeper.reset();
    // Runs after a failure too, so the start hooks get their counterpart. The keeper is released
    // first, so the hooks find the earlier issue current again.
    if (started) RunHooksEnded(h);
    if (result.failed) {
        if (failure.isEmpty()) failure = QStringLiteral("未知错误。");
        say(generate::BatchGenFailedText(failure));
        return result;
    }
    QString text = IntBat9DoneText() + IntBat9GivenUpText(result.givenUp, result.undrawn);
    if (!result.notListed.empty())
        text += QStringLiteral("以下期次不在期次列表中，已跳过：") + RunSkippedIssuesText(result.notListed) +
                QStringLiteral("。");
    say(text);
    return result;
}

namespace {

// Whether repetition `r` was stopped by Esc or ran whole.
void countRepetition(IntBat9Repeat& out, int32_t r, const IntBat9Result& one) {
    // stopped is set only on the regular way out, so it excludes refused and failed. Each
    // repetition therefore falls into exactly one of stoppedRuns, wholeRuns and failedRuns.
    if (one.stopped) {
        out.stopped = true;
        out.stoppedRuns.push_back(r);
    } else if (!one.refused && !one.failed) {
        ++out.wholeRuns;
    }
}

}  // namespace

IntBat9Repeat RepeatIntBat9(IntBat9Kind kind, const std::function<IntBat9Controls()>& readControls,
                            int32_t& runNo, const IntBat9Hooks& hooks) {
    IntBat9Repeat out;
    const IntBat9Controls first = readControls();
    const QString timesText = first.timesText;
    if (!vb::IsNumeric(timesText)) {
        // Only runs, failedRuns and status are filled here; the other fields of the repeat keep
        // their defaults.
        runNo = 0;
        const IntBat9Result r = RunIntBat9(kind, first, runNo, hooks);
        out.runs = 1;
        out.failedRuns = (r.refused || r.failed) ? 1 : 0;
        out.status = r.status;
        return out;
    }
    out.repeated = true;
    int32_t times = 0;
    try {
        times = vb::CLng(*vb::parseNumber(timesText));
    } catch (const vb::Error& e) {
        // A count beyond a Long runs nothing and says the overflow.
        out.status = e.description;
        if (hooks.status) hooks.status(out.status);
        return out;
    }
    // What the repetitions that did not finish said, each text once and the first three only
    // (a failed write names its file, which differs from one repetition to the next).
    constexpr qsizetype kShownReasons = 3;
    QStringList reasons;
    int32_t refusedRuns = 0;
    // A stop ends the current repetition only, since the loop does not look at one.stopped. With a
    // count of 0 or less nothing runs, yet the end text is still shown.
    for (int32_t r = 1; r <= times; ++r) {
        runNo = r;
        // The first repetition reuses the reading that supplied the count, so n repetitions read
        // the controls n times in all.
        const IntBat9Result one = RunIntBat9(kind, r == 1 ? first : readControls(), runNo, hooks);
        ++out.runs;
        countRepetition(out, r, one);
        IntBat9Run_detail::addGivenUp(out, one);
        if (one.refused) ++refusedRuns;
        if (one.refused || one.failed) {
            ++out.failedRuns;
            if (!one.status.isEmpty() && !reasons.contains(one.status) && reasons.size() < kShownReasons)
                reasons << one.status;
        }
        if (hooks.yield) hooks.yield();
    }
    QString said;
    for (const QString& r : reasons) said += r.endsWith(QChar(u'。')) ? r : r + QChar(u'。');
    // If all repetitions were refused without a text, as for a busy window, the other branch
    // reports them: for 3 runs it adds "其中3次未能完成。".
    if (times > 0 && refusedRuns == times && !said.isEmpty()) {
        // A check refused every repetition: nothing ran, and the text says only why.
        out.status = said;
    } else {
        out.status = QStringLiteral("批量智能媒体生成完毕，总计执行：") + timesText + QStringLiteral("次。");
        out.status += IntBat9GivenUpText(out.givenUp, out.undrawn);
        if (out.failedRuns > 0) {
            out.status += QStringLiteral("其中%1次未能完成").arg(out.failedRuns);
            out.status += said.isEmpty() ? QStringLiteral("。") : QStringLiteral("：") + said;
        }
    }
    if (hooks.status) hooks.status(out.status);
    return out;
}

}  // namespace generate
