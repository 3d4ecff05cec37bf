/*
 * Runs two batch jobs over a list of issues: RunHarnel draws new media into groups and writes one
 * file per group, and RunG2X rewrites the media files found in each issue's folder. Both check
 * their settings before they touch the progress and busy hooks, then make one issue after another
 * current through a kit::IssueScope. RunHarnel also works on global state, namely the outcome
 * table, the enhanced and reverse flags and the random generator, so runs must not overlap. An
 * error ends the job with a failure status, but files already written stay and are counted.
 */
#include "tools/batchgen/HarnelRun.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <exception>
#include <limits>
#include <optional>

#include "formats/MediaLoaders.h"
#include "generate/IntMediaBuilder.h"
#include "generate/RunSupport.h"
#include "generate/StakeSequence.h"
#include "groups/cMediaGroup.h"
#include "groups/cMediaGroupA.h"
#include "model/GlobalTables.h"
#include "model/OutcomeTable.h"
#include "platform/settings/AppPaths.h"
#include "platform/text/Paths.h"
#include "platform/text/TextFile.h"
#include "platform/vb/VbError.h"
#include "platform/vb/VbNumeric.h"
#include "platform/vb/VbRnd.h"
#include "tools/batchgen/HarnelConditions.h"
#include "tools/kit/IssueScope.h"
#include "util/FileNames.h"
#include "util/FolderWalk.h"
#include "workset/save/NameTemplate.h"

namespace batchgen {

QString HarnelDoneText() { return QStringLiteral("批量智能媒体生成完毕。"); }
QString G2XDoneText() { return QStringLiteral("批量媒体数据转换完毕。"); }

namespace HarnelRun_detail {

const QString kSource = QStringLiteral("QuarnelbyCenter.frmIntHarnel");

bool isTemplate(const QString& t) {
    // At least one character is needed between the brackets, so an empty pair alone does not make
    // the text a template.
    static const QRegularExpression token(QStringLiteral("<.+?>"));
    return token.match(t).hasMatch();
}

// Pads n to the number of digits in of, so names sort in number order: 7 of 120 gives "007", 7 of
// 9 gives "7". A longer n is not cut.
QString padded(int64_t n, int64_t of) {
    return QStringLiteral("%1").arg(n, int(QString::number(std::max<int64_t>(of, 0)).size()), 10,
                                    QLatin1Char('0'));
}

QString errorText(const std::exception_ptr& p) {
    // Throwing the error again lets the catch clauses sort it by type. The pointer must not be
    // null; both callers pass std::current_exception() from inside a catch block.
    try {
        std::rethrow_exception(p);
    } catch (const vb::Error& e) {
        return e.description.isEmpty() ? vb::standardDescription(e.number) : e.description;
    } catch (const std::exception& e) {
        return QString::fromLocal8Bit(e.what());
    } catch (...) {
    }
    return QStringLiteral("未知错误。");
}

}  // namespace HarnelRun_detail

namespace hd = HarnelRun_detail;

int32_t HarnelFormatCode(int32_t formatIndex) { return formatIndex == 2 ? 4 : formatIndex; }
QString HarnelExtension(int32_t code) { return code == 1 ? QStringLiteral(".zsm") : QStringLiteral(".txt"); }

// For a plain folder the name is put together here: "D:/out/", issue 2008001, task "9", size 100
// and group 3 of 10 with code 0 give "D:/out/2008001期9媒体100条_03.txt". A template goes through the
// template function instead, and its folder is created on the way, so calling this can change the
// disk.
QString HarnelGroupPath(const QString& t, bool isTemplate, int32_t basis, int32_t issue, const QString& task,
                        int32_t size, int32_t group, int32_t groups, int32_t code) {
    const QString safeTask = text::safeFileName(task);
    const QString g = hd::padded(group, groups);
    const QString ext = HarnelExtension(code);
    if (!isTemplate)
        return t + QString::number(issue) + QStringLiteral("期") + safeTask + QStringLiteral("媒体") +
               QString::number(size) + QStringLiteral("条_") + g + ext;
    const QString name = wssave::FileName2Convert(
        t, basis == 0 ? QStringLiteral("赔率") : QStringLiteral("投票"), issue, safeTask, size, g);
    QString folder, base, oldExt;
    // The template's own extension is dropped for the one that belongs to the code: a template
    // ending in ".txt" still yields ".zsm" with code 1.
    util::ParseFileName(name, folder, base, oldExt);
    // Made for each name, because tokens in the folder part can lead to another folder for each
    // issue or group.
    if (!folder.isEmpty()) util::CreateFolderTree(folder);
    return folder + base + ext;
}

HarnelResult RunHarnel(const HarnelInput& in, const filter::cFilter& runFilter, const HarnelHooks& h) {
    HarnelResult result;
    // A refusal means that a setting is unusable, while failed marks an error. Refusals happen
    // before the hooks are called, so no progress or busy state has to be undone.
    const auto refuse = [&](const QString& text) {
        result.refused = true;
        result.status = text;
        return result;
    };
    // 1. Output.
    QString t = in.outputText.trimmed();
    // Only a plain folder can be checked in advance; the folder of a template is known once
    // HarnelGroupPath has filled in the tokens.
    const bool templ = hd::isTemplate(t);
    if (!templ) {
        t = util::WithSeparator(t);
        if (!t.isEmpty()) util::CreateFolderTree(t);
        if (t.isEmpty() || !QFileInfo(t).isDir())
            return refuse(QStringLiteral("智能媒体输出目录设置错误。") + util::FolderFailureText(t));
    }
    // 2. Options.
    const QString task = in.taskText.trimmed();
    // List index 0 becomes key 2. With nothing selected, -1 becomes 1, which lies outside the
    // range 2 to 11 tested before sorting, so the group stays unsorted, as with key 0.
    const int32_t sortKey = in.sortOn ? in.sortBy + 2 : 0;
    const int32_t code = HarnelFormatCode(in.format);
    // 3. Groups and size.
    // Numbers, taken as whole numbers: a number beyond a Long overflows and ends the run.
    if (!vb::IsNumeric(in.groupText) || !vb::IsNumeric(in.sizeText))
        return refuse(QStringLiteral("生成组数/每组条数设置错误。"));
    std::optional<int32_t> gn, mn;
    try {
        gn = generate::RunCount(in.groupText);
        mn = generate::RunCount(in.sizeText);
    } catch (const vb::Error& e) {
        result.failed = true;
        result.status = generate::BatchGenFailedText(e.description);
        return result;
    }
    if (!gn || !mn) return refuse(QStringLiteral("生成组数/每组条数设置错误。"));
    // Multiplied in 64 bits: 65536 groups of 65536 do not fit in 32 bits and could pass for zero
    // there.
    if (int64_t(*gn) * *mn == 0) return refuse(QStringLiteral("每组条数/生成组数不能设置为零。"));
    const int32_t groupCount = *gn, size = *mn;
    // 4. Stake slotRows.
    const generate::StakeSlots slotRows =
        generate::ExpandStakeSequence(generate::ParseStakeSequence(task, 14));
    if (slotRows.empty()) return refuse(QStringLiteral("媒体注数序列设置错误。"));
    // 5. Issues.
    if (in.issues.empty()) return refuse(QStringLiteral("尚未设定期次，或设置的期次有误。"));
    // 3 and 6. The media counts, per issue and of the whole run, are Longs.
    const int64_t total = int64_t(in.issues.size()) * groupCount * size;
    if (total > std::numeric_limits<int32_t>::max()) {
        result.failed = true;
        result.status = generate::BatchGenFailedText(vb::standardDescription(6));
        return result;
    }
    // 7. The run filter, built by the window.
    if (!in.filterFailure.isEmpty()) {
        result.failed = true;
        result.status = generate::BatchGenFailedText(in.filterFailure);
        return result;
    }
    // 8 - 10.
    model::IntEnhanced = in.enhanced;
    model::IntReverse = false;
    // 10. Draws per media; a number beyond a Long ends the run with the overflow.
    const std::optional<int32_t> repeat = generate::RunAttempts(in.repeatText);
    if (!repeat) {
        result.failed = true;
        result.status = generate::BatchGenFailedText(vb::standardDescription(6));
        return result;
    }
    const int32_t attempts = *repeat;
    // 11. Random source.
    generate::ResetRunRandom(in.same);
    // 12. Discretization.
    int32_t k = 0;
    if (in.disperseOn) {
        // List index 0 becomes 1 and 13 becomes 14. An empty selection becomes 0, which is refused
        // because 0 stands for discretization off in the call of AddItemsDisp.
        k = in.disperse + 1;
        if (k < 1 || k > 14) return refuse(QStringLiteral("离散化类型设置错误。"));
    }

    const auto yield = [&h] {
        if (h.yield) h.yield();
    };
    const auto stopped = [&h] { return h.stop && *h.stop; };
    const generate::RunProgressScale scale(total);
    if (h.startProgress) h.startProgress(scale.of(total), QStringLiteral("批量智能媒体生成"));
    // Clears a stop left from an earlier run, which would otherwise end this one at once. A stop
    // set before this point is lost.
    if (h.stop) *h.stop = false;
    if (h.busy) *h.busy = true;
    vb::RndGenerator& rnd = vb::globalRnd();
    generate::IntBuildRun run;
    run.filter = &runFilter;
    run.stop = h.stop;
    run.yield = h.yield;
    const QString numbers = generate::ZeroPattern(total);
    QString message;
    {
        // The inner block ends the scope before the busy flag is cleared and the progress closed,
        // after an error as well.
        kit::IssueScope scope;
        try {
            int64_t counter = 0;
            model::IntMasks masks{};
            for (const int32_t issue : in.issues) {
                if (h.issueStarted) h.issueStarted(issue);
                // A skipped issue does not advance counter, so the progress ends short of its full
                // length when issues are left out.
                if (!scope.Switch(issue)) continue;
                // Keys are kept across the groups of one issue and dropped here, so a medium is
                // held against earlier ones of the same issue only. The switch has to come before
                // the table below is built, as the table belongs to the current issue.
                run.keys.clear();
                if (in.basis == 2) {
                    if (model::OutcomeTable.empty()) continue;
                } else if (!generate::BuildRunOutcomeTable(in.basis)) {
                    continue;
                }
                // Numbers run on through the groups of an issue and start again with the next
                // issue: full groups of 100 begin at 1, 101 and 201.
                int32_t running = 1;
                for (int32_t g = 1; g <= groupCount && !stopped(); ++g) {
                    groups::cMediaGroupA group;
                    for (int32_t i = 1; i <= size; ++i) {
                        ++counter;
                        if (h.setProgress) h.setProgress(scale.of(counter));
                        // Picks a slot first and the stake row through it, so a row that fills
                        // several slots is drawn more often. With 5 slots, 0.37 gives 1.85 and so
                        // slot 1.
                        const size_t at = HarnelSlotOf(rnd.next(), slotRows.size());
                        const model::BetCountRecord& row = model::BetCountTable[size_t(slotRows[at])];
                        // Drawn again until the group takes it: filter and run keys inside
                        // BuildIntMedia, the spacing to the group's media here.
                        int64_t rejected = 0;
                        bool added = false;
                        // Rejections by the group have no upper limit. If the spacing cannot be
                        // met, only the stop flag or a build without media ends the loop, which is
                        // why it yields after every 100 rejections.
                        while (!stopped()) {
                            const generate::IntBuildResult got =
                                generate::BuildIntMedia(model::OutcomeTable, row.Triples, row.Doubles, 14, {},
                                                        attempts, run, masks, rnd);
                            if (!generate::HasMedia(got)) {
                                // NoDraw without a stop ends the whole run. Other results without
                                // media only leave this place empty, so a group can hold fewer
                                // than size media.
                                if (got == generate::IntBuildResult::NoDraw && !stopped())
                                    throw vb::Error(
                                        5, hd::kSource,
                                        QStringLiteral("无法生成注数为%1的媒体。").arg(row.BetCount));
                                break;
                            }
                            if (group.AddItemsDisp(masks, row.BetCount, QString(), QString(), k)) {
                                added = true;
                                break;
                            }
                            if (++rejected % 100 == 0) yield();
                        }
                        (void)added;
                        // True for media 1, 257, 513 and so on, which gives the caller a turn
                        // right at the start.
                        if (counter % 256 == 1) yield();
                        if (stopped()) break;
                    }
                    // A group cut short by a stop is still written with what it holds. An empty
                    // group writes no file, and its number is then missing from the names.
                    if (group.Count() > 0) {
                        // Sorting has to come before Rename, so that the running numbers follow
                        // the sorted order.
                        if (sortKey >= 2 && sortKey <= 11) group.MediaSort(sortKey, in.descending ? 1 : 0);
                        group.Rename(QStringLiteral("智能媒体"), QStringLiteral("智能媒体"), running,
                                     numbers);
                        running += group.Count();
                        const QString path =
                            HarnelGroupPath(t, templ, in.basis, issue, task, size, g, groupCount, code);
                        QString error;
                        // The counts and the path are recorded only after the write succeeded, so
                        // result.paths lists finished files even when a later group fails.
                        if (!text::writeTextAtomic(path, group.MediaText(code, QString()), &error))
                            throw vb::Error(
                                75, hd::kSource,
                                text::failedWriteText(QStringLiteral("无法写入文件"), path, error));
                        ++result.files;
                        result.media += group.Count();
                        result.paths.push_back(path);
                    }
                    yield();
                }
                if (stopped()) {
                    result.stopped = true;
                    break;
                }
            }
        } catch (...) {
            result.failed = true;
            message = hd::errorText(std::current_exception());
        }
    }
    run.keys.clear();
    // Reached after success, stop and error alike, because the errors of the loop are caught
    // above; otherwise the window would stay busy.
    if (h.busy) *h.busy = false;
    if (h.stopProgress) h.stopProgress();
    // A stopped run carries the done text too; the caller tells it apart by result.stopped.
    result.status = result.failed ? generate::BatchGenFailedText(message) : HarnelDoneText();
    return result;
}

QString G2XCheck(const G2XInput& in, QString& folder) {
    folder = util::WithSeparator(in.outputText.trimmed());
    // The template test comes first so that no folder with a raw token in its name is created.
    // Templates are turned down here, unlike in RunHarnel, since source files give the target
    // names.
    if (!folder.isEmpty() && !hd::isTemplate(folder)) util::CreateFolderTree(folder);
    if (folder.isEmpty() || hd::isTemplate(folder) || !QFileInfo(folder).isDir())
        return QStringLiteral("媒体输出目录设置错误。") +
               (hd::isTemplate(folder) ? QString() : util::FolderFailureText(folder));
    if (in.issues.empty()) return QStringLiteral("尚未设置期次，无法转换。");
    return QString();
}

QString G2XTargetName(const QString& sourceFileName) {
    QString folder, base, ext;
    util::ParseFileName(sourceFileName, folder, base, ext);
    // QString::remove takes out every occurrence, not just a leading one: "足彩-媒体数据-abc.zsm"
    // becomes "abc.zsm".
    return base.remove(QStringLiteral("足彩-媒体数据-")) + ext;
}

G2XResult RunG2X(const G2XInput& in, const QString& pattern, const HarnelHooks& h) {
    G2XResult result;
    QString folder;
    // An empty text means that the checks passed. The call is also needed for its second result,
    // the folder with the trailing separator used for the targets.
    result.status = G2XCheck(in, folder);
    if (!result.status.isEmpty()) {
        result.refused = true;
        return result;
    }
    const int32_t code = HarnelFormatCode(in.format);
    const auto yield = [&h] {
        if (h.yield) h.yield();
    };
    yield();
    if (h.startProgress) h.startProgress(int32_t(in.issues.size()), QStringLiteral("批量媒体数据转换"));
    if (h.stop) *h.stop = false;
    if (h.busy) *h.busy = true;
    QString message;
    {
        kit::IssueScope scope;
        try {
            for (size_t i = 0; i < in.issues.size(); ++i) {
                const int32_t issue = in.issues[i];
                // Has to come before the files are loaded and turned into text, because the output
                // is relative to the current issue.
                scope.Switch(issue);
                for (const QString& src : GetFolderMediaFilesEx(app::IssueFolder(issue), pattern)) {
                    const groups::cMediaGroup group = formats::LoadMediaGroup(src);
                    const QString body = code == 4 ? group.MediaTextXShort() : group.MediaTextX(code);
                    // A group without text in the chosen code leaves no target file and is not
                    // counted.
                    if (!body.isEmpty()) {
                        const QString target = folder + G2XTargetName(QFileInfo(src).fileName());
                        QString why;
                        if (!text::writeTextAtomic(target, body, &why))
                            throw vb::Error(
                                75, hd::kSource,
                                text::failedWriteText(QStringLiteral("无法写入文件"), target, why));
                        ++result.files;
                    }
                    yield();
                }
                if (h.setProgress) h.setProgress(int32_t(i + 1));
                // The stop flag is looked at once per issue, after all its files, so the current
                // issue is finished first. The result has no mark for a stop.
                if (h.stop && *h.stop) break;
                yield();
            }
        } catch (...) {
            result.failed = true;
            message = hd::errorText(std::current_exception());
        }
    }
    if (h.busy) *h.busy = false;
    if (h.stopProgress) h.stopProgress();
    // After a failure result.files still tells how many targets were written before the error.
    result.status = result.failed ? QStringLiteral("批量媒体数据转换失败：") + message : G2XDoneText();
    return result;
}

}  // namespace batchgen
