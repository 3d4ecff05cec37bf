/*
 * Splits a file of bets into smaller files, either by picking the extreme bets of each group or by
 * sorting bets into classes named after result counts or expectation. PrelundGroups rates the bets
 * through measure and keeps four extremes per group; PackedClasses collects bet positions per
 * class, and writeClasses turns each class into a file. PrelundClassify handles one file with
 * status messages, while PrelundBatch runs ClassifyStakeFile over a list and counts failures.
 * Ratings depend on the current issue, so it has to be set before any bet is measured. Bets are
 * numbered from 1 throughout.
 */
#include "tools/classify/PrelundEngine.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <cmath>
#include <exception>
#include <limits>

#include "model/IssueTable.h"
#include "model/StakeFiles.h"
#include "model/cStakeSet.h"
#include "platform/text/TextFile.h"
#include "platform/vb/VbError.h"
#include "platform/vb/VbFormat.h"
#include "tools/classify/ClassifyCommon.h"
#include "tools/kit/IssueScope.h"
#include "util/FileNames.h"
#include "util/FolderWalk.h"
#include "util/InputFiles.h"
#include "util/TextHelpers.h"
#include "util/cStringBuilder.h"

namespace classify {

namespace PrelundEngine_detail {

const QString kPrelundSource = QStringLiteral("QuarnelbyCenter.frmPrelund");

// Every count of a bet lies in 0 to 14: a group key below 15 x 255, a result-count key
// below 15 x 15 x 15.
constexpr int32_t kGroupKeys = 15 * 255;
constexpr int32_t kResultKeys = 15 * 15 * 15;
constexpr int32_t kExpectKeys =
    100 * 100 + 1;  // hundredths of an expectation below 100 (99.995 shows 100.00)

// The range behind the key tables: a count outside it could reach past a table or share a key with
// other counts.
bool isCount(int32_t n) { return n >= 0 && n <= 14; }

// The figures of one bet: first, second and third choose its group, while d with t3, t1 and t0
// ranks it inside the group.
struct BetMeasures {
    int32_t t3 = 0, t1 = 0, t0 = 0, first = 0, second = 0, third = 0;
    float d = 0;
    // Counts 3, 4 and 2 give 765 + 60 + 2 = 827. The lower two add up to at most 224, less than
    // 255, so different counts in range cannot share a key; the highest key is 3794.
    int32_t key() const { return first * 255 + second * 15 + third; }
    bool keyFits() const { return isCount(first) && isCount(second) && isCount(third); }
    // Orders by d first, with the counts as a finer step: d = 2 and counts 3, 4, 2 give 7650 + 827
    // = 8477. Counts within 0 to 14 add at most 3794, so a whole step of d outweighs them.
    double degreeFirst() const { return double(d) * 3825.0 + double(t3 * 255 + t1 * 15 + t0); }
    // Orders by the counts first: the same bet gives 827 x 1000 + 2 = 827002. The counts lead as
    // long as two values of d lie less than 1000 apart.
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

// The packed result-count key t3 x 225 + t1 x 15 + t0.
int32_t packedResults(int32_t t3, int32_t t1, int32_t t0) {
    // Without this check a count of 15 would carry into the next place and stand for other
    // results, or run past the class table.
    if (!isCount(t3) || !isCount(t1) || !isCount(t0)) vb::raise(9);
    return t3 * 225 + t1 * 15 + t0;
}
// Undoes packedResults: 2506 gives 2506 / 225 = 11, 167 % 15 = 2 and 2506 % 15 = 1, so the text is
// "1121".
QString resultKeyOfPacked(int32_t k) { return resultKey(k / 225, k / 15 % 15, k % 15); }

// Counts the codes 0, 1 and 2 of the bet itself as t3, t1 and t0; any other code in the bet is
// left out of all three.
int32_t packedResultsOfBet(const model::cStakeSet& set, int32_t i) {
    const model::Stake s = set.Stake(i);
    int32_t t[3] = {0, 0, 0};
    for (const int32_t o : s)
        if (o >= 0 && o <= 2) ++t[o];
    return packedResults(t[0], t[1], t[2]);
}

// The measures of every mode need the current issue's odds ranks and probabilities; without
// them nothing is rated, not even a bet open at every match that would read none of them.
void requireOdds() {
    // Looks at whichever issue is current, so it must run after the switch to the file's issue and
    // before the first rating.
    const model::IssueRecord* rec = model::CurrentRecord();
    if (!rec || rec->OddsRanks.UBound() < model::kMatches - 1 || rec->Probs.UBound() < model::kMatches - 1)
        vb::raise(9);
}

QString betLine(const model::cStakeSet& set, int32_t i) {
    return set.StakeString(i, QString()) + QStringLiteral("\r\n");
}

// Classes in the order of first insertion, each with the text that names its file. A class is
// found by a packed number below the size given (or, for the rare one without, by its text);
// the text is made once, when the class is new.
class PackedClasses {
public:
    // A slot of -1 marks a key that has no class yet; otherwise it holds the class's position in
    // names and members.
    explicit PackedClasses(int32_t keys) : slot_(size_t(keys), -1) {}
    template <typename Name>
    void add(int32_t key, int32_t pos, Name name) {
        // The key must lie in the range given to the constructor, as it is not checked here. The
        // reference stays valid through open, which grows the other containers but not slot_.
        int32_t& at = slot_[size_t(key)];
        if (at < 0) at = open(name());
        members[size_t(at)].push_back(pos);
    }
    // For values without a packed key. Classes opened here and through a slot share names and
    // members, so writing does not need to tell them apart.
    void add(const QString& name, int32_t pos) {
        auto it = byName_.constFind(name);
        const int32_t at = it != byName_.constEnd() ? *it : open(name);
        members[size_t(at)].push_back(pos);
    }

    // Parallel lists: members[c] holds the bet positions of the class called names[c], in the
    // order they were added.
    std::vector<QString> names;
    std::vector<std::vector<int32_t>> members;

private:
    // Different packed keys can also have the same text: counts 1, 12, 1 (key 406) and 11, 2, 1
    // (key 2506) both read "1121". The lookup joins them in one class; as two classes they would
    // both ask for the same file name.
    int32_t open(const QString& name) {
        // A packed class and a text class of the same name are one class.
        if (const auto it = byName_.constFind(name); it != byName_.constEnd()) return *it;
        const int32_t at = int32_t(names.size());
        names.push_back(name);
        members.emplace_back();
        byName_.insert(name, at);
        return at;
    }
    std::vector<int32_t> slot_;
    QHash<QString, int32_t> byName_;
};

// The bar of a pass over `n` items: moved every hundredth (every item below 100).
class PassBar {
public:
    // 250 items give a step of 2, and fewer than 100 give 1, which also keeps the remainder in
    // done from dividing by zero. The bar is held by reference, so it must outlive the pass.
    PassBar(const PrelundBar& bar, int32_t n) : bar_(bar), step_(n >= 100 ? n / 100 : 1) {
        if (bar_.start) bar_.start(n);
    }
    void done(int32_t i) {
        if (i % step_ == 0 && bar_.set) bar_.set(i);
        // Yielding has its own rhythm, independent of the bar's step, so passes below 729 items do
        // not yield from here.
        if (i % 729 == 0 && bar_.yield) bar_.yield();
    }

private:
    const PrelundBar& bar_;
    int32_t step_;
};

// Each class's text is built whole and written before the next one starts. A failed write raises
// and ends the loop, leaving the files of earlier classes in place.
void writeClasses(const model::cStakeSet& set, const PackedClasses& classes, const QString& head,
                  const PrelundBar& bar, util::ListedInputs* listed) {
    for (size_t c = 0; c < classes.names.size(); ++c) {
        util::cStringBuilder sb;
        for (const int32_t p : classes.members[c]) sb.Append(betLine(set, p));
        WriteTextOrRaise(
            util::ListedInputs::OutputName(listed, head + classes.names[c] + QStringLiteral(".txt")),
            sb.ToString(), kPrelundSource);
        if (bar.yield) bar.yield();
    }
}

}  // namespace PrelundEngine_detail

using namespace PrelundEngine_detail;

// Makes one pass over the bets and returns the groups in the order their first bets appear. The
// table maps a group key straight to its position, so no search through the groups is needed. A
// bet whose key counts fall outside 0 to 14 raises error 9 and ends the whole pass.
std::vector<PrelundGroup> PrelundGroups(const model::cStakeSet& set,
                                        const std::function<void(int32_t)>& progress) {
    std::vector<PrelundGroup> groups;
    std::vector<int32_t> at(size_t(kGroupKeys), -1);  // group key -> position in groups
    const int32_t n = set.TotalCount();
    for (int32_t i = 1; i <= n; ++i) {
        const BetMeasures m = measure(set, i);
        if (!m.keyFits()) vb::raise(9);
        const double deg = m.degreeFirst(), cnt = m.countFirst();
        int32_t& slot = at[size_t(m.key())];
        if (slot < 0) {
            PrelundGroup g;
            g.key = m.key();
            g.lowDegree = g.highDegree = deg;
            g.lowCount = g.highCount = cnt;
            // The first bet of a group holds all four extremes, so a group of one bet names the
            // same bet four times.
            g.lowDegreeBet = g.highDegreeBet = g.lowCountBet = g.highCountBet = i;
            g.bets = 1;
            slot = int32_t(groups.size());
            groups.push_back(g);
        } else {
            PrelundGroup& g = groups[size_t(slot)];
            // The comparisons are strict, so among equal values the earliest bet stays. The four
            // tests are independent, since one bet can set both a degree and a count extreme.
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

std::optional<int32_t> ExpectHundredths(float e) {
    const double v = double(e);
    // Written as a negated range so that a NaN, which fails both comparisons, is turned away along
    // with negative values and those from 100 up.
    if (!(v >= 0 && v < 100)) return std::nullopt;
    // "0.00" rounds the value's 15 significant digits half away from zero. Away from a half
    // hundredth the rounding of the product is the same; close to one the text decides.
    const double x = v * 100.0;
    const double frac = x - std::floor(x);
    // 12.344 gives 1234.4 and so 1234. 99.996 gives 9999.6 and so 10000, the last key that
    // kExpectKeys leaves room for.
    if (std::fabs(frac - 0.5) > 1e-6) return int32_t(std::floor(x + 0.5));
    // 0.125 gives 12.5, exactly on a half: the text is "0.13", and without its point "013" reads
    // as 13. This slower way is taken just for such close cases.
    QString t = vb::Format(v, QStringLiteral("0.00"));
    t.remove(QLatin1Char('.'));
    return t.toInt();
}

// A count too large for 32 bits is reported as unknown instead of being cut down.
std::optional<int32_t> PrelundCountOfSize(const QString& path) {
    const std::optional<int64_t> n = util::ExactStakeFileCount(path);
    if (!n || *n > std::numeric_limits<int32_t>::max()) return std::nullopt;
    return int32_t(*n);
}

// Sorts one file into four, with a line per group in each. The issue is not switched here, so the
// bets are rated against whichever one is current. Failures after the folder checks are turned
// into a status text and false.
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
    if (!folder.isEmpty() && !QFileInfo(folder).isDir()) text::makeFolder(folder);
    // Tested again after the attempt to create the folder, so an empty name and a failed creation
    // end in the same message.
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        say(QStringLiteral("指定的输出文件夹不存在。") + util::FolderFailureText(folder));
        return false;
    }
    folder = WithSeparator(folder);
    const QString base = util::MediaFileName(input);
    // Tells the handlers below whether the progress display was started, so a failure while
    // loading does not stop one that never ran.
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
            // A takes the bets of highest degree, B of lowest degree, C of lowest count and D of
            // highest count. Line g belongs to the same group in all four files.
            a.Append(betLine(set, groups[g].highDegreeBet));
            b.Append(betLine(set, groups[g].lowDegreeBet));
            c.Append(betLine(set, groups[g].lowCountBet));
            d.Append(betLine(set, groups[g].highCountBet));
            if (h.setProgress) h.setProgress(int32_t(g));
        }
        // The number of groups becomes part of the name: 37 groups give "-A(37).txt" and so on.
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

// Classifies one file of a batch. A missing file or one without bets is Nothing, which the caller
// does not count as a failure; an exception while rating or writing gives Failed.
PrelundOutcome ClassifyStakeFile(PrelundMode mode, const QString& path, const QString& folderIn,
                                 const PrelundBar& bar, util::ListedInputs* listed) {
    if (!QFileInfo(path).isFile()) return PrelundOutcome::Nothing;
    const model::cStakeSet set = model::LoadStakePatternSet(path);
    const int32_t n = set.TotalCount();
    if (n < 1) return PrelundOutcome::Nothing;
    QString inFolder, base, ext;
    const int32_t issue = util::ParseFileName(path, inFolder, base, ext);
    // Without an output folder the results go beside the input file.
    const QString head =
        (folderIn.isEmpty() ? WithSeparator(inFolder) : WithSeparator(folderIn)) + util::MediaFileName(path);
    PrelundOutcome outcome = PrelundOutcome::Written;
    try {
        kit::IssueScope scope;
        // A name without an issue number leaves the current issue in place, and the bets are rated
        // against that one.
        if (issue > 0) scope.Switch(issue);
        requireOdds();
        if (mode == PrelundMode::Custom || mode == PrelundMode::CustomResults) {
            std::vector<PrelundGroup> groups;
            {
                PassBar pass(bar, n);
                groups = PrelundGroups(set, [&](int32_t i) { pass.done(i); });
            }
            // The bar starts afresh here, as this second pass runs over the groups and no longer
            // over the bets.
            PassBar pass(bar, int32_t(groups.size()));
            if (mode == PrelundMode::Custom) {
                util::cStringBuilder a, b;
                for (size_t g = 0; g < groups.size(); ++g) {
                    a.Append(betLine(set, groups[g].highDegreeBet));
                    b.Append(betLine(set, groups[g].lowDegreeBet));
                    pass.done(int32_t(g + 1));
                }
                WriteTextOrRaise(util::ListedInputs::OutputName(listed, head + QStringLiteral("-A.txt")),
                                 a.ToString(), kPrelundSource);
                WriteTextOrRaise(util::ListedInputs::OutputName(listed, head + QStringLiteral("-B.txt")),
                                 b.ToString(), kPrelundSource);
            } else {
                // Highest and lowest bets are collected apart, because the same result counts can
                // occur in both; the endings "-A-P" and "-B-P" keep their files apart too.
                PackedClasses high(kResultKeys), low(kResultKeys);
                for (size_t g = 0; g < groups.size(); ++g) {
                    const int32_t h = packedResultsOfBet(set, groups[g].highDegreeBet);
                    const int32_t l = packedResultsOfBet(set, groups[g].lowDegreeBet);
                    // The position added is the bet's number in the set, not the group's, since
                    // writeClasses looks the bet up by it.
                    high.add(h, groups[g].highDegreeBet, [h] { return resultKeyOfPacked(h); });
                    low.add(l, groups[g].lowDegreeBet, [l] { return resultKeyOfPacked(l); });
                    pass.done(int32_t(g + 1));
                }
                writeClasses(set, high, head + QStringLiteral("-A-P"), bar, listed);
                writeClasses(set, low, head + QStringLiteral("-B-P"), bar, listed);
            }
        } else {
            const bool expect = mode == PrelundMode::Expect;
            // The table is sized for the keys of the mode: hundredths up to 10000 for
            // expectations, packed counts for results.
            PackedClasses classes(expect ? kExpectKeys : kResultKeys);
            PassBar pass(bar, n);
            for (int32_t i = 1; i <= n; ++i) {
                int32_t t3 = 0, t1 = 0, t0 = 0;
                const float e = set.GetExpect(i, t3, t1, t0);
                // Formatting is put off until a class is new or has no packed key, so most bets of
                // a large class cost a table lookup and no text.
                auto expectText = [e] { return vb::Format(double(e), QStringLiteral("0.00")); };
                if (!expect) {
                    const int32_t k = packedResults(t3, t1, t0);
                    classes.add(k, i, [k] { return resultKeyOfPacked(k); });
                } else if (const std::optional<int32_t> k = ExpectHundredths(e)) {
                    classes.add(*k, i, expectText);
                } else {
                    // An expectation outside the packed range is classed by its text: 123.456 goes
                    // to "123.46".
                    classes.add(expectText(), i);
                }
                pass.done(i);
            }
            writeClasses(
                set, classes,
                head + (mode == PrelundMode::Expect ? QStringLiteral("-Expect=") : QStringLiteral("-P")), bar,
                listed);
        }
    } catch (...) {
        // Files written before the failure stay on disk; the outcome tells only that the set is
        // not complete.
        outcome = PrelundOutcome::Failed;
    }
    // No path returns from inside the try block, so the bar is hidden after success and failure
    // alike.
    if (bar.hide) bar.hide();
    return outcome;
}

// Runs the files one after another, and one that comes back as Failed does not stop the rest. The
// result is true once the list has been gone through, even when files failed; failures show in the
// closing status text.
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
    // Shared by all files of the run and handed to each write, so that output names are chosen
    // with the whole input list in view.
    util::ListedInputs listed(files);
    // Declared ahead of the loop and read after it, so it spans the writes of the whole run.
    const text::FirstWriteFailure firstFailure;
    for (int32_t i = 1; i <= n; ++i) {
        if (h.setProgress) h.setProgress(i);
        if (ClassifyStakeFile(mode, files[i - 1], folder, h.bar, &listed) == PrelundOutcome::Failed) ++failed;
        if (h.yield) h.yield();
    }
    if (h.status)
        h.status(
            listed.doneText(RunEndText(QStringLiteral("单注集批量分类完毕。"), failed, firstFailure.text())));
    return true;
}

}  // namespace classify
