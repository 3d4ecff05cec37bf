/*
 * Builds a window with one file list over two batch jobs, and runs those jobs. The constructor
 * lays out the controls and binds them to settings keys, then loads the stored values; unload()
 * saves them. Each job reads its folder, its options and the list before it starts, then opens a
 * RunScope that carries progress and the final status to the main window. The reversal loops over
 * the files here, while the decomposition hands the whole list to RunSetSplit and follows it
 * through callbacks.
 */
#include "tools/convert/frmCorvelReverse.h"

#include <QEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>
#include <climits>

#include "platform/text/Paths.h"
#include "platform/ui/AddToolWindow.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/MouseUpButton.h"
#include "platform/ui/UiYield.h"
#include "tools/convert/ConvertPaths.h"
#include "tools/convert/ConvertWidgets.h"
#include "tools/convert/CorvelReverseEngine.h"
#include "tools/kit/GenWindowKit.h"
#include "tools/kit/RunScope.h"
#include "tools/panel/FileListPanel.h"
#include "uikit/MainServices.h"
#include "util/FolderWalk.h"
#include "util/TextHelpers.h"

namespace convert {

namespace frmCorvelReverse_detail {

ui::MouseUpButton* runButton(const QString& caption, const char* name, QWidget* parent) {
    return NamedButton(caption, name, parent, 120);
}

// "输出目录：", the box and its "..." on one line.
QHBoxLayout* folderRow(QWidget* parent, QLineEdit* box, QAbstractButton* browse) {
    // The row has no parent yet; it gets an owner when the caller adds it to a layout, after
    // appending its own start button.
    auto* row = new QHBoxLayout;
    row->addWidget(Named(new QLabel(QStringLiteral("输出目录："), parent), "lblCorvel"));
    row->addWidget(box, 1);
    browse->setFixedWidth(32);
    row->addWidget(browse);
    return row;
}

}  // namespace frmCorvelReverse_detail

using namespace frmCorvelReverse_detail;

frmCorvelReverse::frmCorvelReverse(MainServices* main, QWidget* parent)
    : ui::ToolWindow(parent), main_(main) {
    setObjectName(QStringLiteral("frmCorvelReverse"));
    setWindowTitle(QStringLiteral("批量足彩复式转单注/批量足彩媒体反转"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    build();
    binder_.load();
}

void frmCorvelReverse::build() {
    auto* fraFile = Named(new QGroupBox(QStringLiteral(" 媒体文件 "), this), "fraFile");
    list_ = new panel::FileListPanel(panel::Preset(QStringLiteral("frmCorvelReverse")), main_, fraFile);
    auto* fileLay = new QVBoxLayout(fraFile);
    fileLay->addWidget(list_, 1);
    fraFile->setMinimumSize(600, 260);

    // The reversal: format buttons, output folder, start.
    auto* fraSetting = Named(new QGroupBox(QStringLiteral(" 批量反转 "), this), "fraSetting");
    QHBoxLayout* formats = FormatChoiceRow(fraSetting, QStringLiteral("frmCorvelReverse"),
                                           QStringLiteral("lblSelectFix"), optFormat_);
    txtOutput_ = Named(new QLineEdit(fraSetting), "txtOutput");
    auto* cmdBrowse = Named(new ui::MouseUpButton(QStringLiteral("..."), fraSetting), "cmdBrowse");
    cmdBrowse->setAutoDefault(false);
    auto* cmdConvertB = runButton(QStringLiteral("批量反转"), "cmdConvert", fraSetting);
    auto* setLay = new QVBoxLayout(fraSetting);
    setLay->addLayout(formats);
    QHBoxLayout* outRow = folderRow(fraSetting, txtOutput_, cmdBrowse);
    outRow->addWidget(cmdConvertB);
    setLay->addLayout(outRow);

    // The decomposition: output folder, start.
    auto* fraDecompose = Named(new QGroupBox(QStringLiteral(" 批量复式→单注集 "), this), "fraDecompose");
    txtFolder_ = Named(new QLineEdit(fraDecompose), "txtFolder");
    auto* cmdBrowseDecompose =
        Named(new QPushButton(QStringLiteral("..."), fraDecompose), "cmdBrowseDecompose");
    cmdBrowseDecompose->setAutoDefault(false);
    auto* cmdDecomposeB = runButton(QStringLiteral("批量复式→单注集"), "cmdDecompose", fraDecompose);
    auto* decLay = new QVBoxLayout(fraDecompose);
    QHBoxLayout* setRow = folderRow(fraDecompose, txtFolder_, cmdBrowseDecompose);
    setRow->addWidget(cmdDecomposeB);
    decLay->addLayout(setRow);

    auto* cmdCancel = runButton(QStringLiteral("取  消"), "cmdCancel", this);
    cmdCancel->setMinimumWidth(96);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdCancel);

    auto* lay = new QVBoxLayout(this);
    lay->addWidget(fraFile, 1);
    lay->addWidget(fraSetting);
    lay->addWidget(fraDecompose);
    lay->addLayout(buttons);

    connect(cmdBrowse, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { browseOutput(); });
    connect(cmdBrowseDecompose, &QPushButton::clicked, this, [this] { browseFolder(); });
    connect(cmdConvertB, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { cmdConvert(); });
    connect(cmdDecomposeB, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { cmdDecompose(); });
    connect(cmdCancel, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { cancel(); });

    ui::SettingsBinder& b = binder_;
    // The keys name the stored values, so a changed key loses what was saved under the old one.
    // Each folder box needs its own key, or the two jobs would share one folder.
    BindTrimmedText(b, txtOutput_, QStringLiteral("CorvelRev_txtOutput"));
    BindTrimmedText(b, txtFolder_, QStringLiteral("CorvelRev_txtFolder"));
    BindFormatChoice(b, optFormat_, QStringLiteral("CorvelRev_optFormat"));
    b.position(this, QStringLiteral("CorvelRev_frmPosition2"));
}

void frmCorvelReverse::cmdConvert() {
    // This test comes first because ui::yield() in the loop below can let another click in while a
    // job is still running.
    if (busy()) return;
    const QString folder = util::PrepareOutputFolder(txtOutput_->text());
    const int32_t button = CheckedFormat(optFormat_);
    const QStringList files = list_->GetListFiles();
    if (files.isEmpty()) {
        if (main_) main_->SetPanelText(QStringLiteral("尚未添加媒体集文件。"));
        return;
    }
    kit::RunScope run(*this, kit::Reporter::Main(main_));
    if (!run) return;
    // A failure (an output that cannot be written) ends the run with its description.
    run.exec([&] {
        const int32_t n = int32_t(files.size());
        // Built once from the whole list before any output is written, so that each ReverseFile
        // call can also take account of files further down the list.
        const util::ListedInputs inputs(files);
        run.startProgress(n, true, QStringLiteral(" 批量反转 "));
        int32_t renamed = 0;
        for (int32_t i = 0; i < n; ++i) {
            if (ReverseFile(files[i], folder, button, inputs).renamed) ++renamed;
            run.setProgress(i + 1);
            ui::yield();
            // The test comes after the file and the yield, so a stop request handled in the yield
            // takes effect before the next file begins. With five files and a stop during the
            // second, files one and two are converted and the status text below still reports the
            // renames among them.
            if (run.stopped()) break;
        }
        run.setStatus(ReverseDoneText(renamed));
    });
}

void frmCorvelReverse::cmdDecompose() {
    if (busy()) return;
    const QString folder = util::PrepareOutputFolder(txtFolder_->text());
    const QStringList files = list_->GetListFiles();
    const int64_t total = list_->total();
    // A list can hold files and still have a total of 0, so both are tested. Past this point the
    // progress maximum is at least 1.
    if (files.isEmpty() || total < 1) {
        if (main_) main_->SetPanelText(QStringLiteral("尚未添加媒体/复式文件。"));
        return;
    }
    kit::RunScope run(*this, kit::Reporter::Main(main_));
    if (!run) return;
    run.exec([&] {
        // The total is 64-bit but the bar takes 32-bit values, so both the maximum and each step
        // are capped. A total of 3,000,000,000 gives a maximum of 2,147,483,647, and steps beyond
        // that leave the bar full instead of turning negative.
        run.startProgress(int32_t(std::min<int64_t>(total, INT32_MAX)), true,
                          QStringLiteral(" 批量复式→单注集 "));
        SetSplitHooks h;
        // The hooks hold run by reference, which is valid because RunSetSplit is called while run
        // is still in scope; they must not be kept beyond it.
        h.progress = [&run](int64_t k) { run.setProgress(int32_t(std::min<int64_t>(k, INT32_MAX))); };
        h.yield = [] { ui::yield(); };
        h.stopped = [&run] { return run.stopped(); };
        run.setStatus(SetSplitDoneText(RunSetSplit(files, folder, h)));
    });
}

void frmCorvelReverse::pickFolder(QLineEdit* box, const QString& title) {
    kit::BrowseGenOutputFolder(this, box, title, false);
}

void frmCorvelReverse::browseOutput() {
    pickFolder(txtOutput_, QStringLiteral("请选择反转复式输出文件夹："));
}

void frmCorvelReverse::browseFolder() { pickFolder(txtFolder_, QStringLiteral("请选择单注集输出文件夹：")); }

void frmCorvelReverse::unload() {
    // An exception from the list is swallowed so that closing goes on and the settings below are
    // still saved.
    try {
        list_->unload();
    } catch (...) {
    }
    binder_.save();
}

void frmCorvelReverse::changeEvent(QEvent* e) {
    ui::ToolWindow::changeEvent(e);
    // Qt sends ActivationChange both when the window gains and when it loses activation; the
    // second test keeps only the gain.
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) list_->activate();
}

void RegisterCorvelReverseWindow(std::function<MainServices*()> services) {
    ui::AddDeleteOnCloseWindow<frmCorvelReverse>(QStringLiteral("frmCorvelReverse"), services);
}

}  // namespace convert
