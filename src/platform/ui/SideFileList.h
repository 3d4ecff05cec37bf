#pragma once
// Lists that windows keep beside the program between runs (histories of editable combo
// boxes, file lists): side files app::SideFile(suffix), GBK text, one entry per line with
// CR LF. A window reads them when it opens and rewrites them when it closes; an empty list
// deletes the file.
#include <QList>
#include <QString>
#include <QStringList>

class QComboBox;

namespace ui {

// The entries of the side file, empty lines skipped; nothing when the file is missing.
QStringList readSideList(const QString& suffix);
// Rewrites the side file with the entries (deletes it when there are none). False when the
// file could not be written or deleted.
bool writeSideList(const QString& suffix, const QStringList& entries);

// Rows of TAB-separated fields (file lists: path, TAB, count ...). Empty lines skipped.
QList<QStringList> readSideRows(const QString& suffix);
bool writeSideRows(const QString& suffix, const QList<QStringList>& rows);

// History of an editable combo box.
// Fills the combo's list from the side file without repeats (exact comparison); when the
// list is still empty afterwards and `whenEmpty` is not null, that entry is added.
void loadHistoryCombo(QComboBox* combo, const QString& suffix, const QString& whenEmpty = QString());
// Writes the combo's list (deleting the file when the list is empty). False when the file could
// not be written or deleted, with the reason in `why` (when given).
bool saveHistoryCombo(const QComboBox* combo, const QString& suffix, QString* why = nullptr);
// As saveHistoryCombo, for a window that closes: empty when the list was written, else
// text::failedWriteText(what, the side file, the reason).
QString saveHistoryComboOnClose(const QComboBox* combo, const QString& suffix, const QString& what);
// Adds the combo's present text as the last entry unless the list holds it already (the
// focus-leave rule). The empty text counts as an entry like any other. With selectAdded the
// added entry becomes the selected one.
void rememberComboText(QComboBox* combo, bool selectAdded = false);
// Applies rememberComboText whenever the combo loses the focus.
void rememberOnFocusOut(QComboBox* combo, bool selectAdded = false);

}  // namespace ui
