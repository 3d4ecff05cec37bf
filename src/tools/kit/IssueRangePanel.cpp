/*
 * Lets the user name the issues of a run, by a typed range or by the selection dialog, and turns
 * that choice into a list of numbers. The range text is interpreted anew at each request, while
 * the dialog's result is a copy in chosen_ that changes only when the file is loaded again or a
 * kept choice is put back.
 */
#include "tools/kit/IssueRangePanel.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

#include "platform/ui/KeyFilter.h"
#include "platform/ui/MouseUpButton.h"
#include "platform/ui/SettingsBinder.h"
#include "platform/ui/ToolWindowRegistry.h"
#include "tools/kit/IssueChoice.h"
#include "util/RangeTexts.h"

namespace kit {

IssueRangePanel::IssueRangePanel(QWidget* parent) : QGroupBox(QStringLiteral(" 期次设置 "), parent) {
    optIssue[0] = new QRadioButton(QStringLiteral("指定范围："), this);
    optIssue[1] = new QRadioButton(QStringLiteral("高级选择："), this);
    optIssue[0]->setChecked(true);
    txtIssue = new QLineEdit(QStringLiteral("2008001-2008086"), this);
    txtIssue->setObjectName(QStringLiteral("txtIssue"));
    ui::filterKeys(txtIssue, util::kIssueRangeKeys);
    cmdSelect = new ui::MouseUpButton(QStringLiteral("选择期次"), this);
    lblProCount = new QLabel(QStringLiteral("0期"), this);

    auto* grid = new QGridLayout(this);
    grid->addWidget(optIssue[0], 0, 0);
    grid->addWidget(txtIssue, 0, 1);
    grid->addWidget(optIssue[1], 1, 0);
    auto* pick = new QHBoxLayout;
    pick->setContentsMargins(0, 0, 0, 0);
    pick->addWidget(cmdSelect);
    pick->addWidget(lblProCount, 1);
    grid->addLayout(pick, 1, 1);
    grid->setColumnStretch(1, 1);

    showDialog_ = [] { ui::ToolWindowRegistry::instance().showModal(QStringLiteral("frmIssueSelect")); };
    selectOn_ = connect(cmdSelect, &QPushButton::clicked, this, [this] { cmdSelect_Click(); });
}

// The old connection must go first, or one press would run the handler on the click as well and
// show the dialog twice. The cast holds because the constructor makes cmdSelect a
// ui::MouseUpButton.
void IssueRangePanel::selectOnMouseUp() {
    disconnect(selectOn_);
    selectOn_ = connect(static_cast<ui::MouseUpButton*>(cmdSelect), &ui::MouseUpButton::mouseUp, this,
                        [this](int, int, QPoint) { cmdSelect_Click(); });
}

void IssueRangePanel::bind(ui::SettingsBinder& binder, const QString& prefix) {
    binder.text(txtIssue, prefix + QStringLiteral("_txtIssue"));
    // Only the two stored forms choose an option; any other value leaves the design choice.
    QPointer<IssueRangePanel> self(this);
    // Both functions capture a guarded pointer, since the binder may call them after the panel is
    // gone: restoring then does nothing and saving gives "0".
    binder.custom(
        prefix + QStringLiteral("_optIssue"),
        [self](const QString& v) {
            if (self && (v == QLatin1String("0") || v == QLatin1String("1")))
                self->optIssue[v == QLatin1String("1") ? 1 : 0]->setChecked(true);
        },
        [self] { return self && self->dialogChoice() ? QStringLiteral("1") : QStringLiteral("0"); });
}

void IssueRangePanel::cmdSelect_Click() {
    if (showDialog_) showDialog_();
    // Runs whether or not a dialog function is set; the file alone decides the new set, not a
    // result from the dialog.
    LoadChosenIssues();
}

void IssueRangePanel::LoadChosenIssues() {
    chosen_ = ReadChosenIssueFile();
    lblProCount->setText(QString::number(chosen_.size()) + QStringLiteral("期"));
}

// Both radio buttons have the panel as parent, so Qt keeps them exclusive and asking the second is
// enough.
bool IssueRangePanel::dialogChoice() const { return optIssue[1]->isChecked(); }

std::vector<int32_t> IssueRangePanel::GetIssueSet() const {
    if (dialogChoice()) return chosen_;
    return rangeReader_ ? rangeReader_(txtIssue->text()) : IssueSetOfRange(txtIssue->text());
}

}  // namespace kit
