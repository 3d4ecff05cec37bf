/*
 * Draws random media from the shares of each listed file and writes them out in groups, one file
 * per group. RunIntCorvel first lets checkCorvel turn the control texts into a CorvelPlan, and
 * nothing starts unless that plan is complete. For each listed file CorvelShares supplies the
 * shares, model::OutcomeTable is rebuilt from them, and the group loops draw from that table. The
 * run writes to shared state, namely model::IntEnhanced, model::IntReverse, model::OutcomeTable
 * and the global random generator, so two runs must not overlap.
 */
#include "tools/genvariants/IntCorvelRun.h"

#include <QFileInfo>
#include <exception>
#include <optional>

#include "formats/MediaLoaders.h"
#include "generate/BetCountIndex.h"
#include "generate/IntMediaBuilder.h"
#include "generate/RunSupport.h"
#include "generate/UniqueDraw.h"
#include "groups/cMediaGroupA.h"
#include "model/GenIntMedia.h"
#include "model/GlobalTables.h"
#include "model/MediaMeasures.h"
#include "platform/text/ReadableNames.h"
#include "platform/text/TextFile.h"
#include "platform/vb/VbError.h"
#include "platform/vb/VbNumeric.h"
#include "platform/vb/VbRnd.h"
#include "util/FileNames.h"
#include "util/FolderWalk.h"
#include "util/ListedInputs.h"
#include "util/TextHelpers.h"
#include "workset/save/OutputFormats.h"

namespace genvariants {

namespace IntCorvelRun_detail {

constexpr int32_t kCorvelTries = 5;

// Carries a finished message out of the nested loops to the catch in RunIntCorvel, which shows it
// unchanged. It serves a draw that fails as well as a file that can't be written.
struct CorvelWriteFailure {
    QString text;
};

// Complete only when checkCorvel has returned an empty string; after a refusal it is partly filled
// and must not be used.
struct CorvelPlan {
    QString root;  // empty: beside each listed file
    int32_t games = 0;
    int32_t groups = 0, count = 0;
    int32_t triples = 0, doubles = 0, betCount = 0;
    wssave::OutputFormat format;
};

// Returns the refusal text, or an empty string when the plan is complete. The first check that
// fails ends it, so one problem is reported at a time. An overflow leaves as vb::Error instead,
// which the caller counts as failed rather than refused.
QString checkCorvel(const IntCorvelControls& c, CorvelPlan& p) {
    // An empty output text writes beside each listed file.
    if (!c.output.trimmed().isEmpty()) {
        p.root = generate::RunOutputFolder(c.output);
        if (p.root.isEmpty())
            return QStringLiteral("指定的输出文件夹不存在，且无法被创建。") +
                   util::FolderFailureText(c.output);
    }
    if (c.files.isEmpty()) return QStringLiteral("尚未添加媒体/赔率/投票文件。");
    const std::optional<int32_t> n = generate::RunWholeNumber(c.gamesText.trimmed(), false);
    if (!n || *n < 1 || *n > 14) return QStringLiteral("任选场次设置错误。");
    p.games = *n;
    // A button number outside 1 to 3 is treated as 0. Without an entry for the format the plan
    // keeps its default one, and the extension falls back to .txt below.
    const std::optional<wssave::OutputFormat> f =
        wssave::OutputFormatOf(QStringLiteral("frmIntCorvel"), c.format >= 1 && c.format <= 3 ? c.format : 0);
    if (f) p.format = *f;
    if (p.format.extension.isEmpty()) p.format.extension = QStringLiteral(".txt");
    // Numbers, taken as whole numbers: a number beyond a Long, and a product of the two beyond
    // a Long, overflow (the error path). Negative numbers are refused: they could only write
    // empty files named "(-5)".
    if (!vb::IsNumeric(c.groupText.trimmed()) || !vb::IsNumeric(c.countText.trimmed()))
        return QStringLiteral("生成组数/每组条数设置错误。");
    const std::optional<int32_t> groups = generate::RunCount(c.groupText.trimmed());
    const std::optional<int32_t> count = generate::RunCount(c.countText.trimmed());
    if (!groups || !count) return QStringLiteral("生成组数/每组条数设置错误。");
    p.groups = *groups;
    p.count = *count;
    // Multiplied in 64 bits so that the overflow can be seen: 100000 groups of 100000 give
    // 10000000000, which is beyond INT32_MAX and raises. RunIntCorvel later multiplies the same
    // two numbers in 32 bits and relies on this test.
    const int64_t total = int64_t(p.groups) * p.count;
    if (total > INT32_MAX) vb::raise(6);
    if (total == 0) return QStringLiteral("每组条数/生成组数不能设置为零。");
    const model::BetCountRecord* b = generate::RunLayoutRecord(c.mediaText);
    if (!b) return QStringLiteral("指定的媒体注数类型无效。");
    p.triples = b->Triples;
    p.doubles = b->Doubles;
    p.betCount = b->BetCount;
    // A typed game count too small for the layout could never give a media.
    if (p.triples + p.doubles > p.games) return QStringLiteral("任选场次设置错误。");
    return QString();
}

}  // namespace IntCorvelRun_detail

// A path that is no existing file returns before either loader is called. A file with at least one
// media never reaches the odds reader, even if its shares later turn out not to cover the matches;
// the run then skips it.
model::OutcomeShares CorvelShares(const QString& path) {
    if (!QFileInfo(path).isFile()) return {};
    const groups::cMediaGroupA group = formats::LoadMediaGroupA(path);
    if (group.Count() > 0) return group.DistA();
    return model::LoadOddsTable(path);
}

// Folder "out/", base "a", bet count 16, group 3 of 10 and count 1000 with ".txt" give
// "out/a_16_03(1000).txt". The count is the planned one, not the number of media the group really
// holds.
QString CorvelGroupPath(const QString& folder, const QString& base, int32_t betCount, int32_t group,
                        int32_t groups, int32_t count, const QString& extension) {
    return folder + base + QLatin1Char('_') + QString::number(betCount) + QLatin1Char('_') +
           util::PadToTotal(group, groups) + QLatin1Char('(') + QString::number(count) + QLatin1Char(')') +
           extension;
}

QString IntCorvelDoneText() { return QStringLiteral("批量智能媒体生成完毕。"); }

IntCorvelResult RunIntCorvel(const IntCorvelControls& c, const IntCorvelHooks& h) {
    using namespace IntCorvelRun_detail;
    IntCorvelResult result;
    // The text goes into the result before the hook is tried, so a caller without a status hook
    // still finds it there.
    const auto say = [&](const QString& text) {
        result.status = text;
        if (h.status) h.status(text);
    };
    const auto stopped = [&h] { return h.stop && *h.stop; };
    const auto yield = [&h] {
        if (h.yield) h.yield();
    };

    CorvelPlan p;
    QString refusal;
    try {
        refusal = checkCorvel(c, p);
    } catch (const vb::Error& e) {
        result.failed = true;  // the error path: the failure's description
        say(e.description);
        return result;
    }
    if (!refusal.isEmpty()) {
        result.refused = true;
        say(refusal);
        return result;
    }
    // Set only after the checks have passed, so a refused run leaves these global switches as they
    // were.
    model::IntEnhanced = c.enhanced;
    model::IntReverse = c.reverse;
    vb::RndGenerator& rnd = vb::globalRnd();  // the reset and reseed act on it

    generate::RunHooksStarted(h);
    const int32_t m = int32_t(c.files.size());
    if (h.startProgress) h.startProgress(m, QStringLiteral(" 注码分布→智能媒体 "));

    QString failure;
    util::ListedInputs listed(c.files);
    try {
        generate::DrawnKeySet keys;
        const int32_t total = p.groups * p.count;
        const QString name = QStringLiteral("智能媒体");
        const QString head = QStringLiteral("智能媒体_") + QString::number(p.betCount) + QLatin1Char('_');
        int64_t counter = 0;
        model::IntMasks masks{};
        for (int32_t i = 1; i <= m; ++i) {
            const QString& file = c.files[i - 1];
            // The serial restarts for each listed file but runs on through its groups: with 10
            // groups of 1000, the second group starts at 01001, padded to the digits of 10000.
            int32_t serial = 1;
            generate::ResetRunRandom(c.same);
            QString folder, base, ext;
            util::ParseFileName(file, folder, base, ext);
            // A bare file name has no folder part, so its absolute folder is used. absolutePath()
            // normally ends without a separator, and CorvelGroupPath needs one.
            if (folder.isEmpty()) folder = QFileInfo(text::shownPath(file)).absolutePath() + QLatin1Char('/');
            folder = generate::RunWithSlash(folder);
            if (h.progressText) h.progressText(QStringLiteral("正在处理：%1 Of %2 ...").arg(i).arg(m));
            // Clearing here makes media distinct across all groups of one listed file, while two
            // listed files may give the same media.
            keys.clear();
            yield();

            const model::OutcomeShares shares = CorvelShares(file);
            // The global table is replaced even when the shares don't cover the matches, so the
            // table of the previous file can't be drawn from by mistake. The reference below
            // points at this global, which must stay unchanged until the file's groups are done.
            model::OutcomeTable =
                model::coversMatches(shares) ? model::BuildOutcomeTable(shares) : model::DrawTable{};
            const model::DrawTable& table = model::OutcomeTable;
            if (table.size() == size_t(model::kDrawTableSize)) {
                const QString outFolder = p.root.isEmpty() ? folder : p.root;
                for (int32_t g = 1; g <= p.groups; ++g) {
                    groups::cMediaGroupA group;
                    for (int32_t k = 0; k < p.count; ++k) {
                        ++counter;
                        const QString author = head + util::PadToTotal(serial++, total);
                        if (!generate::GenUniqueBets(table, p.triples, p.doubles, p.games, kCorvelTries, keys,
                                                     masks, rnd))
                            throw CorvelWriteFailure{
                                QStringLiteral("媒体注数类型与任选场次不符，无法抽出媒体。")};
                        group.AddItems(masks, p.betCount, name, author);
                        ++result.media;
                        // Yields at draws 1, 1025, 2049 and so on. The counter isn't reset between
                        // groups or files, so small groups don't yield here more often.
                        if (counter % 1024 == 1) yield();
                        // Leaves only the inner loop: the group drawn so far is still written
                        // below, and the check after the write then ends the group loop. The last
                        // file of a stopped run can therefore hold fewer media than its name says.
                        if (stopped()) break;
                    }
                    const QString body = c.mapped ? group.MediaTextX(p.format.code)
                                                  : group.MediaText(p.format.code, QString());
                    const QString path = listed.outputName(CorvelGroupPath(
                        outFolder, base, p.betCount, g, p.groups, p.count, p.format.extension));
                    QString error;
                    if (!text::writeTextAtomic(path, body, &error))
                        throw CorvelWriteFailure{
                            text::failedWriteText(QStringLiteral("无法写入文件"), path, error)};
                    ++result.files;
                    yield();
                    if (stopped()) break;
                }
            } else {
                ++result.skipped;
            }
            if (h.setProgress) h.setProgress(i);
            if (stopped()) break;
        }
        result.stopped = stopped();
    } catch (const CorvelWriteFailure& f) {
        result.failed = true;
        failure = f.text;
    } catch (...) {
        failure = generate::RunFailureText(std::current_exception());  // any other exception goes on
        result.failed = true;
    }
    // A stopped run comes this way too and gets the ordinary closing text; only result.stopped
    // tells the two apart.
    if (!result.failed) {
        generate::RunHooksEnded(h);
        say(listed.doneText(IntCorvelDoneText()));
        return result;
    }
    // The progress label stays as it was after a failure: it names the file being worked on.
    if (h.busy) *h.busy = false;
    if (h.stopProgress) h.stopProgress();
    say(failure.isEmpty() ? QStringLiteral("未知错误。") : failure);
    return result;
}

}  // namespace genvariants
