#pragma once
// The condition filter window's logic without widgets: the condition names and their editor
// layouts, composing a condition line from the editor's fields, the checks a line must
// pass, the condition text of a list row, the condition file writer and the immediate
// filter run over the working set.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>

#include "filter/cFilterA.h"

class MainServices;
class MediaWorkingSet;

namespace filterwin {

// The 27 condition names of the name box, in order.
const QStringList& ConditionNames();
// The 22 sort texts that fill an empty sort box.
const QStringList& SortExpressions();

enum class Group { Pattern, Measure, Count, Multiple, BracketScript, FreeScript, None };
Group GroupOf(int index);

// The editor's layout for a condition index.
struct EditorLayout {
    enum Field { NoField, Games, Combo, Express } mainField = NoField;
    QString mainCaption;   // lblFilter
    QString rangeCaption;  // lblRange
    bool rangeVisible = true;
    bool mapVisible = false;
    QString mapCaption;
    bool matchVisible = false;
    QString templateRange;
};
EditorLayout LayoutFor(int index);

// Captions of the match options, 0..3.
const QStringList& MatchCaptions();

// The editor's fields as the composer reads them.
struct EditorFields {
    int index = 0;        // selected condition name, -1 when none is selected
    QString name;         // cboFilter's text
    bool remove = false;  // "滤除" selected
    QString games, combo, express, range;
    bool map = true;
    int match = 1;  // 0 精确, 1 模糊, 2 反向, 3 相似
};

// The range box's text normalized: one pair "a,b" (also with a full-width comma) becomes
// "a,b"; anything else comes back trimmed and unchanged.
QString GetRangeText(const QString& range);

struct ComposedLine {
    QString error;  // empty when the line could be composed
    QString range;
    QString line;
};
ComposedLine BuildConditionText(const EditorFields& f);

// The condition line of a list row from its style, main and range texts.
QString RowConditionText(const QString& t1, const QString& t2, const QString& t3);
// The key of a list row: style|main|range.
QString RowKey(const filter::cFilterA& c);

enum class Operation { Add, Replace, Calc, FilterNow };
// Checks 2 to 5 of an operation on the composed line: the error text, or empty with
// `condition` set to the parsed condition.
QString CheckCondition(const EditorFields& f, Operation op, std::shared_ptr<filter::cFilterA>& condition);

// The text of the condition-count panel.
QString CountText(int32_t checked, int32_t rows);

// One row of a condition file.
struct ConditionRow {
    QString style, main, range;
    bool checked = true;
};
struct SortSelect {
    bool sortOn = false;
    QString sortText;
    bool descending = false;
    bool selectOn = false;
    QString from, size;
};
// The text of a condition file: the rows, then the sort and select lines.
QString ConditionFileText(const QList<ConditionRow>& rows, const SortSelect& s);
// Writes it atomically; no rows deletes the file. Returns the rows written, or -1 when the
// file could not be written (an old file then stays as it was).
int32_t SaveConditionFile(const QString& path, const QList<ConditionRow>& rows, const SortSelect& s);

// What a condition file holds for the window.
struct LoadedFile {
    QList<std::pair<std::shared_ptr<filter::cFilterA>, bool>> conditions;  // usable ones, with check
    bool sortSeen = false;
    QString sortText;
    int32_t direction = 0;
    bool selectSeen = false;
    int32_t from = 0, size = 0;
};
// False when the file is missing or empty. A line that cannot be read (a select line whose
// numbers do not fit a Long) is skipped; the rest of the file is read.
bool ReadConditionFile(const QString& path, LoadedFile& out);

// The immediate filter run: kills every live media of the working set that `cond` does not
// pass and reports through the services. `busy` is the window's run flag: a run that finds
// it set does nothing and returns -1; otherwise it holds it for the run, so that the window
// refuses to close and the working set's owner can refuse changes. The working set and the
// current issue (the condition measures under it) are held for the run and name `holder` in
// the refusals of others; held by another run, the set is not filtered (its refusal on the
// status line, -1). A working set that changes size during a yield ends the run. Returns the
// number killed.
int32_t FilterNow(MediaWorkingSet& ws, const filter::cFilterA& cond, MainServices* services, bool& busy,
                  const std::function<void()>& yield, const QString& holder = QString());

}  // namespace filterwin
