/*
 * Checks the choices handed over by the batch window and runs the request made from them.
 * CheckIntBatInput comes first; RunIntBatch takes its request as checked and walks issues, groups
 * and media in nested loops. A listed issue is made current before its outcome table is built,
 * media drawn from that table fill a group, and a group that is not empty becomes one file. One
 * key set serves the whole run, and errors raised in the loops end as the result's status.
 */
#include "generate/IntBatchRun.h"

#include <QFileInfo>
#include <exception>
#include <optional>

#include "formats/IssueRefresh.h"
#include "generate/IntMediaBuilder.h"
#include "generate/IntRuns.h"
#include "generate/RunSupport.h"
#include "generate/UniqueDraw.h"
#include "groups/cMediaGroupA.h"
#include "model/GlobalTables.h"
#include "model/IssueTable.h"
#include "model/OutcomeTable.h"
#include "platform/text/TextFile.h"
#include "platform/vb/VbError.h"
#include "platform/vb/VbMath.h"
#include "platform/vb/VbNumeric.h"
#include "platform/vb/VbRnd.h"
#include "util/FileNames.h"
#include "util/FolderWalk.h"
#include "util/RangeTexts.h"

namespace generate {

namespace IntBatchRun_detail {

// Tries of the unique draw for one media.
constexpr int32_t kUniqueTries = 100;

}  // namespace IntBatchRun_detail

QString IntBatCaption() { return QStringLiteral("批量智能媒体生成"); }
QString IntBatDoneText() { return QStringLiteral("批量智能媒体生成完毕。"); }
QString IntBatBadFolderText() { return QStringLiteral("媒体输出文件夹设置错误。"); }
QString IntBatBadLayoutText() { return QStringLiteral("指定的媒体注数类型无效。"); }
QString IntBatBadNumberText() { return QStringLiteral("生成组数/每组条数设置错误。"); }
QString IntBatZeroText() { return QStringLiteral("每组条数/生成组数不能设置为零。"); }

// The request is filled only after the last check, so a refused input leaves the caller's request
// as it was. The output folder may already have been created by then.
QString CheckIntBatInput(const IntBatInput& input, IntBatRequest& request) {
    // 1. The output folder, created when missing.
    QString folder = input.outputText.trimmed();
    if (!folder.isEmpty()) {
        util::CreateFolderTree(folder);
        if (!folder.endsWith(QLatin1Char('/')) && !folder.endsWith(QLatin1Char('\\')))
            folder += QLatin1Char('/');
    }
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return IntBatBadFolderText() + util::FolderFailureText(folder);
    // 3. The issues.
    if (input.issues.empty()) return util::NoIssueSetText();
    // 4. The layout.
    if (input.layoutRow < 0 || input.layoutRow >= int32_t(model::BetCountTable.size()))
        return IntBatBadLayoutText();
    // The range check must come first: a row of -1 turned into size_t would index far beyond the
    // table.
    const model::BetCountRecord& row = model::BetCountTable[size_t(input.layoutRow)];
    // 5. Groups and media per group.
    // Both must hold numbers; their whole values are Longs: beyond, the overflow ends the run
    // before it starts.
    if (!vb::parseNumber(input.groupText) || !vb::parseNumber(input.countText)) return IntBatBadNumberText();
    std::optional<int32_t> groups, count;
    // Two numbers that each fit a Long can still fail together: 50000 groups of 50000 media make
    // 2500000000, above 2147483647. That overflow gives the failure text, while an empty RunCount
    // result falls through to the bad-number text.
    try {
        groups = RunCount(input.groupText);
        count = RunCount(input.countText);
        // Their product, tested against 0 below, is a Long as well.
        if (groups && count) (void)vb::checkedMul(*groups, *count);
    } catch (const vb::Error&) {
        return BatchGenFailedText(RunFailureText(std::current_exception()));
    }
    if (!groups || !count) return IntBatBadNumberText();
    if (*groups == 0 || *count == 0) return IntBatZeroText();

    request = IntBatRequest();
    request.folder = folder;
    request.votes = input.votes;
    request.mapped = input.mapped;
    request.formatCode = input.formatCode;
    request.extension = input.extension;
    request.issues = input.issues;
    request.triples = row.Triples;
    request.doubles = row.Doubles;
    request.betCount = row.BetCount;
    request.groups = *groups;
    request.count = *count;
    request.enhanced = input.enhanced;
    return QString();
}

// Group 3 of 12 with 100 media, bet count 64, odds and no mapping is named
// 智能媒体_票面_赔率64_03(100).txt. The issue is not in the name; the folder per issue keeps equal names
// apart.
QString IntBatFileName(const IntBatRequest& request, int32_t g) {
    return QStringLiteral("智能媒体_") + (request.mapped ? QStringLiteral("映射") : QStringLiteral("票面")) +
           QLatin1Char('_') + (request.votes ? QStringLiteral("投票") : QStringLiteral("赔率")) +
           QString::number(request.betCount) + QLatin1Char('_') + util::PadToTotal(g, request.groups) +
           QLatin1Char('(') + QString::number(request.count) + QLatin1Char(')') + request.extension;
}

IntBatResult RunIntBatch(const IntBatRequest& request, const IntBatHooks& hooks) {
    return RunIntBatch(request, hooks, vb::globalRnd());
}

IntBatResult RunIntBatch(const IntBatRequest& r, const IntBatHooks& hooks, vb::RndGenerator& rnd) {
    using namespace IntBatchRun_detail;
    IntBatResult result;
    const auto stopped = [&hooks] { return hooks.stop && *hooks.stop; };
    const auto yield = [&hooks] {
        if (hooks.yield) hooks.yield();
    };

    model::IntEnhanced = r.enhanced;  // IntReverse is read as it stands
    // Widened before multiplying, because the scale below is built before the Long check and must
    // not get a wrapped product.
    const int64_t perIssue = int64_t(r.groups) * r.count;
    const RunProgressScale scale(int64_t(r.issues.size()) * perIssue);
    // The request check covered groups times media only. Three issues of 1000 groups with 1000000
    // media pass it at 1000000000 but overflow here at 3000000000, which ends the run before the
    // progress starts.
    try {
        // The progress maximum, issues times groups times media per group, is a Long.
        (void)vb::checkedMul(vb::checkedMul(int32_t(r.issues.size()), r.groups), r.count);
        // Local to the try block, so it is destroyed before a handler runs and the current issue
        // is put back on a failure too.
        RunIssueKeeper keeper;
        if (hooks.startProgress)
            hooks.startProgress(scale.of(int64_t(r.issues.size()) * perIssue), IntBatCaption());
        const auto progress = [&](int64_t j) {
            if (hooks.setProgress) hooks.setProgress(scale.of(j));
        };
        DrawnKeySet keys;  // every media of the run, all issues and groups
        const QString authorHead = (r.votes ? QStringLiteral("投票虚拟[") : QStringLiteral("赔率虚拟[")) +
                                   QString::number(r.betCount) + QStringLiteral("]_");
        const QString name = QStringLiteral("智能媒体");
        int64_t j = 0;
        for (const int32_t issue : r.issues) {
            const int32_t pos = model::IssuePosition(issue);
            if (pos < 0 || !formats::EnsureIssueLoaded(pos)) {
                // No record of its own: skipped (its share of the progress passes), named at
                // the end.
                result.notListed.push_back(issue);
                j += perIssue;
                progress(j);
            } else {
                model::setCurrentIssueIndex(pos);
                model::OutcomeTable = BuildBasisTable(r.votes ? 1 : 0);
                const bool drawable = !model::OutcomeTable.empty();
                // An issue without a table still passes through the loops below: progress and
                // yields go on, but its groups stay empty and write nothing.
                if (!drawable) result.noData.push_back(issue);
                // Restarts for each issue but runs on across its groups: with 100 media per group,
                // group 2 begins at 101. A failed draw uses up its number too, so author numbers
                // can have gaps.
                int64_t n = 1;
                model::IntMasks masks{};
                for (int32_t g = 1; g <= r.groups; ++g) {
                    groups::cMediaGroupA group;
                    for (int32_t i = 1; i <= r.count; ++i) {
                        ++j;
                        const int64_t number = n++;
                        progress(j);
                        // When the tries bring no new media nothing is added, so a group can hold
                        // fewer media than the count in its file name.
                        if (drawable && GenUniqueBets(model::OutcomeTable, r.triples, r.doubles, kUniqueTries,
                                                      keys, masks, rnd))
                            group.AddItems(masks, r.betCount, name, authorHead + QString::number(number));
                        if (j % 1024 == 1) yield();
                        // Leaves the media loop only. What the group holds so far is still written
                        // below, then the tests after the group and after the issue end the run.
                        if (stopped()) break;
                    }
                    if (group.Count() > 0) {
                        const QString dir =
                            r.folder + QStringLiteral("toto-") + QString::number(issue) + QLatin1Char('/');
                        util::CreateFolderTree(dir);
                        const QString body =
                            r.mapped ? group.MediaTextX(r.formatCode) : group.MediaText(r.formatCode);
                        QString error;
                        const QString path = dir + IntBatFileName(r, g);
                        // A failed write ends the whole run through the handlers below; files
                        // written before it stay counted in the result.
                        if (!text::writeTextAtomic(path, body, &error))
                            throw vb::Error(
                                75, QStringLiteral("QuarnelbyCenter.frmIntBat"),
                                text::failedWriteText(QStringLiteral("无法写入文件"), path, error));
                        ++result.files;
                        result.media += group.Count();
                    }
                    yield();
                    if (stopped()) break;
                }
            }
            yield();
            if (stopped()) {
                result.stopped = true;
                break;
            }
        }
    } catch (const vb::Error& e) {
        result.failed = true;
        result.failure = e.description.isEmpty() ? vb::standardDescription(e.number) : e.description;
    } catch (const std::exception& e) {
        result.failed = true;
        result.failure = QString::fromLocal8Bit(e.what());
    }
    if (result.failed) {
        if (result.failure.isEmpty()) result.failure = QStringLiteral("未知错误。");
        result.status = generate::BatchGenFailedText(result.failure);
        return result;
    }
    // A stopped run gets this text too, and only the stopped flag tells the two apart. Issues
    // without data are reported in noData alone.
    result.status = IntBatDoneText();
    if (!result.notListed.empty())
        result.status += QStringLiteral("以下期次不在期次列表中，已跳过：") +
                         RunSkippedIssuesText(result.notListed) + QStringLiteral("。");
    return result;
}

}  // namespace generate
