/*
 * Runs the dialog in which a grouped save is set up. The constructor builds the widgets, then
 * refills them from the settings, the template history and the task file; confirming copies the
 * choices into the shared state behind wssave::GroupSaveState(). Both buttons end in done(), which
 * calls unload() to write everything back. The cancelled flag starts as true and is cleared on
 * confirming alone, because unload() reads it to decide whether the handed-over task list
 * survives.
 */
#include "workset/grouptask/frmGroupPro.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/settings/AppPaths.h"
#include "platform/settings/Settings.h"
#include "uikit/MainServices.h"
#include "workset/grouptask/GroupTaskFrame.h"
#include "workset/save/GroupSave.h"

namespace grouptask {

QString frmGroupPro::Caption() { return wssave::GroupsByPlanHolder(); }

QString frmGroupPro::TaskFile() { return app::SideFile(QStringLiteral("group.task")); }
QString frmGroupPro::HistoryFile() { return app::SideFile(QStringLiteral("group.comb")); }

frmGroupPro::frmGroupPro(MainServices* services, QWidget* parent) : QDialog(parent), services_(services) {
    setObjectName(QStringLiteral("frmGroupPro"));
    setWindowTitle(Caption());
    auto* v = new QVBoxLayout(this);
    fraTask_ = new GroupTaskFrame(services, QStringLiteral("pro_TaskFileName"), this);
    v->addWidget(fraTask_, 1);

    auto* frmPath = new QGroupBox(QStringLiteral(" 输出设置 "), this);
    frmPath->setObjectName(QStringLiteral("frmPath"));
    auto* pv = new QVBoxLayout(frmPath);
    auto* row1 = new QHBoxLayout;
    cboOutput_ = new QComboBox(frmPath);
    cboOutput_->setObjectName(QStringLiteral("cboOutput"));
    cboOutput_->setEditable(true);
    // Enter in the edit field would otherwise add the typed text to the list, which is left to
    // history_.
    cboOutput_->setInsertPolicy(QComboBox::NoInsert);
    auto* browse = new QPushButton(QStringLiteral("..."), frmPath);
    browse->setObjectName(QStringLiteral("cmdBrowse"));
    row1->addWidget(new QLabel(QStringLiteral("输出文件："), frmPath));
    row1->addWidget(cboOutput_, 1);
    row1->addWidget(browse);
    pv->addLayout(row1);
    auto* row2 = new QHBoxLayout;
    row2->addWidget(new QLabel(QStringLiteral("输出格式："), frmPath));
    const QString captions[3] = {QStringLiteral("Quarnelby/Kelvara"), QStringLiteral("大赢家超级媒体"),
                                 QStringLiteral("大赢家标准媒体")};
    for (int i = 0; i < 3; ++i) {
        optFormat_[i] = new QRadioButton(captions[i], frmPath);
        optFormat_[i]->setObjectName(QStringLiteral("optFormat%1").arg(i));
        row2->addWidget(optFormat_[i]);
    }
    // Set before the stored format is read, so one button is checked even if that setting is empty
    // or unknown.
    optFormat_[0]->setChecked(true);
    row2->addStretch(1);
    pv->addLayout(row2);
    v->addWidget(frmPath);

    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(QStringLiteral("分组(&O)"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    auto* cancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    v->addLayout(buttons);
    connect(browse, &QPushButton::clicked, this, &frmGroupPro::cmdBrowse);
    connect(ok, &QPushButton::clicked, this, &frmGroupPro::cmdOK);
    connect(cancel, &QPushButton::clicked, this, &frmGroupPro::cmdCancel);

    // Loading.
    history_ = new TemplateHistory(cboOutput_, HistoryFile());
    history_->load();
    const QString step = settings::GetSetting(QStringLiteral("pro_txtStep"));
    // An empty setting leaves the text the frame came up with.
    if (!step.isEmpty()) fraTask_->txtStep()->setText(step);
    const QString start = settings::GetSetting(QStringLiteral("pro_txtStart"));
    if (!start.isEmpty()) fraTask_->txtStart()->setText(start);
    const QString format = settings::GetSetting(QStringLiteral("pro_Group_optFormat"));
    // Compared as text: "2" checks optFormat_[2], and the buttons, sharing a parent, uncheck each
    // other. A value such as "7" matches none and leaves format 0.
    for (int i = 0; i < 3; ++i)
        if (format == QString::number(i)) optFormat_[i]->setChecked(true);
    // What is stored is an index and not the text, so this has to follow history_->load().
    history_->applyStoredIndex(settings::GetSetting(QStringLiteral("pro_Group_cboOutput")));
    fraTask_->loadTasks(TaskFile());
}

frmGroupPro::~frmGroupPro() = default;

// The result stays within 0 to 2, with 0 also standing for no checked button.
int frmGroupPro::chosenFormat() const {
    if (optFormat_[1]->isChecked()) return 1;
    if (optFormat_[2]->isChecked()) return 2;
    return 0;
}

void frmGroupPro::cmdBrowse() { BrowseOutputFile(cboOutput_, this); }

void frmGroupPro::cmdOK() {
    wssave::GroupSaveSettings& s = wssave::GroupSaveState();
    s.GroupSavePlan = fraTask_->tasks().GetCheckedTasks();
    s.GroupSaveFormat = chosenFormat();
    s.GroupSaveTemplate = cboOutput_->currentText();
    // Must come before accept(), which runs done() and unload() at once; with the flag still true
    // the plan stored above would be cleared.
    m_Cancelled = false;
    accept();
}

void frmGroupPro::cmdCancel() {
    m_Cancelled = true;
    reject();
}

void frmGroupPro::done(int r) {
    // Catches the ways out that bypass cmdCancel(), such as Escape, which reaches this method
    // through reject().
    if (r != QDialog::Accepted) m_Cancelled = true;
    unload();
    QDialog::done(r);
}

void frmGroupPro::unload() {
    // done() calls this as well, so a second call must not write again. A direct call before
    // confirming finds m_Cancelled still true and clears the plan.
    if (unloaded_) return;
    unloaded_ = true;
    settings::SaveSetting(QStringLiteral("pro_txtStep"), fraTask_->txtStep()->text());
    settings::SaveSetting(QStringLiteral("pro_txtStart"), fraTask_->txtStart()->text());
    settings::SaveSetting(QStringLiteral("pro_Group_optFormat"), QString::number(chosenFormat()));
    settings::SaveSetting(QStringLiteral("pro_Group_cboOutput"), QString::number(history_->storedIndex()));
    if (m_Cancelled) wssave::GroupSaveState().GroupSavePlan.clear();
    // Both saves run whatever the first one returns. Empty results are dropped, so two failures
    // appear joined in the panel and none leaves its text alone.
    QStringList failures{history_->save(), fraTask_->saveTasks(TaskFile())};
    failures.removeAll(QString());
    if (!failures.isEmpty() && services_) services_->SetPanelText(failures.join(QStringLiteral("；")));
}

}  // namespace grouptask
