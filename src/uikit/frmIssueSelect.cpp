/*
 * Builds the issue selection dialog around one IssueChooser and keeps its state between openings.
 * The constructor fills a ChooserSetup, creates the chooser, restores position and range texts,
 * and loads the lists last. Sort orders and file paths live in file-level variables for the
 * program run, while position and ranges go to the settings through saveState, which each way of
 * ending the dialog calls.
 */
#include "uikit/frmIssueSelect.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "formats/IssueRefresh.h"
#include "model/IssueArrays.h"
#include "model/IssueTable.h"
#include "platform/settings/Settings.h"
#include "platform/ui/ToolWindowRegistry.h"
#include "platform/ui/WindowPosition.h"
#include "util/TextHelpers.h"

using namespace issueselect;

namespace {

// What the dialog remembers for the program run: the sort of each list and the last export
// and import files.
ui::ColumnSortMemory g_sort[2];
QString g_exportPath, g_importPath;

// Gives the three hit counts shown for an issue. A record whose Issue is 0 is filled on demand
// first; an issue missing from the index, or an exception while filling, gives an empty list
// instead of stopping the caller.
QStringList countCells(int32_t issue) {
    const auto& index = model::IssueIndex();
    const auto it = index.find(issue);
    if (it == index.end()) return {};
    model::IssueRecord& rec = model::IssueTable()[size_t(it.value())];
    try {
        if (rec.Issue == 0) {
            formats::RefreshIssueRecord(issue, rec, 0);
            model::CalcIssueArrays(it.value());
        }
    } catch (...) {
        return {};
    }
    return {util::PadRightB(QString::number(rec.FirstHits), 2),
            util::PadRightB(QString::number(rec.SecondHits), 2),
            util::PadRightB(QString::number(rec.ThirdHits), 2)};
}

}  // namespace

frmIssueSelect::frmIssueSelect(MainServices* services, QWidget* owner) : QDialog(owner) {
    setWindowTitle(QStringLiteral("√足彩期次选择"));
    ChooserSetup setup;
    setup.orientation = Qt::Vertical;
    setup.leftFile = LeftFile();
    setup.rightFile = RightFile();
    setup.counts = countCells;
    setup.importNotice = QStringLiteral("导入期次 ...请稍候。");
    setup.rowIcon = style()->standardIcon(QStyle::SP_FileIcon);  // the same small icon on every row
    // The chooser gets addresses of file-level variables, which outlive the dialog, so the next
    // dialog starts from what this one left there.
    setup.leftSort = &g_sort[0];
    setup.rightSort = &g_sort[1];
    setup.exportPath = &g_exportPath;
    setup.importPath = &g_importPath;
    auto* root = new QVBoxLayout(this);
    chooser_ = new IssueChooser(services, setup, this);
    root->addWidget(chooser_);
    lvwLeft = chooser_->lvwLeft;
    lvwRight = chooser_->lvwRight;
    cboMoney = chooser_->cboMoney;
    cboSequ = chooser_->cboSequ;
    auto* ok = new QPushButton(QStringLiteral("确 定"), this);
    ok->setAutoDefault(false);
    chooser_->buttonBox()->addWidget(ok);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    // No button is the dialog's default: Return in a range box presses nothing.
    for (QPushButton* b : findChildren<QPushButton*>()) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }

    resize(740, 600);
    // Opening: histories, position, range texts, the two lists.
    chooser_->loadHistories();
    // The default ranges go in first; a stored text replaces them below only when it is not empty,
    // and loadLists runs after both.
    cboMoney->setEditText(QStringLiteral("0-501"));
    cboSequ->setEditText(QStringLiteral("1-4782969"));
    ui::RestoreWindowPosition(this, QStringLiteral("IS_Position2"));
    const QString money = settings::GetSetting(QStringLiteral("IS_ComboMoney"));
    const QString sequ = settings::GetSetting(QStringLiteral("IS_ComboSequ"));
    if (!money.isEmpty()) cboMoney->setEditText(money);
    if (!sequ.isEmpty()) cboSequ->setEditText(sequ);
    chooser_->loadLists();
}

// Covers a dialog destroyed without being closed. The child widgets still exist here, because
// QWidget deletes them only after this body has run.
frmIssueSelect::~frmIssueSelect() { saveState(); }

void frmIssueSelect::saveState() {
    // Closing can pass through closeEvent, done and the destructor in turn; the flag lets only the
    // first of them write.
    if (saved_) return;
    saved_ = true;
    ui::SaveWindowPosition(this, QStringLiteral("IS_Position2"));
    settings::SaveSetting(QStringLiteral("IS_ComboMoney"), cboMoney->currentText());
    settings::SaveSetting(QStringLiteral("IS_ComboSequ"), cboSequ->currentText());
    chooser_->save();
}

void frmIssueSelect::done(int r) {
    saveState();
    QDialog::done(r);
}

void frmIssueSelect::closeEvent(QCloseEvent* e) {
    saveState();
    QDialog::closeEvent(e);
}

namespace issueselect {
void RegisterIssueSelect(std::function<MainServices*()> services) {
    ui::ToolWindowRegistry::instance().add(
        QStringLiteral("frmIssueSelect"), [services](QWidget* owner) -> QWidget* {
            // services is called when a dialog is created, not at registration; an empty function
            // gives a null pointer.
            return new frmIssueSelect(services ? services() : nullptr, owner);
        });
}
}  // namespace issueselect
