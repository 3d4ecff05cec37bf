/*
 * Keeps the task rows, the set of their keys and two running totals in step. Additions of a single
 * task, a whole class, a whole layout or a file all go through AddTask, which checks the input,
 * refuses a key already present and derives the remaining figures. The totals are adjusted at each
 * change and not summed anew, so a change to a check mark has to go through SetChecked. A file
 * holds just what AddTask needs, so reading it into an empty list gives the same rows in the same
 * order.
 */
#include "tools/coldhot/ColdHotTaskList.h"

#include <QRegularExpression>
#include <QStringList>
#include <cmath>

#include "generate/BetCountIndex.h"
#include "generate/ColdHotClasses.h"
#include "model/GlobalTables.h"
#include "platform/text/TextFile.h"
#include "platform/vb/VbError.h"
#include "platform/vb/VbMath.h"
#include "platform/vb/VbNumeric.h"

namespace coldhot {

QString ColdHotTaskRow::Key() const {
    return generate::ColdHotClassName(ClassType) + QLatin1Char('_') + QString::number(BetCount);
}

bool ColdHotTaskList::AddTask(const QString& className, int32_t betCount, bool checked) {
    const int32_t cls = generate::ColdHotClassOf(className);
    if (cls < 0) return false;
    const int32_t row = generate::BetCountRow(QString::number(betCount));
    if (row < 0 || row >= int32_t(model::BetCountTable.size())) return false;
    ColdHotTaskRow t;
    t.ClassType = cls;
    t.BetCount = betCount;
    const QString key = t.Key();
    // The refusals all come before the first change, so a refused task leaves rows, keys and
    // totals as they were.
    if (keys_.contains(key)) return false;
    // The layout comes from the table and is not factored here: 2304 = 2^8 x 3^2 has 2 triples and
    // 8 doubles, which leaves 4 singles.
    const model::BetCountRecord& layout = model::BetCountTable[size_t(row)];
    t.Triples = layout.Triples;
    t.Doubles = layout.Doubles;
    t.Singles = 14 - t.Triples - t.Doubles;
    // For 4 singles and 8 doubles: C(14, 4) x C(10, 8) = 1001 x 45 = 45045 lines.
    t.Lines = generate::ColdHotLineCount(t.Singles, t.Doubles);
    t.Checked = checked;
    rows_.push_back(t);
    keys_.insert(key);
    if (checked) {
        stakes_ += t.BetCount;
        lines_ += t.Lines;
    }
    return true;
}

int32_t ColdHotTaskList::AddTasksOfType(int32_t classType) {
    const QString name = generate::ColdHotClassName(classType);
    if (name.isEmpty()) return 0;
    int32_t added = 0;
    // Layouts already in the list are refused by AddTask and not counted, so a second call for the
    // same class returns 0.
    for (const model::BetCountRecord& r : model::BetCountTable)
        if (AddTask(name, r.BetCount, true)) ++added;
    return added;
}

int32_t ColdHotTaskList::AddTasksOfCount(int32_t betCountRow) {
    if (betCountRow < 0 || betCountRow >= int32_t(model::BetCountTable.size())) return 0;
    const int32_t bet = model::BetCountTable[size_t(betCountRow)].BetCount;
    int32_t added = 0;
    for (const QString& name : generate::ColdHotClassNames())
        if (AddTask(name, bet, true)) ++added;
    return added;
}

bool ColdHotTaskList::SetChecked(int32_t row, bool checked) {
    if (row < 0 || row >= Count()) return false;
    ColdHotTaskRow& t = rows_[size_t(row)];
    // Without this return, setting the same state twice would add or subtract the row's figures
    // twice.
    if (t.Checked == checked) return false;
    t.Checked = checked;
    const int64_t sign = checked ? 1 : -1;
    stakes_ += sign * t.BetCount;
    lines_ += sign * t.Lines;
    return true;
}

void ColdHotTaskList::RemoveUnchecked() {
    std::vector<ColdHotTaskRow> kept;
    kept.reserve(rows_.size());
    // The keys are built again from the kept rows, so that a removed task can be added later.
    keys_.clear();
    for (const ColdHotTaskRow& t : rows_) {
        if (!t.Checked) continue;
        kept.push_back(t);
        keys_.insert(t.Key());
    }
    rows_ = std::move(kept);
}

void ColdHotTaskList::Clear() {
    rows_.clear();
    keys_.clear();
    stakes_ = lines_ = 0;
}

int32_t ColdHotTaskList::ReadTaskList(const QString& path) {
    bool ok = false;
    const QString text = text::readText(path, &ok);
    if (!ok || text.isEmpty()) return 0;
    // Only lines closed by a line end count: a last line without one is not read.
    static const QRegularExpression kColdHotTaskLine(QStringLiteral("(.+?)\\r?\\n"));
    int32_t added = 0;
    auto it = kColdHotTaskLine.globalMatch(text);
    while (it.hasNext()) {
        const QString line = it.next().captured(1);
        // A blank CRLF line arrives as a lone CR, because the pattern wants at least one character
        // before the line end.
        if (line.isEmpty() || line == QLatin1String("\r")) continue;
        const QStringList f = line.split(QLatin1Char('\t'));
        // The numeric test has to come first: the parsed number below is dereferenced without a
        // check.
        if (f.size() < 2 || !vb::IsNumeric(f[1])) continue;
        int32_t bet = 0;
        try {
            bet = vb::CLng(*vb::parseNumber(f[1]));
        } catch (const vb::Error&) {
            continue;  // beyond a Long: no bet count
        }
        const bool checked = !(f.size() >= 3 && f[2] == QLatin1String("0"));
        if (AddTask(f[0], bet, checked)) ++added;
    }
    return added;
}

int32_t ColdHotTaskList::WriteTaskList(const QString& path, const std::function<void()>& yield) const {
    // An empty list leaves an existing file untouched; a caller that wants the old file gone has
    // to remove it.
    if (rows_.empty()) return 0;
    QString out;
    out.reserve(qsizetype(rows_.size()) * 16);
    for (size_t i = 0; i < rows_.size(); ++i) {
        const ColdHotTaskRow& t = rows_[i];
        out += generate::ColdHotClassName(t.ClassType) + QLatin1Char('\t') + QString::number(t.BetCount);
        if (!t.Checked) out += QStringLiteral("\t0");
        out += QStringLiteral("\r\n");
        if (yield && i % 32 == 0) yield();
    }
    if (!text::writeTextAtomic(path, out)) return 0;
    return Count();
}

std::vector<ColdHotTask> ColdHotTaskList::CheckedTasks() const {
    std::vector<ColdHotTask> out;
    for (const ColdHotTaskRow& t : rows_)
        if (t.Checked) out.push_back({t.ClassType, t.Singles, t.Doubles});
    return out;
}

}  // namespace coldhot
