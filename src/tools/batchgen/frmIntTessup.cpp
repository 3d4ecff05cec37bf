/*
 * Runs batch generation over a user-collected list of files, either as one batch or in groups by
 * folder depth. File list, limit, output choice and options are read from the controls at the
 * click and handed to generate::RunIntTessup or RunIntTessupGroups. Both handlers refuse while
 * busy, hold the draw table for the run and finish with runEnded. Settings pass through binder_:
 * bindSettings ties controls to keys, the constructor loads them, and unload saves them after the
 * file list panel has been unloaded.
 */
#include "tools/batchgen/frmIntTessup.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QVBoxLayout>

#include "generate/BetCountIndex.h"
#include "platform/settings/AppPaths.h"
#include "platform/ui/AddToolWindow.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/KeyFilter.h"
#include "platform/ui/MouseUpButton.h"
#include "platform/ui/UiYield.h"
#include "tools/kit/GenRunHold.h"
#include "tools/kit/GenWindowKit.h"
#include "tools/panel/FileListPanel.h"
#include "uikit/MainServices.h"
#include "util/InputFiles.h"
#include "util/TextHelpers.h"

namespace batchgen {

// The name is joined on directly, so AppFolder has to end with a separator. The list panel is
// given this path in buildUi.
QString frmIntTessup::ListFile() { return app::AppFolder() + QStringLiteral("QuarnelbyCenter.Tessup.lst"); }
// Both kinds of run receive this same path.
QString frmIntTessup::PlanFile() { return app::AppFolder() + QStringLiteral("QuarnelbyCenter.int.txt"); }

// The order matters: bindSettings needs the controls that buildUi creates, and load can fill only
// what has been bound. Saved settings therefore replace the defaults set in buildUi.
frmIntTessup::frmIntTessup(MainServices* services, QWidget* parent)
    : ui::ToolWindow(parent), services_(services) {
    setObjectName(QStringLiteral("frmIntTessup"));
    setWindowTitle(QStringLiteral("批量智能媒体生成(Tessup定制)"));
    // Takes the minimise and maximise buttons off the title bar and leaves the other window flags
    // as they are.
    setWindowFlags(windowFlags() & ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    generate::BetCountIndex();
    buildUi();
    bindSettings();
    binder_.load();
}

frmIntTessup::~frmIntTessup() = default;

// Builds the three option groups and the button row. The values checked or typed in here are
// first-time defaults, since binder_.load runs afterwards. The arrays of buttons are filled in the
// order in which RunOptions and the handlers read them.
void frmIntTessup::buildUi() {
    auto* root = new QVBoxLayout(this);
    auto* fraFile = new QGroupBox(QStringLiteral(" 媒体文件 "), this);
    fraFile->setObjectName(QStringLiteral("fraFile"));
    lvwFile = new panel::FileListPanel(panel::Preset(QStringLiteral("frmIntTessup")), services_, fraFile);
    lvwFile->setObjectName(QStringLiteral("lvwFile"));
    lvwFile->setListFilePath(ListFile());
    auto* fileLay = new QVBoxLayout(fraFile);
    fileLay->addWidget(lvwFile, 1);
    // The root buttons stand beside the folder button, at the top of the panel's column.
    QHBoxLayout* roots = lvwFile->folderRow();
    const char* names[3] = {"cmdRoot", "cmdRoot2", "cmdRoot3"};
    const QString captions[3] = {QStringLiteral("添加根目录"), QStringLiteral("高级根"),
                                 QStringLiteral("超级根")};
    const QString tips[3] = {QStringLiteral("添加一级子目录下的文件"),
                             QStringLiteral("添加二级子目录下的文件"),
                             QStringLiteral("添加三级子目录下的文件")};
    // The loop index counts from 0 and the folder depth from 1, so the handler gets i + 1: the
    // third button passes 3. The lambda copies i, because the loop variable is gone by the time of
    // a click.
    for (int i = 0; i < 3; ++i) {
        cmdRoot[size_t(i)] = ui::addMouseUpButton(roots, this, names[i], captions[i],
                                                  [this, i](int shift) { cmdRoot_MouseUp(i + 1, shift); });
        cmdRoot[size_t(i)]->setToolTip(tips[i]);
    }
    fraFile->setMinimumHeight(260);
    root->addWidget(fraFile, 1);

    auto* fraInt = new QGroupBox(QStringLiteral(" 生成选项 "), this);
    fraInt->setObjectName(QStringLiteral("fraInt"));
    auto* ig = new QGridLayout(fraInt);
    const QString modes[3] = {QStringLiteral("普通模式"), QStringLiteral("增强模式"),
                              QStringLiteral("混合模式")};
    auto* modeGroup = new QButtonGroup(this);
    auto* modeRow = new QHBoxLayout;
    for (int i = 0; i < 3; ++i) {
        optMode[size_t(i)] = new QRadioButton(modes[i], fraInt);
        optMode[size_t(i)]->setObjectName(QStringLiteral("optMode%1").arg(i));
        modeGroup->addButton(optMode[size_t(i)], i);
        modeRow->addWidget(optMode[size_t(i)]);
    }
    // Mode 2 is the default, and also what RunOptions reports when neither of the first two
    // buttons is checked.
    optMode[2]->setChecked(true);
    modeRow->addStretch();
    ig->addLayout(modeRow, 0, 0, 1, 4);
    chkSame = new QCheckBox(QStringLiteral("注码分布相同时，生成同样的媒体"), fraInt);
    chkSame->setObjectName(QStringLiteral("chkSame"));
    chkSame->setChecked(true);
    ig->addWidget(chkSame, 1, 0, 1, 4);
    ig->addWidget(new QLabel(QStringLiteral("数值不低于："), fraInt), 2, 0);
    txtLimit = new QLineEdit(QStringLiteral("1.4"), fraInt);
    txtLimit->setObjectName(QStringLiteral("txtLimit"));
    txtLimit->setMaximumWidth(70);
    // The decimal point has to be allowed besides the digits, or a limit such as the default 1.4
    // could not be typed.
    ui::filterKeys(txtLimit, ui::kDigitKeys + QLatin1Char('.'));
    ig->addWidget(txtLimit, 2, 1);
    ig->addWidget(new QLabel(QStringLiteral("％"), fraInt), 2, 2);
    ig->setColumnStretch(3, 1);
    root->addWidget(fraInt);

    auto* fraSetting = new QGroupBox(QStringLiteral(" 输出选项 "), this);
    fraSetting->setObjectName(QStringLiteral("fraSetting"));
    auto* sg = new QGridLayout(fraSetting);
    auto* outGroup = new QButtonGroup(this);
    // Index 0 is the source folder and index 1 the new folder; the runs get this choice as whether
    // button 1 is checked.
    optOutput[0] = new QRadioButton(QStringLiteral("输出到源文件夹"), fraSetting);
    optOutput[1] = new QRadioButton(QStringLiteral("输出到新文件夹"), fraSetting);
    auto* outRow = new QHBoxLayout;
    for (int i = 0; i < 2; ++i) {
        optOutput[size_t(i)]->setObjectName(QStringLiteral("optOutput%1").arg(i));
        outGroup->addButton(optOutput[size_t(i)], i);
        outRow->addWidget(optOutput[size_t(i)]);
    }
    optOutput[0]->setChecked(true);
    chkZsm = new QCheckBox(QStringLiteral("同时输出.zsm"), fraSetting);
    chkZsm->setObjectName(QStringLiteral("chkZsm"));
    chkZsm->setChecked(true);
    chkCollect = new QCheckBox(QStringLiteral("媒体集汇总"), fraSetting);
    chkCollect->setObjectName(QStringLiteral("chkCollect"));
    chkCollect->setChecked(true);
    outRow->addWidget(chkZsm);
    outRow->addWidget(chkCollect);
    outRow->addStretch();
    sg->addLayout(outRow, 0, 0, 1, 3);
    sg->addWidget(new QLabel(QStringLiteral("输出文件夹："), fraSetting), 1, 0);
    txtOutput = new QLineEdit(fraSetting);
    txtOutput->setObjectName(QStringLiteral("txtOutput"));
    sg->addWidget(txtOutput, 1, 1);
    cmdBrowse = new ui::MouseUpButton(QStringLiteral("..."), fraSetting);
    cmdBrowse->setObjectName(QStringLiteral("cmdBrowse"));
    cmdBrowse->setMaximumWidth(32);
    connect(cmdBrowse, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { cmdBrowse_MouseUp(); });
    sg->addWidget(cmdBrowse, 1, 2);
    sg->setColumnStretch(1, 1);
    root->addWidget(fraSetting);

    auto* bottom = new QHBoxLayout;
    // Placeholder text, not shown as it stands: the progressText hook replaces it before the label
    // appears.
    lblProgress = new QLabel(QStringLiteral("正在处理：100 Of 100"), this);
    lblProgress->setObjectName(QStringLiteral("lblProgress"));
    lblProgress->setStyleSheet(QStringLiteral("color: blue;"));
    lblProgress->setVisible(false);
    bottom->addWidget(lblProgress);
    bottom->addStretch();
    cmdIntTessup = ui::addMouseUpButton(bottom, this, "cmdIntTessup", QStringLiteral("批量生成"),
                                        [this](int) { cmdIntTessup_MouseUp(); });
    const char* bats[3] = {"cmdIntBat", "cmdIntBat2", "cmdIntBat3"};
    const QString batCaptions[3] = {QStringLiteral("多期生成"), QStringLiteral("高级多期"),
                                    QStringLiteral("超级多期")};
    // As with the root buttons, the depth is the index plus one, so these three start grouped runs
    // of depth 1, 2 and 3.
    for (int i = 0; i < 3; ++i)
        cmdIntBat[size_t(i)] = ui::addMouseUpButton(bottom, this, bats[i], batCaptions[i],
                                                    [this, i](int) { cmdIntBat_MouseUp(i + 1); });
    cmdCancel = ui::addMouseUpButton(bottom, this, "cmdCancel", QStringLiteral("取 消"),
                                     [this](int shift) { cmdCancel_MouseUp(shift); });
    root->addLayout(bottom);
    resize(720, 600);
}

// Ties controls to their setting keys for both directions, so one table serves load and save. A
// control left out here would return to its buildUi default at each opening. Renaming a key would
// lose the value stored under the old one.
void frmIntTessup::bindSettings() {
    ui::SettingsBinder& b = binder_;
    // The output field is bound by a pair of functions, one that writes the loaded text and one
    // that reads the text to save. Both capture this, which holds because binder_ is a member of
    // the window.
    b.custom(
        QStringLiteral("IntTessup_Output"), [this](const QString& t) { txtOutput->setText(t); },
        [this] { return txtOutput->text(); });
    b.text(txtLimit, QStringLiteral("IntTessup_Limit"));
    b.check(chkSame, QStringLiteral("IntTessup_chkSame"));
    b.check(chkCollect, QStringLiteral("IntTessup_chkCollect"));
    b.exactOptions({optOutput[0], optOutput[1]}, QStringLiteral("IntTessup_optOutput"));
    b.check(chkZsm, QStringLiteral("IntTessup_chkZsm"));
    // Listed in the order of the mode numbers in RunOptions: 0, 1, 2.
    b.exactOptions({optMode[0], optMode[1], optMode[2]}, QStringLiteral("IntTessup_optMode"));
    // Binds the window's position as well, so a saved one takes the place of the size set at the
    // end of buildUi.
    b.position(this, QStringLiteral("IntTessup_Position3"));
}

// Adds files found below a root folder to the list. depth must be 1, 2 or 3, because it also
// indexes the keys: depth 2 takes keys[1], IntTessup_Add_Root2. The separate keys keep the setting
// of each depth apart.
void frmIntTessup::cmdRoot_MouseUp(int depth, int shift) {
    static const QString keys[3] = {QStringLiteral("IntTessup_Add_Root"),
                                    QStringLiteral("IntTessup_Add_Root2"),
                                    QStringLiteral("IntTessup_Add_Root3")};
    panel::FileListPanel::FolderSource src;
    src.key = keys[depth - 1];
    src.title = QStringLiteral("请选择存放媒体数据的根目录：");
    // depth is captured by value, so the scan does not depend on this function's parameter still
    // being alive.
    src.scan = [depth](const QString& folder) {
        // The doubled backslashes reach the scan as single ones, which makes the dots literal in
        // the pattern for .txt and .zsm names. The last argument lets the scan call ui::yield
        // while it works through the folders.
        return generate::GetSubFolderFiles(folder, QStringLiteral("\\.txt|\\.zsm"), depth,
                                           [] { ui::yield(); });
    };
    src.counter = &util::GetStakeFileCount;
    // shift is passed through untouched; what a modifier key does here is left to the list panel.
    lvwFile->addFolderFrom(shift, src);
}

void frmIntTessup::cmdBrowse_MouseUp() {
    kit::BrowseGenOutputFolder(this, txtOutput, QStringLiteral("请选择输出文件夹："), false);
}

void frmIntTessup::cmdCancel_MouseUp(int shift) {
    // An exact comparison and not a mask: Shift together with another modifier, such as the value
    // 3, goes on to cancel like a plain click.
    if (shift == 1) {  // Shift alone
        if (services_) services_->SetPanelText(util::DigitsOf(txtOutput->text()));
        return;
    }
    cancel();
}

// Collects the option buttons into the structure that both kinds of run take.
generate::IntTessupOptions frmIntTessup::RunOptions() const {
    generate::IntTessupOptions o;
    // The test falls through to 2, so mode is always 0, 1 or 2 even with no button checked.
    o.mode = optMode[0]->isChecked() ? 0 : optMode[1]->isChecked() ? 1 : 2;
    o.same = chkSame->isChecked();
    o.zsm = chkZsm->isChecked();
    o.collect = chkCollect->isChecked();
    o.settleMs = settleMs;
    return o;
}

// Fills the common run hooks first, then adds the progress text that this window shows in its own
// label.
generate::IntTessupHooks frmIntTessup::RunHooks() {
    generate::IntTessupHooks h;
    kit::FillGenRunHooks(h, services_, *this);
    // The guarded pointer turns null when the label is destroyed, and the hook then does nothing.
    QPointer<QLabel> progress(lblProgress);
    h.progressText = [progress](const QString& t) {
        if (!progress) return;
        progress->setText(t);
        // An empty text hides the label, so the run can clear its progress line without a second
        // hook.
        progress->setVisible(!t.isEmpty());
    };
    return h;
}

// Generates from the whole list as one batch. hold lives until the function returns, so the draw
// table is released after runEnded.
void frmIntTessup::cmdIntTessup_MouseUp() {
    if (busy()) return;
    kit::GenRunHold hold(*this, services_, kit::Shared::DrawTable);
    if (!hold) return;
    // The limit, the output folder and the options are read before the run begins, so editing
    // those fields while it works does not alter it. The folder text is passed even when output
    // goes to the source folders; the flag before it tells which applies.
    generate::RunIntTessup(lvwFile->GetListFiles(), txtLimit->text(), PlanFile(), optOutput[1]->isChecked(),
                           txtOutput->text(), RunOptions(), RunHooks());
    runEnded();
}

// Same course as cmdIntTessup_MouseUp, with depth added to tell RunIntTessupGroups the folder
// level; buildUi passes 1 to 3.
void frmIntTessup::cmdIntBat_MouseUp(int depth) {
    if (busy()) return;
    kit::GenRunHold hold(*this, services_, kit::Shared::DrawTable);
    if (!hold) return;
    generate::RunIntTessupGroups(lvwFile->GetListFiles(), depth, txtLimit->text(), PlanFile(),
                                 optOutput[1]->isChecked(), txtOutput->text(), RunOptions(), RunHooks());
    runEnded();
}

void frmIntTessup::changeEvent(QEvent* e) {
    ui::ToolWindow::changeEvent(e);
    // Qt sends ActivationChange on losing the focus as well as on gaining it; isActiveWindow
    // narrows this to the window coming to the front.
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) lvwFile->activate();
}

// The controls must still exist at this point, because save reads their present values through the
// bindings made in bindSettings.
void frmIntTessup::unload() {
    lvwFile->unload();
    binder_.save();
}

// Windows created through this entry store the pointer to services without owning it, so services
// must live longer than they do.
void RegisterIntTessupWindow(MainServices& services) {
    ui::AddDeleteOnCloseWindow<frmIntTessup>(QStringLiteral("frmIntTessup"), &services);
}

}  // namespace batchgen
