/*
 * Writes the media of a working set as text, one file per group, by two routes. The three split
 * saves pass their mode to saveSplit, which forms equal groups from consecutive, strided or
 * randomly drawn positions; SaveGroupsByPlan takes the positions of one arithmetic progression per
 * plan row. Both hold the set, turn media into lines with GroupMediaLine and gather a group in
 * memory before writing it. Kill marks play no part, so killed media are saved too. The first
 * failed write ends a run, and earlier files stay.
 */
#include "workset/save/GroupSave.h"

#include <QDir>
#include <QFileInfo>
#include <memory>

#include "platform/text/Paths.h"
#include "platform/text/TextFile.h"
#include "platform/vb/VbRnd.h"
#include "uikit/MainServices.h"
#include "util/FileNames.h"
#include "workset/MediaWorkingSet.h"
#include "workset/SetHold.h"
#include "workset/save/ClassifiedSave.h"
#include "workset/save/NameTemplate.h"
#include "workset/save/SuperMedia.h"

namespace wssave {

// One object for the whole process, made on the first call. The saves below do not read it and
// work from their arguments alone.
GroupSaveSettings& GroupSaveState() {
    static GroupSaveSettings state;
    return state;
}

// Format 1 must stay paired with the zsm extension chosen in both save routes; a number other than
// 1 and 2 falls back to the padded line.
QString GroupMediaLine(const model::cQuarnelby& m, int32_t format) {
    switch (format) {
        case 1:
            return SuperMediaTextLine(m, QStringLiteral("0-14"), QStringLiteral("0-14"));
        case 2:
            return m.GetString(1);
        default:
            return PaddedMediaTextLine(m, m.Author());
    }
}

namespace {

// The positions left in the random pool, with the k-th smallest found in log time (a Fenwick
// tree over 1..N), so a draw removes its position without moving the rest.
class PositionPool {
public:
    explicit PositionPool(int32_t n) : n_(n), size_(n), tree_(size_t(n) + 1, 0) {
        // Builds the tree in one pass: node i is complete when reached, since its children have
        // smaller indexes, and is then added to its parent. For 6 that parent is 8.
        for (int32_t i = 1; i <= n; ++i) {
            tree_[size_t(i)] += 1;
            const int32_t up = i + (i & -i);
            if (up <= n) tree_[size_t(up)] += tree_[size_t(i)];
        }
        top_ = 1;
        while (top_ * 2 <= n_) top_ *= 2;
    }
    int32_t size() const { return size_; }
    // Removes and returns the position at 1-based index k of the pool.
    int32_t take(int32_t k) {
        int32_t pos = 0;
        // Finds the largest pos whose prefix holds fewer than k remaining positions, so pos + 1 is
        // the k-th; k must lie in 1..size(). With 1..5 full, take(3) rejects 4 (count 4), accepts
        // 2 (count 2, k becomes 1), rejects 3 and returns 3. A second take(3) finds node 3 empty,
        // steps over it and returns 4.
        for (int32_t bit = top_; bit > 0; bit /= 2) {
            const int32_t next = pos + bit;
            if (next <= n_ && tree_[size_t(next)] < k) {
                pos = next;
                k -= tree_[size_t(next)];
            }
        }
        const int32_t found = pos + 1;
        for (int32_t i = found; i <= n_; i += i & -i) tree_[size_t(i)] -= 1;
        --size_;
        return found;
    }

private:
    int32_t n_, size_, top_ = 1;
    std::vector<int32_t> tree_;
};

// The values index the words and captions tables in saveSplit, so the order of all three must
// agree.
enum class Split { Sequential, Cross, Random };

int32_t saveSplit(Split mode, MediaWorkingSet& ws, int32_t size, int32_t wanted, const QString& folder,
                  int32_t format, MainServices* services, const Clock& clock, vb::RndGenerator* rnd) {
    // The folder must exist already, as it is not created here; a size below 1 is refused before
    // it divides the count.
    if (folder.isEmpty() || !QFileInfo(folder).isDir() || size < 1) return 0;
    static const char16_t* const words[] = {u"顺序分组_", u"交叉分组_", u"随机分组_"};
    static const char16_t* const captions[] = {u"顺序分组保存", u"交叉分组保存", u"随机分组保存"};
    const int m = int(mode);
    // Read once, so the files of one run share one time stamp in their names.
    const QDateTime now = clock ? clock() : QDateTime::currentDateTime();
    const QString prefix = QString::fromUtf16(words[m]) + now.toString(QStringLiteral("yyyyMMdd")) +
                           now.toString(QStringLiteral("HHmmss")) + u'_';
    QString dir = text::normalizeSeparators(folder);
    if (!dir.endsWith(u'/')) dir += u'/';

    const int32_t n = ws.Count();
    // Only full groups are made: 10 media at size 3 give 3 groups. A wanted of 0 or less, or above
    // that number, means as many as fit.
    int32_t groups = n / size;
    if (wanted > 0 && wanted < groups) groups = wanted;
    if (groups < 1) return 0;
    // The positions are read through the turns: the set is held meanwhile.
    const workset::SetHold hold(ws, QStringLiteral("分组保存"));
    if (!hold) {
        if (services) services->SetPanelText(ws.BusyMessage());
        return 0;
    }
    const QString ext = format == 1 ? QStringLiteral(".zsm") : QStringLiteral(".txt");
    if (services) services->StartProgress(n, true, QString::fromUtf16(captions[m]));

    vb::RndGenerator& gen = rnd ? *rnd : vb::globalRnd();
    std::unique_ptr<PositionPool> pool;
    if (mode == Split::Random) pool = std::make_unique<PositionPool>(n);
    int32_t written = 0;
    for (int32_t g = 1; g <= groups; ++g) {
        QString buffer;
        for (int32_t place = 0; place < size; ++place) {
            int32_t pos = 0;
            switch (mode) {
                case Split::Sequential:
                    // With 10 media, size 3 and 3 groups, group 2 takes 4, 5, 6 here and 2, 5, 8
                    // in the cross case, whose stride is the final group count. Neither goes past
                    // groups * size, so position 10 is left out.
                    pos = (g - 1) * size + place + 1;
                    break;
                case Split::Cross:
                    pos = g + place * groups;
                    break;
                case Split::Random:
                    // The pool starts with all N positions, so a random run may pick ones the
                    // other modes leave over, and none twice.
                    pos = pool->take(gen.below(pool->size()) + 1);
                    break;
            }
            buffer += GroupMediaLine(ws.at0(size_t(pos - 1)).media, format);
            buffer += QStringLiteral("\r\n");
            ++written;
            if (services) services->SetProgress(written);
            if (written % 32 == 1 && ws.Yield) ws.Yield();
        }
        const QString path = dir + prefix + util::PadToTotal(g, groups) + ext;
        QString why;
        if (!text::writeTextAtomic(path, buffer, &why)) {
            if (services) {
                services->StopProgress();
                // The groups written before stay; the one that failed is named with the reason.
                services->SetPanelText(QStringLiteral("保存媒体数据中止（已保存：%1组），").arg(g - 1) +
                                       text::failedWriteText(QStringLiteral("无法写入文件"), path, why));
            }
            // A failure returns 0 although earlier groups are on disk; only the panel text gives
            // their number.
            return 0;
        }
    }
    if (services) services->StopProgress();
    return groups;
}

}  // namespace

int32_t SaveGroupsSequential(MediaWorkingSet& ws, int32_t size, int32_t wanted, const QString& folder,
                             int32_t format, MainServices* services, const Clock& clock) {
    return saveSplit(Split::Sequential, ws, size, wanted, folder, format, services, clock, nullptr);
}
int32_t SaveGroupsCross(MediaWorkingSet& ws, int32_t size, int32_t wanted, const QString& folder,
                        int32_t format, MainServices* services, const Clock& clock) {
    return saveSplit(Split::Cross, ws, size, wanted, folder, format, services, clock, nullptr);
}
int32_t SaveGroupsRandom(MediaWorkingSet& ws, int32_t size, int32_t wanted, const QString& folder,
                         int32_t format, MainServices* services, const Clock& clock, vb::RndGenerator* rnd) {
    return saveSplit(Split::Random, ws, size, wanted, folder, format, services, clock, rnd);
}

QString GroupsByPlanHolder() { return QStringLiteral("媒体分组保存专业版"); }

int32_t SaveGroupsByPlan(MediaWorkingSet& ws, const std::vector<GroupTaskSpec>& plan, int32_t format,
                         const QString& templ, int32_t issue, MainServices* services, QString* failure) {
    if (failure) failure->clear();
    const int32_t n = ws.Count();
    if (n == 0 || plan.empty()) return 0;
    const workset::SetHold hold(ws, GroupsByPlanHolder());
    if (!hold) {
        if (services) services->SetPanelText(ws.BusyMessage());
        return 0;
    }
    if (services) services->StartProgress(int32_t(plan.size()), true, QStringLiteral("媒体分组"));
    const QString ext = format == 1 ? QStringLiteral("zsm") : QStringLiteral("txt");
    int32_t written = 0;
    int32_t rowsDone = 0;
    for (const GroupTaskSpec& row : plan) {
        const int64_t step = row.Step;
        const int64_t start = row.Start;
        QString buffer;
        int32_t k = 0;
        auto add = [&](int64_t pos) {
            if (pos < 1 || pos > n) return;
            buffer += GroupMediaLine(ws.at0(size_t(pos - 1)).media, format);
            buffer += QStringLiteral("\r\n");
            ++k;
        };
        // A step of 0 would never end its progression; such a row is skipped.
        if (step > 0) {
            // Positions below 1 are skipped by jumping straight to the first one in range.
            int64_t pos = start;
            // Rounds the distance to 1 up to whole steps, which keeps the progression in phase:
            // start -4 with step 3 adds 6 and begins at 2.
            if (pos < 1) pos += ((1 - pos + step - 1) / step) * step;
            for (; pos <= n; pos += step) add(pos);
        } else if (step < 0) {
            // Counting down while not below N: at most the media at position N, when the
            // progression meets it.
            if (start >= n && (start - n) % (-step) == 0) add(n);
        }
        // A row that matched nothing makes no file and uses up no number: rows giving 5, 0 and 3
        // lines become files 1 and 2.
        if (k > 0) {
            const int32_t number = written + 1;
            // Either separator is read as one, so a template typed with "\" names folders too.
            const QString path = text::normalizeSeparators(
                FileName2ConvertReg(templ, issue, number, row.Step, row.Start, k, ext));
            const QString folder = QFileInfo(path).absolutePath();
            QString why;
            QString failed;
            if (!QDir().mkpath(folder))
                failed = QStringLiteral("无法创建文件夹：") + QDir::toNativeSeparators(folder);
            else if (!text::writeTextAtomic(path, buffer, &why))
                failed = text::failedWriteText(QStringLiteral("无法写入文件"), path, why);
            if (!failed.isEmpty()) {
                // The run ends here; the files written so far stay and are counted.
                const QString said =
                    QStringLiteral("媒体数据分组保存中止（已保存：%1组），").arg(written) + failed;
                if (failure) *failure = said;
                if (services) services->SetPanelText(said);
                // Leaving by break still reaches StopProgress, and the return value is then the
                // number of files written before the failure.
                break;
            }
            written = number;
        }
        ++rowsDone;
        if (ws.Yield) ws.Yield();
        if (services) services->SetProgress(rowsDone);
    }
    if (services) services->StopProgress();
    return written;
}

}  // namespace wssave
