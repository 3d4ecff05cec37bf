/*
 * Turns loosely formatted text into media records or a single bet, table rows by cell position and
 * pasted text by pattern. The row reader first joins the pick cells, then strips markers from the
 * author, then gives both to the record's Init; the author and amount the record reports decide
 * whether the row counts. LastTableAuthor carries an author from one row to later ones, so rows
 * have to be parsed in page order.
 */
#include "formats/WebTableReader.h"

#include "model/StakeFiles.h"
#include "platform/regexp/VbRegExp.h"
#include "platform/vb/VbError.h"
#include "util/TextHelpers.h"

namespace formats {

QString LastTableAuthor;

namespace {

using regexp::VbMatchSpan;
using regexp::VbRegExp;

QString cellText(const QStringList& cells, int32_t oneBased) {
    if (oneBased < 1 || oneBased > cells.size()) return QString();
    return cells[oneBased - 1];
}

// A heading row whose pick cells are numbered 1 to 14 joins to exactly this text; its picks are
// then cleared so that the numbers are not taken for picks.
const QString kMatchNumbers = QStringLiteral("1-2-3-4-5-6-7-8-9-10-11-12-13-14");

// The first three fragments count anywhere in the author, the other words only as the whole text,
// so a longer name that merely contains 结果 is kept.
bool isHeaderAuthor(const QString& a) {
    if (a.contains(QStringLiteral("face=")) || a.contains(QStringLiteral("个数")) ||
        a.contains(QStringLiteral("比例")))
        return true;
    return a == QStringLiteral("场次") || a == QStringLiteral("发起人") || a == QStringLiteral("正确结果") ||
           a == QStringLiteral("结果");
}

// The first match of `re` in the text, or a null text.
QString firstMatch(const VbRegExp& re, const QString& text) {
    QString out;
    re.ForEachMatch(text, [&](const VbMatchSpan& m) {
        out = text.mid(m.start, m.length);
        // The null text means "no match" to the caller, so an empty match has to become empty but
        // not null.
        if (out.isNull()) out = QStringLiteral("");
        return false;
    });
    return out;
}

}  // namespace

std::optional<model::cQuarnelby> ParseHtmlMediaTable(const QStringList& cells, int32_t Index) {
    if (Index < 0 || static_cast<size_t>(Index) >= model::TaskDefs.size()) return std::nullopt;
    return ParseHtmlMediaTable(cells, model::TaskDefs[static_cast<size_t>(Index)]);
}

std::optional<model::cQuarnelby> ParseHtmlMediaTable(const QStringList& cells, const model::TaskDef& task) {
    if (cells.size() != task.RowCells) return std::nullopt;

    // picks
    QString picks;
    // Picks in one cell are taken as written. Picks spread over cells are joined by dashes, with a
    // question mark for a blank or dashed cell so that later picks stay at their match: the cells
    // "3", "--" and "3,1" give 3-?-31 once the comma is removed.
    if (task.FirstPickCell == task.LastPickCell) {
        picks = cellText(cells, task.FirstPickCell);
    } else {
        for (int32_t c = task.FirstPickCell; c <= task.LastPickCell; ++c) {
            const QString t = cellText(cells, c);
            if (c != task.FirstPickCell) picks += u'-';
            if (t.isEmpty() || t == QStringLiteral("-") || t == QStringLiteral("--"))
                picks += u'?';
            else
                picks += t;
        }
        picks.remove(u',');
    }
    if (picks == kMatchNumbers) picks.clear();

    // author
    QString author = util::TrimBlanks(cellText(cells, task.AuthorCell));
    author.remove(QStringLiteral("&nbsp;"));
    author.remove(QStringLiteral("..."));
    author.remove(QChar(0x2605));  // ★
    author = util::TrimBlanks(author);
    author.remove(QStringLiteral("(保)"));
    author = util::FirstField(author, QStringLiteral("\t"));

    if (task.MediaClass == QStringLiteral("搜狐媒体预测汇总")) {
        QString before;
        util::SplitTrailingDigits(author, before);
        author = before;
        picks = util::LastField(picks, author);
        author.remove(u'\r');
        author.remove(u'\n');
        author = util::TrimBlanks(author);
    }
    if (task.MediaClass == QStringLiteral("澳客任9场合买复式") ||
        task.MediaClass == QStringLiteral("澳客合买复式")) {
        author.remove(u'\t');
        author.remove(u'\n');
        author.remove(u'\r');
        author.remove(QStringLiteral(" -"));
        author = util::TrimBlanks(author);
    }
    author.remove(QStringLiteral("(保底)"));
    author.remove(QStringLiteral("(保满)"));
    author.remove(QStringLiteral("    (全保)"));
    author.remove(QStringLiteral("(全保)-->"));

    // The author is remembered before the header and amount checks below, so a row that those
    // checks refuse still leaves its author for the next row.
    if (!author.isEmpty())
        LastTableAuthor = author;
    else
        author = LastTableAuthor;
    if (!author.isEmpty()) {
        author = util::TrimBlanks(author);
        author.replace(u'\t', u' ');
        author = util::FirstField(author, QStringLiteral(" "));
    }

    picks.remove(QStringLiteral("&nbsp;"));
    picks.replace(u' ', u'-');

    model::cQuarnelby media;
    media.Init(task.MediaClass, author, picks);
    // A negative amount means the picks made no items. The upper limit is exclusive: 3,999,999
    // bets pass, 4,000,000 do not.
    if (isHeaderAuthor(media.Author()) || media.Amount() < 0 || media.Amount() >= 4000000)
        return std::nullopt;
    return media;
}

std::vector<int32_t> ParseStakePattern(const QString& Text) {
    // The reader of single-bet pattern files reads its lines with the same routine.
    const std::optional<model::Stake> stake = model::ParseStakePattern(QStringView(Text));
    if (!stake) return {};
    return std::vector<int32_t>(stake->begin(), stake->end());
}

model::cQuarnelby MediaFromText(const QString& Text) {
    // One group and 13 more make the 14 matches. The end pattern is tried first, so a line of 15
    // groups gives its last 14, not its first.
    static const VbRegExp atEnd(QStringLiteral("[310]{1,3}(?:(?:-|,)(?:[310]{1,3})){13}$"), true, true);
    static const VbRegExp atStart(QStringLiteral("^[310]{1,3}(?:(?:-|,)(?:[310]{1,3})){13}"), true, true);
    model::cQuarnelby media;
    try {
        QString found = firstMatch(atEnd, Text);
        if (found.isNull()) found = firstMatch(atStart, Text);
        if (!found.isNull()) media.setComboStd(found);
    } catch (const vb::Error&) {
    }
    return media;
}

model::cQuarnelby ParseMediaHints(const QString& Text) {
    static const VbRegExp hints(QStringLiteral("(?:推介|推荐|参考)：(\\d+)"), true, true);
    model::cQuarnelby media;
    try {
        QString joined;
        int count = 0;
        // Returning false after the last needed hint stops the search, so later hints are ignored.
        // The digits are joined as found; the pattern does not limit them to 3, 1 and 0.
        hints.ForEachMatch(Text, [&](const VbMatchSpan& m) {
            if (count) joined += u'-';
            joined += QStringView(Text).mid(m.groupStart[0], m.groupLength[0]);
            return ++count < model::kMatches;
        });
        if (count >= model::kMatches) media.setComboStd(joined);
    } catch (const vb::Error&) {
    }
    return media;
}

}  // namespace formats
