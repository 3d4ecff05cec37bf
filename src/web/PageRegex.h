#pragma once
// Pattern helpers of the page readers. Every page pattern runs case-insensitive, global and
// single-line ("." stops at a line feed, "$" only at the very end), whatever options the
// program's shared object has been given meanwhile; compiled patterns are cached by text.
#include <QString>
#include <QStringList>

#include "platform/regexp/VbRegExp.h"

namespace web::detail {

inline regexp::VbRegExp pageRegExp(const QString& pattern) {
    return regexp::VbRegExp(pattern, true, true, false);
}

// Group g (1-based) of the first match; a null text when there is no match.
QString firstGroup(const regexp::VbRegExp& re, const QString& text, int g = 1);
// Group g of every match, in order.
QStringList allGroups(const regexp::VbRegExp& re, const QString& text, int g = 1);
// Every match removed.
inline QString removeAll(const regexp::VbRegExp& re, const QString& text) {
    return re.Replace(text, QString());
}

}  // namespace web::detail
