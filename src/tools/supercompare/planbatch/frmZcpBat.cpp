/*
 * Builds the batch plan window and runs its two kinds of work on the listed media files: writing
 * comparison plans and showing limit statistics. A plan run copies the controls into ZcpBatInputs
 * and hands them to RunZcpBatch with hooks for progress, yielding and the clock. A statistics run
 * reorders the list by issue, fills limitTable_ and writes it into extra columns of the same list,
 * from which the export later takes its text. statFiles_ links these steps, as it holds the files
 * in the order of the rows. Settings are loaded at the end of the constructor and saved in unload.
 */
#include "tools/supercompare/planbatch/frmZcpBat.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cmath>

#include "platform/settings/Settings.h"
#include "platform/text/Paths.h"
#include "platform/text/TextFile.h"
#include "platform/ui/AddToolWindow.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/KeyFilter.h"
#include "platform/ui/ListViewHelpers.h"
#include "platform/ui/MouseUpButton.h"
#include "platform/ui/NamedWidget.h"
#include "platform/ui/SideFileList.h"
#include "platform/ui/UiYield.h"
#include "platform/vb/VbError.h"
#include "platform/vb/VbMath.h"
#include "platform/vb/VbNumeric.h"
#include "tools/kit/RunScope.h"
#include "tools/kit/ShellOpenOrSay.h"
#include "tools/panel/FileListPanel.h"
#include "tools/supercompare/planbatch/StatExport.h"
#include "tools/supercompare/planbatch/ZcpPlanText.h"
#include "uikit/MainServices.h"
#include "util/TextHelpers.h"

namespace supercompare {

namespace frmZcpBat_detail {

// The constructor loads the template history under this name and unload saves it there, so both
// have to use the same one.
const QString kHistory = QStringLiteral("zcp.cbo");

// Auto-default is switched off because in a dialog Qt would otherwise let Enter, pressed in a text
// box, trigger such a button.
ui::MouseUpButton* zbButton(const QString& caption, const char* name, QWidget* parent) {
    auto* b = ui::Named(new ui::MouseUpButton(caption, parent), QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

}  // namespace frmZcpBat_detail

using namespace frmZcpBat_detail;

// The order matters towards the end: the widgets exist first, then the template history is loaded,
// then the settings are bound, and binder_.load() comes last because its setters act on those
// widgets and pick a history entry by index.
frmZcpBat::frmZcpBat(MainServices* main, QWidget* parent) : ui::ToolWindow(parent), main_(main) {
    setObjectName(QStringLiteral("frmZcpBat"));
    setWindowTitle(QStringLiteral("批量媒体对比条件生成(Wenlorn定制)"));

    auto* fraFiles = ui::Named(new QGroupBox(QStringLiteral(" 媒体文件 "), this), QStringLiteral("fraFiles"));
    list_ = new panel::FileListPanel(panel::Preset(QStringLiteral("frmZcpBat")), main_, fraFiles);
    (new QVBoxLayout(fraFiles))->addWidget(list_);
    fraFiles->setMinimumSize(600, 220);

    auto* fraIntGen =
        ui::Named(new QGroupBox(QStringLiteral(" 参数设置 "), this), QStringLiteral("fraIntGen"));
    const QStringList modes = {QStringLiteral("两两对比(组合对比)"), QStringLiteral("顺序对比(1,2；2,3 ...)"),
                               QStringLiteral("分组对比(1,2；3,4 ...)"),
                               QStringLiteral("分组两两对比，每组媒体条数："),
                               QStringLiteral("合并两两对比")};
    // The position in this list is the bit of the mode mask, so the captions have to stay in the
    // order of ComparisonMode: index 3 is kModeGrouped (8), index 4 kModeMerged (16).
    for (int i = 0; i < modes.size(); ++i) {
        auto* c = ui::Named(new QCheckBox(modes[i], fraIntGen), QStringLiteral("chkMode_%1").arg(i));
        c->setChecked(true);
        chkMode_ << c;
    }
    txtGroupSize_ = ui::Named(new QLineEdit(QStringLiteral("5"), fraIntGen), QStringLiteral("txtGroupSize"));
    txtGroupSize_->setFixedWidth(48);
    // Radio buttons under one parent exclude each other, so the five sort choices get a widget of
    // their own. Their index is the SortChoice value, which also supplies the caption.
    auto* sorts = new QWidget(fraIntGen);
    {
        auto* h = new QHBoxLayout(sorts);
        h->setContentsMargins(0, 0, 0, 0);
        for (int i = 0; i <= 4; ++i) {
            auto* o =
                ui::Named(new QRadioButton(SortChoiceText(i), sorts), QStringLiteral("optSort_%1").arg(i));
            optSort_ << o;
            h->addWidget(o);
        }
        h->addStretch();
        optSort_[0]->setChecked(true);
    }
    txtRange_ = ui::Named(new QLineEdit(QStringLiteral("-2~2|-4~4"), fraIntGen), QStringLiteral("txtRange"));
    txtBasic_ = ui::Named(new QLineEdit(QStringLiteral("0-22"), fraIntGen), QStringLiteral("txtBasic"));
    txtSuper_ = ui::Named(new QLineEdit(QStringLiteral("0-10"), fraIntGen), QStringLiteral("txtSuper"));
    txtRange_->setMinimumWidth(110);
    txtBasic_->setMinimumWidth(70);
    txtSuper_->setMinimumWidth(70);
    chkIssue_ =
        ui::Named(new QCheckBox(QStringLiteral("使用文件名中的期号"), fraIntGen), QStringLiteral("chkIssue"));
    chkIssue_->setChecked(true);
    cboOutput_ = ui::Named(new QComboBox(fraIntGen), QStringLiteral("cboOutput"));
    cboOutput_->setEditable(true);
    // Enter does not add the typed text to the list by itself; the history helpers decide what is
    // kept.
    cboOutput_->setInsertPolicy(QComboBox::NoInsert);
    // The width follows the 40 characters set below, not the longest stored template, which could
    // otherwise stretch the window.
    cboOutput_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cboOutput_->setMinimumContentsLength(40);
    auto* cmdBrowseB = zbButton(QStringLiteral("..."), "cmdBrowse", fraIntGen);
    cmdBrowseB->setFixedWidth(32);
    {
        auto* g = new QGridLayout(fraIntGen);
        auto* modeRow = new QHBoxLayout;
        modeRow->addWidget(chkMode_[0]);
        modeRow->addWidget(chkMode_[1]);
        modeRow->addWidget(chkMode_[2]);
        modeRow->addStretch();
        auto* modeRow2 = new QHBoxLayout;
        modeRow2->addWidget(chkMode_[3]);
        modeRow2->addWidget(txtGroupSize_);
        modeRow2->addSpacing(16);
        modeRow2->addWidget(chkMode_[4]);
        modeRow2->addStretch();
        auto* params = new QHBoxLayout;
        params->addWidget(txtRange_);
        params->addSpacing(12);
        params->addWidget(new QLabel(QStringLiteral("本级容错："), fraIntGen));
        params->addWidget(txtBasic_);
        params->addSpacing(12);
        params->addWidget(new QLabel(QStringLiteral("超级容错："), fraIntGen));
        params->addWidget(txtSuper_);
        params->addSpacing(12);
        params->addWidget(chkIssue_);
        params->addStretch();
        auto* output = new QHBoxLayout;
        output->addWidget(cboOutput_, 1);
        output->addWidget(cmdBrowseB);
        g->addWidget(new QLabel(QStringLiteral("对比方式："), fraIntGen), 0, 0);
        g->addLayout(modeRow, 0, 1);
        g->addLayout(modeRow2, 1, 1);
        g->addWidget(new QLabel(QStringLiteral("排序方式："), fraIntGen), 2, 0);
        g->addWidget(sorts, 2, 1);
        g->addWidget(new QLabel(QStringLiteral("匹配范围："), fraIntGen), 3, 0);
        g->addLayout(params, 3, 1);
        g->addWidget(new QLabel(QStringLiteral("输出目录："), fraIntGen), 4, 0);
        g->addLayout(output, 4, 1);
        g->setColumnStretch(1, 1);
    }
    // The tolerance boxes take digits and "-", enough for "5" or "0-22". The match range box gets
    // no filter, since it also needs "~" and "|".
    ui::filterKeys(txtBasic_, ui::kDigitKeys + u'-');
    ui::filterKeys(txtSuper_, ui::kDigitKeys + u'-');
    ui::filterKeys(txtGroupSize_, ui::kDigitKeys);

    auto* cmdGenB = zbButton(QStringLiteral("批量生成"), "cmdGen", this);
    auto* cmdStatLogicB = zbButton(QStringLiteral("容错统计"), "cmdStatLogic", this);
    auto* cmdStatNumB = zbButton(QStringLiteral("数值统计"), "cmdStatNum", this);
    auto* cmdExportListB = zbButton(QStringLiteral("导出统计结果"), "cmdExportList", this);
    auto* cmdCancel = zbButton(QStringLiteral("取 消"), "cmdCancel", this);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    for (ui::MouseUpButton* b : {cmdGenB, cmdStatLogicB, cmdStatNumB, cmdExportListB, cmdCancel}) {
        b->setMinimumWidth(84);
        bottom->addWidget(b);
    }
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(fraFiles, 1);
    lay->addWidget(fraIntGen);
    lay->addLayout(bottom);

    connect(cmdGenB, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { cmdGen(); });
    connect(cmdBrowseB, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { cmdBrowse(); });
    connect(cmdCancel, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { cancel(); });
    connect(cmdStatNumB, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { cmdStatNum(); });
    connect(cmdStatLogicB, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { cmdStatLogic(); });
    // Of these buttons the export alone uses the shift state, which chooses between saving a table
    // and opening the one saved before.
    connect(cmdExportListB, &ui::MouseUpButton::mouseUp, this,
            [this](int, int shift, QPoint) { cmdExportList(shift); });

    // The template history, with the default template when it is empty.
    ui::loadHistoryCombo(cboOutput_, kHistory,
                         DefaultZcpTemplate(settings::GetSetting(QStringLiteral("Zcp_Bat_txtOutput"))));
    ui::rememberOnFocusOut(cboOutput_, true);

    ui::SettingsBinder& b = binder_;
    QComboBox* combo = cboOutput_;
    // The setting holds the entry's index in the history, not its text, so it has a meaning only
    // together with the saved history. A typed text that is not in the list is stored as -1.
    b.custom(
        QStringLiteral("Zcp_Bat_cboOutput"),
        [combo](const QString& t) {
            const std::optional<double> v = vb::parseNumber(t);
            // Fractions are cut down, so "2.7" selects entry 2. An unreadable text, a negative
            // index such as the stored -1 and one past the end select entry 0.
            const double i = v ? std::floor(*v) : -1;
            combo->setCurrentIndex(i >= 0 && i < combo->count() ? int(i) : 0);
        },
        [combo] {
            return QString::number(
                combo->findText(combo->currentText(), Qt::MatchExactly | Qt::MatchCaseSensitive));
        });
    b.text(txtRange_, QStringLiteral("Zcp_Bat_txtRange"));
    b.text(txtBasic_, QStringLiteral("Zcp_Bat_txtBasic"));
    b.text(txtSuper_, QStringLiteral("Zcp_Bat_txtSuper"));
    QList<QCheckBox*> boxes = chkMode_;
    // Bits 0 to 3 are stored; the merged mode's box is not part of this setting and starts ticked.
    // A stored 5 (binary 0101) leaves boxes 0 and 2 ticked and unticks 1 and 3.
    b.custom(
        QStringLiteral("Zcp_Bat_chkMode"),
        [boxes](const QString& t) {
            const std::optional<double> v = vb::parseNumber(t);
            // A text without a number, or one of 2^31 or more in size, leaves the boxes as they
            // are. The negated comparison also catches a NaN before the conversion to an integer.
            if (!v || !(std::fabs(*v) < 2147483648.0)) return;
            const int64_t bits = int64_t(std::nearbyint(*v));
            // The setting only unticks: boxes start ticked.
            for (int i = 0; i <= 3; ++i)
                if (!(bits & (int64_t(1) << i))) boxes[i]->setChecked(false);
        },
        [boxes] {
            int bits = 0;
            for (int i = 0; i <= 3; ++i)
                if (boxes[i]->isChecked()) bits |= 1 << i;
            return QString::number(bits);
        });
    b.number(txtGroupSize_, QStringLiteral("Zcp_Bat_txtGroupSize"));
    // A QList of QRadioButton pointers does not convert to one of QAbstractButton pointers, so the
    // buttons are copied over, in SortChoice order.
    QList<QAbstractButton*> opts;
    for (QRadioButton* o : optSort_) opts << o;
    b.exactOptions(opts, QStringLiteral("Zcp_Bat_optSort"));
    b.check(chkIssue_, QStringLiteral("Zcp_Bat_chkIssue"));
    b.position(this, QStringLiteral("Zcp_Bat_Posi3"));
    binder_.load();
}

// Box i gives bit i, so boxes 0 and 3 ticked give 1 + 8 = 9, that is kModeAllPairs with
// kModeGrouped. No box ticked gives 0, which runStatistics refuses.
int frmZcpBat::modeMask() const {
    int mask = 0;
    for (int i = 0; i < chkMode_.size(); ++i)
        if (chkMode_[i]->isChecked()) mask |= 1 << i;
    return mask;
}

// The search starts at 1 because 0, "不排序", is also the answer when no button is checked.
int frmZcpBat::sortChoice() const {
    for (int i = 1; i < optSort_.size(); ++i)
        if (optSort_[i]->isChecked()) return i;
    return 0;
}

// Copies the controls into plain values, so that a run works on one fixed set of inputs even
// though it hands turns to the message loop. The texts go over unparsed, except that the template
// is trimmed; without main services the issue box text is empty.
ZcpBatInputs frmZcpBat::inputs() const {
    ZcpBatInputs in;
    in.outputTemplate = cboOutput_->currentText().trimmed();
    in.useFileIssue = chkIssue_->isChecked();
    in.sortChoice = sortChoice();
    in.modeMask = modeMask();
    in.matchRange = txtRange_->text();
    in.levelTolerance = txtBasic_->text();
    in.superTolerance = txtSuper_->text();
    in.groupSizeText = txtGroupSize_->text();
    in.files = list_->GetListFiles();
    in.issueBoxText = main_ ? main_->IssueBoxText() : QString();
    return in;
}

void frmZcpBat::cmdGen() {
    // The media are read and sorted under the file's issue or the current one.
    kit::RunScope run(*this, kit::Reporter::Main(main_),
                      kit::Uses{kit::Shared::CurrentIssue | kit::Shared::IssueTable});
    // A scope that tests false means the run was not granted; nothing has been read or changed
    // yet.
    if (!run) return;
    const ZcpBatInputs in = inputs();
    run.exec([&] {
        // The hooks refer to the run scope by reference, which holds because RunZcpBatch is called
        // within this block. The closing status is taken from its result, whether the run went
        // through or an input check refused it.
        ZcpBatHooks hooks;
        hooks.start = [&](int32_t n) { run.startProgress(n, true, QStringLiteral("批量zcp生成")); };
        hooks.progress = [&](int32_t i) { run.setProgress(i); };
        hooks.yield = [] { ui::yield(); };
        hooks.clock = clock_;
        run.setStatus(RunZcpBatch(in, hooks).status);
    });
}

// Lets a save dialog supply the output name. A cancelled dialog or an empty name leaves the typed
// template as it was.
void frmZcpBat::cmdBrowse() {
    const QString typed = cboOutput_->currentText().trimmed();
    ui::FileDialogRequest r;
    r.owner = this;
    r.title = QStringLiteral("批量媒体对比条件保存为");
    r.filters = {{QStringLiteral("zcp文件(*.zcp)"), QStringLiteral("*zcp")},
                 {QStringLiteral("所有文件 (*.*)"), QStringLiteral("*.*")}};
    // The dialog starts on the typed text when that names an existing file; a template still
    // holding placeholders normally does not, so the dialog then opens without a name.
    r.fileName = !typed.isEmpty() && text::fileExistsCi(typed) ? typed : QString();
    const ui::FileDialogResult chosen = ui::dialogs().getSaveFileName(r);
    if (!chosen.accepted || chosen.files.isEmpty()) return;
    const QString name = util::TrimNull(chosen.files.first());
    // This changes the edit text alone, not the list of stored templates.
    if (!name.isEmpty()) cboOutput_->setEditText(name);
}

// Serves both statistics buttons: the same table is computed, and tolerance chooses which of its
// cells are shown and whether a match range is required. The texts are checked before the list is
// reordered, so a run refused by those checks leaves the rows and an earlier table in place.
void frmZcpBat::runStatistics(bool tolerance) {
    // The statistics make each file's issue current in turn.
    kit::RunScope run(*this, kit::Reporter::Main(main_),
                      kit::Uses{kit::Shared::CurrentIssue | kit::Shared::IssueTable});
    if (!run) return;
    run.exec([&] {
        statSortChoice_ = sortChoice();
        statModes_ = modeMask();
        // A number beyond a Long overflows: the statistics end with it.
        if (const std::optional<double> g = vb::parseNumber(txtGroupSize_->text().trimmed()))
            statGroupSize_ = vb::CLng(*g);
        // The size matters for the grouped mode alone: with size 0, mask 9 (1 + 8) is refused here
        // while mask 1 goes on.
        if ((statModes_ & kModeGrouped) && statGroupSize_ == 0) {
            run.setStatus(QStringLiteral("尚未设置“每组媒体条数”，无法统计。"));
            return;
        }
        if (statModes_ == 0) {
            run.setStatus(QStringLiteral("尚未勾选对比方式，无法统计。"));
            return;
        }
        statMatchRange_ = ParseMatchRange(txtRange_->text());
        // The numeric statistics go on with an empty match range; the tolerance ones cannot.
        if (tolerance && statMatchRange_.empty()) {
            run.setStatus(QStringLiteral("匹配范围设置错误，无法统计。"));
            return;
        }
        // From here the visible rows follow statFiles_, and n is the number of files, without a
        // limit row left by an earlier run.
        const int n = sortFileListByIssue();
        if (n == 0) {
            run.setStatus(QStringLiteral("尚未添加媒体文件，无法统计。"));
            return;
        }
        // The old table is dropped first, so that a run ending in an exception does not leave
        // results that belong to an earlier file order.
        limitTable_ = LimitTable();
        LimitRunInputs in{statModes_, statGroupSize_, statSortChoice_, statMatchRange_, statFiles_};
        LimitRunHooks hooks;
        hooks.start = [&](int32_t files) { run.startProgress(files, true, QStringLiteral("数值统计")); };
        hooks.progress = [&](int32_t k) { run.setProgress(k); };
        hooks.status = [&](const QString& t) { run.showStatus(t); };
        hooks.yield = [] { ui::yield(); };
        limitTable_ = RunLimitStatistics(in, hooks);
        // A complete table has two rows more than there are files. The list must still hold its n
        // file rows as well, because showTable matches table rows to list rows by position alone.
        if (limitTable_.rows() != n + 2 || list_->rowCount() < n) {
            run.setStatus(QStringLiteral("期号或文件不完整，无法统计。"));
            return;
        }
        showTable(tolerance);
        run.setStatus(tolerance ? QStringLiteral("容错统计完毕。") : QStringLiteral("数值统计完毕。"));
    });
}

// Puts the rows of the list into issue order and returns the number of files, 0 for an empty list.
// Sorting by column is stopped first, since it could move the rows again as they are added. The
// files have to be read before the rows are taken out, because f.row is an index into the list as
// it stood then.
int frmZcpBat::sortFileListByIssue() {
    statFiles_.clear();
    QTreeWidget* view = list_->view();
    list_->stopSorting();
    if (view->topLevelItemCount() == 0 || view->columnCount() == 0) return 0;
    statFiles_ = OrderFilesByIssue(list_->GetListFiles(), main_ ? main_->IssueBoxText() : QString());
    ui::RedrawLock lock(view);
    std::vector<QTreeWidgetItem*> items;
    while (view->topLevelItemCount() > 0) items.push_back(view->takeTopLevelItem(0));
    // With three files in rows 0 to 2 and a limit row at 3, an order of 2, 0, 1 puts those rows
    // back in turn and leaves items[3] behind. Each f.row must be a distinct, valid index, as it
    // is used unchecked.
    for (const StatFile& f : statFiles_) {
        view->addTopLevelItem(items[size_t(f.row)]);
        // Clearing the slot marks the row as owned by the view again; otherwise the loop below
        // would delete a row that is on show.
        items[size_t(f.row)] = nullptr;
    }
    // Rows taken out of the view belong to this function, so those not put back have to be deleted
    // here.
    for (QTreeWidgetItem* left : items) delete left;  // limit rows
    return int(statFiles_.size());
}

// Writes limitTable_ beside the files. It relies on the order set by sortFileListByIssue: table
// row r goes to list row r, and row n to the limit row.
void frmZcpBat::showTable(bool tolerance) {
    QTreeWidget* view = list_->view();
    ui::RedrawLock lock(view);
    const int n = limitTable_.files();
    const int last = view->topLevelItemCount() - 1;
    // The limit row is recognised by its text in column 0, so showing a table again reuses it
    // instead of adding a second one.
    if (last < 0 || view->topLevelItem(last)->text(0) != LimitRowText())
        new QTreeWidgetItem(view, QStringList{LimitRowText()});
    const QStringList titles = ModeColumnTitles(statModes_);
    // Columns 0 and 1 belong to the file list and the statistics start at 2. Going back to two
    // columns first removes those of the previous table, whose modes may differ; two titles then
    // give four columns.
    view->setColumnCount(2);
    view->setColumnCount(2 + int(titles.size()));
    for (int c = 0; c < titles.size(); ++c) {
        view->headerItem()->setText(2 + c, titles[c]);
        view->headerItem()->setTextAlignment(2 + c, Qt::AlignLeft | Qt::AlignVCenter);
    }
    // The bound is r <= n because the limit row follows the n files; the second test keeps the
    // loop within the rows that exist.
    for (int r = 0; r <= n && r < view->topLevelItemCount(); ++r) {
        const QStringList cells = limitTable_.cells(r, tolerance);
        for (int c = 0; c < cells.size(); ++c) view->topLevelItem(r)->setText(2 + c, cells[c]);
    }
    ui::AutoSizeColumns(view);
}

// Saves the shown statistics as text, or opens the last saved file when a shift state comes with
// the click. Two columns or fewer mean that no statistics are on show, and nothing happens.
void frmZcpBat::cmdExportList(int shift) {
    QTreeWidget* view = list_->view();
    if (view->columnCount() <= 2 || view->topLevelItemCount() == 0) return;
    const QString key = QStringLiteral("Zcp_Bat_StatTextFile");
    QString path = settings::GetSetting(key);
    // The remembered path counts only while it is still a file: otherwise the shift click does
    // nothing and the save dialog starts without a name.
    const bool exists = !path.isEmpty() && QFileInfo(path).isFile();
    if (shift != 0) {
        if (exists) kit::ShellOpenOrSay(main_, path);
        return;
    }
    ui::FileDialogRequest r;
    r.owner = this;
    r.title = QStringLiteral("统计结果保存为");
    r.filters = {{QStringLiteral("文本文件(*.txt)"), QStringLiteral("*.txt")},
                 {QStringLiteral("所有文件 (*.*)"), QStringLiteral("*.*")}};
    r.overwritePrompt = true;
    r.fileName = exists ? path : QString();
    const ui::FileDialogResult chosen = ui::dialogs().getSaveFileName(r);
    if (!chosen.accepted || chosen.files.isEmpty()) return;
    const QString name = util::TrimNull(chosen.files.first());
    if (name.isEmpty()) return;
    // The name is remembered before the file is written, so the next dialog can offer it after a
    // failed save too, provided that file exists.
    settings::SaveSetting(key, name);
    // The save hands the message loop turns: the window stays open until the file is written.
    kit::RunScope run(*this, kit::Reporter::Main(main_));
    if (!run) return;
    // This turn comes before the copying. No further turn is given until headers, rows, issues and
    // names have been copied, so they describe the same state of the list.
    ui::yield();
    StatList list;
    for (int c = 0; c < view->columnCount(); ++c) list.headers << view->headerItem()->text(c);
    for (int i = 0; i < view->topLevelItemCount(); ++i) {
        QStringList texts;
        for (int c = 0; c < view->columnCount(); ++c) texts << view->topLevelItem(i)->text(c);
        list.rows << texts;
    }
    // These two lists run in step, with one entry per file in the order of the last statistics
    // run.
    std::vector<int32_t> issues;
    QStringList names;
    for (const StatFile& f : statFiles_) {
        issues.push_back(f.issue);
        names << f.fileName;
    }
    // A listed media file chosen as the table stays: the table takes a numbered name.
    util::ListedInputs listed = list_->listedInputs();
    const QString target = listed.outputName(name);
    QString error;
    // The text is built from copies of the list, so the turns while it is built leave it whole.
    const bool ok = SaveStatText(target, list, issues, names, &error, [] { ui::yield(); });
    run.setStatus(ok ? listed.doneText(QStringLiteral("统计结果保存完毕。"))
                     : text::failedWriteText(QStringLiteral("统计结果保存失败。"), target, error));
}

void frmZcpBat::cboOutputLostFocus() { ui::rememberComboText(cboOutput_, true); }

// Saves the window's state in separate steps, so that an exception from the list or the history
// does not keep the later ones from running. The history goes before the settings because binder_
// stores the template as an index into that list.
void frmZcpBat::unload() {
    // It has to be created before the first write, as it gathers the failures that happen while it
    // exists.
    const text::WriteFailures failures;
    try {
        list_->unload();
    } catch (...) {
    }
    try {
        ui::saveHistoryCombo(cboOutput_, kHistory);
    } catch (...) {
    }
    binder_.save();
    // The window is closing: the side files that could not be written are said together in the
    // main window.
    if (failures.failed() && main_) main_->SetPanelText(failures.text());
}

void frmZcpBat::changeEvent(QEvent* e) {
    ui::ToolWindow::changeEvent(e);
    // ActivationChange arrives on losing activation as well, so isActiveWindow() limits the call
    // to the moment the window becomes active.
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) list_->activate();
}

// The services are handed on as a function and not fetched here. As the window is deleted on
// closing, opening it again runs the constructor anew, which is why its state goes through the
// settings.
void RegisterZcpBatWindow(std::function<MainServices*()> services) {
    ui::AddDeleteOnCloseWindow<frmZcpBat>(QStringLiteral("frmZcpBat"), services);
}

}  // namespace supercompare
