#pragma once
// Rows of the Wenlorn media processing window made in the test, without a file.
#include <QString>
#include <QStringList>

#include "tools/supercompare/blockeditor/WenlornRows.h"

namespace wenlorn_fixture {

// The mask of a plain text "310", "31", "3" ...
inline model::ResultMask maskOf(const QString& t) {
    model::ResultMask m = 0;
    if (t.contains(u'3')) m |= 1;
    if (t.contains(u'1')) m |= 2;
    if (t.contains(u'0')) m |= 4;
    return m;
}

inline QString plainOf(model::ResultMask m) {
    QString t;
    if (m & 1) t += u'3';
    if (m & 2) t += u'1';
    if (m & 4) t += u'0';
    return t.isEmpty() ? QStringLiteral("?") : t;
}

// A row of author `author` with the 14 plain texts joined by "-" in `items`.
inline supercompare::WenlornRow row(const QString& author, const QString& items, int32_t amount = 0,
                                    float expect = 0) {
    supercompare::WenlornRow r;
    r.Author = author;
    const QStringList parts = items.split(u'-');
    int32_t bets = 1;
    for (int g = 0; g < 14; ++g) {
        const model::ResultMask m = maskOf(parts.value(g));
        r.Items[size_t(g)] = m;
        const QString p = plainOf(m);
        r.Text += p.size() > 1 ? u'(' + p + u')' : p;
        bets *= int32_t(p.size());
    }
    r.Combination = items;
    r.Amount = amount > 0 ? amount : bets;
    r.Expectation = expect;
    return r;
}

// n rows A1 .. An whose items differ from "3-3-...-3" in match (i % 14) (as "1").
inline supercompare::WenlornRows rows(int n) {
    supercompare::WenlornRows out;
    for (int i = 1; i <= n; ++i) {
        QStringList p;
        for (int g = 0; g < 14; ++g) p << QStringLiteral("3");
        p[i % 14] = QStringLiteral("1");
        out.push_back(row(QStringLiteral("A") + QString::number(i), p.join(u'-')));
    }
    return out;
}

inline QStringList authors(const supercompare::WenlornRows& rs) {
    QStringList out;
    for (const auto& r : rs) out << r.Author;
    return out;
}

}  // namespace wenlorn_fixture
