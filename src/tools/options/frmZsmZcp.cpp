/*
 * Shows a modal dialog for two output files, each with a check box, a path, an auto-numbering box
 * and parameter texts. The constructor builds the widgets and fills them from the stored state;
 * state() reads them back in the same shape. OK passes that state to ZsmZcp and sets accepted_
 * before closing, and done() uses the flag to tell an accepted dialog from one that was left
 * another way. The entries are stored in both cases.
 */
#include "tools/options/frmZsmZcp.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "platform/ui/DialogService.h"
#include "platform/ui/MouseUpButton.h"
#include "tools/options/ZsmZcpOptions.h"

namespace options {

frmZsmZcp::frmZsmZcp(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("超级媒体/超级对比输出选项"));
    setModal(true);
    auto* top = new QGridLayout(this);
    auto* fra = new QGroupBox(this);
    auto* g = new QGridLayout(fra);
    chkZsm = new QCheckBox(QStringLiteral("超级媒体文件："), fra);
    txtFileZsm = new QLineEdit(fra);
    btnZsm = new ui::MouseUpButton(QStringLiteral("..."), fra);
    chkAutoNameZsm = new QCheckBox(QStringLiteral("自动递增文件序号(zsm)"), fra);
    chkZcp = new QCheckBox(QStringLiteral("超级对比文件："), fra);
    txtFileZcp = new QLineEdit(fra);
    btnZcp = new ui::MouseUpButton(QStringLiteral("..."), fra);
    chkAutoNameZcp = new QCheckBox(QStringLiteral("自动递增文件序号(zcp)"), fra);
    // The arrays hold no usable pointers until these two loops have run, so they must come before
    // the loops that place and fill the boxes.
    for (auto& e : txtZsmPara) e = new QLineEdit(fra);
    for (auto& e : txtZcpPara) e = new QLineEdit(fra);
    g->addWidget(chkZsm, 0, 0);
    g->addWidget(txtFileZsm, 0, 1, 1, 3);
    g->addWidget(btnZsm, 0, 4);
    g->addWidget(chkAutoNameZsm, 1, 1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("超级媒体参数："), fra), 2, 0);
    // Box i goes to column 1 + i: these four take columns 1 to 4 beside the label in column 0, and
    // the three boxes of row 5 take columns 1 to 3.
    for (int i = 0; i < 4; ++i) g->addWidget(txtZsmPara[size_t(i)], 2, 1 + i);
    g->addWidget(chkZcp, 3, 0);
    g->addWidget(txtFileZcp, 3, 1, 1, 3);
    g->addWidget(btnZcp, 3, 4);
    g->addWidget(chkAutoNameZcp, 4, 1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("超级对比参数："), fra), 5, 0);
    for (int i = 0; i < 3; ++i) g->addWidget(txtZcpPara[size_t(i)], 5, 1 + i);
    btnOK = new QPushButton(QStringLiteral("确  定"), this);
    btnCancel = new ui::MouseUpButton(QStringLiteral("取  消"), this);
    top->addWidget(fra, 0, 0, 1, 2);
    top->addWidget(btnOK, 1, 0);
    top->addWidget(btnCancel, 1, 1);
    connect(btnZsm, &ui::MouseUpButton::mouseUp, this, [this] { cmdZsm(); });
    connect(btnZcp, &ui::MouseUpButton::mouseUp, this, [this] { cmdZcp(); });
    connect(btnOK, &QPushButton::clicked, this, [this] { cmdOK(); });
    connect(btnCancel, &ui::MouseUpButton::mouseUp, this, [this] { cmdCancel(); });

    const ZsmZcpState s = LoadZsmZcpState();
    chkZsm->setChecked(s.chkZsm);
    chkZcp->setChecked(s.chkZcp);
    chkAutoNameZsm->setChecked(s.chkAutoNameZsm);
    chkAutoNameZcp->setChecked(s.chkAutoNameZcp);
    txtFileZsm->setText(s.fileZsm);
    txtFileZcp->setText(s.fileZcp);
    for (size_t i = 0; i < 4; ++i) txtZsmPara[i]->setText(s.zsmPara[i]);
    for (size_t i = 0; i < 3; ++i) txtZcpPara[i]->setText(s.zcpPara[i]);
}

ZsmZcpState frmZsmZcp::state() const {
    ZsmZcpState s;
    s.chkZsm = chkZsm->isChecked();
    s.chkZcp = chkZcp->isChecked();
    s.chkAutoNameZsm = chkAutoNameZsm->isChecked();
    s.chkAutoNameZcp = chkAutoNameZcp->isChecked();
    s.fileZsm = txtFileZsm->text();
    s.fileZcp = txtFileZcp->text();
    for (size_t i = 0; i < 4; ++i) s.zsmPara[i] = txtZsmPara[i]->text();
    for (size_t i = 0; i < 3; ++i) s.zcpPara[i] = txtZcpPara[i]->text();
    return s;
}

// Shared by both browse buttons: proposes the text now in the box, asks for a save name and writes
// the answer back into the same box. Nothing is written to disk here.
static void askSave(QWidget* owner, QLineEdit* box, const QString& desc, const QString& pattern,
                    const QString& title, const QString& ext) {
    ui::FileDialogRequest req;
    req.owner = owner;
    req.title = title;
    req.fileName = box->text();
    req.filters = {{desc, pattern}, {QStringLiteral("所有文件 (*.*)"), QStringLiteral("*.*")}};
    req.defaultExt = ext;
    req.overwritePrompt = true;
    const ui::FileDialogResult r = ui::dialogs().getSaveFileName(req);
    // A cancelled dialog, an empty list or an empty name keeps the old text; the list is tested
    // before first(), which needs an element.
    if (r.accepted && !r.files.isEmpty() && !r.files.first().isEmpty()) box->setText(r.files.first());
}

void frmZsmZcp::cmdZsm() {
    askSave(this, txtFileZsm, QStringLiteral("超媒文件(*.zsm)"), QStringLiteral("*.zsm"),
            QStringLiteral("超媒文件保存为"), QStringLiteral("zsm"));
}
void frmZsmZcp::cmdZcp() {
    askSave(this, txtFileZcp, QStringLiteral("超级对比文件(*.zcp)"), QStringLiteral("*.zcp"),
            QStringLiteral("超级对比文件保存为"), QStringLiteral("zcp"));
}

void frmZsmZcp::cmdOK() {
    AcceptZsmZcp(state(), ZsmZcp);
    // Must be set before accept(), which runs done() at once; otherwise done() would take the OK
    // for a cancel.
    accepted_ = true;
    accept();
}

void frmZsmZcp::cmdCancel() { reject(); }

void frmZsmZcp::done(int r) {
    // Runs its body once, however often done() is called. ZsmZcp is told of a cancel, but the
    // widgets' state is stored even then, so the next dialog opens with what was last entered.
    if (!unloaded_) {
        unloaded_ = true;
        if (!accepted_) CancelZsmZcp(ZsmZcp);  // Cancel, Esc or the close box
        SaveZsmZcpState(state());
    }
    QDialog::done(r);
}

}  // namespace options
