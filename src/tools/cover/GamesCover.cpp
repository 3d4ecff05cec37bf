/*
 * Counts, for every single bet, how many checked match combinations the listed media cover, then
 * writes the bets whose count lies in a range. List text becomes GamesRow values, and
 * GetCheckedGames reduces those to column lists. GamesCoverRun loads the media into one group and
 * lets each combination add to state.counts, which is indexed by stake code. WriteGamesOutput
 * reads only those counts, so a completed run has to come first. Both passes report and yield
 * through the same optional hooks.
 */
#include "tools/cover/GamesCover.h"

#include <QFile>
#include <QFileInfo>
#include <cmath>

#include "formats/MediaLoaders.h"
#include "groups/cMediaGroupA.h"
#include "platform/text/TextFile.h"
#include "platform/vb/VbNumeric.h"
#include "util/CrLfLines.h"
#include "workset/export/StakeExport.h"

namespace cover {

namespace GamesCover_detail {

void gamesStatus(const GamesCoverHooks& h, const QString& t) {
    if (h.status) h.status(t);
}
void gamesYield(const GamesCoverHooks& h) {
    if (h.yield) h.yield();
}

constexpr int32_t kOutputYield = 729;

}  // namespace GamesCover_detail

namespace gcd = GamesCover_detail;

int32_t GamesRow::count() const {
    int32_t n = 0;
    // An open match holds 3 and adds nothing, so a row with no marks has count 0, which is how
    // ParseGamesText recognises a line to skip.
    for (const int32_t m : marks) n += m >= 0 && m <= 2 ? 1 : 0;
    return n;
}

QString GamesRow::text() const { return model::Stake2StarText(marks); }

std::vector<GamesRow> ParseGamesText(const QString& text) {
    std::vector<GamesRow> rows;
    const QString all = text + QStringLiteral("\r\n");
    util::ForEachCrLfLine(QStringView(all), [&rows](QStringView line) {
        const QStringList fields = line.toString().split(QLatin1Char('\t'));
        const std::optional<model::Stake> s = model::Str2Stake(fields.front());
        if (!s) return;
        GamesRow r;
        r.marks = *s;
        if (r.count() == 0) return;
        // Only exactly two fields uncheck a row: marks, TAB, "0" and a further TAB split into
        // three fields and leave it checked.
        r.checked = !(fields.size() == 2 && fields[1] == QLatin1String("0"));
        rows.push_back(r);
    });
    return rows;
}

QString GamesFileText(const std::vector<GamesRow>& rows) {
    QString out;
    for (const GamesRow& r : rows) {
        out += r.text();
        if (!r.checked) out += QStringLiteral("\t0");
        out += QStringLiteral("\r\n");
    }
    return out;
}

std::vector<GamesRow> LoadGamesFile(const QString& path) {
    if (!QFileInfo(path).isFile()) return {};
    bool ok = false;
    const QString text = text::readText(path, &ok);
    if (!ok || text.isEmpty()) return {};
    return ParseGamesText(text);
}

bool SaveGamesFile(const QString& path, const std::vector<GamesRow>& rows) {
    // An empty list is stored as no file at all, so a path that does not exist already counts as
    // success.
    if (rows.empty()) return !QFileInfo::exists(path) || QFile::remove(path);
    return text::writeTextAtomic(path, GamesFileText(rows));
}

std::vector<std::vector<int32_t>> GetCheckedGames(const std::vector<GamesRow>& rows) {
    std::vector<std::vector<int32_t>> table;
    for (const GamesRow& r : rows) {
        if (!r.checked) continue;
        // The marked result is dropped here and only the match index kept. Rows marking "3" and
        // "0" at the same matches give equal column lists; both stay in the table and each is
        // counted.
        std::vector<int32_t> columns;
        for (int32_t m = 0; m < model::kMatches; ++m)
            if (r.marks[size_t(m)] >= 0 && r.marks[size_t(m)] <= 2) columns.push_back(m);
        table.push_back(std::move(columns));
    }
    return table;
}

bool ParseFaultRange(const QString& text, int32_t& lowest, int32_t& highest) {
    if (text.isEmpty()) return false;
    QString t = text;
    // Every "-" turns into a separator, including a leading one: "2-5" gives two parts, and "-3"
    // gives an empty part and "3", so it takes the two-number branch.
    t.replace(QLatin1Char('-'), QLatin1Char(','));
    const QStringList parts = t.split(QLatin1Char(','));
    const auto whole = [](const QString& s) -> std::optional<int32_t> {
        const std::optional<double> v = vb::parseNumber(s);
        if (!v) return std::nullopt;
        // Rounding is downwards, so "2.7-5.9" gives 2..5. The range is tested before the cast
        // because converting a double that does not fit int32_t is undefined.
        const double f = std::floor(*v);
        if (f < -2147483648.0 || f > 2147483647.0) return std::nullopt;
        return int32_t(f);
    };
    if (parts.size() == 1) {
        const auto v = whole(parts[0]);
        if (!v) return false;
        lowest = 0;
        // The absolute value of INT32_MIN does not fit int32_t, so that one input is mapped to
        // INT32_MAX.
        highest = *v == INT32_MIN ? INT32_MAX : std::abs(*v);
        return true;
    }
    if (parts.size() == 2) {
        const auto a = whole(parts[0]);
        const auto b = whole(parts[1]);
        if (!a || !b) return false;
        lowest = std::min(*a, *b);
        highest = std::max(*a, *b);
        return true;
    }
    return false;
}

QString GamesNoOddsOrderText() { return QStringLiteral("当前期没有赔率数据，无法按赔率顺序进行覆盖分析。"); }

bool GamesCoverRun(GamesCoverState& state, const GamesCoverRequest& q, const GamesCoverHooks& h) {
    state.stale = false;
    const auto fail = [&state, &h](const QString& text) {
        state.stale = true;
        gcd::gamesStatus(h, text);
        return false;
    };
    if (q.files.isEmpty()) return fail(QStringLiteral("媒体文件列表为空，无法进行覆盖分析。"));
    const std::vector<std::vector<int32_t>> table = GetCheckedGames(q.rows);
    if (table.empty()) return fail(QStringLiteral("场次组合列表为空，或其中没有有效的数据。"));
    // The loop below dereferences q.order whenever oddsOrder is set, so a missing order has to end
    // the run here.
    if (q.oddsOrder && !q.order) return fail(GamesNoOddsOrderText());

    gcd::gamesStatus(h, QStringLiteral("读取媒体数据 ...请稍候。"));
    groups::cMediaGroupA group = formats::LoadMediaGroupAFilesB(q.files);
    if (q.exclude) {
        gcd::gamesStatus(h, QStringLiteral("媒体唯一化 ...请稍候。"));
        gcd::gamesYield(h);
        group.Exclude();
    }
    if (group.Count() == 0) return fail(QStringLiteral("未找到有效的媒体数据，无法进行覆盖分析。"));

    const int32_t n = int32_t(table.size());
    gcd::gamesStatus(h, QStringLiteral("媒体覆盖分析 ...请稍候。"));
    if (h.start) h.start(n, QStringLiteral("媒体覆盖分析"));
    gcd::gamesYield(h);
    // The old counts are replaced only after all checks have passed. A run that fails earlier
    // keeps them, but the stale mark makes needsRun true.
    state.counts.assign(size_t(model::kStakeCount), 0);
    state.combinations = n;
    for (int32_t i = 0; i < n; ++i) {
        if (h.progress) h.progress(i + 1);
        std::vector<int32_t> positions = table[size_t(i)];
        // Each column is used as an index into the order: with an order starting 5, 0, 9 the
        // columns 0 and 2 become 5 and 9. The translated positions need not be ascending. The
        // table entry was copied, so the table itself stays as it was.
        if (q.oddsOrder)
            for (int32_t& p : positions) p = (*q.order)[size_t(p)];
        // The same counts vector goes into every call without a reset, so the combinations add up
        // in it.
        group.Cover(positions, 1, 1000000000, state.counts);
        // A stop leaves counts that hold only the combinations done so far; fail sets the stale
        // mark so that they are not taken for a finished run.
        if (h.stopped && h.stopped()) {
            if (h.stop) h.stop();
            return fail(QStringLiteral("覆盖分析被取消。"));
        }
        gcd::gamesYield(h);
    }
    return true;
}

GamesOutputResult WriteGamesOutput(const GamesCoverState& state, int32_t lowest, int32_t highest,
                                   const QString& path, const GamesCoverHooks& h) {
    GamesOutputResult r;
    gcd::gamesStatus(h, QStringLiteral("输出覆盖结果 ...请稍候。"));
    if (h.start) h.start(model::kStakeCount, QStringLiteral("输出覆盖结果"));
    gcd::gamesYield(h);
    wsexport::BetRecordWriter out(path, wsexport::BetRecordLayout{});
    // Without a completed run the counts can be empty; the smaller size keeps the loop inside the
    // vector.
    const int32_t codes = int32_t(std::min<size_t>(state.counts.size(), size_t(model::kStakeCount)));
    // With 3^14 = 4,782,969 stake codes the step is 47,829, so the bar moves 100 times instead of
    // once per code.
    const int32_t barStep = model::kStakeCount / 100;
    for (int32_t c = 0; c < codes && out.ok(); ++c) {
        const int32_t k = state.counts[size_t(c)];
        // Both bounds are included. With lowest 0, the bets that no combination covers are written
        // too.
        if (k >= lowest && k <= highest) out.add(c);
        if ((c + 1) % barStep == 0 && h.progress) h.progress(c + 1);
        if (c % gcd::kOutputYield == 0) gcd::gamesYield(h);
    }
    // Commit is called even when the loop ended early on a writer error; its result alone decides
    // between the error text and the record count.
    if (!out.commit()) {
        r.ok = false;
        r.error = text::failedWriteText(QStringLiteral("输出覆盖结果失败。"), path, out.errorString());
    } else {
        r.written = out.records();
    }
    if (h.stop) h.stop();
    return r;
}

}  // namespace cover
