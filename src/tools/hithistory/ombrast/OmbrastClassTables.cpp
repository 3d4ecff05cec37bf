/*
 * Fills, empties and prints the two class tables, which are shared state in the model namespace.
 * The three functions that use the tables call turns::Touch before they read or write them.
 * Loading picks a text for each table, from a file or the default, and lets the range readers turn
 * it into classes.
 */
#include "tools/hithistory/ombrast/OmbrastClassTables.h"

#include <QFile>

#include "model/MediaCompare.h"
#include "platform/settings/AppPaths.h"
#include "platform/text/TextFile.h"
#include "platform/turns/Touch.h"
#include "platform/vb/VbNumeric.h"
#include "tools/hithistory/ombrast/OmbrastRangeTexts.h"

namespace ombrast {

QString BetCountClassFile() { return app::SideFile(QStringLiteral("class.txt")); }
QString ExpectClassFile() { return app::SideFile(QStringLiteral("expect.txt")); }

namespace {

// The class text of one switch: the file's text when the switch is on and the file can be
// read, else the fallback.
QString classText(bool on, const QString& path, const QString& fallback) {
    if (!on || !QFile::exists(path)) return fallback;
    bool ok = false;
    const QString t = text::readText(path, &ok);
    return ok ? t : fallback;
}

}  // namespace

void LoadClassTables(bool betCountClassesOn, bool expectClassesOn) {
    turns::Touch(turns::state::ClassTables);
    model::AmountClassTable =
        String2RangeLng(classText(betCountClassesOn, BetCountClassFile(), QStringLiteral("0-4782969")));
    // Reached when a file was read but none of its lines is a usable class, so the table has at
    // least one class after loading.
    if (model::AmountClassTable.empty()) model::AmountClassTable = {{0, 4782969}};
    model::ExpectClassTable =
        String2RangeSng(classText(expectClassesOn, ExpectClassFile(), QStringLiteral("0-999999")));
    if (model::ExpectClassTable.empty()) model::ExpectClassTable = {{0.0f, 999999.0f}};
}

void ClearClassTables() {
    turns::Touch(turns::state::ClassTables);
    model::AmountClassTable.clear();
    model::ExpectClassTable.clear();
}

QString ClassTablesText() {
    turns::Touch(turns::state::ClassTables);
    QString out;
    for (const auto& [lo, hi] : model::AmountClassTable)
        out += QString::number(lo) + QStringLiteral(" - ") + QString::number(hi) + text::kCrLf;
    out += text::kCrLf + text::kCrLf;  // two empty lines between the two tables
    for (const auto& [lo, hi] : model::ExpectClassTable)
        out +=
            vb::numberToString(lo, true) + QStringLiteral(" - ") + vb::numberToString(hi, true) + text::kCrLf;
    return out;
}

}  // namespace ombrast
