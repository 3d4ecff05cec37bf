/*
 * Turns the contents of the condition editor into a condition line, parses it, and applies or
 * stores the result without touching a widget. The index of a condition name picks a group, and
 * the group decides both which fields the editor shows and how the line is put together.
 * CheckCondition composes the line, lets cFilterA parse it and hands out a condition once its
 * checks have passed. List rows come back the other way: RowConditionText rebuilds a line from a
 * row's three texts, the file writer stores it and ReadConditionFile parses it again. FilterNow
 * runs one condition over the working set under a busy flag and a hold on the shared data.
 */
#include "tools/filter/FilterAEngine.h"

#include <QFile>
#include <QRegularExpression>

#include "filter/FilterList.h"
#include "platform/text/TextFile.h"
#include "platform/ui/UiYield.h"
#include "platform/vb/VbError.h"
#include "tools/kit/SharedHold.h"
#include "uikit/MainServices.h"
#include "workset/MediaWorkingSet.h"

namespace filterwin {

namespace {}

// The position in this list is the condition index. GroupOf, LayoutFor, BuildConditionText and
// SortExpressions use fixed positions, and the window stores the chosen index in the settings, so
// a name inserted in the middle shifts them all.
const QStringList& ConditionNames() {
    static const QStringList names = {
        QStringLiteral("媒体类别"), QStringLiteral("媒体作者"),   QStringLiteral("媒体注数"),
        QStringLiteral("赔率冷热"), QStringLiteral("投票冷热"),   QStringLiteral("赔率期望"),
        QStringLiteral("投票期望"), QStringLiteral("赔率期望积"), QStringLiteral("投票期望积"),
        QStringLiteral("胜"),       QStringLiteral("平"),         QStringLiteral("负"),
        QStringLiteral("胜平"),     QStringLiteral("胜负"),       QStringLiteral("平负"),
        QStringLiteral("胜平负"),   QStringLiteral("#"),          QStringLiteral("首"),
        QStringLiteral("次"),       QStringLiteral("末"),         QStringLiteral("首次"),
        QStringLiteral("首末"),     QStringLiteral("次末"),       QStringLiteral("首次末"),
        QStringLiteral("复式匹配"), QStringLiteral("规范脚本"),   QStringLiteral("自由脚本")};
    return names;
}

const QStringList& SortExpressions() {
    static const QStringList list = [] {
        QStringList l;
        // Positions 2 to 23 are the Measure and Count groups; the first entry becomes "[媒体注数]=".
        for (int i = 2; i <= 23; ++i) l << QStringLiteral("[") + ConditionNames()[i] + QStringLiteral("]=");
        return l;
    }();
    return list;
}

const QStringList& MatchCaptions() {
    static const QStringList c = {QStringLiteral("精确"), QStringLiteral("模糊"), QStringLiteral("反向"),
                                  QStringLiteral("相似")};
    return c;
}

// An index outside 0 to 26, such as the -1 of a typed text that is no name, falls through to None.
Group GroupOf(int index) {
    if (index == 0 || index == 1) return Group::Pattern;
    if (index >= 2 && index <= 8) return Group::Measure;
    if (index >= 9 && index <= 23) return Group::Count;
    if (index == 24) return Group::Multiple;
    if (index == 25) return Group::BracketScript;
    if (index == 26) return Group::FreeScript;
    return Group::None;
}

// Each case sets just what differs from the defaults of EditorLayout. Pattern and None name no
// main field, so their main caption stays empty.
EditorLayout LayoutFor(int index) {
    EditorLayout l;
    const QString games = QStringLiteral("场 次："), range = QStringLiteral("范 围：");
    const QString orderMap = QStringLiteral("场次映射");
    switch (GroupOf(index)) {
        case Group::Pattern:
            l.rangeCaption = QStringLiteral("设 置：");
            l.templateRange = index == 0 ? QStringLiteral("500wan*") : QStringLiteral(".*");
            break;
        case Group::Measure:
            l.mainField = EditorLayout::Games;
            l.mainCaption = games;
            l.rangeCaption = range;
            l.mapVisible = true;
            l.mapCaption = orderMap;
            l.templateRange = index == 2 ? QStringLiteral("128,512") : QStringLiteral("99.9,110.1");
            break;
        case Group::Count:
            l.mainField = EditorLayout::Games;
            l.mainCaption = games;
            l.rangeCaption = range;
            l.mapVisible = true;
            l.mapCaption = orderMap;
            l.matchVisible = true;
            l.templateRange = QStringLiteral("5,8");
            break;
        case Group::Multiple:
            l.mainField = EditorLayout::Combo;
            l.mainCaption = QStringLiteral("复 式：");
            l.rangeCaption = QStringLiteral("命 中：");
            l.mapVisible = true;
            l.mapCaption = QStringLiteral("赛果映射");
            l.matchVisible = true;
            l.templateRange = QStringLiteral("6,10");
            break;
        case Group::BracketScript:
            l.mainField = EditorLayout::Express;
            l.mainCaption = QStringLiteral("脚 本：");
            l.rangeCaption = range;
            l.templateRange = QStringLiteral("3,7");
            break;
        case Group::FreeScript:
            l.mainField = EditorLayout::Express;
            l.mainCaption = QStringLiteral("脚 本：");
            l.rangeCaption = range;
            // The range box is hidden because BuildConditionText writes no range for a free
            // script.
            l.rangeVisible = false;
            break;
        case Group::None:
            l.rangeCaption = range;
            break;
    }
    return l;
}

// Accepts no blanks around the comma: "5，8" becomes "5,8", while "5, 8" does not match and comes
// back trimmed.
QString GetRangeText(const QString& range) {
    static const QRegularExpression re(QStringLiteral("(\\-?\\d+(?:\\.\\d+)?)(?:,|，)(\\-?\\d+(?:\\.\\d+)?)"),
                                       QRegularExpression::CaseInsensitiveOption);
    const QString t = range.trimmed();
    auto it = re.globalMatch(t);
    if (!it.hasNext()) return t;
    const auto m = it.next();
    // A second match means several pairs, as in "5,8;9,12"; such a text must stay whole, so it is
    // not reduced to its first pair.
    if (it.hasNext()) return t;
    return m.captured(1) + QLatin1Char(',') + m.captured(2);
}

// Joins the optional parts in a fixed order: removal prefix, bracketed name, map marker, games,
// match marker, range. Index 9 with games "1-9", map on, match 0 and range "5,8" gives
// "[胜][赔率顺序][1-9][精确]=5,8"; with match 1 the "[精确]" part is missing.
ComposedLine BuildConditionText(const EditorFields& f) {
    ComposedLine out;
    const QString S = f.remove ? QStringLiteral("{滤除}") : QString();
    const QString N = f.name;
    const QString g = f.games.trimmed();
    const QString G = g.isEmpty() ? QString() : QStringLiteral("[") + g + QStringLiteral("]");
    QString X;
    // Index 24 has no games field, so its marker depends on the check box alone. Elsewhere the
    // marker is written just when games are entered, since it qualifies them.
    if (f.index == 24)
        X = f.map ? QStringLiteral("[映射]") : QString();
    else
        X = f.map && !g.isEmpty() ? QStringLiteral("[赔率顺序]") : QString();
    // Match 1 is the default and is written as no marker. Listing the accepted values also keeps
    // the index into MatchCaptions within its bounds.
    const QString M = (f.match == 0 || f.match == 2 || f.match == 3)
                          ? QStringLiteral("[") + MatchCaptions()[f.match] + QStringLiteral("]")
                          : QString();
    const QString E = f.express.trimmed(), C = f.combo.trimmed();
    const QString R = GetRangeText(f.range);
    out.range = R;
    const QString eq = QStringLiteral("]=");
    switch (GroupOf(f.index)) {
        case Group::Pattern:
            out.line = S + QStringLiteral("[") + N + eq + R;
            break;
        case Group::Measure:
            out.line = S + QStringLiteral("[") + N + QStringLiteral("]") + X + G + QStringLiteral("=") + R;
            break;
        case Group::Count:
            out.line =
                S + QStringLiteral("[") + N + QStringLiteral("]") + X + G + M + QStringLiteral("=") + R;
            break;
        case Group::Multiple:
            // Fourteen parts means thirteen dashes. The parts themselves are not examined here,
            // and an empty text counts as one part and is refused.
            if (C.split(QLatin1Char('-')).size() != 14) {
                out.error = QStringLiteral("复式格式错误。");
                out.line = S;
                break;
            }
            // With the options at their defaults the line takes the short form without brackets,
            // "combo,range", which RowConditionText also writes for a bare combination.
            if (f.map && f.match == 1 && !f.remove)
                out.line = C + QLatin1Char(',') + R;
            else
                out.line =
                    S + QStringLiteral("[") + C + QStringLiteral("]") + X + M + QStringLiteral("=") + R;
            break;
        case Group::BracketScript:
            out.line = S + QStringLiteral("[") + E + eq + R;
            break;
        case Group::FreeScript:
            out.line = S + E;
            break;
        // Without a known name the line is empty or just the prefix; CheckCondition decides by the
        // parsed result.
        case Group::None:
            out.line = S;
            break;
    }
    return out;
}

// Picks one of three forms. With t1 "A", t2 "[X]" and t3 "5,8" the line is "{A}[X]=5,8"; with an
// empty t3 it is "{A}[X]".
QString RowConditionText(const QString& t1, const QString& t2, const QString& t3) {
    static const QRegularExpression bare(QStringLiteral("^[310#\\*\\?]{1,3}(?:-[310#\\*\\?]{1,3}){13}$"),
                                         QRegularExpression::CaseInsensitiveOption);
    // Tested first because a bare combination, 1 + 13 groups of one to three signs, is written
    // without braces and with a comma instead of the equals sign.
    if (bare.match(t2).hasMatch()) return t2 + QLatin1Char(',') + t3;
    if (!t3.isEmpty()) return QStringLiteral("{") + t1 + QStringLiteral("}") + t2 + QLatin1Char('=') + t3;
    return QStringLiteral("{") + t1 + QStringLiteral("}") + t2;
}

// Must join the same texts in the same order as frmFilterA::rowKey, since the duplicate checks
// compare the two strings.
QString RowKey(const filter::cFilterA& c) {
    return c.StyleStr() + QLatin1Char('|') + c.MainStr() + QLatin1Char('|') + c.RangeStr();
}

QString CheckCondition(const EditorFields& f, Operation op, std::shared_ptr<filter::cFilterA>& condition) {
    // Reset first, so that after an error the caller holds no condition from an earlier call.
    condition.reset();
    const ComposedLine line = BuildConditionText(f);
    if (!line.error.isEmpty()) return line.error;
    auto c = std::make_shared<filter::cFilterA>();
    try {
        c->setSource(line.line);
    } catch (const vb::Error& e) {
        return e.description;
    }
    if (c->Style() == 0 || c->FilterType() <= 0)
        return op == Operation::FilterNow ? QStringLiteral("过滤条件设置错误，无法过滤。")
                                          : QStringLiteral("过滤条件设置错误，无法添加。");
    // A calculation shows the value itself, so it may do without a range or a logical result. The
    // operations that filter or fill the list may not.
    if (op != Operation::Calc) {
        if (c->FilterType() == filter::FilterScript && c->Variation() != 11)
            return QStringLiteral("表达式返回结果不是逻辑值，不能用于过滤。");
        if (c->FilterType() != filter::FilterScript && c->RangeStr().isEmpty())
            return QStringLiteral("未设置匹配范围，该条件不能用于过滤。");
    }
    condition = std::move(c);
    return QString();
}

// Three checked of five rows give "过滤条件：3 Of 5"; equal numbers, zero included, are shown once.
QString CountText(int32_t checked, int32_t rows) {
    if (checked == rows) return QStringLiteral("过滤条件：") + QString::number(rows);
    return QStringLiteral("过滤条件：") + QString::number(checked) + QStringLiteral(" Of ") +
           QString::number(rows);
}

QString ConditionFileText(const QList<ConditionRow>& rows, const SortSelect& s) {
    QString text;
    for (const ConditionRow& r : rows) {
        text += RowConditionText(r.style, r.main, r.range);
        // The mark that ReadConditionFile looks for; a checked row carries none.
        if (!r.checked) text += QStringLiteral("\t0");
        text += text::kCrLf;
    }
    const bool sortOn = s.sortOn && !s.sortText.isEmpty();
    if (sortOn) {
        text += text::kCrLf + QStringLiteral("排序：") + s.sortText;
        if (s.descending) text += QStringLiteral("\t降序");
        text += text::kCrLf;
    }
    static const QRegularExpression digits(QStringLiteral("^\\d+$"));
    // Both numbers must consist of digits; an empty box drops the whole select line.
    if (s.selectOn && digits.match(s.from).hasMatch() && digits.match(s.size).hasMatch()) {
        // The blank line between rows and directives is written once, by whichever directive comes
        // first.
        if (!sortOn) text += text::kCrLf;
        text += QStringLiteral("选取：") + s.from + QLatin1Char(',') + s.size + text::kCrLf;
    }
    return text;
}

int32_t SaveConditionFile(const QString& path, const QList<ConditionRow>& rows, const SortSelect& s) {
    // No rows means no file, even when sort or select is set. A file that is already missing
    // counts as success.
    if (rows.isEmpty()) {
        if (QFile::exists(path) && !QFile::remove(path)) return -1;
        return 0;
    }
    if (!text::writeTextAtomic(path, ConditionFileText(rows, s))) return -1;
    return int32_t(rows.size());
}

// Appends to `out` without clearing it, so pass a fresh one. Returns true even when no line yields
// a usable condition, since sort and select may still have been read.
bool ReadConditionFile(const QString& path, LoadedFile& out) {
    bool ok = false;
    const QString text = text::readText(path, &ok);
    if (!ok || text.isEmpty()) return false;
    for (const QString& line : text::splitLineEnds(text)) {
        QString sort;
        int32_t dir = 0, from = 0, size = 0;
        int32_t kind = 0;
        try {
            // Directives are recognized before a line is taken as a condition; a later sort or
            // select line overrides an earlier one.
            kind = filter::ParseFilterDirective(line, sort, dir, from, size);
        } catch (const vb::Error&) {
            continue;  // a select line whose numbers do not fit a Long: that line is not read
        }
        if (kind == 1) {
            out.sortSeen = true;
            out.sortText = sort;
            out.direction = dir;
            continue;
        }
        if (kind == 2) {
            out.selectSeen = true;
            out.from = from;
            out.size = size;
            continue;
        }
        if (line.isEmpty()) continue;
        const QStringList f = line.split(QLatin1Char('\t'));
        // Exactly two fields with "0" in the second uncheck a row; a line without a tab is
        // checked.
        const bool checked = !(f.size() == 2 && f[1] == QLatin1String("0"));
        auto c = std::make_shared<filter::cFilterA>();
        try {
            c->setSource(f[0]);
        } catch (const vb::Error&) {
            continue;
        }
        if (c->Style() == 0) continue;
        // The same rule as in AddConditionRow: apart from scripts, a condition needs a range.
        if (c->RangeStr().isEmpty() && c->FilterType() != filter::FilterScript) continue;
        out.conditions.append({c, checked});
    }
    return true;
}

int32_t FilterNow(MediaWorkingSet& ws, const filter::cFilterA& cond, MainServices* services, bool& busy,
                  const std::function<void()>& yield, const QString& holder) {
    // The flag is claimed before the hold. As locals the two are destroyed in reverse order on
    // each return, the hold first.
    ui::BusyGuard guard(busy);
    if (!guard) return -1;
    const kit::Hold hold(kit::Uses{kit::Shared::WorkingSet | kit::Shared::CurrentIssue, &ws}, holder);
    if (!hold) {
        if (services) services->SetPanelText(hold.refusal());
        return -1;
    }
    // Taken once; the loop compares the live count with it before each access, because a yield can
    // let other code change the set.
    const int32_t n = ws.Count();
    if (services) services->StartProgress(n, true, QStringLiteral("媒体过滤"));
    int32_t killed = 0;
    script::Value value;
    QString failure;
    try {
        for (int32_t i = 1; i <= n; ++i) {
            if (ws.Count() != n) break;  // the set changed under a yield: stop where we are
            model::cQuarnelby& m = ws.Item(i);
            // Killed media are skipped before the condition is evaluated, so they can neither
            // raise an error nor be counted again.
            if (!m.Killed() && !cond.Filter(m, value)) {
                ws.KillMedia(i);  // lowers the set's own counters and repaints the row
                ++killed;
            }
            if (services) services->SetProgress(i);
            // Yields at items 1, 82, 163 and so on, which keeps the window responsive without the
            // cost of a yield per item.
            if (i % 81 == 1 && yield) yield();
        }
    } catch (const vb::Error& e) {
        // A condition that fails on a media ends the run; what was killed stays killed.
        failure = e.description;
    }
    // Reached after a full run, an early stop and a failed condition alike, so the progress
    // display is ended in each case.
    if (services) {
        services->StopProgress();
        services->SetPanelText(failure.isEmpty() ? QStringLiteral("媒体过滤完毕，总计滤掉：") +
                                                       QString::number(killed) + QStringLiteral("条。")
                                                 : failure);
        services->SetMediaText(MediaWorkingSet::RecountText(ws.MediaCount(), ws.MediaStakes()));
    }
    return killed;
}

}  // namespace filterwin
