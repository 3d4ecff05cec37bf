/*
 * Builds the buttons and format rows of the conversion windows, and links the format buttons to
 * the stored settings and back to a position.
 */
#include "tools/convert/ConvertWidgets.h"

#include <QAbstractButton>
#include <QLabel>

#include "workset/save/OutputFormats.h"

namespace convert {

ui::MouseUpButton* NamedButton(const QString& caption, const char* name, QWidget* parent, int minWidth) {
    auto* b = Named(new ui::MouseUpButton(caption, parent), name);
    // In a dialog, an auto-default button would be pressed by Enter while it has the focus.
    b->setAutoDefault(false);
    if (minWidth > 0) b->setMinimumWidth(minWidth);
    return b;
}

QHBoxLayout* FormatChoiceRow(QWidget* parent, const QString& window, const QString& labelName,
                             QList<QRadioButton*>& buttons) {
    const wssave::FormatWindow* row = wssave::FindFormatWindow(window);
    auto* formats = new QHBoxLayout;
    formats->addWidget(Named(new QLabel(QStringLiteral("输出格式："), parent), labelName));
    // The caller's list may already hold buttons, so the default is found relative to this start,
    // while the object names count from 0 again.
    const qsizetype first = buttons.size();
    // Without a table row for the window, only the label and the stretch are added.
    for (int i = 0; row && i < row->captions.size(); ++i) {
        buttons << Named(new QRadioButton(row->captions[i], parent), QStringLiteral("optFormat_%1").arg(i));
        formats->addWidget(buttons.back());
    }
    formats->addStretch();
    if (row && first + row->defaultButton < buttons.size())
        buttons[first + row->defaultButton]->setChecked(true);
    return formats;
}

void BindFormatChoice(ui::SettingsBinder& b, const QList<QRadioButton*>& buttons, const QString& key) {
    QList<QAbstractButton*> options;
    for (QRadioButton* o : buttons) options << o;
    b.exactOptions(options, key);
}

int32_t CheckedFormat(const QList<QRadioButton*>& buttons) {
    for (int32_t i = 0; i < int32_t(buttons.size()); ++i)
        if (buttons[i]->isChecked()) return i;
    // Callers cannot tell this from the first button being checked.
    return 0;
}

}  // namespace convert
