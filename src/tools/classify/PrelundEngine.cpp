#include "tools/classify/PrelundEngine.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <exception>
#include <limits>

#include "model/StakeFiles.h"
#include "model/cStakeSet.h"
#include "platform/vb/VbError.h"
#include "platform/vb/VbFormat.h"
#include "tools/classify/ClassifyCommon.h"
#include "tools/kit/IssueScope.h"
#include "util/FileNames.h"
#include "util/InputFiles.h"
#include "util/TextHelpers.h"
#include "util/cStringBuilder.h"

namespace classify {

namespace PrelundEngine_detail {

const QString kPrelundSource = QStringLiteral("QuarnelbyCenter.frmPrelund");

struct BetMeasures {
    int32_t t3 = 0, t1 = 0, t0 = 0, first = 0, second = 0, third = 0;
    float d = 0;
    int32_t key() const { return first * 255 + second * 15 + third; }
    double degreeFirst() const { return double(d) * 3825.0 + double(t3 * 255 + t1 * 15 + t0); }
    double countFirst() const { return double(t3 * 255 + t1 * 15 + t0) * 1000.0 + double(d); }
};

BetMeasures measure(const model::cStakeSet& set, int32_t i) {
    BetMeasures m;
    m.d = set.GetDegreeOpen(i, m.t3, m.t1, m.t0, m.first, m.second, m.third);
    return m;
}

// t3, t1 and t0 run together.
QString resultKey(int32_t t3, int32_t t1, int32_t t0) {
    return QString::number(t3) + QString::number(t1) + QString::number(t0);
}

QString resultKeyOfBet(const model::cStakeSet& set, int32_t i) {
    const model::Stake s = set.Stake(i);
    int32_t t[3] = {0, 0, 0};
    for (const int32_t o : s)
        if (o >= 0 && o <= 2) ++t[o];
    return resultKey(t[0], t[1], t[2]);
}

QString betLine(const model::cStakeSet& set, int32_t i) {
    return set.StakeString(i, QString()) + QStringLiteral("\r\n");
}

// Classes keyed by text in the order of first insertion.
struct TextClasses {
    QStringList order;
    QHash<QString, std::vector<int32_t>> members;
    void add(const QString& key, int32_t pos) {
        auto it = members.find(key);
        if (it == members.end()) {
            order << key;
            it = members.insert(key, {});
        }
        it->push_back(pos);
    }
};

// The bar of a pass over `n` items: moved every hundredth (every item below 100).
class PassBar {
public:
    PassBar(const PrelundBar& bar, int32_t n) : bar_(bar), step_(n >= 100 ? n / 100 : 1) {
        if (bar_.start) bar_.start(n);
    }
    void done(int32_t i) {
        if (i % step_ == 0 && bar_.set) bar_.set(i);
        if (i % 729 == 0 && bar_.yield) bar_.yield();
    }

private:
    const PrelundBar& bar_;
    int32_t step_;
};

void writeClasses(const model::cStakeSet& set, const TextClasses& classes, const QString& head,
                  const PrelundBar& bar) {
    for (const QString& key : classes.order) {
        util::cStringBuilder sb;
        for (const int32_t p : classes.members[key]) sb.Append(betLine(set, p));
        WriteTextOrRaise(head + key + QStringLiteral(".txt"), sb.ToString(), kPrelundSource);
        if (bar.yield) bar.yield();
    }
}

}  // namespace PrelundEngine_detail

using namespace PrelundEngine_detail;

std::vector<PrelundGroup> PrelundGroups(const model::cStakeSet& set,
                                        const std::function<void(int32_t)>& progress) {
    std::vector<PrelundGroup> groups;
    QHash<int32_t, size_t> at;
    const int32_t n = set.TotalCount();
    for (int32_t i = 1; i <= n; ++i) {
        const BetMeasures m = measure(set, i);
        const double deg = m.degreeFirst(), cnt = m.countFirst();
        auto it = at.find(m.key());
        if (it == at.end()) {
            PrelundGroup g;
            g.key = m.key();
            g.lowDegree = g.highDegree = deg;
            g.lowCount = g.highCount = cnt;
            g.lowDegreeBet = g.highDegreeBet = g.lowCountBet = g.highCountBet = i;
            g.bets = 1;
            at.insert(m.key(), groups.size());
            groups.push_back(g);
        } else {
            PrelundGroup& g = groups[*it];
            if (deg < g.lowDegree) g.lowDegree = deg, g.lowDegreeBet = i;
            if (deg > g.highDegree) g.highDegree = deg, g.highDegreeBet = i;
            if (cnt < g.lowCount) g.lowCount = cnt, g.lowCountBet = i;
            if (cnt > g.highCount) g.highCount = cnt, g.highCountBet = i;
            ++g.bets;
        }
        if (progress) progress(i);
    }
    return groups;
}

std::optional<int32_t> PrelundCountOfSize(const QString& path) {
    const std::optional<int64_t> n = util::ExactStakeFileCount(path);
    if (!n || *n > std::numeric_limits<int32_t>::max()) return std::nullopt;
    return int32_t(*n);
}

bool PrelundClassify(const QString& fileName, const QString& folderText, const PrelundHooks& h) {
    auto say = [&](const QString& t) {
        if (h.status) h.status(t);
    };
    const QString input = util::TrimBlanks(fileName);
    QString folder = util::TrimBlanks(folderText);
    if (input.isEmpty() || !QFileInfo(input).isFile()) {
        say(QStringLiteral("尚未指定单注集文件名，或指定的文件不存在。"));
        return false;
    }
    if (!folder.isEmpty() && !QFileInfo(folder).isDir()) QDir().mkdir(folder);
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        say(QStringLiteral("指定的输出文件夹不存在。"));
        return false;
    }
    folder = WithSeparator(folder);
    const QString base = util::MediaFileName(input);
    bool progress = false;
    try {
        say(QStringLiteral("加载单注数据 ...请稍候。"));
        const model::cStakeSet set = model::LoadStakeSet(input);
        if (set.TotalCount() < 1) {
            say(QStringLiteral("指定的单注集文件中没有有效的投注数据。"));
            return false;
        }
        if (h.startProgress) h.startProgress(set.TotalCount(), QStringLiteral("单注集分类"));
        progress = true;
        const std::vector<PrelundGroup> groups = PrelundGroups(set, h.setProgress);
        if (h.stopProgress) h.stopProgress();
        if (h.startProgress) h.startProgress(int32_t(groups.size()), QStringLiteral("单注集分类"));
        util::cStringBuilder a, b, c, d;
        for (size_t g = 0; g < groups.size(); ++g) {
            a.Append(betLine(set, groups[g].highDegreeBet));
            b.Append(betLine(set, groups[g].lowDegreeBet));
            c.Append(betLine(set, groups[g].lowCountBet));
            d.Append(betLine(set, groups[g].highCountBet));
            if (h.setProgress) h.setProgress(int32_t(g));
        }
        const QString n = QLatin1Char('(') + QString::number(groups.size()) + QStringLiteral(").txt");
        WriteTextOrRaise(folder + base + QStringLiteral("-A") + n, a.ToString(), kPrelundSource);
        WriteTextOrRaise(folder + base + QStringLiteral("-B") + n, b.ToString(), kPrelundSource);
        WriteTextOrRaise(folder + base + QStringLiteral("-C") + n, c.ToString(), kPrelundSource);
        WriteTextOrRaise(folder + base + QStringLiteral("-D") + n, d.ToString(), kPrelundSource);
        if (h.stopProgress) h.stopProgress();
        say(QStringLiteral("单注集合分类并保存完毕。"));
        return true;
    } catch (const vb::Error& e) {
        if (progress && h.stopProgress) h.stopProgress();
        say(e.description.isEmpty() ? QStringLiteral("单注集合分类失败。") : e.description);
    } catch (const std::exception& e) {
        if (progress && h.stopProgress) h.stopProgress();
        say(QString::fromLocal8Bit(e.what()));
    }
    return false;
}

QStringList PrelundModeCaptions() {
    return {QStringLiteral("定制分类"), QStringLiteral("定制+胜负平分类"), QStringLiteral("期望值分类"),
            QStringLiteral("胜负平分类")};
}

PrelundOutcome ClassifyStakeFile(PrelundMode mode, const QString& path, const QString& folderIn,
                                 const PrelundBar& bar) {
    if (!QFileInfo(path).isFile()) return PrelundOutcome::Nothing;
    const model::cStakeSet set = model::LoadStakePatternSet(path);
    const int32_t n = set.TotalCount();
    if (n < 1) return PrelundOutcome::Nothing;
    QString inFolder, base, ext;
    const int32_t issue = util::ParseFileName(path, inFolder, base, ext);
    const QString head =
        (folderIn.isEmpty() ? WithSeparator(inFolder) : WithSeparator(folderIn)) + util::MediaFileName(path);
    PrelundOutcome outcome = PrelundOutcome::Written;
    try {
        kit::IssueScope scope;
        if (issue > 0) scope.Switch(issue);
        if (mode == PrelundMode::Custom || mode == PrelundMode::CustomResults) {
            std::vector<PrelundGroup> groups;
            {
                PassBar pass(bar, n);
                groups = PrelundGroups(set, [&](int32_t i) { pass.done(i); });
            }
            PassBar pass(bar, int32_t(groups.size()));
            if (mode == PrelundMode::Custom) {
                util::cStringBuilder a, b;
                for (size_t g = 0; g < groups.size(); ++g) {
                    a.Append(betLine(set, groups[g].highDegreeBet));
                    b.Append(betLine(set, groups[g].lowDegreeBet));
                    pass.done(int32_t(g + 1));
                }
                WriteTextOrRaise(head + QStringLiteral("-A.txt"), a.ToString(), kPrelundSource);
                WriteTextOrRaise(head + QStringLiteral("-B.txt"), b.ToString(), kPrelundSource);
            } else {
                TextClasses high, low;
                for (size_t g = 0; g < groups.size(); ++g) {
                    high.add(resultKeyOfBet(set, groups[g].highDegreeBet), groups[g].highDegreeBet);
                    low.add(resultKeyOfBet(set, groups[g].lowDegreeBet), groups[g].lowDegreeBet);
                    pass.done(int32_t(g + 1));
                }
                writeClasses(set, high, head + QStringLiteral("-A-P"), bar);
                writeClasses(set, low, head + QStringLiteral("-B-P"), bar);
            }
        } else {
            TextClasses classes;
            PassBar pass(bar, n);
            for (int32_t i = 1; i <= n; ++i) {
                int32_t t3 = 0, t1 = 0, t0 = 0;
                const float e = set.GetExpect(i, t3, t1, t0);
                classes.add(mode == PrelundMode::Expect ? vb::Format(double(e), QStringLiteral("0.00"))
                                                        : resultKey(t3, t1, t0),
                            i);
                pass.done(i);
            }
            writeClasses(
                set, classes,
                head + (mode == PrelundMode::Expect ? QStringLiteral("-Expect=") : QStringLiteral("-P")),
                bar);
        }
    } catch (...) {
        outcome = PrelundOutcome::Failed;
    }
    if (bar.hide) bar.hide();
    return outcome;
}

bool PrelundBatch(PrelundMode mode, const QStringList& files, const QString& output,
                  const PrelundBatchHooks& h) {
    const QString folder = PrepareOutputFolder(output, true);
    if (files.isEmpty()) {
        if (h.status) h.status(QStringLiteral("单注集合列表为空，无法分类。"));
        return false;
    }
    const int32_t n = int32_t(files.size());
    if (h.startProgress) h.startProgress(n);
    int32_t failed = 0;
    for (int32_t i = 1; i <= n; ++i) {
        if (h.setProgress) h.setProgress(i);
        if (ClassifyStakeFile(mode, files[i - 1], folder, h.bar) == PrelundOutcome::Failed) ++failed;
        if (h.yield) h.yield();
    }
    if (h.status) h.status(RunEndText(QStringLiteral("单注集批量分类完毕。"), failed));
    return true;
}

}  // namespace classify
