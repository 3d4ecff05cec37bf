/*
 * Turns typed or stored text into ticked (step, start) rows, and the ticked rows into numbers for
 * a run. Typed text is split into pieces and combined by AddTasks; task files go line by line
 * through appendTaskLines, which LoadTaskList calls after emptying the rows and AppendTaskFile
 * calls without emptying them. Values stay text until GetCheckedTasks converts them. m_CheckCount
 * has to match the ticked rows, so code that changes rows_ must adjust or recount it.
 */
#include "workset/grouptask/GroupTaskList.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <cmath>

#include "platform/text/TextFile.h"
#include "platform/vb/VbError.h"
#include "platform/vb/VbMath.h"
#include "platform/vb/VbNumeric.h"
#include "util/TextHelpers.h"

namespace grouptask {

namespace {

// The lines of a side file: CR LF ends, LF alone accepted.
QStringList splitLines(const QString& text) {
    static const QRegularExpression ends(QStringLiteral("\r?\n"));
    // Text that ends in a line end gives one last empty piece ("a\r\nb\r\n" gives "a", "b", ""),
    // so the callers skip empty lines.
    return text.split(ends);
}

}  // namespace

QString TaskList::CounterText() const {
    if (m_CheckCount == count()) return QString::number(m_CheckCount);
    return QStringLiteral("%1 Of %2").arg(m_CheckCount).arg(count());
}

// Starts "1,2" with steps "10 20" give the rows (10,1), (10,2), (20,1), (20,2) and the result 4.
// Text without a single number gives 0, which a caller can tell from the nullopt of a blank box.
std::optional<int32_t> TaskList::AddTasks(const QString& startText, const QString& stepText) {
    const QString starts = util::TrimBlanks(startText);
    const QString steps = util::TrimBlanks(stepText);
    if (starts.isEmpty() || steps.isEmpty()) return std::nullopt;
    const QStringList startPieces = SplitTaskPieces(starts);
    const QStringList stepPieces = SplitTaskPieces(steps);
    int32_t added = 0;
    for (const QString& step : stepPieces) {
        if (!vb::IsNumeric(step)) continue;
        for (const QString& start : startPieces) {
            if (!vb::IsNumeric(start)) continue;
            rows_.push_back({step, start, true});
            ++added;
            if (added % 64 == 0) yieldNow();
        }
    }
    m_CheckCount += added;
    return added;
}

void TaskList::Append(const GroupTask& task) {
    rows_.push_back(task);
    if (task.Ticked) ++m_CheckCount;
}

void TaskList::UserTick(int r, bool on) {
    // A tick equal to the present state is dropped here; counting it again would put m_CheckCount
    // out of step with the rows.
    if (r < 0 || r >= count() || rows_[size_t(r)].Ticked == on) return;
    rows_[size_t(r)].Ticked = on;
    m_CheckCount += on ? 1 : -1;
}

void TaskList::SelectAll() {
    for (GroupTask& t : rows_) t.Ticked = true;
    m_CheckCount = count();
}

void TaskList::ClearAll() {
    for (GroupTask& t : rows_) t.Ticked = false;
    m_CheckCount = 0;
}

void TaskList::DeleteUnticked() {
    // Runs from the end because an erase moves the later rows down; going forward, the row after
    // an erased one would be skipped.
    for (int i = count() - 1; i >= 0; --i)
        if (!rows_[size_t(i)].Ticked) rows_.erase(rows_.begin() + i);
    RenumberTasks();
}

void TaskList::Clear() {
    rows_.clear();
    m_CheckCount = 0;
}

void TaskList::RenumberTasks() {
    m_CheckCount = 0;
    for (const GroupTask& t : rows_)
        if (t.Ticked) ++m_CheckCount;
}

int32_t TaskList::SaveTaskList(const QString& path) const {
    if (rows_.empty()) return 0;
    QString text;
    int32_t n = 0;
    for (const GroupTask& t : rows_) {
        // A ticked row is written with two fields, so step 10, start 1 becomes "10 TAB 1", and
        // unticked "10 TAB 1 TAB 0".
        text += t.Step + QLatin1Char('\t') + t.Start;
        if (!t.Ticked) text += QStringLiteral("\t0");
        text += QStringLiteral("\r\n");
        if (++n % 64 == 0) yieldNow();
    }
    return text::writeTextAtomic(path, text) ? n : 0;
}

QString TaskList::SaveTaskListFailure(const QString& path) const {
    // SaveTaskList gives 0 for an empty list as well as for a failed write, so the empty list is
    // ruled out first.
    if (rows_.empty() || SaveTaskList(path) > 0) return QString();
    return text::failedWriteText(QStringLiteral("任务清单保存失败"), path, text::lastWriteError());
}

int32_t TaskList::LoadTaskList(const QString& path) {
    if (!QFile::exists(path)) return 0;
    bool ok = false;
    const QString all = text::readText(path, &ok);
    if (!ok || all.isEmpty()) return 0;
    // The old rows go only once the file has been read and holds text. A file with text but no
    // valid line therefore leaves an empty list.
    rows_.clear();
    m_CheckCount = 0;
    appendTaskLines(all, [](const QString& step, const QString& start) {
        return vb::IsNumeric(step) && vb::IsNumeric(start);
    });
    return count();
}

int32_t TaskList::AppendTaskFile(const QString& path, const TaskFieldCheck& accept) {
    if (!QFile::exists(path)) return 0;
    bool ok = false;
    const QString all = text::readText(path, &ok);
    if (!ok) return 0;
    return appendTaskLines(all, accept);
}

int32_t TaskList::appendTaskLines(const QString& text, const TaskFieldCheck& accept) {
    int32_t n = 0, added = 0;
    for (const QString& line : splitLines(text)) {
        if (++n % 64 == 0) yieldNow();
        if (line.isEmpty()) continue;
        const QStringList f = line.split(QLatin1Char('\t'));
        if (f.size() < 2 || !accept(f[0], f[1])) continue;
        // Just the exact text "0" unticks: "5 TAB 1 TAB 0" is unticked, while a third field "00"
        // or "1", or none, leaves the row ticked.
        Append({f[0], f[1], !(f.size() >= 3 && f[2] == QLatin1String("0"))});
        ++added;
    }
    return added;
}

std::vector<wssave::GroupTaskSpec> TaskList::GetCheckedTasks() const {
    std::vector<wssave::GroupTaskSpec> out;
    if (m_CheckCount <= 0) return out;
    out.reserve(size_t(m_CheckCount));
    try {
        int32_t n = 0;
        for (const GroupTask& t : rows_) {
            if (++n % 81 == 0) yieldNow();
            if (!t.Ticked) continue;
            const auto step = vb::parseNumber(t.Step);
            const auto start = vb::parseNumber(t.Start);
            if (!step || !start) vb::raise(13);
            out.push_back({vb::CLng(*step), vb::CLng(*start)});
        }
    } catch (const vb::Error&) {
        out.clear();
    }
    return out;
}

QStringList SplitTaskPieces(const QString& text) {
    QString s = text;
    s.replace(QLatin1Char(' '), QLatin1Char(','));
    s.replace(QChar(0xFF0C), QLatin1Char(','));
    // "1 2,,3" gives "1", "2", "", "3".
    return s.split(QLatin1Char(','));
}

bool TaskKeyAllowed(QChar c) {
    // Codes below 32 include Backspace and Enter, which would otherwise be blocked as keys.
    return c.unicode() < 32 || c == QLatin1Char(' ') || c == QLatin1Char(',') ||
           (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
}

QString DefaultTemplate() {
    return QDir::homePath() +
           QStringLiteral("/媒体分组/<期号>-第<组号>组[步进=<步进>&起始=<起始>](条数).<扩展名>");
}

QStringList LoadComboHistory(const QString& path, QSet<QString>& known) {
    QStringList items;
    if (QFile::exists(path)) {
        bool ok = false;
        const QString all = text::readText(path, &ok);
        if (ok)
            for (const QString& line : splitLines(all)) {
                // Adding each accepted line to `known` also drops repeats within the file itself.
                if (line.isEmpty() || known.contains(line)) continue;
                known.insert(line);
                items << line;
            }
    }
    if (items.isEmpty()) {
        known.insert(DefaultTemplate());
        items << DefaultTemplate();
    }
    return items;
}

bool SaveComboHistory(const QStringList& items, const QString& path) {
    // A file that is already missing counts as success, since the wanted state is reached.
    if (items.isEmpty()) return !QFile::exists(path) || QFile::remove(path);
    QString text;
    for (const QString& s : items) text += s + QStringLiteral("\r\n");
    return text::writeTextAtomic(path, text);
}

}  // namespace grouptask
