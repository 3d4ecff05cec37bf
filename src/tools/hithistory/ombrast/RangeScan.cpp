/*
 * Works out which hit counts the media of one issue can expect, from what media of the same author
 * and class scored in earlier issues, and turns that into list rows or export text. A first pass
 * fills a FirstPass with records and a key table, the history pass adds hits and levels to the
 * stats of each key, and RangeSelectRows condenses them into number rows that point back to the
 * records by position. The order is binding: doubled keys leave the table before history is read,
 * and the records must keep their positions until the row texts are made. RunRangeStatistics
 * drives these steps for chosen issues, RangeCheckIssue for a single target with a stored result.
 */
#include "tools/hithistory/ombrast/RangeScan.h"

#include <QDir>
#include <QFile>
#include <cmath>
#include <limits>

#include "filter/FilterFile.h"
#include "formats/IssueRefresh.h"
#include "formats/MediaLineParser.h"
#include "model/IssueArrays.h"
#include "model/IssueTable.h"
#include "model/cQuarnelby.h"
#include "platform/regexp/VbRegExp.h"
#include "platform/settings/AppPaths.h"
#include "platform/settings/Settings.h"
#include "platform/text/TextFile.h"
#include "platform/vb/VbError.h"
#include "platform/vb/VbFormat.h"
#include "platform/vb/VbMath.h"
#include "platform/vb/VbNumeric.h"
#include "tools/hithistory/ombrast/HistoryMediaCache.h"
#include "tools/hithistory/ombrast/OmbrastRangeTexts.h"
#include "tools/kit/IssueMediaWalk.h"
#include "tools/kit/IssueScope.h"
#include "util/FolderWalk.h"
#include "util/TextHelpers.h"

namespace ombrast {

namespace RangeScan_detail {

const QString kFullKept = QStringLiteral("(保满)");
const QString kKeyJoin = QStringLiteral("~|~");

// Key building and author lookup both go through here, so an author with the mark and the same
// author without it share their entries. The early return spares a copy being edited for names
// without the mark.
QString strippedAuthor(const QString& author) {
    if (!author.contains(kFullKept)) return author;
    QString a = author;
    a.remove(kFullKept);
    return a;
}

void hookStart(const ScanHooks& h, int32_t n, const QString& caption) {
    if (h.progress.start) h.progress.start(n, true, caption);
}
void hookSet(const ScanHooks& h, int32_t v) {
    if (h.progress.progress) h.progress.progress(v);
}
void hookStop(const ScanHooks& h) {
    if (h.progress.stop) h.progress.stop();
}
void hookYield(const ScanHooks& h) {
    if (h.yield) h.yield();
}

// Stops a progress bar that was started, also when a failure ends the pass.
class ProgressGuard {
public:
    // With `on` false the destructor does nothing, so a silent pass sends no stop for a bar it did
    // not start.
    ProgressGuard(const ScanHooks& h, bool on) : h_(h), on_(on) {}
    ~ProgressGuard() {
        if (on_) hookStop(h_);
    }

private:
    // Held by reference: the hooks must outlive the guard, as the parameters of the passes do.
    const ScanHooks& h_;
    bool on_;
};

// No result becomes an empty vector, which countMedia recognises by its size and records as -1
// hits.
std::vector<int32_t> stakeVector(const std::optional<model::Stake>& s) {
    if (!s) return {};
    return std::vector<int32_t>(s->begin(), s->end());
}

// The media files of an issue folder: any-9 files for the any-9 game, else the others.
QStringList mediaFilesOf(const QString& folder, int32_t games) {
    QStringList files;
    util::ListMediaFiles(folder, files, games == 9);
    return files;
}

// The text of a listed media file; nullopt when the file has gone meanwhile. A file that
// cannot be read raises error 75 naming it.
std::optional<QString> readMediaFile(const QString& path) {
    // Asked before reading, so that a file that has gone is told apart from one that is there but
    // fails to read; the first is skipped, the second ends the pass.
    if (!QFile::exists(path)) return std::nullopt;
    bool ok = false;
    const QByteArray bytes = text::readBytes(path, &ok);
    if (!ok)
        vb::raise(75, QStringLiteral("QuarnelbyCenter.frmOmbrast"),
                  QStringLiteral("无法读取媒体文件：") + path);
    return text::decodeFileBytes(bytes);
}

// Lends the issue's stored result to the condition's single-bet test.
void lendResult(RangeFilter& f, const model::IssueRecord* rec) {
    // Without a record, or with a result that is not 14 long, the condition keeps the stake it
    // already has.
    if (rec && rec->Results.size() == 14) f.Filter.setStake(rec->Results);
}

// Counts one media of the first pass.
void countMedia(FirstPass& pass, const model::cQuarnelby& m, const std::vector<int32_t>& result,
                int32_t issueIndex) {
    RangeMediaRecord r;
    r.Name = m.Name();
    r.Author = m.Author();
    r.PlainItems = m.Combo();
    r.CompactItems = m.GetString(1);
    r.Amount = m.Amount();
    r.FirstChoices = m.sla();
    r.SecondChoices = m.slb();
    r.ThirdChoices = m.slc();
    r.Expect = m.Expect();
    r.Degree = m.Degree();
    r.Hits = result.size() == 14 ? m.hits(result) : -1;
    // The class is taken at the index of the issue being read. The history pass does the same with
    // its own issue's index, so media are matched by their class within their own issue.
    const int32_t code = m.XClass(issueIndex);
    r.Key = RangeKeyOf(r.Author, code);
    // Doubled media are counted and recorded like others here. Once removeMultiples has run, their
    // records stay behind and RangeSelectRows passes over them because their key is no longer
    // found.
    pass.keys.count(r.Author, code);
    pass.records.push_back(std::move(r));
}

QString padNumber(double v, int width) { return util::PadRightB(vb::numberToString(v), width); }

}  // namespace RangeScan_detail

namespace rsd = RangeScan_detail;

// ---- settings ----

void ReadRangeSettings(const RangeControlTexts& t, RangeSettings& s) {
    // The root gets a closing separator unless it is empty, because the passes append "toto-" and
    // the issue number straight to it. An empty root stays empty so that RunRangeStatistics can
    // refuse it.
    s.MediaRoot = t.mediaRoot.trimmed();
    if (!s.MediaRoot.isEmpty() && !s.MediaRoot.endsWith(QLatin1Char('/')) &&
        !s.MediaRoot.endsWith(QLatin1Char('\\')))
        s.MediaRoot += QLatin1Char('/');
    s.GameKind = t.anyNine ? 9 : 14;
    s.NamePattern = t.pattern.trimmed();
    if (s.NamePattern.isEmpty()) s.NamePattern = QStringLiteral(".*");
    // The limit ends up at 1 or more: "0" and "-5" give 1, as does text that is no number.
    // RangeSelectRows relies on this when it divides by the number of issues.
    s.MinIssues = 1;
    if (const auto v = vb::parseNumber(t.issueLimit)) {
        // A limit beyond a Long is one that no media reaches.
        if (*v >= 2147483647.0)
            s.MinIssues = std::numeric_limits<int32_t>::max();
        else if (*v > -2147483648.5)
            s.MinIssues = std::max<int32_t>(1, vb::CLng(*v));
    }
    if (const auto v = vb::parseNumber(t.levelLimit)) s.MinLevel = *v;
    if (const auto v = vb::parseNumber(t.single)) s.SinglePercent = float(*v);
    // Reset to 80 on each call, unlike the two limits above, which keep their earlier value when
    // the text does not read.
    s.TotalPercent = 80;
    if (const auto v = vb::parseNumber(t.total)) s.TotalPercent = float(*v);
    s.HitsWindowOn = false;
    if (t.hitsOn) {
        int32_t lo = 0, hi = 0;
        if (GetRangeLng(t.hits.trimmed(), lo, hi)) {
            s.HitsWindowOn = true;
            // Cut to what the game can score: bounds of 3 and 12 become 3 to 9 in the any-9 game.
            // An unreadable text leaves the window off.
            s.HitsMin = std::max(lo, 0);
            s.HitsMax = std::min(hi, s.GameKind);
        }
    }
    s.FilterSwitchOn = t.filterOn;
    s.OffsetOn = t.offsetOn;
    s.OffsetText = t.offset;
}

// The condition file is loaded even with the switch off; Current and History then stay false, so
// the passes do not evaluate it.
RangeFilter ReadRangeFilter(bool switchOn) {
    RangeFilter f;
    if (switchOn) {
        f.Current =
            settings::GetSetting(QStringLiteral("TotoFilterSetting_chkCurrent")) == QStringLiteral("1");
        f.History =
            settings::GetSetting(QStringLiteral("TotoFilterSetting_chkHistory")) == QStringLiteral("1");
    }
    f.Filter = filter::LoadFilterFile(app::SideFile(QStringLiteral("Filter.txt")), &f.Error);
    // The result is needed when the file brings no 14-item stake of its own and its hits limits
    // are narrower than 0 to 14.
    f.UsesResult = f.Filter.Stake().size() != 14 && (f.Filter.Hits_Min() > 0 || f.Filter.Hits_Max() < 14);
    // A file read only in part matters whenever the condition is switched on: the lines
    // after the failure are missing, whatever the lines before it hold.
    if (!f.Current && !f.History) f.Error.clear();
    // Comes after the error has been settled: a file that failed before its first condition still
    // reports its error, while an empty one without error merely switches the filter off.
    if (f.Filter.FilterCount() == 0) f.Current = f.History = false;
    return f;
}

// Must give the same text that RangeKeyTable::count builds for its entries, since RangeSelectRows
// finds an entry again by the Key stored in the record.
QString RangeKeyOf(const QString& author, int32_t classCode) {
    return rsd::strippedAuthor(author) + rsd::kKeyJoin + QString::number(classCode);
}

// ---- the key table ----

int32_t RangeKeyTable::count(const QString& author, int32_t code) {
    // Counting has to be finished before removeMultiples runs: for a removed key indexOf gives -1,
    // and a second entry with the same key would be made here.
    const int32_t at = indexOf(author, code);
    if (at >= 0) {
        entries_[size_t(at)].stats[4] += 1;
        return at;
    }
    Entry e;
    const QString a = rsd::strippedAuthor(author);
    e.key = a + rsd::kKeyJoin + QString::number(code);
    e.code = code;
    e.stats.fill(0);
    // The lowest hits start at the top of the scale and the highest at 0, so the first history
    // issue sets both. With 9 hits first, 14 drops to 9 and 0 rises to 9.
    e.stats[0] = 14;
    e.stats[4] = 1;
    const int32_t index = int32_t(entries_.size());
    byKey_.insert(e.key, index);
    byAuthor_[a].push_back(index);
    entries_.push_back(std::move(e));
    ++live_;
    return index;
}

// Goes through the author's own entries and compares class codes, so the history pass needs no
// joined key text for each media line.
int32_t RangeKeyTable::indexOf(const QString& author, int32_t code) const {
    const auto it = byAuthor_.constFind(rsd::strippedAuthor(author));
    if (it == byAuthor_.constEnd()) return -1;
    for (const int32_t i : *it) {
        const Entry& e = entries_[size_t(i)];
        // The search can end at a removed entry, because an author has one entry per code as long
        // as counting comes before removal.
        if (e.code == code) return e.removed ? -1 : i;
    }
    return -1;
}

int32_t RangeKeyTable::indexOf(const QString& key) const {
    const auto it = byKey_.constFind(key);
    if (it == byKey_.constEnd() || entries_[size_t(*it)].removed) return -1;
    return *it;
}

// Stays true for an author whose keys have all been removed. It is a quick first test; indexOf
// gives the final answer.
bool RangeKeyTable::hasAuthor(const QString& author) const {
    return byAuthor_.contains(rsd::strippedAuthor(author));
}

// Entries are marked and not erased, because both lookup tables and the tally of the history pass
// hold positions in entries_. A key counted twice loses both media, as neither can be told to be
// the one to follow.
void RangeKeyTable::removeMultiples() {
    for (size_t i = entries_.size(); i-- > 0;) {
        Entry& e = entries_[i];
        if (!e.removed && e.stats[4] > 1) {
            e.removed = true;
            --live_;
        }
    }
}

// ---- first pass ----

FirstPass RangePassWorkingSet(const std::vector<const model::cQuarnelby*>& media, int32_t games,
                              const std::optional<model::Stake>& result, const QString& pattern,
                              RangeFilter& filter, const ScanHooks& hooks) {
    FirstPass pass;
    const int32_t n = int32_t(media.size());
    if (n == 0) return pass;
    // Has to precede the loop, since Eval may compare a media with the result lent here.
    if (filter.Current && filter.UsesResult) rsd::lendResult(filter, model::CurrentRecord());
    const MediaNameTest nameOk(pattern);
    const std::vector<int32_t> stake = rsd::stakeVector(result);
    const int32_t issueIndex = model::CurrentIssueIndex();
    pass.records.reserve(size_t(n));
    rsd::hookStart(hooks, n, QStringLiteral("匹配范围统计，第1遍扫描"));
    rsd::ProgressGuard guard(hooks, true);
    for (int32_t i = 1; i <= n; ++i) {
        const model::cQuarnelby& m = *media[size_t(i - 1)];
        // The plain game comparison comes first, so media of the other game cost neither a
        // condition nor an expression test.
        if (m.Games() == games && (!filter.Current || filter.Filter.Eval(m)) && nameOk(m.Name()))
            rsd::countMedia(pass, m, stake, issueIndex);
        rsd::hookSet(hooks, i);
        // Lets the caller's message loop run at media 1, 1025, 2049 and so on.
        if (i % 1024 == 1) rsd::hookYield(hooks);
    }
    pass.keys.removeMultiples();
    pass.records.shrink_to_fit();
    return pass;
}

FirstPass RangePassFolder(const QString& folder, int32_t games, const std::optional<model::Stake>& result,
                          const QString& pattern, RangeFilter& filter, bool showProgress,
                          const ScanHooks& hooks) {
    FirstPass pass;
    const QStringList files = rsd::mediaFilesOf(folder, games);
    // Leaves before the bar is started; the caller sees the empty key table and words its own
    // message.
    if (files.isEmpty()) return pass;
    if (filter.Current && filter.UsesResult) rsd::lendResult(filter, model::CurrentRecord());
    const MediaNameTest nameOk(pattern);
    const std::vector<int32_t> stake = rsd::stakeVector(result);
    const int32_t issueIndex = model::CurrentIssueIndex();
    pass.records.reserve(2048);
    // The bar of a folder pass runs over one more than its files.
    if (showProgress)
        rsd::hookStart(hooks, int32_t(files.size()) + 1, QStringLiteral("匹配范围统计，第1遍扫描"));
    rsd::ProgressGuard guard(hooks, showProgress);
    for (int32_t k = 0; k < files.size(); ++k) {
        if (showProgress) rsd::hookSet(hooks, k + 1);
        const std::optional<QString> content = rsd::readMediaFile(files[k]);
        if (!content) continue;
        // Lines that end with a line end; the piece after the last one is not read.
        QStringList lines = content->split(QLatin1Char('\n'));
        // Splitting "a\nb" gives "a" and "b", and "b" is dropped as unfinished; "a\n" gives "a"
        // and an empty piece. Even an empty text yields one piece, so there is something to
        // remove.
        lines.removeLast();
        for (QString& line : lines) {
            // Files with CR LF ends leave the CR on the line after the split at LF; it must go
            // before parsing, and a line of CR alone then counts as empty.
            if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
            if (line.isEmpty()) continue;
            const model::cQuarnelby m = formats::ParseMediaTextLine(line);
            if (m.Games() != games || m.Amount() <= 0) continue;
            if (filter.Current && !filter.Filter.Eval(m)) continue;
            if (!nameOk(m.Name())) continue;
            // Room is added in steps of 2048 records, so the spare space stays small in large
            // folders.
            if (pass.records.size() == pass.records.capacity())
                pass.records.reserve(pass.records.size() + 2048);
            rsd::countMedia(pass, m, stake, issueIndex);
            if (pass.records.size() % 1024 == 1) rsd::hookYield(hooks);
        }
    }
    pass.keys.removeMultiples();
    return pass;
}

// ---- levels and advanced ranges ----

double HitLevel(int32_t games, int32_t amount, int32_t hits, const std::vector<int32_t>& prizes) {
    // Worked example for the 14 game: 5 hits, a bet count of 2 and a first prize of 5000000 give 9
    // / 2 × 5000000 × 0.0000018 = 40.5. The size test also guards the reads of prizes[2] and
    // prizes[6] below.
    if (amount == 0 || prizes.size() < 7) return 0;
    const double p14 = prizes[2] == 0 ? 8000000.0 : double(prizes[2]);
    const double p9 = prizes[6] == 0 ? 8000000.0 : double(prizes[6]);
    if (games != 14) return hits == 9 ? p9 / amount : 0;
    struct Step {
        double k, f;
    };
    static const Step steps[15] = {{0, 0},
                                   {3, 0.0000006},
                                   {3, 0.0000006},
                                   {3, 0.0000006},
                                   {3, 0.0000006},
                                   {9, 0.0000018},
                                   {27, 0.0000054},
                                   {55, 0.000011},
                                   {153, 0.0000307},
                                   {539, 0.0001081},
                                   {2145, 0.0004302},
                                   {3645, 0.000731},
                                   {19683, 0.0039473},
                                   {177147, 0.0355261},
                                   {4782969, 0.9592059}};
    // Keeps the index inside the 15 steps; -1, the mark for unknown hits, gives level 0 as well.
    if (hits <= 0 || hits > 14) return 0;
    const Step& s = steps[hits];
    return s.k / amount * p14 * s.f;
}

// Example with 10 issues, limits 25 and 80: 8 hits came twice, 9 five times, 10 three times. 8 has
// 20 percent and drops out; 9 and 10 together make 80 percent, so the code is 9 × 15 + 10 = 145.
// RangeSelectRows splits it again by / 15 and % 15.
int32_t AdvancedRangeCode(const RangeStats& stats, float singlePercent, float totalPercent) {
    const double n = stats[2];
    if (n == 0) return 0;
    int32_t low = -1, high = -1;
    double sum = 0;
    for (int h = 0; h <= 14; ++h) {
        const double c = stats[size_t(6 + h)];
        // The test c > 0 matters when the single limit is 0: without it hit values that did not
        // occur would pass and stretch the range to 0-14. The share is narrowed to float, the type
        // of the limit, before comparing.
        if (c > 0 && float(c * 100 / n) >= singlePercent) {
            if (low < 0) low = h;
            high = h;
            sum += c;
        }
    }
    // Hit values between low and high that missed the single limit lie inside the range but add
    // nothing to the sum. A range of 0-0 also has code 0 and so reads as none.
    if (low < 0 || float(sum * 100 / n) < totalPercent) return 0;
    return low * 15 + high;
}

// ---- history pass ----

kit::IssueMediaWalk RangeHistoryWalk(const RangeSettings& s) {
    kit::IssueMediaWalk walk;
    // Root and game kind are copied into the function, so the walk does not depend on `s` staying
    // alive.
    walk.files = [root = s.MediaRoot, games = s.GameKind](int32_t issue) {
        return rsd::mediaFilesOf(root + QStringLiteral("toto-") + QString::number(issue), games);
    };
    walk.skipVanished = true;
    walk.readError = 75;
    walk.errorSource = QStringLiteral("QuarnelbyCenter.frmOmbrast");
    return walk;
}

// Example: issues with 9 and then 7 hits leave lowest 7, highest 9, two issues, and one each in
// the places 6 + 9 and 6 + 7. The levels are summed here and averaged in RangeSelectRows.
void AddIssueHits(RangeStats& st, double hits, double level, const RangeSettings& s) {
    const int h = int(hits);
    if (hits < st[0]) st[0] = hits;
    if (hits > st[1]) st[1] = hits;
    st[2] += 1;
    st[3] += level;
    if (h >= 0 && h <= 14) st[size_t(6 + h)] += 1;
    if (s.HitsWindowOn && h >= s.HitsMin && h <= s.HitsMax) st[5] += 1;
}

void RangeHistoryPass(const std::vector<int32_t>& issues, FirstPass& pass, const RangeSettings& s,
                      RangeFilter& filter, bool showProgress, const ScanHooks& hooks) {
    // What one key has gathered within the current issue; count is the number of its media there.
    struct Tally {
        double hits = 0, level = 0, count = 0;
    };
    std::vector<Tally> tally;
    std::vector<int32_t> touched;
    const MediaNameTest nameOk(s.NamePattern);
    int64_t lineCount = 0;
    if (showProgress)
        rsd::hookStart(hooks, int32_t(issues.size()), QStringLiteral("匹配范围统计，第2遍扫描"));
    rsd::ProgressGuard guard(hooks, showProgress);
    int32_t index = 0;
    std::vector<int32_t> result, prizes;
    // The callbacks below refer to locals of this function, so the walk must run to its end before
    // the function returns.
    kit::IssueMediaWalk walk = RangeHistoryWalk(s);
    walk.reached = [&](int32_t k) {
        if (showProgress) rsd::hookSet(hooks, k + 1);
    };
    // The walk makes each issue current, which the history filter's evaluation reads.
    walk.beginIssue = [&](const kit::IssueMediaStep& step) {
        index = step.position;
        if (filter.History && filter.UsesResult) filter.Filter.setStake(step.record->Results);
        // Result and prizes are copied for the media callback, which is handed the media alone.
        result = step.record->Results;
        prizes = step.record->Prizes;
        // Sized by entryCount and not by size(), as a key's index counts removed entries too.
        // `touched` lists the keys seen, so endIssue need not go through the whole tally.
        tally.assign(size_t(pass.keys.entryCount()), Tally{});
        touched.clear();
    };
    walk.media = [&](const model::cQuarnelby& m) {
        if (++lineCount % 100 == 1) rsd::hookYield(hooks);
        // The author lookup drops most foreign media before the costlier name expression and class
        // are worked out.
        if (m.Games() != s.GameKind || !pass.keys.hasAuthor(m.Author())) return;
        if (!nameOk(m.Name())) return;
        const int32_t key = pass.keys.indexOf(m.Author(), m.XClass(index));
        if (key < 0) return;
        // Tested before the tally: a media the condition or the name test rejects does not count
        // as a second one of its key, so it cannot push the key out of this issue.
        if (filter.History && !filter.Filter.Eval(m)) return;
        Tally& t = tally[size_t(key)];
        if (t.count == 0) {
            const int32_t h = m.hits(result);
            t = {double(h), HitLevel(m.Games(), m.Amount(), h, prizes), 1};
            touched.push_back(key);
        } else {
            // A second media only raises the count; its hits do not matter, because endIssue then
            // leaves the key out.
            t.count += 1;
        }
    };
    // Stats are written once the whole issue has been read, as a later file may still bring a
    // second media of a key. Such a key gains no issue, hits or level from this one.
    walk.endIssue = [&] {
        for (const int32_t key : touched) {
            const Tally& t = tally[size_t(key)];
            if (t.count != 1) continue;
            AddIssueHits(pass.keys.stats(key), t.hits, t.level, s);
        }
    };
    walk.yield = hooks.yield;
    kit::WalkIssueMedia(issues, walk);
}

// ---- selection and rows ----

RangeResultTable RangeSelectRows(FirstPass& pass, const RangeSettings& s, bool showProgress,
                                 const ScanHooks& hooks) {
    RangeResultTable rows;
    if (showProgress) rsd::hookStart(hooks, pass.keys.size(), QStringLiteral("匹配范围统计，第3遍扫描"));
    rsd::ProgressGuard guard(hooks, showProgress);
    for (size_t i = 0; i < pass.records.size(); ++i) {
        if (showProgress) rsd::hookSet(hooks, int32_t(i));
        const int32_t key = pass.keys.indexOf(pass.records[i].Key);
        if (key < 0) continue;
        // A copy, so that turning the sum of levels into an average leaves the table's own stats
        // as sums.
        RangeStats st = pass.keys.stats(key);
        // With MinIssues at 1 or more, this also keeps keys without any history from reaching the
        // division by 0 below.
        if (st[2] < s.MinIssues) continue;
        st[3] = st[3] / st[2];
        if (st[3] < s.MinLevel) continue;
        const int32_t code = AdvancedRangeCode(st, s.SinglePercent, s.TotalPercent);
        rows.push_back({double(i), st[2], st[0], st[1], st[3], st[5], double(code / 15), double(code % 15)});
    }
    return rows;
}

// Example in the 14 game: expectation 8.3 and offsets -1.5 and 1.5 give 6.8 and 9.8. The lower
// floors to L = 6, the upper becomes 10.79 and floors to U = 10, so a range of 7-9 settles as
// 6-10.
RowBounds SettleBounds(const RangeRow& row, float expect, const RangeSettings& s) {
    RowBounds b;
    const int32_t lowest = int32_t(row[2]), highest = int32_t(row[3]);
    const int32_t advLow = int32_t(row[6]), advHigh = int32_t(row[7]);
    // 0-0 stands for no advanced range, in line with code 0 of AdvancedRangeCode.
    b.HasAdvanced = row[6] + row[7] != 0;
    if (!s.OffsetOn) {
        b.Low = lowest;
        b.High = highest;
        b.AdvLow = advLow;
        b.AdvHigh = advHigh;
        return b;
    }
    // The bounds add as 4-byte reals; the rounding 0.99 is added to the upper sum as an
    // 8-byte real.
    const float lo = s.OffsetLow + expect;
    const float upper = s.OffsetHigh + expect;
    const double hi = double(upper) + 0.99;
    // Limited to the game before the conversion, so that an offset no Long holds widens too.
    b.L = int32_t(std::clamp(std::floor(double(lo)), 0.0, double(s.GameKind)));
    b.U = int32_t(std::clamp(std::floor(hi), 0.0, double(s.GameKind)));
    // The offset can widen a range but not narrow it: where L is above the lowest hits seen, the
    // lowest hits stand.
    b.Low = std::min(b.L, lowest);
    b.High = std::max(b.U, highest);
    // Without an advanced range these are built from 0 and 0 and mean nothing, so HasAdvanced has
    // to be asked before they are used.
    b.AdvLow = std::min(b.L, advLow);
    b.AdvHigh = std::max(b.U, advHigh);
    return b;
}

QStringList RangeRowCells(const RangeMediaRecord& r, const RangeRow& row, const RowBounds& b,
                          bool hitsWindowOn) {
    const QString right = QStringLiteral("√"), wrong = QStringLiteral("×");
    QStringList c;
    c.reserve(19);
    // The order and number of the cells are the columns of the list. A value that is missing must
    // leave an empty cell, or the later ones shift to the left.
    c << r.Name << r.Author << util::PadRightB(QString::number(r.Amount), 7)
      << util::PadRightB(vb::FormatNumber(r.Degree, 2), 6)
      << util::PadRightB(QString::number(r.FirstChoices), 2)
      << util::PadRightB(QString::number(r.SecondChoices), 2)
      << util::PadRightB(QString::number(r.ThirdChoices), 2) << rsd::padNumber(row[1], 3)
      << (hitsWindowOn ? rsd::padNumber(row[5], 3) : QString());
    QString level = vb::FormatNumber(row[4], 5);
    // Thousands separators are taken out, so 1,234.50000 becomes 1234.50000.
    level.remove(QLatin1Char(','));
    c << util::PadRightB(level, 16) << util::PadRightB(vb::FormatNumber(r.Expect, 2), 6)
      << QString::number(b.Low) + QLatin1Char('-') + QString::number(b.High)
      << (b.HasAdvanced ? QString::number(b.AdvLow) + QLatin1Char('-') + QString::number(b.AdvHigh)
                        : QString());
    // Without a result the hits, both marks and the last difference stay empty.
    const bool known = r.Hits >= 0;
    c << (known ? util::PadRightB(QString::number(r.Hits), 2) : QString())
      << (known ? (r.Hits >= b.Low && r.Hits <= b.High ? right : wrong) : QString())
      << (known && b.HasAdvanced ? (r.Hits >= b.AdvLow && r.Hits <= b.AdvHigh ? right : wrong) : QString());
    const double expect = double(r.Expect);
    // The differences use the hits seen in history and not the widened bounds: lowest 7 with
    // expectation 8.3 shows -1.30.
    c << vb::FormatNumber(row[2] - expect, 2) << vb::FormatNumber(row[3] - expect, 2)
      << (known ? vb::FormatNumber(double(r.Hits) - expect, 2) : QString());
    return c;
}

// The two spaces before the first bracket are what separates the items from the rest: the
// condition writers take the tag up to there as the media text. With ranges 7-9, 6-10 and 6-10 the
// tail reads [7-9][6-10]→[6-10].
QString RangeRowTag(const RangeMediaRecord& r, const RangeRow& row, const RowBounds& b, bool offsetOn) {
    if (!offsetOn) return r.PlainItems;
    return r.PlainItems + QStringLiteral("  [") + QString::number(int32_t(row[2])) + QLatin1Char('-') +
           QString::number(int32_t(row[3])) + QStringLiteral("][") + QString::number(b.L) + QLatin1Char('-') +
           QString::number(b.U) + QStringLiteral("]→[") + QString::number(b.Low) + QLatin1Char('-') +
           QString::number(b.High) + QLatin1Char(']');
}

// ---- the plain run ----

RangeRunOutput RunRangeStatistics(RangeRunInput& in, const ScanHooks& hooks) {
    RangeRunOutput out;
    RangeSettings& s = in.settings;
    if (s.MediaRoot.isEmpty() || !QDir(s.MediaRoot).exists()) {
        out.message = QStringLiteral("尚未指定媒体文件夹。");
        return out;
    }
    if (in.chosen.empty()) {
        out.message = QStringLiteral("尚未指定统计期次，无法统计。");
        return out;
    }
    // Set before the remaining checks, so a run that ends at one of them still hands over the
    // header. An empty text, unlike no value, means the column header becomes empty.
    out.header9 = s.HitsWindowOn ? QString::number(s.HitsMin) + QLatin1Char('-') + QString::number(s.HitsMax)
                                 : QString();
    if (s.OffsetOn && !GetRangeSng(s.OffsetText, s.OffsetLow, s.OffsetHigh)) {
        out.message = QStringLiteral("偏差修正设置错误。");
        return out;
    }
    // A name pattern that is no regular expression ends the run before anything changes.
    try {
        // Building the expression and testing it once both stand in the try block, as an error
        // from either must end here with a message. Otherwise MediaNameTest would raise it inside
        // the first pass.
        const regexp::VbRegExp probe(s.NamePattern, false, true);
        probe.Test(QString());
    } catch (const vb::Error&) {
        out.message = QStringLiteral("媒体类设置错误：") + s.NamePattern;
        return out;
    }
    // Has to come before the first pass, which asks each media for its class and so needs the
    // class tables loaded.
    if (in.beforePasses) in.beforePasses();
    RangeFilter filter = ReadRangeFilter(s.FilterSwitchOn);
    if (!filter.Error.isEmpty()) {
        out.message = filter.Error;
        return out;
    }
    // A working set that is not empty takes precedence; the folder of the current issue is read
    // only in its absence.
    FirstPass pass =
        in.workingSet.empty()
            ? RangePassFolder(s.MediaRoot + QStringLiteral("toto-") + QString::number(in.currentIssue),
                              s.GameKind, in.result, s.NamePattern, filter, true, hooks)
            : RangePassWorkingSet(in.workingSet, s.GameKind, in.result, s.NamePattern, filter, hooks);
    // Also reached when media were found but each key was doubled, since removed keys do not
    // count.
    if (pass.keys.isEmpty()) {
        out.message = QStringLiteral("尚未导入或搜索到当期媒体数据，无法统计。");
        return out;
    }
    RangeHistoryPass(in.chosen, pass, s, filter, true, hooks);
    const RangeResultTable table = RangeSelectRows(pass, s, true, hooks);
    if (table.empty()) {
        out.message = QStringLiteral("所以媒体的参与期数都不符合要求。");
        return out;
    }
    // Pass 4: the rows of the list.
    const int32_t n = int32_t(table.size());
    rsd::hookStart(hooks, n, QStringLiteral("匹配范围统计，第4遍扫描"));
    {
        // The block ends the guard, and with it the bar, before the final message is set.
        rsd::ProgressGuard guard(hooks, true);
        out.rows.reserve(table.size());
        for (int32_t k = 0; k < n; ++k) {
            const RangeRow& row = table[size_t(k)];
            const RangeMediaRecord& r = pass.records[size_t(row[0])];
            const RowBounds b = SettleBounds(row, r.Expect, s);
            if (b.HasAdvanced) ++out.advancedCount;
            // Hits of -1 mean no result to judge by, so such rows add to neither fault count.
            if (r.Hits >= 0) {
                if (r.Hits < b.Low || r.Hits > b.High) ++out.faults;
                if (b.HasAdvanced && (r.Hits < b.AdvLow || r.Hits > b.AdvHigh)) ++out.advancedFaults;
            }
            out.rows.push_back(
                {RangeRowCells(r, row, b, s.HitsWindowOn), RangeRowTag(r, row, b, s.OffsetOn)});
            rsd::hookSet(hooks, k + 1);
        }
    }
    // The early returns above leave this false, which tells the caller to keep its present list.
    out.listed = true;
    out.message = QStringLiteral("匹配范围统计完毕。");
    return out;
}

// ---- one drawn target issue ----

RangeResultTable RangeCheckIssue(const std::vector<int32_t>& issues, RangeSettings& s, RangeCheckOutput& out,
                                 const ScanHooks& hooks, const std::function<void(RangeSettings&)>& reread,
                                 HistoryMediaCache* history) {
    // A target that ends early reports nothing: every output starts empty.
    out = RangeCheckOutput{};
    if (issues.empty()) return {};
    const int32_t target = issues.back();
    const int32_t index = model::IssuePosition(target);
    if (index < 0) return {};
    // Must precede ReadRangeFilter, which takes the filter switch that reread may just have
    // changed.
    if (reread) reread(s);
    RangeFilter filter = ReadRangeFilter(s.FilterSwitchOn);
    if (!filter.Error.isEmpty()) {
        out.message = filter.Error;
        return {};
    }
    model::IssueRecord& rec = model::IssueTable()[size_t(index)];
    // The record is refreshed and its arrays derived before the result is looked at, so a result
    // that arrives with the refresh is used.
    formats::RefreshIssueRecord(target, rec, 0);
    model::CalcIssueArrays(index);
    rec.Issue = target;
    if (rec.Results.size() != 14) return {};
    model::Stake result{};
    std::copy(rec.Results.begin(), rec.Results.end(), result.begin());
    FirstPass pass;
    {
        // RangePassFolder takes index and record from the current issue, so the target is made
        // current for it. The block closes the scope before RangeHistoryPass starts switching
        // issues itself.
        kit::IssueScope scope;
        scope.SwitchTo(index);
        pass = RangePassFolder(s.MediaRoot + QStringLiteral("toto-") + QString::number(target), s.GameKind,
                               result, s.NamePattern, filter, false, hooks);
    }
    if (pass.keys.isEmpty()) return {};
    // Read only after the target has proved to have media, so a target without any reports no
    // offset error.
    if (s.OffsetOn && !GetRangeSng(s.OffsetText, s.OffsetLow, s.OffsetHigh)) {
        out.message = QStringLiteral("偏差修正设置错误。");
        out.offsetUnread = true;
        return {};
    }
    // With a single issue this is empty; the keys then have no history and the selection gives no
    // rows.
    const std::vector<int32_t> earlier(issues.begin(), issues.end() - 1);
    if (history)
        history->Pass(earlier, pass, s, filter, hooks);
    else
        RangeHistoryPass(earlier, pass, s, filter, false, hooks);
    RangeResultTable table = RangeSelectRows(pass, s, false, hooks);
    if (table.empty()) return table;
    // Gathered in a local and handed over after the loop, so `out` stays empty if a step in
    // between raises an error.
    RangeCheckOutput o;
    for (const RangeRow& row : table) {
        const RangeMediaRecord& r = pass.records[size_t(row[0])];
        const RowBounds b = SettleBounds(row, r.Expect, s);
        o.tableText += RangeRowCells(r, row, b, s.HitsWindowOn).join(QLatin1Char('\t')) + text::kCrLf;
        ++o.rows;
        if (b.HasAdvanced) ++o.advancedRows;
        if (r.Hits >= 0 && (r.Hits < b.Low || r.Hits > b.High)) ++o.faults;
        if (b.HasAdvanced && (r.Hits < b.AdvLow || r.Hits > b.AdvHigh)) ++o.advancedFaults;
        const QString range = QString::number(b.Low) + QLatin1Char('-') + QString::number(b.High);
        // Both texts carry the settled bounds, so with the offset on they hold the widened range.
        // This line uses the plain items, the super-media line the compact ones.
        o.ItemRangeText += r.PlainItems + QLatin1Char(',') + QString::number(b.Low) + QLatin1Char(',') +
                           QString::number(b.High) + text::kCrLf;
        o.SuperMediaText += QStringLiteral("Y|") + r.Author + QLatin1Char('|') + r.CompactItems +
                            QLatin1Char('|') + range + QStringLiteral("|0-14|保留") + text::kCrLf;
    }
    o.LastRowCount = o.rows;
    out = o;
    return table;
}

}  // namespace ombrast
