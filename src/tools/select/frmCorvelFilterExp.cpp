/*
 * Builds a small dialog that collects a sort order and a difference range and leaves them as a
 * shared choice held outside the window. Construction clears that choice, cancelling clears it
 * again, and acceptWith fills it, with the type given by the button that was pressed. The control
 * values are kept from one opening to the next through the settings binder.
 */
#include "tools/select/frmCorvelFilterExp.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/ui/DialogService.h"
#include "platform/ui/KeyFilter.h"
#include "platform/ui/MouseUpButton.h"
#include "platform/ui/ToolWindowRegistry.h"
#include "tools/select/ExpectFilterChoice.h"

namespace expectfilter {

frmCorvelFilterExp::frmCorvelFilterExp(QWidget* parent) : ui::ToolWindow(parent) {
    setObjectName(QStringLiteral("frmCorvelFilterExp"));
    setWindowTitle(QStringLiteral("期望值对比过滤"));
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto* v = new QVBoxLayout(this);
    auto* fra = new QGroupBox(this);
    fra->setObjectName(QStringLiteral("fraX"));
    auto* fv = new QVBoxLayout(fra);
    optX_[0] = new QRadioButton(QStringLiteral("期望值降序排列"), fra);
    optX_[1] = new QRadioButton(QStringLiteral("期望值升序排列"), fra);
    optX_[0]->setObjectName(QStringLiteral("optX0"));
    optX_[1]->setObjectName(QStringLiteral("optX1"));
    optX_[0]->setChecked(true);
    fv->addWidget(optX_[0]);
    fv->addWidget(optX_[1]);
    auto* rangeRow = new QHBoxLayout;
    auto* lbl = new QLabel(QStringLiteral("差值范围："), fra);
    lbl->setObjectName(QStringLiteral("lblX"));
    txtRange_ = new QLineEdit(QStringLiteral("0,0.1"), fra);
    txtRange_->setObjectName(QStringLiteral("txtRange"));
    rangeRow->addWidget(lbl);
    rangeRow->addWidget(txtRange_, 1);
    fv->addLayout(rangeRow);
    v->addWidget(fra);
    auto* buttons = new QHBoxLayout;
    auto* filter = new QPushButton(QStringLiteral("顺序对比过滤"), this);
    filter->setObjectName(QStringLiteral("cmdFilter"));
    auto* loop = ui::makeMouseUpButton(this, "cmdFilterLoop", QStringLiteral("循环对比过滤"));
    loop->setFocusPolicy(Qt::NoFocus);  // the keyboard does not trigger it
    auto* cancelButton = new QPushButton(QStringLiteral("取 消"), this);
    cancelButton->setObjectName(QStringLiteral("cmdCancel"));
    buttons->addWidget(filter);
    buttons->addWidget(loop);
    buttons->addWidget(cancelButton);
    v->addLayout(buttons);
    connect(filter, &QPushButton::clicked, this, [this] { acceptWith(0); });
    connect(loop, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { acceptWith(1); });
    connect(cancelButton, &QPushButton::clicked, this, &frmCorvelFilterExp::cmdCancel);
    ui::filterKeys(txtRange_, QStringLiteral("0123456789,-."));

    // Clears what an earlier dialog may have left. Closing from the title bar runs neither
    // acceptWith nor cmdCancel, so without this an old choice could still be standing.
    ResetChoice();
    // Loading comes after the widgets have their defaults (descending, 0,0.1), so that stored
    // values replace the defaults and not the other way round.
    binder_.exactOptions({optX_[0], optX_[1]}, QStringLiteral("Corvel_FilterExp_optX"));
    binder_.text(txtRange_, QStringLiteral("Corvel_FilterExp_txtRange"));
    binder_.position(this, QStringLiteral("Corvel_FilterExp_Pos2"));
    binder_.load();
    // Taken after the layout is filled, since the size hint depends on the widgets in it.
    setFixedSize(sizeHint());
}

// The order is passed as 1 for ascending and 0 for descending, so the loop button with ascending
// chosen gives AcceptChoice(text, 1, 1).
void frmCorvelFilterExp::acceptWith(int32_t type) {
    if (!AcceptChoice(txtRange_->text(), optX_[1]->isChecked() ? 1 : 0, type)) {
        ui::dialogs().messageBox(this, QStringLiteral("差值范围设置错误！"), ui::kOkOnly,
                                 QStringLiteral("错误提示"));
        return;
    }
    close();
}

void frmCorvelFilterExp::cmdCancel() {
    ResetChoice();
    close();
}

void frmCorvelFilterExp::unload() {
    // A failed save is swallowed so that no exception escapes into the closing of the window.
    try {
        binder_.save();
    } catch (...) {
    }
}

void RegisterExpectFilterDialog() {
    ui::ToolWindowRegistry::instance().add(QStringLiteral("frmCorvelFilterExp"),
                                           [](QWidget* owner) -> QWidget* {
                                               auto* w = new frmCorvelFilterExp(owner);
                                               // The window deletes itself once closed, so a caller
                                               // must not use the returned pointer after that.
                                               w->setAttribute(Qt::WA_DeleteOnClose);
                                               return w;
                                           });
}

}  // namespace expectfilter
