/*
 * Builds the settings window for a batch run and passes its contents on when it closes. The
 * constructor creates the widgets, connects the pickers, then binds the six output settings and
 * loads them. While the window is open the pickers only change the text of their boxes. Closing
 * leads to unload, which copies the names and the file list into the shared BatchHandOver object
 * and saves the settings.
 */
#include "tools/tromsel/frmTromselFiles.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include "platform/ui/DialogService.h"
#include "platform/ui/MouseUpButton.h"
#include "tools/panel/FileListPanel.h"
#include "tools/tromsel/TromselBatch.h"

namespace tromsel {

frmTromselFiles::frmTromselFiles(MainServices* services, QWidget* parent)
    : ui::ToolWindow(parent), services_(services) {
    setObjectName(QStringLiteral("frmTromselFiles"));
    setWindowTitle(QStringLiteral("Tromsel媒体批量处理设置"));
    auto* root = new QVBoxLayout(this);

    auto* fraFile = new QGroupBox(QStringLiteral(" 文 件 "), this);
    fraFile->setObjectName(QStringLiteral("fraFile"));
    auto* fileLay = new QVBoxLayout(fraFile);
    fileList = new panel::FileListPanel(panel::Preset(QStringLiteral("frmTromselFiles")), services_, fraFile);
    fileLay->addWidget(fileList);
    root->addWidget(fraFile, 1);

    auto* fraOut = new QGroupBox(QStringLiteral(" 输 出 "), this);
    fraOut->setObjectName(QStringLiteral("fraOutput"));
    auto* grid = new QGridLayout(fraOut);
    // The reference members let one loop create the widgets and store them in the window's own
    // pointers. A const Row does not prevent this, as const does not reach through a reference.
    struct Row {
        QCheckBox*& chk;
        const char* caption;
        const char* chkName;
        QLineEdit*& box;
        const char* boxName;
        const char* pickName;
    };
    const Row rows[] = {
        {chkTromselZsm, "保存超级媒体ZSM：", "chkTromselZsm", txtTromselFileZsm, "txtTromselFileZsm", "cmdTromselZsm"},
        {chkTromselZcp, "保存媒体对比ZCP：", "chkTromselZcp", txtTromselFileZcp, "txtTromselFileZcp", "cmdTromselZcp"},
        {chkTromselAve, "保存平均命中ZCP：", "chkTromselAve", txtTromselFileAve, "txtTromselFileAve", "cmdTromselAve"},
    };
    int at = 0;
    for (const Row& r : rows) {
        r.chk = new QCheckBox(QString::fromUtf8(r.caption), fraOut);
        r.chk->setObjectName(QString::fromLatin1(r.chkName));
        r.chk->setChecked(true);
        r.box = new QLineEdit(fraOut);
        r.box->setObjectName(QString::fromLatin1(r.boxName));
        r.box->setMinimumWidth(320);
        auto* b = new ui::MouseUpButton(QStringLiteral("..."), fraOut);
        b->setObjectName(QString::fromLatin1(r.pickName));
        // An auto-default push button in a Qt dialog can react to Enter, which would open a file
        // picker while the user types in a box.
        b->setAutoDefault(false);
        b->setFixedWidth(32);
        grid->addWidget(r.chk, at, 0);
        grid->addWidget(r.box, at, 1);
        grid->addWidget(b, at, 2);
        ++at;
    }
    grid->setColumnStretch(1, 1);
    root->addWidget(fraOut);
    // The loop keeps no pointer to the pickers, so they are found again by object name; this works
    // only after the loop has created and named them.
    connect(findChild<ui::MouseUpButton*>(QStringLiteral("cmdTromselZsm")), &ui::MouseUpButton::mouseUp, this,
            [this](int, int, QPoint) { cmdTromselZsm_MouseUp(); });
    connect(findChild<ui::MouseUpButton*>(QStringLiteral("cmdTromselZcp")), &ui::MouseUpButton::mouseUp, this,
            [this](int, int, QPoint) { cmdTromselZcp_MouseUp(); });
    // This picker listens to clicked, which the keyboard can trigger too, while the two above
    // listen to mouseUp.
    connect(findChild<ui::MouseUpButton*>(QStringLiteral("cmdTromselAve")), &QPushButton::clicked, this,
            [this] { cmdTromselAve_Click(); });

    auto* bar = new QHBoxLayout;
    bar->addStretch();
    cmdOk = new ui::MouseUpButton(QStringLiteral("确 定"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdOk->setMinimumWidth(84);
    bar->addWidget(cmdOk);
    root->addLayout(bar);
    connect(cmdOk, &QPushButton::clicked, this, [this] { cmdOk_Click(); });

    // The bindings need the widgets to exist and have to be complete before load; unload saves
    // through the same six bindings.
    binder_.check(chkTromselZcp, batchkeys::CheckZcp);
    binder_.check(chkTromselZsm, batchkeys::CheckZsm);
    binder_.check(chkTromselAve, batchkeys::CheckAve);
    binder_.text(txtTromselFileZcp, batchkeys::ZcpFile);
    binder_.text(txtTromselFileZsm, batchkeys::ZsmFile);
    binder_.text(txtTromselFileAve, batchkeys::AveFile);
    binder_.load();
    resize(640, 460);
}

frmTromselFiles::~frmTromselFiles() = default;

void frmTromselFiles::changeEvent(QEvent* e) {
    ui::ToolWindow::changeEvent(e);
    // Qt sends ActivationChange both when a window gains and when it loses activation;
    // isActiveWindow keeps just the gain.
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) fileList->activate();
}

// Shared by the three pickers. The ext "zsm" gives the filter "*.zsm" and the default extension,
// and the dialog starts from the name already in the box.
void frmTromselFiles::pick(QLineEdit* box, const QString& title, const QString& ext) {
    ui::FileDialogRequest req;
    req.owner = this;
    req.title = title;
    req.fileName = box->text();
    req.filters = {{QStringLiteral("文本文件(*.%1)").arg(ext), QStringLiteral("*.%1").arg(ext)},
                   {QStringLiteral("所有文件 (*.*)"), QStringLiteral("*.*")}};
    req.defaultExt = ext;
    req.overwritePrompt = true;
    const ui::FileDialogResult r = ui::dialogs().getSaveFileName(req);
    // A cancelled dialog, an empty list or an empty name leaves the box as it was.
    if (r.accepted && !r.files.isEmpty() && !r.files.front().isEmpty()) box->setText(r.files.front());
}

void frmTromselFiles::cmdTromselZsm_MouseUp() {
    pick(txtTromselFileZsm, QStringLiteral("ZSM文件保存为"), QStringLiteral("zsm"));
}
void frmTromselFiles::cmdTromselZcp_MouseUp() {
    pick(txtTromselFileZcp, QStringLiteral("媒体对比Zcp文件保存为"), QStringLiteral("zcp"));
}
void frmTromselFiles::cmdTromselAve_Click() {
    pick(txtTromselFileAve, QStringLiteral("平均命中Zcp文件保存为"), QStringLiteral("zcp"));
}

void frmTromselFiles::unload() {
    // Every close commits, each step on its own.
    try {
        fileList->unload();
    } catch (...) {
    }
    // h refers to the shared object, so these assignments are the hand-over itself. An unticked
    // output passes an empty name, even though its box keeps the text.
    TromselBatchHandOver& h = BatchHandOver();
    h.zcpName = chkTromselZcp->isChecked() ? txtTromselFileZcp->text().trimmed() : QString();
    h.zsmName = chkTromselZsm->isChecked() ? txtTromselFileZsm->text().trimmed() : QString();
    h.aveName = chkTromselAve->isChecked() ? txtTromselFileAve->text().trimmed() : QString();
    h.files = fileList->GetListFiles();
    // Saving comes last, so the hand-over is already filled when the settings are written.
    binder_.save();
}

}  // namespace tromsel
