#pragma once
// Searching a long text for a short one: the text is scanned for the first character of the
// short one (the fast scan of a single character), and only where it occurs is the rest
// compared. The same answer as QStringView::contains, many times faster on a text of tens of
// megabytes where that first character is rare.
#include <QStringView>

namespace text {

inline bool containsText(QStringView text, QStringView part) {
    if (part.isEmpty()) return true;
    const QChar first = part.front();
    const QStringView rest = part.sliced(1);
    const qsizetype last = text.size() - part.size();
    for (qsizetype at = text.indexOf(first); at >= 0 && at <= last; at = text.indexOf(first, at + 1))
        if (text.sliced(at + 1, rest.size()) == rest) return true;
    return false;
}

}  // namespace text
