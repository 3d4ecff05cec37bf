#include "generate/IntGorskRun.h"

#include <QFileInfo>
#include <exception>
#include <limits>
#include <optional>
#include <set>

#include "generate/IntBatXRun.h"
#include "generate/IntMediaBuilder.h"
#include "generate/IntRuns.h"
#include "generate/RunSupport.h"
#include "groups/cMediaGroupA.h"
#include "model/GenIntMedia.h"
#include "model/GlobalTables.h"
#include "model/IssueTable.h"
#include "model/OutcomeTable.h"
#include "platform/vb/VbError.h"
#include "platform/vb/VbMath.h"
#include "platform/vb/VbNumeric.h"
#include "platform/vb/VbRnd.h"
#include "util/FileNames.h"
#include "util/FolderWalk.h"

namespace generate {

QString IntGorskDoneText() { return QStringLiteral("批量智能媒体生成完毕。"); }

namespace IntGorskRun_detail {

const QString kSource = QStringLiteral("QuarnelbyCenter.frmIntGorsk");
// The most file numbers tried past the first one before a group gives up.
constexpr int32_t kMaxNumberSteps = 50000;

QString sortedFolder(const QString& out) { return out + QStringLiteral("排序/"); }
QString sliceFolder(const QString& out) { return out + QStringLiteral("选取/"); }

// The first free sorted file from number j on: its path, with j moved to the number used.
QString freeSortedFile(const QString& folder, const QString& tag, int32_t& j, const QString& extension) {
    const QString stem = tag + QLatin1Char('-');
    const QString first = folder + stem + QString::number(j) + extension;
    const QString path = util::NextFreeFileName(first, kMaxNumberSteps);
    if (QFileInfo::exists(path)) throw vb::Error(58, kSource, QStringLiteral("没有可用的文件序号：") + first);
    QString name = QFileInfo(path).fileName();
    name.chop(extension.size());
    bool ok = false;
    const qlonglong used = name.mid(stem.size()).toLongLong(&ok);
    // The number is a Long: counting on past the largest one overflows.
    if (ok) j = vb::CLng(double(used));
    return path;
}

int32_t runNumber(int64_t n) {
    if (n > std::numeric_limits<int32_t>::max()) throw vb::Error(6, kSource, vb::standardDescription(6));
    return int32_t(n);
}

}  // namespace IntGorskRun_detail

IntGorskResult RunIntGorsk(const IntGorskInput& in, const IntGorskHooks& h) {
    namespace d = IntGorskRun_detail;
    IntGorskResult result;
    const auto refuse = [&result](const QString& text) {
        result.refused = true;
        result.status = text;
        return result;
    };
    // 1. The output folder with its two subfolders.
    QString out = in.outputText.trimmed();
    if (out.isEmpty()) return refuse(QStringLiteral("智能媒体输出目录设置错误。"));
    out = RunWithSlash(out);
    util::CreateFolderTree(d::sortedFolder(out));
    util::CreateFolderTree(d::sliceFolder(out));
    if (!QFileInfo(out).isDir())
        return refuse(QStringLiteral("智能媒体输出目录设置错误。") + util::FolderFailureText(out));

    // 3 to 7. Groups, size and the stake-count pool (the checks of the sequence window, over
    // all 14 matches); the sort and slice settings between them refuse nothing.
    IntBatXInput fields;
    fields.groupText = in.groupText;
    fields.sizeText = in.sizeText;
    fields.taskText = in.taskText;
    int32_t games = 14, groups = 0, size = 0;
    StakeSlots pool;
    QString refusal;
    try {
        refusal = IntBatXCheckFields(fields, games, groups, size, pool);
    } catch (const vb::Error&) {
        result.failed = true;
        result.status = generate::BatchGenFailedText(RunFailureText(std::current_exception()));
        return result;
    }
    if (!refusal.isEmpty()) return refuse(refusal);
    const int64_t total = int64_t(groups) * size;
    int32_t from = 1, count = size;
    if (in.select) {
        const std::optional<double> f = vb::parseNumber(in.fromText);
        const std::optional<double> c = vb::parseNumber(in.selectText);
        if (f && c) {
            try {
                from = vb::CLng(*f);
                count = vb::CLng(*c);
            } catch (const vb::Error&) {
                // A slice bound beyond a Long ends the run before its first group.
                result.failed = true;
                result.status = generate::BatchGenFailedText(RunFailureText(std::current_exception()));
                return result;
            }
            if (from < 1 || count < 1) from = 1, count = size;
        }
    }
    // The media of the run and of its slice files are counted in Longs (their digits number
    // the authors): a product beyond a Long ends the run before its first group.
    try {
        (void)vb::checkedMul(groups, size);
        (void)vb::checkedMul(groups, count);
    } catch (const vb::Error&) {
        result.failed = true;
        result.status = generate::BatchGenFailedText(RunFailureText(std::current_exception()));
        return result;
    }
    GroupFinish sorted;
    sorted.sortKey = in.sortKey >= 2 && in.sortKey <= 11 ? in.sortKey : 0;
    sorted.descending = in.descending;
    sorted.exclude = in.exclude;
    sorted.total = total;
    sorted.formatCode = in.formatCode;
    GroupFinish slice = sorted;
    slice.sortKey = 0;
    slice.exclude = false;
    slice.total = int64_t(groups) * count;

    // 8 to 10. The shared options, the progress and the outcome table of the basis.
    model::IntEnhanced = in.enhanced;
    model::IntReverse = false;
    const RunProgressScale scale(total);
    if (h.startProgress) h.startProgress(scale.of(total), QStringLiteral("批量智能媒体生成"));
    const auto stopProgress = [&h] {
        if (h.stopProgress) h.stopProgress();
    };
    // The stake distribution is never taken from a table another window left behind.
    model::OutcomeTable = in.basis == 0 || in.basis == 1 ? BuildBasisTable(in.basis) : model::DrawTable();
    if (model::OutcomeTable.empty()) {
        stopProgress();
        return refuse(QStringLiteral("媒体生成所依据的数据有错误。"));
    }
    for (const int32_t row : std::set<int32_t>(pool.Rows().begin(), pool.Rows().end())) {
        const model::BetCountRecord& r = model::BetCountTable[size_t(row)];
        if (!TableCompletesLayout(model::OutcomeTable, r.Triples, r.Doubles)) {
            stopProgress();
            return refuse(QStringLiteral("当前数据无法生成注数为%1的媒体。").arg(r.BetCount));
        }
    }

    // 11 and 12. The groups.
    vb::RndGenerator& rnd = h.rnd ? *h.rnd : vb::globalRnd();
    const auto stopped = [&h] { return h.stop && *h.stop; };
    const auto yield = [&h] {
        if (h.yield) h.yield();
    };
    const QString tag = QStringLiteral("%1").arg(model::CurrentIssue() % 10000, 4, 10, QLatin1Char('0'));
    // The first file number: the box's number when it holds one (a number beyond a Long is an
    // overflow that ends the run), else 1.
    const std::optional<double> startNumber = vb::parseNumber(in.indexText);
    int32_t number = 1;
    QString failure;
    try {
        if (startNumber) number = vb::CLng(*startNumber);
        if (number < 0) number = 1;
        int64_t n1 = 1, n2 = 1, counter = 0;
        model::IntMasks masks{};
        for (int32_t g = 1; g <= groups; ++g) {
            if (h.groupStarted) h.groupStarted(g, groups);
            if (h.reseed)
                h.reseed();
            else
                ReseedRandom();
            groups::cMediaGroupA group;
            for (int32_t i = 1; i <= size; ++i) {
                ++counter;
                if (h.setProgress) h.setProgress(scale.of(counter));
                const model::BetCountRecord& row = model::BetCountTable[size_t(DrawPoolSlot(pool, rnd))];
                if (!model::GenIntMediaInto(model::OutcomeTable, row.Triples, row.Doubles, 14, masks, rnd))
                    throw vb::Error(5, d::kSource,
                                    QStringLiteral("无法生成注数为%1的媒体。").arg(row.BetCount));
                group.AddItems(masks, row.BetCount, QString(), QString());
                if (counter % 256 == 1) yield();
                if (stopped()) break;
            }
            if (group.Count() > 0) {
                ArrangeIntGroup(group, sorted, d::runNumber(n1));
                n1 += group.Count();
                const QString path = d::freeSortedFile(d::sortedFolder(out), tag, number, in.extension);
                // The box shows the next number before the file is written.
                const int32_t next = vb::checkedAdd(number, int32_t(1));
                QString error;
                if (!WriteIntGroup(group, sorted, path, &error)) throw vb::Error(75, d::kSource, error);
                ++result.files;
                result.media += group.Count();
                result.nextIndex = next;
                if (h.fileNumberUsed) h.fileNumberUsed(number);
                if (h.selectOn ? h.selectOn() : in.select) {
                    group.MediaSelect(from, count);
                    ArrangeIntGroup(group, slice, d::runNumber(n2));
                    n2 += count;
                    const QString slicePath =
                        d::sliceFolder(out) + tag + QLatin1Char('-') + QString::number(number) + in.extension;
                    if (!WriteIntGroup(group, slice, slicePath, &error))
                        throw vb::Error(75, d::kSource, error);
                }
                number = next;
            }
            yield();
            if (stopped()) {
                result.stopped = true;
                break;
            }
        }
    } catch (const vb::Error&) {
        result.failed = true;
        failure = RunFailureText(std::current_exception());
    } catch (const std::exception&) {
        result.failed = true;
        failure = RunFailureText(std::current_exception());
    }
    stopProgress();
    if (result.failed) {
        if (failure.isEmpty()) failure = QStringLiteral("未知错误。");
        result.status = generate::BatchGenFailedText(failure);
    } else {
        result.status = IntGorskDoneText();
    }
    return result;
}

}  // namespace generate
