/*
 * A tool window that splits the combination bets of listed files into single-bet files. Building
 * the window also registers its fields with a settings binder, which is loaded once at
 * construction and saved when the window unloads. Starting a run resolves the output folder and
 * takes the file list, then hands both to the batch split inside a run scope that carries
 * progress, stop requests and the closing status. Without a main window object the messages of the
 * checks before a run are simply not shown.
 */
#include "tools/convert/frmCombo2Stakes.h"

#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>
#include <climits>

#include "platform/text/Paths.h"
#include "platform/text/TextFile.h"
#include "platform/ui/AddToolWindow.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/MouseUpButton.h"
#include "platform/ui/UiYield.h"
#include "tools/batchfilter/ScreenEngine.h"
#include "tools/convert/Combo2StakesEngine.h"
#include "tools/convert/ConvertPaths.h"
#include "tools/convert/ConvertWidgets.h"
#include "tools/cover/StakeSplit.h"
#include "tools/kit/GenWindowKit.h"
#include "tools/kit/RunScope.h"
#include "tools/panel/FileListPanel.h"
#include "uikit/MainServices.h"
#include "util/FolderWalk.h"
#include "util/TextHelpers.h"

namespace convert {

// The order is fixed: build() creates the fields and binds them, the history fills the pattern
// box, and only then does load() put stored values into them. A history that throws while loading
// is ignored, so the window still opens, with whatever entries the box has by then.
frmCombo2Stakes::frmCombo2Stakes(MainServices* main, QWidget* parent) : ui::ToolWindow(parent), main_(main) {
    setObjectName(QStringLiteral("frmCombo2Stakes"));
    setWindowTitle(QStringLiteral("批量复式拆转单注"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    build();
    // The pattern history first, so that the stored position can choose one of its entries.
    try {
        if (QComboBox* pattern = list_->patternBox()) pattern->addItems(batchfilter::LoadPatternList());
    } catch (...) {
    }
    binder_.load();
}

// Lays out the file list, the output choice and the buttons, then connects them and binds the
// settings. The binding comes last because it needs the finished widgets, and the pattern box is
// bound only if the list panel has one.
void frmCombo2Stakes::build() {
    auto* fraFiles = Named(new QGroupBox(QStringLiteral(" 媒体文件 "), this), "fraFiles");
    list_ = new panel::FileListPanel(panel::Preset(QStringLiteral("frmCombo2Stakes")), main_, fraFiles);
    auto* fileLay = new QVBoxLayout(fraFiles);
    fileLay->addWidget(list_, 1);
    fraFiles->setMinimumSize(560, 280);

    auto* fraOutput = Named(new QGroupBox(QStringLiteral(" 输出设置 "), this), "fraOutput");
    optOutput_[0] = Named(new QRadioButton(QStringLiteral("原文件夹"), fraOutput), "optOutput_0");
    optOutput_[1] = Named(new QRadioButton(QStringLiteral("新文件夹："), fraOutput), "optOutput_1");
    optOutput_[0]->setChecked(true);
    txtOutput_ = Named(new QLineEdit(fraOutput), "txtOutput");
    // "..." and "拆 转" act on a click; "取 消" when a mouse button is released over it.
    auto* browse = Named(new QPushButton(QStringLiteral("..."), fraOutput), "cmdBrowse");
    // In a QDialog a push button is auto-default, so Enter typed in the folder field could press
    // it; the same is turned off for the two buttons below.
    browse->setAutoDefault(false);
    browse->setFixedWidth(32);
    auto* outLay = new QHBoxLayout(fraOutput);
    outLay->addWidget(optOutput_[0]);
    outLay->addSpacing(12);
    outLay->addWidget(optOutput_[1]);
    outLay->addWidget(txtOutput_, 1);
    outLay->addWidget(browse);

    auto* start = Named(new QPushButton(QStringLiteral("拆 转"), this), "cmdStart");
    auto* exit = Named(new ui::MouseUpButton(QStringLiteral("取 消"), this), "cmdExit");
    // The cast gives both list entries one type, without which the braced list would not deduce.
    for (QPushButton* b : {start, static_cast<QPushButton*>(exit)}) {
        b->setAutoDefault(false);
        b->setMinimumWidth(96);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(start);
    buttons->addWidget(exit);

    auto* lay = new QVBoxLayout(this);
    lay->addWidget(fraFiles, 1);
    lay->addWidget(fraOutput);
    lay->addLayout(buttons);

    connect(browse, &QPushButton::clicked, this, [this] { cmdBrowse(); });
    connect(start, &QPushButton::clicked, this, [this] { cmdStart(); });
    connect(exit, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { cancel(); });

    ui::SettingsBinder& b = binder_;
    // Each key names a stored setting: changing one makes the window lose the value saved under
    // the old key.
    b.text(txtOutput_, QStringLiteral("Toto_Combo2Stakes_txtOutput"));
    if (QComboBox* pattern = list_->patternBox())
        b.list(pattern, QStringLiteral("Toto_Combo2Stakes_cboPattern"), 0);
    b.exactOptions({optOutput_[0], optOutput_[1]}, QStringLiteral("Toto_Combo2Stakes_optOutput"));
    b.position(this, QStringLiteral("Toto_Combo2Stakes_Position1"));
}

// The checks run from cheap to binding: nothing starts while the window is busy, then the output
// folder must resolve, then the list must hold files. Each of the last two failures leaves a
// message in the main window and returns before a run scope exists.
void frmCombo2Stakes::cmdStart() {
    if (busy()) return;
    // The folder text counts as the output only when the second option is checked; that state is
    // passed along with the text, and an empty optional means no usable folder.
    const std::optional<QString> root = Combo2StakesRoot(optOutput_[1]->isChecked(), txtOutput_->text());
    if (!root) {
        if (main_)
            main_->SetPanelText(QStringLiteral("单注集输出文件夹设置错误。") +
                                util::FolderFailureText(txtOutput_->text()));
        return;
    }
    const QStringList files = list_->GetListFiles();
    if (files.isEmpty()) {
        if (main_) main_->SetPanelText(QStringLiteral("媒体文件列表为空。"));
        return;
    }
    const int64_t total = list_->total();
    // The scope tests false when the run could not be opened, and nothing has been changed by
    // then.
    kit::RunScope run(*this, kit::Reporter::Main(main_));
    if (!run) return;
    run.exec([&] {
        // The total is 64-bit but the bar takes 32 bits, so both maximum and position are capped:
        // 3,000,000,000 would be shown as 2,147,483,647 instead of wrapping to a negative number.
        run.startProgress(int32_t(std::min<int64_t>(total, INT32_MAX)), true,
                          QStringLiteral("批量复式拆转单注"));
        // The hooks hold run by reference, so they must not outlive this call; the split uses them
        // while it runs here, and its result becomes the closing status text.
        cover::BatchSplitHooks h;
        h.progress = [&run](int64_t position) {
            run.setProgress(int32_t(std::min<int64_t>(position, INT32_MAX)));
        };
        h.yield = [] { ui::yield(); };
        h.stopped = [&run] { return run.stopped(); };
        run.setStatus(
            Combo2StakesDoneText(cover::RunBatchSplit(files, *root, h, cover::SameBase::NumberedFolder)));
    });
}

void frmCombo2Stakes::cmdBrowse() {
    kit::BrowseGenOutputFolder(this, txtOutput_, QStringLiteral("请选择单注集数据存放目录："), true);
}

// The order matters: the failure collector is created after the list has unloaded and before the
// settings are saved, so it covers just the settings and the pattern history. Exceptions from the
// list or the history are swallowed, so that one cannot keep the later steps from running.
void frmCombo2Stakes::unload() {
    // Closing, each step on its own: the file list, the settings, the pattern history.
    try {
        list_->unload();
    } catch (...) {
    }
    // The file list says its own failure; a setting or the pattern history that could not be
    // written is said in the main window.
    const text::WriteFailures failures;
    binder_.save();
    try {
        if (QComboBox* pattern = list_->patternBox()) {
            // The entries are taken in the order of the box, and the constructor reads the history
            // back into it at the next opening.
            QStringList entries;
            for (int i = 0; i < pattern->count(); ++i) entries << pattern->itemText(i);
            batchfilter::SavePatternList(entries);
        }
    } catch (...) {
    }
    if (failures.failed() && main_) main_->SetPanelText(failures.text());
}

// Qt sends ActivationChange both when a window gains and when it loses activation; the
// isActiveWindow() test lets only the gain reach the file list. The base class handles the event
// first.
void frmCombo2Stakes::changeEvent(QEvent* e) {
    ui::ToolWindow::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) list_->activate();
}

// Registers the window under the same name that the constructor sets as its object name. The
// services function is handed on without being called here.
void RegisterCombo2StakesWindow(std::function<MainServices*()> services) {
    ui::AddDeleteOnCloseWindow<frmCombo2Stakes>(QStringLiteral("frmCombo2Stakes"), services);
}

}  // namespace convert
