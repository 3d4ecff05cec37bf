/*
 * Fills two issue lists and keeps them in step: rows come into the first list from its side file
 * or from the issue table, and the add commands copy them into the second. Rows bound for the
 * second list go through addRight, which reads the issue from cell 0 and checks one mark per issue
 * of the band, so an issue stands there at most once. The clear commands therefore reset marks
 * together with rows. The count labels are rewritten after each batch of changes. The constructor
 * reads no file; the host calls loadHistories, loadLists and save itself.
 */
#include "uikit/IssueChooser.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include "formats/IssueRefresh.h"
#include "model/IssueArrays.h"
#include "model/IssueTable.h"
#include "platform/text/TextFile.h"
#include "platform/turns/Touch.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/KeyFilter.h"
#include "platform/ui/MouseUpButton.h"
#include "uikit/MainServices.h"

namespace issueselect {

namespace {

QTreeWidget* newIssueList(QWidget* parent, bool compact) {
    auto* l = new QTreeWidget(parent);
    l->setRootIsDecorated(false);
    l->setSelectionMode(QAbstractItemView::ExtendedSelection);
    l->setEditTriggers(QAbstractItemView::NoEditTriggers);
    l->setHeaderLabels({QStringLiteral("期号"), QStringLiteral("竞猜对象"), QStringLiteral("单注奖金"),
                        QStringLiteral("sla"), QStringLiteral("slb"), QStringLiteral("slc"),
                        QStringLiteral("概率序列")});
    // Side by side the lists are narrower: the columns are sized to fit.
    const int twips[] = {1746, 2963, 1605, 797, 797, 797, 1605};
    const int pixels[] = {84, 96, 68, 34, 34, 34, 68};
    // 15 twips make a pixel, so the first column is 1746 / 15 = 116 pixels wide, or 84 when
    // compact. Both arrays need one entry per header label, and the loops over row cells count to
    // the same 7.
    for (int i = 0; i < 7; ++i) l->setColumnWidth(i, compact ? pixels[i] : twips[i] / 15);
    // A header click sorts by that column (sortColumn); the list never sorts by itself.
    l->header()->setSectionsClickable(true);
    return l;
}

// Returns copies of the texts in the order shown, so the result stays valid while the lists
// change. A row always gets seven cells: text() gives an empty string for a column the item lacks.
QList<IssueRow> rowsOfList(const QTreeWidget* l) {
    QList<IssueRow> out;
    for (int i = 0; i < l->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* it = l->topLevelItem(i);
        IssueRow r;
        for (int c = 0; c < 7; ++c) r << it->text(c);
        out << r;
    }
    return out;
}

// Takes only the entries of the drop-down list. A range that is merely typed in the edit field is
// not among them, so save() does not write it.
QStringList comboItems(const QComboBox* b) {
    QStringList out;
    for (int i = 0; i < b->count(); ++i) out << b->itemText(i);
    return out;
}

QComboBox* newRangeBox(QWidget* parent, const QString& text) {
    auto* b = new QComboBox(parent);
    b->setEditable(true);
    // A range enters the drop-down list only through its add button, never by Return.
    b->setInsertPolicy(QComboBox::NoInsert);
    b->setEditText(text);
    // Wide enough for the longest usual range, the whole sequence band "1-4782969".
    b->setMinimumContentsLength(10);
    b->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // Editing keys, digits, ",", "." and "-"; every other typed character is dropped.
    ui::filterKeys(b, ui::kDigitKeys + QStringLiteral("-,."));
    return b;
}

QString issuesText(const QString& head, int n) { return head + QString::number(n) + QStringLiteral("期。"); }

}  // namespace

IssueChooser::IssueChooser(MainServices* services, ChooserSetup setup, QWidget* parent)
    : QWidget(parent), services_(services), setup_(std::move(setup)) {
    // The marks are indexed by issue minus firstIssue: a band of 100 to 104 gives 5 bytes, and
    // issue 102 uses index 2. A band whose end lies before its start gives no marks, and
    // isChosen() then answers false for every number.
    const int32_t band = setup_.layout.lastIssue - setup_.layout.firstIssue + 1;
    chosenMarks_.assign(size_t(band > 0 ? band : 0), 0);
    const bool vertical = setup_.orientation == Qt::Vertical;
    // The casts give both arms of the conditional the common type QBoxLayout*; the two derived
    // pointer types would not convert to each other.
    QBoxLayout* root = vertical ? static_cast<QBoxLayout*>(new QVBoxLayout(this))
                                : static_cast<QBoxLayout*>(new QHBoxLayout(this));
    root->setContentsMargins(0, 0, 0, 0);

    auto* left = new QGroupBox(QStringLiteral(" 全部期次 "), this);
    left->setObjectName(QStringLiteral("fraLeft"));
    auto* lv = new QVBoxLayout(left);
    lvwLeft = newIssueList(left, !vertical);
    lvwLeft->setObjectName(QStringLiteral("lvwLeft"));
    lv->addWidget(lvwLeft);
    auto* lrow = new QHBoxLayout;
    lblIssueLeft = new QLabel(QStringLiteral("0"), left);
    lrow->addWidget(new QLabel(QStringLiteral(" 期数："), left));
    lrow->addWidget(lblIssueLeft);
    lrow->addStretch();
    cboMoney = newRangeBox(left, QStringLiteral("0-501"));
    cboMoney->setObjectName(QStringLiteral("cboMoney"));
    cboSequ = newRangeBox(left, QStringLiteral("1-4782969"));
    cboSequ->setObjectName(QStringLiteral("cboSequ"));
    lrow->addWidget(new QLabel(QStringLiteral("奖金："), left));
    lrow->addWidget(cboMoney, 1);
    lrow->addWidget(new QLabel(QStringLiteral("概率序列："), left));
    lrow->addWidget(cboSequ, 1);
    lv->addLayout(lrow);
    root->addWidget(left, 1);

    // The buttons run across the direction of the lists. In the side-by-side form a stretch before
    // and after them keeps the column vertically centred. The box must exist before the lambda
    // below is called, which adds to it; call order is screen order.
    buttons_ =
        vertical ? static_cast<QBoxLayout*>(new QHBoxLayout) : static_cast<QBoxLayout*>(new QVBoxLayout);
    if (!vertical) buttons_->addStretch();
    auto button = [this](const QString& text, const QString& tip, const char* name, auto slot) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(tip);
        // Inside a QDialog an auto-default button can be pressed by Return, so typing a range and
        // pressing Return could otherwise start a copy.
        b->setAutoDefault(false);
        buttons_->addWidget(b);
        connect(b, &QPushButton::clicked, this, slot);
        return b;
    };
    cmdAddAllButton =
        button(setup_.addAll, QStringLiteral("添加全部期次"), "cmdAddAll", &IssueChooser::cmdAddAll);
    cmdAddSelectedButton = button(setup_.addSelected, QStringLiteral("添加选定期次"), "cmdAddSelected",
                                  &IssueChooser::cmdAddSelected);
    cmdAddMoneyButton = button(setup_.addMoney, QStringLiteral("添加指定奖金范围的期次"), "cmdAddMoney",
                               &IssueChooser::cmdAddMoney);
    cmdAddSequButton = button(setup_.addSequ, QStringLiteral("添加指定概率区间的期次"), "cmdAddSequ",
                              &IssueChooser::cmdAddSequ);
    // The refresh runs on the release of any mouse button over it.
    auto* refresh = new ui::MouseUpButton(setup_.refresh, this);
    refresh->setObjectName(QStringLiteral("cmdRefresh"));
    refresh->setAutoDefault(false);
    buttons_->addWidget(refresh);
    connect(refresh, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { cmdRefresh(); });
    cmdRefreshButton = refresh;
    if (!vertical) buttons_->addStretch();
    root->addLayout(buttons_);

    auto* right = new QGroupBox(QStringLiteral(" 统计期次 "), this);
    right->setObjectName(QStringLiteral("fraRight"));
    auto* rv = new QVBoxLayout(right);
    lvwRight = newIssueList(right, !vertical);
    lvwRight->setObjectName(QStringLiteral("lvwRight"));
    rv->addWidget(lvwRight);
    auto* rrow = new QHBoxLayout;
    lblIssueRight = new QLabel(QStringLiteral("0"), right);
    rrow->addWidget(new QLabel(QStringLiteral(" 期数："), right));
    rrow->addWidget(lblIssueRight);
    rrow->addStretch();
    auto rbutton = [this, rrow, right](const QString& text, const char* name, auto slot) {
        auto* b = new QPushButton(text, right);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        rrow->addWidget(b);
        connect(b, &QPushButton::clicked, this, slot);
    };
    rbutton(QStringLiteral("清除选定"), "cmdRightClear", &IssueChooser::cmdRightClear);
    rbutton(QStringLiteral("清除全部"), "cmdRightClearAll", &IssueChooser::cmdRightClearAll);
    rbutton(QStringLiteral("导 入"), "cmdRightImport", &IssueChooser::cmdRightImport);
    rbutton(QStringLiteral("导 出"), "cmdRightExport", &IssueChooser::cmdRightExport);
    rv->addLayout(rrow);
    root->addWidget(right, 1);

    connect(lvwLeft->header(), &QHeaderView::sectionClicked, this, [this](int c) { sortColumn(false, c); });
    connect(lvwRight->header(), &QHeaderView::sectionClicked, this, [this](int c) { sortColumn(true, c); });
}

IssueChooser::~IssueChooser() = default;

// Each entry is also recorded under its box's prefix, so that addRange() will not list it again.
// The prefix keeps the boxes apart: "1-100" may stand in both. Entries are added unchecked, so a
// second call would show them twice.
void IssueChooser::loadHistories() {
    for (const QString& s : ReadHistory(MoneyHistoryFile())) {
        rangeHistoryKeys_.insert(QStringLiteral("Money-") + s);
        cboMoney->addItem(s);
    }
    for (const QString& s : ReadHistory(SequHistoryFile())) {
        rangeHistoryKeys_.insert(QStringLiteral("Sequ-") + s);
        cboSequ->addItem(s);
    }
}

// Appends to whatever the lists hold. A second call would repeat the rows of the first list, while
// addRight() would refuse the issues already marked in the second.
void IssueChooser::loadLists() {
    {
        ui::RedrawLock lock(lvwLeft);
        for (const IssueRow& r : ReadIssueFile(setup_.leftFile, setup_.counts, setup_.layout)) addLeftRow(r);
    }
    {
        ui::RedrawLock lock(lvwRight);
        for (const IssueRow& r : ReadIssueFile(setup_.rightFile, setup_.counts, setup_.layout)) addRight(r);
    }
    showCounts();
}

void IssueChooser::save() {
    // Must be created before the four writes, since it is asked after them whether any failed. One
    // failure does not stop the writes that follow.
    const text::WriteFailures failures;
    WriteIssueFile(setup_.leftFile, rowsOfList(lvwLeft));
    WriteIssueFile(setup_.rightFile, rowsOfList(lvwRight));
    WriteHistory(MoneyHistoryFile(), comboItems(cboMoney));
    WriteHistory(SequHistoryFile(), comboItems(cboSequ));
    // A list that could not be written keeps its old file, and says so.
    if (failures.failed()) message(failures.text());
}

QList<IssueRow> IssueChooser::leftRows() const { return rowsOfList(lvwLeft); }
QList<IssueRow> IssueChooser::rightRows() const { return rowsOfList(lvwRight); }

// Replaces the first list only; the chosen list and its marks stay as they are, even for issues no
// longer in the first.
void IssueChooser::setLeftRows(const QList<IssueRow>& rows) {
    lvwLeft->clear();
    for (const IssueRow& r : rows) addLeftRow(r);
    showCounts();
}

// Both counts are read back from the labels, not from the lists, so they are right only after
// showCounts(). Code that adds or removes rows has to call it when the batch is done.
QString IssueChooser::leftCount() const { return lblIssueLeft->text(); }
QString IssueChooser::rightCount() const { return lblIssueRight->text(); }

void IssueChooser::showCounts() {
    lblIssueLeft->setText(QString::number(lvwLeft->topLevelItemCount()));
    lblIssueRight->setText(QString::number(lvwRight->topLevelItemCount()));
}

void IssueChooser::message(const QString& text) {
    if (services_) services_->SetPanelText(text);
}

// The callers take 0 as "no issue of the band" and must test for it before they use mark().
int32_t IssueChooser::issueOf(const QString& cell) const {
    return IssueOfCell(cell, setup_.layout.firstIssue, setup_.layout.lastIssue);
}

// Does no range check: the issue must lie within the band, or the index falls outside the vector.
// isChosen() checks the bounds itself because its argument comes from outside.
uint8_t& IssueChooser::mark(int32_t issue) { return chosenMarks_[size_t(issue - setup_.layout.firstIssue)]; }

bool IssueChooser::isChosen(int32_t issue) const {
    if (issue < setup_.layout.firstIssue || issue > setup_.layout.lastIssue) return false;
    return chosenMarks_[size_t(issue - setup_.layout.firstIssue)] != 0;
}

void IssueChooser::addLeftRow(const IssueRow& row) {
    auto* it = new QTreeWidgetItem(lvwLeft, row);
    if (setup_.alignCountsRight)
        for (int c = 2; c < 7; ++c) it->setTextAlignment(c, Qt::AlignRight);
    if (!setup_.rowIcon.isNull()) it->setIcon(0, setup_.rowIcon);
}

// The one place in this class that creates rows of the chosen list. It sets the mark along with
// the row and returns 1, or returns 0 and adds nothing when the cell names no issue of the band or
// the issue is already there. Callers sum the results, so their totals count new rows, not rows
// offered.
int IssueChooser::addRight(const IssueRow& row) {
    const int32_t issue = issueOf(row.value(0));
    if (!issue || mark(issue)) return 0;
    mark(issue) = 1;
    auto* it = new QTreeWidgetItem(lvwRight, row);
    if (setup_.alignCountsRight)
        for (int c = 2; c < 7; ++c) it->setTextAlignment(c, Qt::AlignRight);
    if (!setup_.rowIcon.isNull()) it->setIcon(0, setup_.rowIcon);
    return 1;
}

// Offers each row of the first list that passes the test to addRight() and returns how many were
// new. The inner block ends the redraw lock before the labels are rewritten.
int IssueChooser::addRows(const std::function<bool(const IssueRow&)>& take) {
    int n = 0;
    {
        ui::RedrawLock lock(lvwRight);
        for (const IssueRow& r : rowsOfList(lvwLeft))
            if (take(r)) n += addRight(r);
    }
    showCounts();
    return n;
}

// With two selected rows of the same issue, the first is added and the second is refused by its
// mark, so the count is 1.
int IssueChooser::CopyIssuesToChosen(bool selectedOnly) {
    if (!selectedOnly) return addRows([](const IssueRow&) { return true; });
    // The selected rows themselves: the first list may hold an issue more than once.
    int n = 0;
    {
        ui::RedrawLock lock(lvwRight);
        for (int i = 0; i < lvwLeft->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* it = lvwLeft->topLevelItem(i);
            if (!it->isSelected()) continue;
            IssueRow r;
            for (int c = 0; c < 7; ++c) r << it->text(c);
            n += addRight(r);
        }
    }
    showCounts();
    return n;
}

void IssueChooser::cmdAddAll() {
    message(issuesText(QStringLiteral("添加期次："), CopyIssuesToChosen(false)));
}

void IssueChooser::cmdAddSelected() {
    message(issuesText(QStringLiteral("添加期次："), CopyIssuesToChosen(true)));
}

// Returns -1 when the first list is empty, before the range is read or remembered; otherwise the
// number of rows added, which may be 0. The prefix names the box in the history keys, and cell is
// the index of the row cell that is compared.
int IssueChooser::addRange(QComboBox* box, const QString& prefix, int cell, const QString& text) {
    if (lvwLeft->topLevelItemCount() == 0) return -1;
    // The bounds that GetRange leaves filter the rows also when the text is no range.
    float xx = 0, yy = 0;
    const QString t = box->currentText();
    // Only a text that reads as a range and is not yet recorded for this box joins the drop-down
    // list, from where save() writes it to the history file.
    if (GetRange(t, xx, yy) && !rangeHistoryKeys_.contains(prefix + t)) {
        rangeHistoryKeys_.insert(prefix + t);
        box->addItem(t);
        box->setEditText(t);
    }
    // Both bounds are included: with 0 and 501, rows of exactly 0 and exactly 501 pass. A float
    // holds whole numbers up to 16777216 exactly, so sequence numbers up to 4782969 compare
    // without rounding.
    const int n = addRows([&](const IssueRow& r) {
        const float v = LeadingNumber(r.value(cell));
        return v >= xx && v <= yy;
    });
    message(issuesText(text, n));
    return n;
}

void IssueChooser::cmdAddMoney() {
    addRange(cboMoney, QStringLiteral("Money-"), 2, QStringLiteral("添加指定奖金范围的期次："));
}

void IssueChooser::cmdAddSequ() {
    addRange(cboSequ, QStringLiteral("Sequ-"), 6, QStringLiteral("添加指定概率区间的期次："));
}

namespace {

// The refusal when a run other than the code running now holds the issue records (the list
// or the current issue): a refresh would reload them under it.
QString recordsHeldElsewhere() {
    // The first held state decides the text, the issue table before the current issue. An empty
    // result means that neither is held, and cmdRefresh() tests for just that, so a refusal must
    // never be empty.
    for (const uint32_t state : {turns::state::IssueTable, turns::state::CurrentIssue}) {
        QString holder;
        if (!turns::Held(state, true, &holder)) continue;
        const QString what = turns::StateName(state);
        if (holder.isEmpty()) return what + QStringLiteral("正被另一项运行使用，请等它完成后再试。");
        return QStringLiteral("「") + holder + QStringLiteral("」正在使用") + what +
               QStringLiteral("，请等它完成后再试。");
    }
    return QString();
}

}  // namespace

void IssueChooser::cmdRefresh() {
    // While another run holds the records, the rows are listed from them as they stand.
    const QString held = recordsHeldElsewhere();
    // Replaces the shared index that SequenceIndex() returns, so other users of it see the new
    // contents too. seq below refers to that same object.
    SequenceIndex() = ReadSequenceFile(SequenceFile());
    const QHash<int32_t, int32_t>& seq = SequenceIndex();
    auto& table = model::IssueTable();
    const int n = int(table.size());
    {
        lvwLeft->setSortingEnabled(false);
        ui::RedrawLock lock(lvwLeft);
        lvwLeft->clear();
        if (services_) services_->StartProgress(n, true, QStringLiteral("刷新并加载历史数据"));
        for (int i = 0; i < n; ++i) {
            bool ok = false;
            // Entry i of the issue box gives the number of record i of the table, so the two must
            // keep the same order. ok stays false without services, past the end of the box or for
            // a text that is no number, and such a record gets no row.
            const int32_t issue =
                services_ && i < services_->IssueBoxCount() ? services_->IssueBoxItem(i).toInt(&ok) : 0;
            model::IssueRecord& rec = table[size_t(i)];
            try {
                // The record is refreshed before its arrays are calculated from the table. If the
                // refresh throws, the calculation is skipped for this record and the loop goes on
                // with the next.
                if (ok && held.isEmpty()) formats::RefreshIssueRecord(issue, rec, 0);
                if (held.isEmpty()) model::CalcIssueArrays(i);
            } catch (...) {
                // A record that cannot be loaded is shown as it stands.
            }
            // A row needs a valid issue number, a first prize that is not negative and exactly 14
            // results. An issue missing from the sequence index is still listed, with sequence 0.
            if (ok && rec.FirstPrize >= 0 && rec.Results.size() == 14)
                addLeftRow(MakeIssueRow(issue, rec.Title, rec.FirstPrize, rec.FirstHits, rec.SecondHits,
                                        rec.ThirdHits, seq.value(issue, 0)));
            if (services_) services_->SetProgress(i + 1);
        }
        if (services_) services_->StopProgress();
    }
    showCounts();
    // Told only after the listing, so the user sees the rows and then learns why their records
    // were not reloaded.
    if (!held.isEmpty()) message(held);
}

void IssueChooser::cmdRightClear() {
    if (lvwRight->topLevelItemCount() == 0) return;
    int n = 0;
    {
        ui::RedrawLock lock(lvwRight);
        // Runs from the end because deleting an item moves the later ones down by one; going
        // forward, the row after each deleted one would be skipped.
        for (int i = lvwRight->topLevelItemCount() - 1; i >= 0; --i) {
            QTreeWidgetItem* it = lvwRight->topLevelItem(i);
            const int32_t issue = issueOf(it->text(0));
            if (!it->isSelected() || !issue) continue;
            // Without this reset addRight() would go on refusing the issue. Deleting the item also
            // takes it out of the list.
            mark(issue) = 0;
            delete it;
            ++n;
        }
    }
    showCounts();
    message(issuesText(QStringLiteral("清除期次："), n));
}

void IssueChooser::cmdRightClearAll() {
    const int n = lvwRight->topLevelItemCount();
    if (n == 0) return;
    lvwRight->clear();
    // Emptying the list leaves the marks set, so they are cleared here; otherwise none of the
    // removed issues could be added again.
    std::fill(chosenMarks_.begin(), chosenMarks_.end(), uint8_t(0));
    showCounts();
    message(issuesText(QStringLiteral("清除期次："), n));
}

void IssueChooser::cmdRightExport() {
    if (lvwRight->topLevelItemCount() == 0) return;
    // A reference, so the path goes straight into the host's memory when there is one and else
    // into the chooser's own. It is assigned only after the dialog is accepted; cancelling keeps
    // the former path.
    QString& last = setup_.exportPath ? *setup_.exportPath : ownExport_;
    ui::FileDialogRequest req;
    req.owner = window();
    req.title = QStringLiteral("导出期号数据");
    req.fileName = last;
    req.filters = {{QStringLiteral("期号文件(*.issue)"), QStringLiteral("*.issue")},
                   {QStringLiteral("所有文件 (*.*)"), QStringLiteral("*.*")}};
    req.defaultExt = QStringLiteral("issue");
    req.overwritePrompt = true;
    const ui::FileDialogResult r = ui::dialogs().getSaveFileName(req);
    if (!r.accepted || r.files.isEmpty() || r.files[0].isEmpty()) return;
    last = r.files[0];
    const QList<IssueRow> rows = rowsOfList(lvwRight);
    if (WriteIssueFile(last, rows))
        message(issuesText(QStringLiteral("导出期次："), int(rows.size())));
    else
        message(text::failedWriteText(QStringLiteral("期号文件写入失败。"), last, text::lastWriteError()));
}

void IssueChooser::cmdRightImport() {
    QString& last = setup_.importPath ? *setup_.importPath : ownImport_;
    // A remembered file that no longer exists is forgotten, also in the host's memory, so the
    // dialog opens without a dead name.
    if (!QFile::exists(last)) last.clear();
    ui::FileDialogRequest req;
    req.owner = window();
    req.title = QStringLiteral("打开期号文件");
    req.fileName = last;
    req.filters = {{QStringLiteral("期号文件(*.issue;*.txt)"), QStringLiteral("*.issue;*.txt")},
                   {setup_.importAllFiles, QStringLiteral("*.*")}};
    req.defaultExt = QStringLiteral("issue");
    req.mustExist = true;
    const ui::FileDialogResult r = ui::dialogs().getOpenFileName(req);
    if (!r.accepted || r.files.isEmpty() || !QFile::exists(r.files[0])) return;
    last = r.files[0];
    if (!setup_.importNotice.isEmpty()) message(setup_.importNotice);
    int n = 0;
    {
        ui::RedrawLock lock(lvwRight);
        // Rows outside the band or already chosen are passed over: a file of 10 usable issues, 3
        // of them in the list, reports 7. Imported rows join those present and replace none.
        for (const IssueRow& row : ReadIssueFile(last, setup_.counts, setup_.layout)) n += addRight(row);
    }
    message(issuesText(QStringLiteral("导入期次："), n));
    showCounts();
}

void IssueChooser::sortColumn(bool right, int column) {
    QTreeWidget* l = right ? lvwRight : lvwLeft;
    if (l->topLevelItemCount() == 0) return;
    // The host's sort memory is used when given, else the chooser's own: index 1 for the chosen
    // list, 0 for the first. An empty list returns earlier, so a click on it leaves the memory
    // untouched.
    ui::ColumnSortMemory* m = right ? setup_.rightSort : setup_.leftSort;
    if (!m) m = &ownSort_[right ? 1 : 0];
    l->sortItems(column, m->click(column));
}

// The order is that of the rows on screen, so sorting the chosen list changes the order a host
// receives.
std::vector<int32_t> IssueChooser::chosenIssues() const {
    std::vector<int32_t> out;
    out.reserve(size_t(lvwRight->topLevelItemCount()));
    // Only issues of the band enter the list, so every row reads as one.
    for (int i = 0; i < lvwRight->topLevelItemCount(); ++i)
        out.push_back(issueOf(lvwRight->topLevelItem(i)->text(0)));
    return out;
}

}  // namespace issueselect
