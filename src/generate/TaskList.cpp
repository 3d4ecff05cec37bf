/*
 * Keeps a list of bet-count and media-count rows, fills it from typed sequences or a tab-separated
 * file, and hands the checked rows to a run as tasks. Three running totals follow the rows: media
 * and stakes cover the checked ones, while the span sums the absolute products of all rows,
 * checked or not. Adding refuses a row that would push the span past 64 bits, so the stakes total
 * stays in range however rows are later checked or unchecked.
 */
#include "generate/TaskList.h"

#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <limits>

#include "generate/BetCountIndex.h"
#include "model/GlobalTables.h"
#include "platform/text/TextFile.h"
#include "platform/vb/VbNumeric.h"

namespace generate {

namespace TaskList_detail {

// A whole number of a text box or a file field, halves to even; nullopt when not numeric,
// `tooBig` set when numeric but outside 32 bits.
std::optional<int32_t> wholeOf(const QString& text, bool* tooBig) {
    const std::optional<double> v = vb::parseNumber(text);
    if (!v) return std::nullopt;
    const double r = std::nearbyint(*v);
    // The negated test also catches a NaN. `tooBig` is set but never cleared, so one flag can
    // gather the outcome of several calls.
    if (!(r >= double(std::numeric_limits<int32_t>::min()) &&
          r <= double(std::numeric_limits<int32_t>::max()))) {
        if (tooBig) *tooBig = true;
        return std::nullopt;
    }
    return int32_t(r);
}

bool fitsLong(int64_t v) {
    return v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max();
}

}  // namespace TaskList_detail

bool TaskList::AddRow(int32_t betCount, int32_t mediaCount, bool checked) {
    const TaskRow row{betCount, mediaCount, checked};
    const int64_t size = row.Product() < 0 ? -row.Product() : row.Product();
    // Compared by subtraction because adding first could itself overflow.
    if (size > std::numeric_limits<int64_t>::max() - span_) return false;
    rows_.push_back(row);
    span_ += size;
    if (checked) {
        media_ += mediaCount;
        stakes_ += row.Product();
    }
    return true;
}

int32_t TaskList::AddSequence(const QString& sequence, const QString& repeat, const QString& loop) {
    if (sequence.isEmpty()) return 0;
    bool tooBig = false;
    const int32_t r = TaskList_detail::wholeOf(repeat, &tooBig).value_or(1);
    const int32_t l = TaskList_detail::wholeOf(loop, &tooBig).value_or(1);
    // Every refusal comes before the first row is added, so a result of -1 leaves the list as it
    // was.
    if (tooBig) return -1;
    const std::vector<int32_t> kept = SequenceBetCounts(sequence);
    if (kept.empty() || l <= 0) return 0;
    if (int64_t(l) * int64_t(kept.size()) + Count() > kMaxRows) return -1;
    // Every row fits 64 bits (bet count x 32-bit count); the sum of all of them must too.
    __int128 span = span_;
    // A product of three 32-bit factors can need more than 64 bits, hence the wider sum.
    for (int32_t b : kept) span += __int128(l) * (int64_t(b) * (r < 0 ? -int64_t(r) : int64_t(r)));
    if (span > std::numeric_limits<int64_t>::max()) return -1;
    // The repeat value becomes each row's media count, and the loop value repeats the whole
    // sequence: "96,128" with repeat 5 and loop 2 adds 96, 128, 96, 128, each with 5 media.
    // AddRow's result can be ignored because the span was checked above.
    for (int32_t i = 0; i < l; ++i)
        for (int32_t b : kept) AddRow(b, r, true);
    return int32_t(int64_t(l) * int64_t(kept.size()));
}

std::vector<int32_t> TaskList::SequenceBetCounts(const QString& sequence) {
    QString s = sequence;
    s.replace(QLatin1Char(' '), QLatin1Char(',')).replace(QLatin1Char(':'), QLatin1Char(','));
    std::vector<int32_t> kept;
    // Text order and duplicates are kept, and pieces that name no known bet count drop out.
    for (const QString& piece : s.split(QLatin1Char(',')))
        if (BetCountRow(piece) >= 0) kept.push_back(piece.toInt());
    return kept;
}

bool TaskList::SetChecked(int32_t row, bool checked) {
    // An unchanged state returns false too, which keeps a row from entering or leaving the totals
    // twice.
    if (row < 0 || row >= Count() || rows_[size_t(row)].Checked == checked) return false;
    TaskRow& t = rows_[size_t(row)];
    t.Checked = checked;
    const int64_t sign = checked ? 1 : -1;
    // Unchecking a row of 96 with 5 media takes 5 from the media and 480 from the stakes. The span
    // stays, as it covers unchecked rows as well.
    media_ += sign * t.MediaCount;
    stakes_ += sign * t.Product();
    return true;
}

void TaskList::Clear() {
    rows_.clear();
    media_ = stakes_ = span_ = 0;
}

void TaskList::RemoveUnchecked() {
    rows_.erase(std::remove_if(rows_.begin(), rows_.end(), [](const TaskRow& t) { return !t.Checked; }),
                rows_.end());
    RenumberTasks();
}

void TaskList::RenumberTasks() {
    // Recounts from zero and takes every row as checked, which holds once RemoveUnchecked has
    // dropped the others.
    media_ = stakes_ = span_ = 0;
    for (const TaskRow& t : rows_) {
        media_ += t.MediaCount;
        stakes_ += t.Product();
        span_ += t.Product() < 0 ? -t.Product() : t.Product();
    }
}

// Appends to the rows already present, whose totals count toward the limits below. When the
// reading ends early, the rows added so far stay.
int32_t TaskList::LoadTaskList(const QString& path) {
    bool ok = false;
    const QStringList lines = text::readLines(path, &ok);
    if (!ok) return 0;
    int32_t added = 0;
    for (const QString& line : lines) {
        if (line.isEmpty()) continue;
        const QStringList f = line.split(QLatin1Char('\t'));
        // Zeros mark a line without a usable bet count or media count; its product of 0 then skips
        // it below.
        int32_t bets = 0, media = 0;
        bool checked = true;
        if (f.size() >= 2 && BetCountRow(f[0]) >= 0) {
            bool tooBig = false;
            const std::optional<int32_t> m = TaskList_detail::wholeOf(f[1], &tooBig);
            if (tooBig) break;  // no 32-bit media count: the reading ends here
            if (m) {
                bets = f[0].toInt();
                media = *m;
            }
        }
        // Only an exact "0" unchecks the row, so "96\t5\t0" loads unchecked while a missing or
        // different third field loads checked.
        if (f.size() >= 3) checked = f[2] != QLatin1String("0");
        // The product and the totals of the checked rows are Longs while a file is read: a
        // line that carries one of them past that range ends the reading there.
        const int64_t product = int64_t(bets) * media;
        if (!TaskList_detail::fitsLong(product)) break;
        if (product < 1) continue;
        // Unchecked rows do not enter these totals, so only a checked line can end the reading
        // here.
        if (checked &&
            (!TaskList_detail::fitsLong(media_ + media) || !TaskList_detail::fitsLong(stakes_ + product)))
            break;
        if (!AddRow(bets, media, checked)) break;
        ++added;
    }
    return added;
}

int32_t TaskList::SaveTaskList(const QString& path, QString* error,
                               const std::function<void()>& yield) const {
    // An empty list writes nothing, so an existing file at the path keeps its content.
    if (rows_.empty()) return 0;
    QString out;
    for (size_t i = 0; i < rows_.size(); ++i) {
        const TaskRow& t = rows_[i];
        out += QString::number(t.BetCount) + QLatin1Char('\t') + QString::number(t.MediaCount);
        // The third field is written only for unchecked rows, matching LoadTaskList, which reads a
        // missing one as checked.
        if (!t.Checked) out += QStringLiteral("\t0");
        out += QStringLiteral("\r\n");
        if (yield && i % 32 == 0) yield();
    }
    return text::writeTextAtomic(path, out, error) ? Count() : 0;
}

std::vector<IntTask> TaskList::CheckedTasks(int64_t* mediaTotal) const {
    std::vector<IntTask> tasks;
    int64_t sum = 0;
    for (const TaskRow& t : rows_)
        if (t.Checked) {
            tasks.push_back({t.BetCount, t.MediaCount});
            sum += t.MediaCount;
        }
    if (mediaTotal) *mediaTotal = sum;
    return tasks;
}

std::vector<IntTask> TaskList::GetValidTasks(int32_t games, int32_t gamesCount) const {
    // `games` only decides whether there is a result at all; which bet counts pass depends on
    // `gamesCount`.
    if (rows_.empty() || games < 1 || games > 14) return {};
    const std::vector<int32_t> allowed = model::BetCountsUpTo(gamesCount);
    std::vector<IntTask> tasks;
    for (const TaskRow& t : rows_)
        if (t.Checked && std::find(allowed.begin(), allowed.end(), t.BetCount) != allowed.end())
            tasks.push_back({t.BetCount, t.MediaCount});
    return tasks;
}

}  // namespace generate
