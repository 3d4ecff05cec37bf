#include "tools/convert/frmJoint.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>
#include <limits>

#include "model/BetCodes.h"
#include "platform/ui/AddToolWindow.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/MouseUpButton.h"
#include "platform/ui/OwnStatus.h"
#include "platform/ui/UiYield.h"
#include "tools/convert/StakeJoin.h"
#include "tools/kit/RunScope.h"
#include "tools/panel/FileListPanel.h"
#include "util/FileNames.h"

namespace convert {

namespace frmJoint_detail {

const QString kJointWindow = QStringLiteral("frmJoint");

int32_t jtClamp(int64_t v) { return int32_t(std::clamp<int64_t>(v, 0, std::numeric_limits<int32_t>::max())); }

}  // namespace frmJoint_detail

using namespace frmJoint_detail;

frmJoint::frmJoint(MainServices* main, QWidget* parent) : ui::ToolWindow(parent), main_(main) {
    setObjectName(kJointWindow);
    setWindowTitle(QStringLiteral("足彩场次拼接工具"));
    // The folder picker starts anew with every opening of the window.
    panel::ProgramMemory(kJointWindow).folder.clear();

    auto* frame = new QGroupBox(QStringLiteral(" 投注文件列表 "), this);
    frame->setObjectName(QStringLiteral("Frame2"));
    list_ = new panel::FileListPanel(panel::Preset(kJointWindow), main_, frame);
    (new QVBoxLayout(frame))->addWidget(list_);
    frame->setMinimumSize(540, 260);

    auto* cmdJointB = ui::makeMouseUpButton(this, "cmdJoint", QStringLiteral("场次拼接并输出"));
    auto* cmdExitB = ui::makeMouseUpButton(this, "cmdExit", QStringLiteral("关 闭"));
    cmdJointB->setAutoDefault(false);
    cmdExitB->setAutoDefault(false);
    cmdJointB->setMinimumWidth(120);
    cmdExitB->setMinimumWidth(80);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(cmdJointB);
    row->addWidget(cmdExitB);

    // The bar lies over the list's buttons while a folder is added or a splice runs.
    own_ = new ui::OwnStatus(this, list_->button(QStringLiteral("cmdFiles")));
    list_->setReporter(kit::Reporter::Own(own_));
    connect(list_, &panel::FileListPanel::filesChosen, this, [this](const QStringList& files) {
        dialogName_ = files.size() == 1 ? files.front() : QString();
    });

    auto* lay = new QVBoxLayout(this);
    lay->addWidget(frame, 1);
    lay->addLayout(row);
    lay->addWidget(own_->statusLine());

    connect(cmdJointB, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { cmdJoint(); });
    connect(cmdExitB, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { cmdExit(); });

    list_->LoadFileList(list_->listFilePath());
    own_->setText(QStringLiteral("足彩场次拼接工具。"));
}

bool frmJoint::working() const { return busy() || own_->progressShown(); }

void frmJoint::cmdJoint() {
    if (working()) return;
    if (list_->rowCount() == 0 || list_->total() == 0) {
        own_->setText(QStringLiteral("尚未添加单注集合文件，无法拼接。"));
        return;
    }
    // Listed files that are gone when the run reaches them are passed over; when all are gone,
    // every bet is common to the files read.
    const QStringList files = list_->GetListFiles();
    ui::FileDialogRequest req;
    req.owner = this;
    req.title = QStringLiteral("拼接后的单注集合保存为");
    req.filters = {{QStringLiteral("文本文件(*.txt)"), QStringLiteral("*.txt")},
                   {QStringLiteral("所有文件 (*.*)"), QStringLiteral("*.*")}};
    req.overwritePrompt = true;
    req.fileName = dialogName_;
    const ui::FileDialogResult r = ui::dialogs().getSaveFileName(req);
    if (!r.accepted || r.files.isEmpty() || r.files.front().isEmpty()) return;
    dialogName_ = r.files.front();
    list_->setDialogFile(dialogName_);
    // A listed set file chosen as the output stays: the output takes a numbered name.
    bool renamed = false;
    const QString outPath = list_->listedInputs().avoid(dialogName_, &renamed);
    const int32_t total = jtClamp(list_->total());

    kit::RunScope run(*this, kit::Reporter::Own(own_));
    if (!run) return;
    run.exec([&] {
        run.startProgress(total, false, QString());
        JoinHooks hooks;
        hooks.fileStarted = [&](const QString& path) {
            run.showStatus(QStringLiteral("场次拼接，正在处理：") + util::FileNameOfPath(path) +
                           QStringLiteral(" ..."));
        };
        hooks.lineStep = total >= 100 ? total / 100 : 1;
        hooks.lineRead = [&](int64_t lines) { run.setProgress(jtClamp(lines)); };
        hooks.writing = [&] {
            run.showStatus(QStringLiteral("场次拼接，输出单注数据 ..."));
            run.startProgress(model::kStakeCount, false, QString());
        };
        hooks.codesDone = [&](int32_t codes) { run.setProgress(codes); };
        hooks.yield = [] { ui::yield(); };
        const JoinResult j =
            JoinStakeFiles(files, outPath, JoinOutput::Full, hooks, JoinWithoutFiles::EveryBet);
        run.setStatus(util::ListedInputs::WithRenamedNote(JoinStatusText(j, QString()), renamed ? 1 : 0));
    });
}

void frmJoint::cmdExit() {
    // Refused during a splice or a folder add, as the close box is, and says why.
    if (working()) {
        own_->setText(busyCloseText());
        return;
    }
    close();
}

void frmJoint::closeEvent(QCloseEvent* e) {
    // While a folder is being added the close box is refused too, and says why.
    if (own_->progressShown() && userClose(e)) {
        own_->setText(busyCloseText());
        e->ignore();
        return;
    }
    ui::ToolWindow::closeEvent(e);
}

void frmJoint::unload() {
    try {
        list_->unload();
    } catch (...) {
    }
}

void RegisterJointWindow(std::function<MainServices*()> services) {
    ui::AddDeleteOnCloseWindow<frmJoint>(kJointWindow, services);
}

}  // namespace convert
