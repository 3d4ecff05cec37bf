/*
 * Fills the placeholders chosen by bit flags into an address by successive text replacements;
 * their order does not matter, since each token includes its angle brackets and the inserted
 * values hold none.
 */
#include "web/UrlPlaceholders.h"

namespace web {

QString FillUrlPlaceholders(QString address, int32_t issue, uint32_t fills, int32_t page) {
    // Widened to 64 bits so that the subtraction for "<num>" cannot overflow.
    const int64_t i = issue;
    const QLatin1Char zero('0');
    if (fills & UrlNum) address.replace(QStringLiteral("<num>"), QString::number(i - 2005990));
    if (fills & UrlIdx) address.replace(QStringLiteral("<idx>"), QString::number(page));
    if (fills & UrlIssu)
        address.replace(QStringLiteral("<issu>"), QString::number((i / 1000) * 100 + i % 1000));
    // Issue 2012034 gives 12 and 34, so "1234"; the hundreds digit of the issue's running number
    // is dropped.
    if (fills & UrlIu)
        address.replace(QStringLiteral("<iu>"),
                        QStringLiteral("%1%2").arg((i / 1000) % 100, 2, 10, zero).arg(i % 100, 2, 10, zero));
    if (fills & UrlIsu)
        address.replace(QStringLiteral("<isu>"), (fills & UrlIsuPlain)
                                                     ? QString::number(i % 2000000)
                                                     : QStringLiteral("%1").arg(i % 2000000, 5, 10, zero));
    if (fills & UrlIssue) address.replace(QStringLiteral("<issue>"), QString::number(i));
    return address;
}

}  // namespace web
