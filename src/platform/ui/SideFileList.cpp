/*
 * Reads and rewrites small line-based lists in side files, and keeps combo box histories in them.
 * Plain lists are the base: rows are joined to one line each and split again on reading, and a
 * history is loaded through the same reader. A focus filter adds typed text to a combo's list in
 * memory; it reaches the disk when the history is saved.
 */
#include "platform/ui/SideFileList.h"

#include <QComboBox>
#include <QEvent>
#include <QFile>
#include <QLineEdit>
#include <QSet>

#include "platform/settings/AppPaths.h"
#include "platform/text/TextFile.h"

namespace ui {

QStringList readSideList(const QString& suffix) {
    const QString path = app::SideFile(suffix);
    if (!QFile::exists(path)) return {};
    QStringList out;
    for (const QString& line : text::readLines(path))
        if (!line.isEmpty()) out << line;
    return out;
}

bool writeSideList(const QString& suffix, const QStringList& entries) {
    const QString path = app::SideFile(suffix);
    // A missing file already is the wanted result, and QFile::remove would report false for it.
    if (entries.isEmpty()) return !QFile::exists(path) || QFile::remove(path);
    return text::writeLinesAtomic(path, entries);
}

QList<QStringList> readSideRows(const QString& suffix) {
    QList<QStringList> rows;
    // Empty fields survive the split: "a", TAB, TAB, "3" gives three fields. A TAB inside a field
    // would come back as two.
    for (const QString& line : readSideList(suffix)) rows << line.split(QLatin1Char('\t'));
    return rows;
}

bool writeSideRows(const QString& suffix, const QList<QStringList>& rows) {
    QStringList lines;
    lines.reserve(rows.size());
    for (const auto& r : rows) lines << r.join(QLatin1Char('\t'));
    return writeSideList(suffix, lines);
}

void loadHistoryCombo(QComboBox* combo, const QString& suffix, const QString& whenEmpty) {
    // Seeded with the items already in the combo, so a stored entry equal to one of them is not
    // added again.
    QSet<QString> seen;
    for (int i = 0; i < combo->count(); ++i) seen.insert(combo->itemText(i));
    for (const QString& e : readSideList(suffix)) {
        if (seen.contains(e)) continue;
        seen.insert(e);
        combo->addItem(e);
    }
    if (combo->count() == 0 && !whenEmpty.isNull()) combo->addItem(whenEmpty);
}

bool saveHistoryCombo(const QComboBox* combo, const QString& suffix, QString* why) {
    QStringList entries;
    for (int i = 0; i < combo->count(); ++i) entries << combo->itemText(i);
    // An empty entry is written as an empty line (and dropped when read back); a list that
    // holds only empty entries still counts as a list.
    const QString path = app::SideFile(suffix);
    if (entries.isEmpty()) return text::removeFile(path, why);
    return text::writeLinesAtomic(path, entries, why);
}

QString saveHistoryComboOnClose(const QComboBox* combo, const QString& suffix, const QString& what) {
    QString why;
    if (saveHistoryCombo(combo, suffix, &why)) return QString();
    return text::failedWriteText(what, app::SideFile(suffix), why);
}

void rememberComboText(QComboBox* combo, bool selectAdded) {
    const QString t = combo->currentText();
    for (int i = 0; i < combo->count(); ++i)
        if (combo->itemText(i) == t) return;
    combo->addItem(t);
    if (selectAdded) combo->setCurrentIndex(combo->count() - 1);
}

namespace {
// The combo is the parent and so deletes the filter along with itself. The event is only observed
// and still reaches its target.
class FocusOutRemember : public QObject {
public:
    FocusOutRemember(QComboBox* combo, bool selectAdded)
        : QObject(combo), combo_(combo), select_(selectAdded) {}
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::FocusOut) rememberComboText(combo_, select_);
        return QObject::eventFilter(o, e);
    }

private:
    QComboBox* combo_;
    bool select_;
};
}  // namespace

void rememberOnFocusOut(QComboBox* combo, bool selectAdded) {
    auto* f = new FocusOutRemember(combo, selectAdded);
    combo->installEventFilter(f);
    // The line edit receives events of its own, and a combo that is not editable has none. If both
    // objects report the same loss of focus, the second call finds the text already listed.
    if (combo->lineEdit()) combo->lineEdit()->installEventFilter(f);
}

}  // namespace ui
