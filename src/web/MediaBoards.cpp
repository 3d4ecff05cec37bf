/*
 * Cuts contest entries out of downloaded page text with regular expressions, one function per
 * board. Each function walks the matches of an entry pattern, takes author and picks from its two
 * groups, and brings the picks to the dash-separated form. The patterns are static, so they are
 * built once.
 */
#include "web/MediaBoards.h"

#include "util/TextHelpers.h"
#include "web/PageRegex.h"

namespace web {

namespace {
const QChar kTab = QLatin1Char('\t');
}

QStringList Html2Sina(const QString& szHtml) {
    // Group 0 is the author up to the next tag, group 1 the rest of the row. The lazy match stops
    // at the nearest "/tr>", which keeps one row's cells out of the next.
    static const regexp::VbRegExp rowRe =
        detail::pageRegExp(QStringLiteral("25px;\">(.+?)<([\\s\\S]+?)/tr>"));
    static const regexp::VbRegExp pickRe = detail::pageRegExp(QStringLiteral(">([310]{1,3})<"));
    QStringList lines;
    for (const regexp::VbMatch& m : rowRe.Execute(szHtml)) {
        const QStringList picks = detail::allGroups(pickRe, m.SubMatches[1]);
        // A row with 13 pick cells gives no line; one with 16 gives a line of its first 14.
        if (picks.size() < 14) continue;
        lines << QStringLiteral("新浪媒体擂台") + kTab + m.SubMatches[0] + kTab +
                     picks.mid(0, 14).join(QLatin1Char('-'));
    }
    return lines;
}

QStringList Html2Media500(const QString& szHtml, int32_t lType) {
    // The code value is matched with backslashes before its quotes, the nickname with plain
    // quotes. Here the picks come first and the author second.
    static const regexp::VbRegExp entryRe =
        detail::pageRegExp(QStringLiteral("code\\\\\"\\:\\\\\"(.+?)\\\\[\\s\\S]+?\"nickname\"\\:\"(.+?)\""));
    const QString board =
        lType == 1 ? QStringLiteral("500彩票网足彩擂台") : QStringLiteral("500彩票网任9场擂台");
    QStringList lines;
    for (const regexp::VbMatch& m : entryRe.Execute(szHtml)) {
        QString picks = m.SubMatches[0];
        picks.replace(QLatin1Char(','), QLatin1Char('-'));
        lines << board + kTab + util::UnescapeUnicode(m.SubMatches[1]) + kTab + picks;
    }
    return lines;
}

QStringList Html2DiYiCai(const QString& szHtml) {
    static const regexp::VbRegExp entryRe =
        detail::pageRegExp(QStringLiteral("username=[\\s\\S]+?>([\\s\\S]+?)<([\\s\\S]+?)方案号"));
    static const regexp::VbRegExp otherRe = detail::pageRegExp(QStringLiteral("[^0-9,]"));
    QStringList lines;
    for (const regexp::VbMatch& m : entryRe.Execute(szHtml)) {
        QString author = m.SubMatches[0];
        author.remove(QStringLiteral("\r\n"));
        author.remove(kTab);
        // Spaces and line breaks go first, then commas turn: "3, 1, 0" becomes "3,1,0" and then
        // "3-1-0".
        QString picks = detail::removeAll(otherRe, m.SubMatches[1]);
        picks.replace(QLatin1Char(','), QLatin1Char('-'));
        lines << QStringLiteral("第一彩PK赛") + kTab + author + kTab + picks;
    }
    return lines;
}

}  // namespace web
