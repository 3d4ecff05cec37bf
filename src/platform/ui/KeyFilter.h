#pragma once
// Typing rules of text boxes: a box takes only the characters of its allowed set; control
// codes 1 to 31 (Backspace, Ctrl+V, Ctrl+C ...) and keys without a character (arrows,
// Delete) always pass. Pasted text is not filtered, so whoever reads the box parses its text
// again. Characters committed by an input method pass the same rule. Keys pressed with Ctrl
// (or Meta) held are editing keys and always pass, whatever text they carry.
#include <QObject>
#include <QString>

class QLineEdit;
class QComboBox;

namespace ui {

// The rule on one typed code: codes 1..31 pass, codes of the allowed set pass, all others
// (0 and negative codes included) are dropped.
bool keyPasses(const QString& allowed, int code);

// Common sets.
inline const QString kDigitKeys = QStringLiteral("0123456789");

class KeyFilter : public QObject {
    Q_OBJECT
public:
    KeyFilter(const QString& allowed, QObject* parent);
    const QString& allowed() const { return allowed_; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QString allowed_;
};

// Installs a filter on the box (owned by the box); returns it.
KeyFilter* filterKeys(QLineEdit* box, const QString& allowed);
// On an editable combo box: its text box takes the rule.
KeyFilter* filterKeys(QComboBox* box, const QString& allowed);

}  // namespace ui
