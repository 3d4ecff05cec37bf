/*
 * Edits the stored filter conditions in a modal dialog. Opening fills the panel from the file at
 * FilterSettingPath(), and closing writes the panel back through done(), whatever the result code,
 * so there is no way to leave without saving. Export and import exchange the same conditions with
 * a file the user picks. Each action that changes the panel reads it whole into a
 * FilterPanelValues, alters that copy and sets it back.
 */
#include "tools/mediafilter/frmFilterSetting.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/settings/Settings.h"
#include "platform/text/TextFile.h"
#include "platform/ui/DialogKeys.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/MouseUpButton.h"
#include "platform/ui/WindowPosition.h"
#include "tools/mediafilter/FilterFiles.h"
#include "tools/mediafilter/FilterPanelWidget.h"
#include "uikit/MainServices.h"

namespace mediafilter {

namespace {
const QString kSettingPosKey = QStringLiteral("frmFilterSettingPos1");
const QString kCurrent = QStringLiteral("TotoFilterSetting_chkCurrent");
const QString kHistory = QStringLiteral("TotoFilterSetting_chkHistory");
// Remembered for the life of the program.
QString g_exportName, g_importName;

QList<ui::FileFilter> textFilters() {
    return {{QStringLiteral("文本文件(*.txt)"), QStringLiteral("*.txt")},
            {QStringLiteral("所有文件 (*.*)"), QStringLiteral("*.*")}};
}

void applySwitch(QCheckBox* box, const QString& key) {
    const QString v = settings::GetSetting(key);
    // Any other stored value, such as none at all on first use, leaves the box as it is, which is
    // unticked at opening.
    if (v == QStringLiteral("1") || v == QStringLiteral("0")) box->setChecked(v == QStringLiteral("1"));
}
}  // namespace

frmFilterSetting::frmFilterSetting(MainServices& services, QWidget* parent)
    : QDialog(parent), services_(services) {
    setWindowTitle(QStringLiteral("媒体过滤条件设置"));
    setModal(true);
    auto* top = new QVBoxLayout(this);
    auto* fra = new QGroupBox(QStringLiteral(" 媒体过滤 "), this);
    auto* fraLay = new QVBoxLayout(fra);
    panel_ = new FilterPanelWidget(fra);
    fraLay->addWidget(panel_);
    top->addWidget(fra);
    auto* row1 = new QHBoxLayout;
    btnClearKai = new QPushButton(QStringLiteral("清空单注"), this);
    btnResult2Kai = new QPushButton(QStringLiteral("开奖号码→单注"), this);
    chkCurrent = new QCheckBox(QStringLiteral("当期过滤"), this);
    chkHistory = new QCheckBox(QStringLiteral("历史过滤"), this);
    for (QWidget* w : {static_cast<QWidget*>(btnClearKai), static_cast<QWidget*>(btnResult2Kai),
                       static_cast<QWidget*>(chkCurrent), static_cast<QWidget*>(chkHistory)})
        row1->addWidget(w);
    top->addLayout(row1);
    auto* row2 = new QHBoxLayout;
    btnExport = new ui::MouseUpButton(QStringLiteral("导 出"), this);
    btnImport = new ui::MouseUpButton(QStringLiteral("导 入"), this);
    btnOK = new QPushButton(QStringLiteral("确 定"), this);
    row2->addWidget(btnExport);
    row2->addWidget(btnImport);
    row2->addWidget(btnOK);
    top->addLayout(row2);
    connect(btnClearKai, &QPushButton::clicked, this, [this] { cmdClearKai(); });
    connect(btnResult2Kai, &QPushButton::clicked, this, [this] { cmdResult2Kai(); });
    connect(btnExport, &ui::MouseUpButton::mouseUp, this, [this] { cmdExport(); });
    connect(btnImport, &ui::MouseUpButton::mouseUp, this, [this] { cmdImport(); });
    connect(btnOK, &QPushButton::clicked, this, [this] { accept(); });

    // Opening: the condition file first, so a valid saved combo position wins over it.
    FilterPanelValues v;
    // v starts with the defaults of FilterPanelValues, for example stakes "128,2048", and these
    // remain for whatever the load does not set.
    LoadConditionFile(FilterSettingPath(), v);
    panel_->setValues(v);
    applySwitch(chkCurrent, kCurrent);
    applySwitch(chkHistory, kHistory);
    ui::RestoreWindowPosition(this, kSettingPosKey);
    // Comes after setValues because loading the lists keeps the combo text already there, and
    // before restoreComboIndexes because a position needs entries to point to.
    panel_->loadHistories();
    panel_->restoreComboIndexes();
}

void frmFilterSetting::cmdClearKai() {
    // Reads the whole panel and sets it back with only the single bet emptied, so the other
    // conditions keep what the user typed.
    panel_->setValues([&] {
        auto v = panel_->values();
        v.kai.clear();
        return v;
    }());
}

void frmFilterSetting::cmdResult2Kai() {
    auto v = panel_->values();
    // Replaces whatever single bet is there, and takes the result text as it stands, even when it
    // is empty. The opening of frmFilter differs: it fills only an empty box, and only with 27
    // characters, which is 14 codes with 13 separators.
    v.kai = services_.ResultBoxText();
    panel_->setValues(v);
}

void frmFilterSetting::cmdExport() {
    ui::FileDialogRequest req;
    req.owner = this;
    req.title = QStringLiteral("导出媒体过滤条件");
    req.fileName = g_exportName;
    req.filters = textFilters();
    req.defaultExt = QStringLiteral("txt");
    req.overwritePrompt = true;
    const ui::FileDialogResult r = ui::dialogs().getSaveFileName(req);
    // A cancelled dialog or an empty name returns before g_exportName is touched, so the last name
    // is still offered next time.
    if (!r.accepted || r.files.isEmpty() || r.files.first().isEmpty()) return;
    // Remembered before the save is tried, so after a failed write the next export proposes the
    // same file again.
    g_exportName = r.files.first();
    if (!SaveConditionFile(g_exportName, panel_->values())) {
        services_.SetPanelText(text::failedWriteText(QStringLiteral("媒体过滤条件保存失败。"), g_exportName,
                                                     text::lastWriteError()));
        return;
    }
    services_.SetPanelText(QStringLiteral("媒体过滤条件保存完毕。"));
}

void frmFilterSetting::cmdImport() {
    // A remembered file that has since been deleted or moved is forgotten, so the open dialog does
    // not propose a name that its mustExist rule would reject.
    if (!g_importName.isEmpty() && !QFileInfo::exists(g_importName)) g_importName.clear();
    ui::FileDialogRequest req;
    req.owner = this;
    req.title = QStringLiteral("打开媒体过滤条件");
    req.fileName = g_importName;
    req.filters = textFilters();
    req.defaultExt = QStringLiteral("txt");
    req.mustExist = true;
    const ui::FileDialogResult r = ui::dialogs().getOpenFileName(req);
    if (!r.accepted || r.files.isEmpty() || !QFileInfo::exists(r.files.first())) return;
    g_importName = r.files.first();
    // Starting from the current values means that conditions the import does not set keep their
    // present state.
    FilterPanelValues v = panel_->values();
    // The import works on the copy, so a failed one leaves the panel untouched and the completion
    // message unsaid.
    if (!ImportConditionFile(g_importName, v)) return;
    panel_->setValues(v);
    services_.SetPanelText(QStringLiteral("媒体过滤条件导入完毕。"));
}

// Enter in a text box presses no button (a focused button still answers it itself); without
// this the dialog would press its first click button, emptying the single bet.
void frmFilterSetting::keyPressEvent(QKeyEvent* e) {
    if (ui::swallowDialogEnter(e)) return;
    QDialog::keyPressEvent(e);
}

void frmFilterSetting::done(int r) {
    // The flag is set before any saving starts, so a further call to done() goes straight to the
    // base class and writes nothing twice.
    if (!closed_) {  // every way of closing rewrites the condition file
        closed_ = true;
        // Created before the first save and asked after the last one, so that it spans all the
        // writes between.
        const text::WriteFailures failures;
        panel_->saveHistories();
        // Saved while the window is still open; QDialog::done below hides it.
        ui::SaveWindowPosition(this, kSettingPosKey);
        panel_->saveComboIndexes();
        settings::SaveSetting(kCurrent, chkCurrent->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
        settings::SaveSetting(kHistory, chkHistory->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
        SaveConditionFile(FilterSettingPath(), panel_->values());
        // The window is closing: a side file that could not be written is said in the main window.
        if (failures.failed()) services_.SetPanelText(failures.text());
    }
    // Runs last because closing may lead to the dialog's deletion, and the saves above still read
    // its controls.
    QDialog::done(r);
}

}  // namespace mediafilter
