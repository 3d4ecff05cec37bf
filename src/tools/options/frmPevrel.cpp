/*
 * Fills a modal dialog from a stored PevrelState and, when the dialog ends, reads the widgets
 * back, stores them and hands them to Pevrel together with a cancelled flag. Convert and Cancel
 * set the flag and call accept() or reject(); Qt leads both of these, and Esc, to done(), which
 * does the storing and the handing over. Convert first insists on an existing folder, so a dialog
 * that fails this test stays open.
 */
#include "tools/options/frmPevrel.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include "platform/ui/DialogService.h"
#include "platform/ui/MouseUpButton.h"
#include "tools/options/PevrelOptions.h"
#include "uikit/MainServices.h"
#include "util/TextHelpers.h"

namespace options {

frmPevrel::frmPevrel(MainServices& services, QWidget* parent) : QDialog(parent), services_(services) {
    setWindowTitle(QStringLiteral("定制格式转换"));
    setModal(true);
    auto* grid = new QGridLayout(this);
    auto* fraSetting = new QGroupBox(QStringLiteral(" 转换参数 "), this);
    auto* g1 = new QGridLayout(fraSetting);
    g1->addWidget(new QLabel(QStringLiteral("编号方式："), fraSetting), 0, 0);
    optCode[0] = new QRadioButton(QStringLiteral("多文件统一编号"), fraSetting);
    optCode[1] = new QRadioButton(QStringLiteral("各文件单独编号"), fraSetting);
    optCode[0]->setChecked(true);
    g1->addWidget(optCode[0], 0, 1);
    g1->addWidget(optCode[1], 0, 2);
    g1->addWidget(new QLabel(QStringLiteral("名称前缀："), fraSetting), 1, 0);
    txtPrefix = new QLineEdit(QStringLiteral("MT"), fraSetting);
    g1->addWidget(txtPrefix, 1, 1, 1, 2);
    auto* fraFolder = new QGroupBox(QStringLiteral(" 存放位置 "), this);
    auto* g2 = new QGridLayout(fraFolder);
    g2->addWidget(new QLabel(QStringLiteral("文件夹："), fraFolder), 0, 0);
    txtFolder = new QLineEdit(fraFolder);
    g2->addWidget(txtFolder, 0, 1);
    btnBrowse = new ui::MouseUpButton(QStringLiteral("浏 览"), fraFolder);
    g2->addWidget(btnBrowse, 0, 2);
    btnConvert = new ui::MouseUpButton(QStringLiteral("转 换"), this);
    btnCancel = new ui::MouseUpButton(QStringLiteral("取 消"), this);
    grid->addWidget(fraSetting, 0, 0, 1, 2);
    grid->addWidget(fraFolder, 1, 0, 1, 2);
    grid->addWidget(btnConvert, 2, 0);
    grid->addWidget(btnCancel, 2, 1);
    connect(btnBrowse, &ui::MouseUpButton::mouseUp, this, [this] { cmdBrowse(); });
    connect(btnConvert, &ui::MouseUpButton::mouseUp, this, [this] { cmdConvert(); });
    connect(btnCancel, &ui::MouseUpButton::mouseUp, this, [this] { cmdCancel(); });

    const PevrelState s = LoadPevrelState();
    // The two radio buttons share a parent and so exclude each other: checking this one clears
    // optCode[0], while false changes nothing and leaves the default set above.
    optCode[1]->setChecked(s.eachFile);
    txtFolder->setText(s.folder);
    txtPrefix->setText(s.prefix);
}

void frmPevrel::cmdBrowse() {
    const QString start = PevrelBrowseStart(txtFolder->text());
    // An empty answer, or a folder that does not exist, leaves the text box as it was.
    const QString picked =
        util::TrimNull(ui::dialogs().getFolder(this, QStringLiteral("请选择媒体存放文件夹："), start));
    if (!picked.isEmpty() && PevrelFolderExists(picked)) txtFolder->setText(picked);
}

void frmPevrel::cmdConvert() {
    if (!PevrelFolderExists(txtFolder->text())) {
        services_.SetPanelText(PevrelMissingFolderMessage());
        return;
    }
    cancelled_ = false;
    accept();
}

void frmPevrel::cmdCancel() {
    cancelled_ = true;
    reject();
}

void frmPevrel::closeEvent(QCloseEvent* e) {
    // Set before the base class runs, because its handler rejects a visible dialog and so reaches
    // done(), where the flag is handed over.
    cancelled_ = true;  // the close box
    QDialog::closeEvent(e);
}

void frmPevrel::done(int r) {
    // The entries are stored on a cancel too, so they come back next time. The flag keeps a
    // repeated call from storing and handing over again.
    if (!unloaded_) {
        unloaded_ = true;
        if (r == QDialog::Rejected) cancelled_ = true;  // Esc
        PevrelState s{optCode[1]->isChecked(), txtFolder->text(), txtPrefix->text()};
        SavePevrelState(s);
        HandOverPevrel(s, cancelled_, Pevrel);
    }
    QDialog::done(r);
}

}  // namespace options
