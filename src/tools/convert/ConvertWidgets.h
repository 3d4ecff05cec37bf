#pragma once
// Small helpers the conversion windows share while they build their controls.
#include <QHBoxLayout>
#include <QLineEdit>
#include <QList>
#include <QRadioButton>
#include <QString>
#include <QWidget>
#include <cstdint>

#include "platform/ui/MouseUpButton.h"
#include "platform/ui/NamedWidget.h"
#include "platform/ui/SettingsBinder.h"
#include "util/TextHelpers.h"

namespace convert {

using ui::Named;

// A mouse-up button with its object name that is never the default button; at least
// `minWidth` wide when that is given.
ui::MouseUpButton* NamedButton(const QString& caption, const char* name, QWidget* parent, int minWidth = 0);

// A text box written trimmed and applied when the stored text is not empty.
inline void BindTrimmedText(ui::SettingsBinder& b, QLineEdit* box, const QString& key) {
    b.custom(
        key,
        [box](const QString& v) {
            if (!v.isEmpty()) box->setText(v);
        },
        [box] { return util::TrimBlanks(box->text()); });
}

// The output-format row of a conversion window: the label "输出格式：" (named `labelName`), then
// one option button per format of the window's row in the output-format table, named
// optFormat_0, optFormat_1 ..., appended to `buttons`; the row's default format is checked.
QHBoxLayout* FormatChoiceRow(QWidget* parent, const QString& window, const QString& labelName,
                             QList<QRadioButton*>& buttons);
// Binds the format buttons to their settings key (the checked button's position).
void BindFormatChoice(ui::SettingsBinder& b, const QList<QRadioButton*>& buttons, const QString& key);
// The position of the checked format button; 0 when none is.
int32_t CheckedFormat(const QList<QRadioButton*>& buttons);

}  // namespace convert
