#pragma once
// How GoogleTest shows Qt strings in failure messages: a QString as its UTF-8 text in
// quotes (Chinese stays readable), a QByteArray as its bytes with the ones outside printable
// ASCII escaped, followed by the text they read as when they hold any. Part of every test
// program's precompiled header, so every check sees the same printers.
#include <QByteArray>
#include <QString>
#include <iosfwd>

QT_BEGIN_NAMESPACE
void PrintTo(const QString& s, std::ostream* os);
void PrintTo(const QByteArray& b, std::ostream* os);
QT_END_NAMESPACE
