#pragma once
// Readers of the three media contest boards. Each cuts a page into media text lines of the
// form board name, TAB, author, TAB, the 14 picks joined by "-"; an empty list when the page
// holds none. They read the text alone.
#include <QString>
#include <QStringList>
#include <cstdint>

namespace web {

// The 新浪 board: one line per table row that has at least 14 cells of one to three of the
// digits 3, 1, 0 (the first 14 are taken).
QStringList Html2Sina(const QString& szHtml);
// The 500彩票网 boards (lType 1 the fourteen-match board, otherwise the any-nine board): one
// line per entry; the nickname's \u escapes are decoded, the picks' "," become "-".
QStringList Html2Media500(const QString& szHtml, int32_t lType);
// The 第一彩 contest: one line per entry; only digits and commas of the picks are kept.
QStringList Html2DiYiCai(const QString& szHtml);

}  // namespace web
