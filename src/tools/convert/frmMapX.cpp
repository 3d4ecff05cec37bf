/*
 * Builds the window that maps a list of media files onto a set of issues, and starts the run. The
 * constructor lays out the issue frame, the output options and the file list, binds the settings
 * and loads the stored values last. A run takes the files and the switch from the controls,
 * prepares the output folder, forms the issue set and hands them to RunMediaMapX, which reaches
 * the run scope through hooks. Closing the window releases the list and stores the settings.
 */
#include "tools/convert/frmMapX.h"

#include <QCheckBox>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

#include "platform/text/Paths.h"
#include "platform/ui/AddToolWindow.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/MouseUpButton.h"
#include "platform/ui/UiYield.h"
#include "tools/convert/ConvertWidgets.h"
#include "tools/convert/MapXEngine.h"
#include "tools/kit/GenWindowKit.h"
#include "tools/kit/IssueChoice.h"
#include "tools/kit/IssueRangePanel.h"
#include "tools/kit/RunScope.h"
#include "tools/panel/FileListPanel.h"
#include "uikit/MainServices.h"
#include "util/FolderWalk.h"
#include "util/TextHelpers.h"

namespace convert {

void BindMediaMapXSettings(ui::SettingsBinder& binder, kit::IssueRangePanel* issues, QLineEdit* txtOutput) {
    // The two lambdas below stay with the binder, so they hold the box through a QPointer, which
    // turns null once the box is destroyed. A late load is then ignored and a late save yields
    // empty text instead of reading a dead widget.
    QPointer<QLineEdit> out(txtOutput);
    binder.custom(
        QStringLiteral("MediaMapX_txtOutput"),
        [out](const QString& v) {
            if (out && !v.isEmpty()) out->setText(v);
        },
        [out] { return out ? out->text().trimmed() : QString(); });
    issues->bind(binder, QStringLiteral("MediaMapX"));
}

frmMapX::frmMapX(MainServices* main, QWidget* parent) : ui::ToolWindow(parent), main_(main) {
    setObjectName(QStringLiteral("frmMapX"));
    setWindowTitle(QStringLiteral("批量媒体映射"));

    fraIssue_ = Named(new kit::IssueRangePanel(this), "fraIssue");
    // A range bound beyond a Long ends the run through its error path.
    fraIssue_->setRangeReader([](const QString& text) { return kit::IssueSetOfRange(text, true); });
    chkExclude_ = Named(new QCheckBox(QStringLiteral("媒体唯一化"), this), "chkExclude");
    // Ticked by default; the load at the end of the constructor may replace this with the stored
    // state.
    chkExclude_->setChecked(true);

    auto* fraSetting = Named(new QGroupBox(QStringLiteral(" 输出选项 "), this), "fraSetting");
    txtOutput_ = Named(new QLineEdit(fraSetting), "txtOutput");
    txtOutput_->setMinimumWidth(260);
    auto* cmdBrowseB = NamedButton(QStringLiteral("..."), "cmdBrowse", fraSetting);
    cmdBrowseB->setFixedWidth(32);
    {
        auto* g = new QGridLayout(fraSetting);
        g->addWidget(new QLabel(QStringLiteral("输出文件夹："), fraSetting), 0, 0);
        g->addWidget(txtOutput_, 0, 1);
        g->addWidget(cmdBrowseB, 0, 2);
        g->addWidget(chkExclude_, 1, 1);
        g->setColumnStretch(1, 1);
    }

    auto* fraFile = Named(new QGroupBox(QStringLiteral(" 媒体文件 "), this), "fraFile");
    list_ = new panel::FileListPanel(panel::Preset(QStringLiteral("frmMapX")), main_, fraFile);
    {
        auto* v = new QVBoxLayout(fraFile);
        v->addWidget(list_, 1);
        // The hit summary of the panel: shown, and empty in this window.
        auto* hits = new QHBoxLayout;
        // These captions are plain char literals, so they must pass through fromUtf8 below to come
        // out as Chinese text.
        const char* captions[] = {"总计中14：", "中13：", "中12：", "中11：", "中10：", "全错："};
        for (int i = 0; i < 6; ++i) {
            hits->addWidget(new QLabel(QString::fromUtf8(captions[i]), fraFile));
            auto* value = new QLabel(fraFile);
            value->setObjectName(QStringLiteral("lblHits_%1").arg(i));
            // Room for four digits is kept, so the row has its full width even while the values
            // are blank.
            value->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("0000")));
            hits->addWidget(value);
        }
        hits->addStretch();
        v->addLayout(hits);
    }
    fraFile->setMinimumSize(560, 240);

    auto* cmdMapXB = NamedButton(QStringLiteral("批量映射"), "cmdMapX", this);
    auto* cmdCancel = NamedButton(QStringLiteral("取  消"), "cmdCancel", this);
    cmdMapXB->setMinimumWidth(84);
    cmdCancel->setMinimumWidth(84);
    auto* top = new QHBoxLayout;
    top->addWidget(fraIssue_, 1);
    top->addWidget(fraSetting, 2);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(cmdMapXB);
    bottom->addWidget(cmdCancel);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(top);
    lay->addWidget(fraFile, 1);
    lay->addLayout(bottom);

    connect(cmdMapXB, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { cmdMapX(); });
    connect(cmdBrowseB, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { cmdBrowse(); });
    connect(cmdCancel, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { cancel(); });

    // The output folder and the issue frame go through the shared function, so their keys stay the
    // same in both windows. The switch and the position are bound separately below.
    BindMediaMapXSettings(binder_, fraIssue_, txtOutput_);
    binder_.check(chkExclude_, QStringLiteral("MediaMapX_chkExclude"));
    binder_.position(this, QStringLiteral("MediaMapX_frmPosition1"));
    // Comes last, because the load can only reach controls that exist and are already bound.
    binder_.load();
}

void frmMapX::cmdMapX() {
    // The mapping makes each chosen issue current in turn.
    kit::RunScope run(*this, kit::Reporter::Main(main_),
                      kit::Uses{kit::Shared::CurrentIssue | kit::Shared::IssueTable});
    if (!run) return;
    // The files and the switch are read once, before the work starts, so changes made to them
    // while the run yields do not alter it.
    const QStringList files = list_->GetListFiles();
    const bool unique = chkExclude_->isChecked();
    run.exec([&] {
        // The issue set is formed after the folder check, as the run checks its inputs.
        std::vector<int32_t> issues;
        // An empty result means the folder could not be prepared. The issue set then stays empty
        // and RunMediaMapX is still called, so the final status comes from it. The set is formed
        // inside exec so that a range bound the reader rejects ends the run there and not in the
        // button handler.
        if (!util::PrepareOutputFolder(txtOutput_->text()).isEmpty()) issues = fraIssue_->GetIssueSet();
        // The hooks capture the run scope by reference and are valid only within this exec call.
        MapXHooks hooks;
        hooks.start = [&](int32_t n) { run.startProgress(n, true, QStringLiteral("批量映射")); };
        hooks.progress = [&](int32_t i) { run.setProgress(i); };
        hooks.stopped = [&] { return run.stopped(); };
        hooks.yield = [] { ui::yield(); };
        run.setStatus(RunMediaMapX(files, issues, txtOutput_->text(), unique, hooks));
    });
}

void frmMapX::cmdBrowse() {
    kit::BrowseGenOutputFolder(this, txtOutput_, QStringLiteral("请选择输出文件夹："), false);
}

void frmMapX::unload() {
    // A failure while the list unloads is swallowed so that the settings below are still saved.
    try {
        list_->unload();
    } catch (...) {
    }
    binder_.save();
}

void frmMapX::changeEvent(QEvent* e) {
    ui::ToolWindow::changeEvent(e);
    // Qt sends ActivationChange when the window loses activation as well as when it gains it; the
    // isActiveWindow test lets only the gain through to the list.
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) list_->activate();
}

void RegisterMapXWindow(std::function<MainServices*()> services) {
    ui::AddDeleteOnCloseWindow<frmMapX>(QStringLiteral("frmMapX"), services);
}

}  // namespace convert
