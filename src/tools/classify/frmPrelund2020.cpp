/*
 * Classifies a list of single-bet set files in one go, in the mode picked by one of four radio
 * buttons, by calling PrelundBatch. The constructor builds the controls and then loads their
 * stored values; unload() releases the list panel and saves them. cmdClassify copies the mode,
 * file list and output folder first and then runs the batch inside a kit::RunScope. Progress goes
 * two ways, through the scope and through own_, each with its own set of hooks.
 */
#include "tools/classify/frmPrelund2020.h"

#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/ui/AddToolWindow.h"
#include "platform/ui/MouseUpButton.h"
#include "platform/ui/NamedWidget.h"
#include "platform/ui/OwnStatus.h"
#include "platform/ui/UiYield.h"
#include "tools/classify/PrelundEngine.h"
#include "tools/kit/GenWindowKit.h"
#include "tools/kit/RunScope.h"
#include "tools/panel/FileListPanel.h"
#include "uikit/MainServices.h"

namespace classify {

frmPrelund2020::frmPrelund2020(MainServices* main, QWidget* parent) : ui::ToolWindow(parent), main_(main) {
    setObjectName(QStringLiteral("frmPrelund2020"));
    setWindowTitle(QStringLiteral("足彩单注集定制分类"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    build();
    // The bindings exist only after build(), so the load cannot come earlier.
    binder_.load();
}

void frmPrelund2020::build() {
    auto* fraFiles = ui::Named(new QGroupBox(QStringLiteral(" 单注集合 "), this), QStringLiteral("fraFiles"));
    list_ = new panel::FileListPanel(panel::Preset(QStringLiteral("frmPrelund2020")), main_, fraFiles);
    (new QVBoxLayout(fraFiles))->addWidget(list_);
    fraFiles->setMinimumSize(600, 240);

    auto* fraOutput =
        ui::Named(new QGroupBox(QStringLiteral(" 输出选项 "), this), QStringLiteral("fraOutput"));
    // The list must hold at least four captions, because the loop indexes it without a check.
    // Their order has to match PrelundMode, since the button's index is later cast to that type.
    const QStringList captions = PrelundModeCaptions();
    auto* modes = new QHBoxLayout;
    for (int i = 0; i < 4; ++i) {
        optClassify_[size_t(i)] =
            ui::Named(new QRadioButton(captions[i], fraOutput), QStringLiteral("optClassify_%1").arg(i));
        modes->addWidget(optClassify_[size_t(i)]);
    }
    modes->addStretch();
    // Mode 0 is the start choice; binder_.load() can replace it afterwards with the stored one.
    optClassify_[0]->setChecked(true);
    kit::NewGenGroup(this, optClassify_);
    txtOutput_ = ui::Named(new QLineEdit(fraOutput), QStringLiteral("txtOutput"));
    auto* browse =
        ui::Named(new ui::MouseUpButton(QStringLiteral("..."), fraOutput), QStringLiteral("cmdBrowse"));
    browse->setAutoDefault(false);
    browse->setFixedWidth(32);
    {
        auto* v = new QVBoxLayout(fraOutput);
        v->addLayout(modes);
        auto* h = new QHBoxLayout;
        h->addWidget(
            ui::Named(new QLabel(QStringLiteral("文件夹："), fraOutput), QStringLiteral("lblSetting")));
        h->addWidget(txtOutput_, 1);
        h->addWidget(browse);
        v->addLayout(h);
    }

    auto* row = new QWidget(this);
    auto* classify =
        ui::Named(new ui::MouseUpButton(QStringLiteral("批量分类"), row), QStringLiteral("cmdClassify"));
    auto* cancel =
        ui::Named(new ui::MouseUpButton(QStringLiteral("取 消"), row), QStringLiteral("cmdCancel"));
    {
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        h->addStretch();
        for (ui::MouseUpButton* b : {classify, cancel}) {
            b->setAutoDefault(false);
            b->setMinimumWidth(96);
            h->addWidget(b);
        }
    }
    own_ = new ui::OwnStatus(this, row);
    // Only the bar of own_ is used here; status texts go through the run scope instead.
    own_->statusLine()->hide();

    auto* lay = new QVBoxLayout(this);
    lay->addWidget(fraFiles, 1);
    lay->addWidget(fraOutput);
    lay->addWidget(row);

    connect(classify, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { cmdClassify(); });
    connect(cancel, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { this->cancel(); });
    connect(browse, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { cmdBrowse(); });

    ui::SettingsBinder& b = binder_;
    // The keys start with "Prelund20_", apart from the "Prelund_" keys of frmPrelund, so the two
    // windows do not overwrite each other's settings. Renaming a key would lose the value users
    // have stored under it.
    kit::BindGenOptions(b, optClassify_, QStringLiteral("Prelund20_optClassify"));
    b.text(txtOutput_, QStringLiteral("Prelund20_txtOutput"));
    b.position(this, QStringLiteral("Prelund20_Pos2"));
}

// Gives the index of the chosen button in optClassify_, which is also the numeric value of the
// PrelundMode.
int frmPrelund2020::mode() const { return kit::GenChosenOption(optClassify_); }

void frmPrelund2020::cmdClassify() {
    // Each set is classified under its file's issue, made current for it.
    kit::RunScope run(*this, kit::Reporter::Main(main_), kit::Uses{kit::Shared::CurrentIssue});
    if (!run) return;
    // Output, mode and files are copied before the batch starts. The batch yields to the event
    // loop, so the controls can change while it runs, and these copies keep one run consistent.
    const QString output = txtOutput_->text();
    const PrelundMode m = PrelundMode(mode());
    const QStringList files = list_->GetListFiles();
    run.exec([&] {
        PrelundBatchHooks h;
        h.status = [&run](const QString& t) { run.setStatus(t); };
        h.startProgress = [&run](int32_t n) { run.startProgress(n, true, QStringLiteral("单注集批量分类")); };
        h.setProgress = [&run](int32_t i) { run.setProgress(i); };
        h.yield = [] { ui::yield(); };
        // The bar hooks capture this local pointer, so they depend on own_ alone and not on the
        // window object.
        ui::OwnStatus* own = own_;
        h.bar.start = [own](int32_t max) { own->startProgress(max); };
        h.bar.set = [own](int32_t v) { own->setProgress(v); };
        h.bar.hide = [own] { own->stopProgress(); };
        h.bar.yield = [] { ui::yield(); };
        PrelundBatch(m, files, output, h);
    });
    // Stops the window's own bar once more after the run, so it does not stay visible if the batch
    // ended without calling h.bar.hide.
    own_->stopProgress();
}

void frmPrelund2020::cmdBrowse() {
    kit::BrowseGenOutputFolder(this, txtOutput_, QStringLiteral("请选择媒体分类结果存放目录："), true);
}

void frmPrelund2020::unload() {
    // An exception from the list panel is swallowed here so that the settings below are still
    // saved and the window can go on closing.
    try {
        list_->unload();
    } catch (...) {
    }
    binder_.save();
}

void frmPrelund2020::changeEvent(QEvent* e) {
    ui::ToolWindow::changeEvent(e);
    // ActivationChange arrives both when the window gains and when it loses activation; the
    // isActiveWindow() test keeps only the gain.
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) list_->activate();
}

void RegisterPrelund2020Window(std::function<MainServices*()> services) {
    ui::AddDeleteOnCloseWindow<frmPrelund2020>(QStringLiteral("frmPrelund2020"), services);
}

}  // namespace classify
