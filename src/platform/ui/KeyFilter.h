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

// Which codes below 32 pass a box besides the allowed set: the control codes 1..31 always;
// with AllBelowSpace also 0 and the negative codes that double-byte characters (every
// character beyond ASCII) arrive as, so such a box lets them be typed.
enum class LowCodes { ControlOnly, AllBelowSpace };

// The rule on one typed code: codes 1..31 pass, codes of the allowed set pass, all others
// (0 and negative codes included) are dropped unless `low` lets every code below 32 pass.
bool keyPasses(const QString& allowed, int code, LowCodes low = LowCodes::ControlOnly);
// The code of a typed character as the rules see it: characters beyond ASCII are negative.
int typedKeyCode(QChar c);

// Common sets.
inline const QString kDigitKeys = QStringLiteral("0123456789");

class KeyFilter : public QObject {
    Q_OBJECT
public:
    KeyFilter(const QString& allowed, QObject* parent, LowCodes low = LowCodes::ControlOnly);
    const QString& allowed() const { return allowed_; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    bool passes(QChar c) const;
    QString allowed_;
    LowCodes low_;
};

// Installs a filter on the box (owned by the box); returns it.
KeyFilter* filterKeys(QLineEdit* box, const QString& allowed, LowCodes low = LowCodes::ControlOnly);
// On an editable combo box: its text box takes the rule.
KeyFilter* filterKeys(QComboBox* box, const QString& allowed);

}  // namespace ui
