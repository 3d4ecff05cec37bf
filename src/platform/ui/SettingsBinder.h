#pragma once
// Binds a window's input controls to keys of the settings store: the group "status", or the
// group a window names to keep its values apart from same-named keys of another window
// (SettingsBinder binder{"StatusA"}). load()
// applies each stored value only when it has the form its control expects (the rules of
// platform/settings/SettingRules.h), so a missing or unusable value leaves the control in its
// design state; save() writes every control back. Both go step by step: a step that fails is
// skipped and the next one runs.
//
//     ui::SettingsBinder b;
//     b.check(chkZsm, "Corvel_chkZsm");
//     b.list(cboSort, "Corvel_cboSort", 0);          // fallback: the first item
//     b.number(txtSla, "Corvel_txtSla");
//     b.position(this, "Corvel_frmPos");
//     b.load();   ...   b.save();
#include <QList>
#include <QString>
#include <functional>
#include <utility>
#include <vector>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace ui {

class SettingsBinder {
public:
    // The binder of the group `section` ("status" unless named).
    explicit SettingsBinder(QString section = QStringLiteral("status")) : section_(std::move(section)) {}
    const QString& section() const { return section_; }

    // "0" / "1".
    void check(QCheckBox* box, const QString& key);
    // Several check boxes in one value: exactly boxes.size() parts joined by "~".
    void checks(const QList<QCheckBox*>& boxes, const QString& key);
    // The same parts, each the value of its box as a check box takes it: a whole number 0, 1
    // or 2 (grey), halves to even; the boxes' values are written back. A part that is no
    // check value leaves its box and the later ones as they were.
    void checkValues(const QList<QCheckBox*>& boxes, const QString& key);
    // A list index in range; else `fallback` (-1: the design item stays).
    void list(QComboBox* box, const QString& key, int fallback = -1);
    // An option group stored by the index of its chosen button; else `fallback` (-1: as
    // designed).
    void options(const QList<QAbstractButton*>& buttons, const QString& key, int fallback = -1);
    // The same, applied only when the stored text is exactly "0" .. "n-1".
    void exactOptions(const QList<QAbstractButton*>& buttons, const QString& key);
    // A text box: any text that is not empty.
    void text(QLineEdit* box, const QString& key);
    // A number box: only a numeric text.
    void number(QLineEdit* box, const QString& key);
    // The edit text of an editable combo box: any text that is not empty.
    void comboText(QComboBox* box, const QString& key);
    // A text of several lines, stored with "^|^" for each line break; not when empty.
    void lines(QPlainTextEdit* box, const QString& key);
    // The window's position, "left~top~width~height", applied only with four numbers.
    void position(QWidget* window, const QString& key, bool resize = true);
    // Anything else: `apply` gets the stored text (the key is stored), `store` gives the
    // text to write.
    void custom(const QString& key, std::function<void(const QString&)> apply,
                std::function<QString()> store);

    void load() const;
    void save() const;
    int size() const { return int(steps_.size()); }

private:
    struct Step {
        QString key;
        std::function<void(const QString&)> apply;
        std::function<QString()> store;
    };
    QString section_;
    std::vector<Step> steps_;
};

}  // namespace ui
