#include "uikit/frmIssueSelect.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "formats/IssueRefresh.h"
#include "model/IssueArrays.h"
#include "model/IssueTable.h"
#include "platform/settings/Settings.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/MouseUpButton.h"
#include "platform/ui/ToolWindowRegistry.h"
#include "platform/ui/WindowPosition.h"
#include "uikit/MainServices.h"
#include "util/TextHelpers.h"

using namespace issueselect;

namespace {

// Sort memory of the two lists for the program run: column and descending flag.
struct SortMemory {
    int column = 0;
    bool descending = false;
};
SortMemory g_sort[2];
QString g_exportPath, g_importPath;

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

QTreeWidget* makeList(QWidget* parent) {
    auto* l = new QTreeWidget(parent);
    l->setRootIsDecorated(false);
    l->setSelectionMode(QAbstractItemView::ExtendedSelection);
    l->setHeaderLabels({QStringLiteral("期号"), QStringLiteral("竞猜对象"), QStringLiteral("单注奖金"),
                        QStringLiteral("sla"), QStringLiteral("slb"), QStringLiteral("slc"),
                        QStringLiteral("概率序列")});
    const int twips[] = {1746, 2963, 1605, 797, 797, 797, 1605};
    for (int i = 0; i < 7; ++i) l->setColumnWidth(i, twips[i] / 15);
    // A header click sorts by that column (sortColumn); the list never sorts by itself.
    l->header()->setSectionsClickable(true);
    return l;
}

void addRow(QTreeWidget* l, const IssueRow& r) {
    auto* it = new QTreeWidgetItem(l, r);
    for (int c = 2; c < 7; ++c) it->setTextAlignment(c, Qt::AlignRight);
}

QList<IssueRow> rowsOf(const QTreeWidget* l) {
    QList<IssueRow> out;
    for (int i = 0; i < l->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* it = l->topLevelItem(i);
        IssueRow r;
        for (int c = 0; c < 7; ++c) r << it->text(c);
        out << r;
    }
    return out;
}

QStringList boxItems(const QComboBox* b) {
    QStringList out;
    for (int i = 0; i < b->count(); ++i) out << b->itemText(i);
    return out;
}

}  // namespace

frmIssueSelect::frmIssueSelect(MainServices* services, QWidget* owner) : QDialog(owner), services_(services) {
    setWindowTitle(QStringLiteral("√足彩期次选择"));
    auto* root = new QVBoxLayout(this);
    auto* left = new QGroupBox(QStringLiteral(" 全部期次 "), this);
    auto* lv = new QVBoxLayout(left);
    lvwLeft = makeList(left);
    lv->addWidget(lvwLeft);
    auto* lrow = new QHBoxLayout;
    lblIssueLeft = new QLabel(left);
    lrow->addWidget(new QLabel(QStringLiteral(" 期数："), left));
    lrow->addWidget(lblIssueLeft);
    cboMoney = new QComboBox(left);
    cboMoney->setEditable(true);
    cboMoney->setEditText(QStringLiteral("0-501"));
    cboMoney->lineEdit()->installEventFilter(this);
    // A range enters the drop-down list only through its add button, never by Return.
    cboMoney->setInsertPolicy(QComboBox::NoInsert);
    cboSequ = new QComboBox(left);
    cboSequ->setEditable(true);
    cboSequ->setEditText(QStringLiteral("1-4782969"));
    cboSequ->lineEdit()->installEventFilter(this);
    cboSequ->setInsertPolicy(QComboBox::NoInsert);
    lrow->addWidget(new QLabel(QStringLiteral("奖金："), left));
    lrow->addWidget(cboMoney);
    lrow->addWidget(new QLabel(QStringLiteral("概率序列："), left));
    lrow->addWidget(cboSequ);
    lv->addLayout(lrow);
    root->addWidget(left, 1);

    auto* mid = new QHBoxLayout;
    auto button = [this, mid](const QString& text, const QString& tip, auto slot) {
        auto* b = new QPushButton(text, this);
        b->setToolTip(tip);
        mid->addWidget(b);
        connect(b, &QPushButton::clicked, this, slot);
    };
    button(QStringLiteral("全部↓"), QStringLiteral("添加全部期次"), &frmIssueSelect::cmdAddAll);
    button(QStringLiteral("选定↓"), QStringLiteral("添加选定期次"), &frmIssueSelect::cmdAddSelected);
    button(QStringLiteral("奖金↓"), QStringLiteral("添加指定奖金范围的期次"), &frmIssueSelect::cmdAddMoney);
    button(QStringLiteral("序列↓"), QStringLiteral("添加指定概率区间的期次"), &frmIssueSelect::cmdAddSequ);
    // 刷 新 runs on the release of any mouse button over it.
    auto* refresh = new ui::MouseUpButton(QStringLiteral("刷 新"), this);
    mid->addWidget(refresh);
    connect(refresh, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { cmdRefresh(); });
    button(QStringLiteral("确 定"), QString(), &QDialog::accept);
    root->addLayout(mid);

    auto* right = new QGroupBox(QStringLiteral(" 统计期次 "), this);
    auto* rv = new QVBoxLayout(right);
    lvwRight = makeList(right);
    rv->addWidget(lvwRight);
    auto* rrow = new QHBoxLayout;
    lblIssueRight = new QLabel(right);
    rrow->addWidget(new QLabel(QStringLiteral(" 期数："), right));
    rrow->addWidget(lblIssueRight);
    auto rbutton = [this, rrow, right](const QString& text, auto slot) {
        auto* b = new QPushButton(text, right);
        rrow->addWidget(b);
        connect(b, &QPushButton::clicked, this, slot);
    };
    rbutton(QStringLiteral("清除选定"), &frmIssueSelect::cmdRightClear);
    rbutton(QStringLiteral("清除全部"), &frmIssueSelect::cmdRightClearAll);
    rbutton(QStringLiteral("导 入"), &frmIssueSelect::cmdRightImport);
    rbutton(QStringLiteral("导 出"), &frmIssueSelect::cmdRightExport);
    rv->addLayout(rrow);
    root->addWidget(right, 1);

    // No button is the dialog's default: Return in a range box presses nothing.
    for (QPushButton* b : findChildren<QPushButton*>()) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }

    connect(lvwLeft->header(), &QHeaderView::sectionClicked, this, [this](int c) { sortColumn(false, c); });
    connect(lvwRight->header(), &QHeaderView::sectionClicked, this, [this](int c) { sortColumn(true, c); });

    // Opening: histories, position, range texts, the two lists.
    for (const QString& s : ReadHistory(MoneyHistoryFile())) cboMoney->addItem(s);
    for (const QString& s : ReadHistory(SequHistoryFile())) cboSequ->addItem(s);
    cboMoney->setEditText(QStringLiteral("0-501"));
    cboSequ->setEditText(QStringLiteral("1-4782969"));
    ui::RestoreWindowPosition(this, QStringLiteral("IS_Position2"));
    const QString money = settings::GetSetting(QStringLiteral("IS_ComboMoney"));
    const QString sequ = settings::GetSetting(QStringLiteral("IS_ComboSequ"));
    if (!money.isEmpty()) cboMoney->setEditText(money);
    if (!sequ.isEmpty()) cboSequ->setEditText(sequ);
    for (const IssueRow& r : ReadIssueFile(LeftFile(), countCells)) addRow(lvwLeft, r);
    for (const IssueRow& r : ReadIssueFile(RightFile(), countCells)) addRight(r);
    showCounts();
}

frmIssueSelect::~frmIssueSelect() { saveState(); }

void frmIssueSelect::saveState() {
    if (saved_) return;
    saved_ = true;
    ui::SaveWindowPosition(this, QStringLiteral("IS_Position2"));
    settings::SaveSetting(QStringLiteral("IS_ComboMoney"), cboMoney->currentText());
    settings::SaveSetting(QStringLiteral("IS_ComboSequ"), cboSequ->currentText());
    WriteIssueFile(LeftFile(), rowsOf(lvwLeft));
    WriteIssueFile(RightFile(), rowsOf(lvwRight));
    WriteHistory(MoneyHistoryFile(), boxItems(cboMoney));
    WriteHistory(SequHistoryFile(), boxItems(cboSequ));
}

bool frmIssueSelect::eventFilter(QObject* watched, QEvent* e) {
    // The range boxes take editing keys (below 32), digits, ",", "." and "-"; every other
    // typed character is dropped. The text already in the box is never judged as a whole.
    if (e->type() == QEvent::KeyPress &&
        (watched == cboMoney->lineEdit() || watched == cboSequ->lineEdit())) {
        const auto* k = static_cast<QKeyEvent*>(e);
        const QString t = k->text();
        // Ctrl combinations (copy, paste, select all) are editing keys whatever text they carry.
        if (!t.isEmpty() && !(k->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))) {
            const QChar c = t[0];
            const bool allowed = c.unicode() < 32 || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
                                 c == QLatin1Char(',') || c == QLatin1Char('.') || c == QLatin1Char('-');
            if (!allowed) return true;
        }
    }
    return QDialog::eventFilter(watched, e);
}

void frmIssueSelect::done(int r) {
    saveState();
    QDialog::done(r);
}

void frmIssueSelect::closeEvent(QCloseEvent* e) {
    saveState();
    QDialog::closeEvent(e);
}

QList<IssueRow> frmIssueSelect::leftRows() const { return rowsOf(lvwLeft); }
QList<IssueRow> frmIssueSelect::rightRows() const { return rowsOf(lvwRight); }
void frmIssueSelect::setLeftRows(const QList<IssueRow>& rows) {
    lvwLeft->clear();
    for (const IssueRow& r : rows) addRow(lvwLeft, r);
    showCounts();
}
QString frmIssueSelect::leftCount() const { return lblIssueLeft->text(); }
QString frmIssueSelect::rightCount() const { return lblIssueRight->text(); }

void frmIssueSelect::showCounts() {
    lblIssueLeft->setText(QString::number(lvwLeft->topLevelItemCount()));
    lblIssueRight->setText(QString::number(lvwRight->topLevelItemCount()));
}

void frmIssueSelect::message(const QString& text) {
    if (services_) services_->SetPanelText(text);
}

int frmIssueSelect::addRight(const IssueRow& row) {
    const int32_t issue = IssueOfCell(row.value(0));
    if (!issue || chosen_.contains(issue)) return 0;
    chosen_.insert(issue);
    addRow(lvwRight, row);
    return 1;
}

int frmIssueSelect::addRows(const std::function<bool(const QStringList&)>& take) {
    int n = 0;
    for (const IssueRow& r : rowsOf(lvwLeft))
        if (take(r)) n += addRight(r);
    showCounts();
    return n;
}

static QString issuesText(const QString& head, int n) {
    return head + QString::number(n) + QStringLiteral("期。");
}

void frmIssueSelect::cmdAddAll() {
    message(issuesText(QStringLiteral("添加期次："), addRows([](const QStringList&) { return true; })));
}

void frmIssueSelect::cmdAddSelected() {
    // The selected rows themselves: the upper list may hold an issue more than once.
    int n = 0;
    for (int i = 0; i < lvwLeft->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* it = lvwLeft->topLevelItem(i);
        if (!it->isSelected()) continue;
        IssueRow r;
        for (int c = 0; c < 7; ++c) r << it->text(c);
        n += addRight(r);
    }
    showCounts();
    message(issuesText(QStringLiteral("添加期次："), n));
}

int frmIssueSelect::addRange(QComboBox* box, int cell, const QString& text) {
    if (lvwLeft->topLevelItemCount() == 0) return -1;
    float xx = 0, yy = 0;
    const QString t = box->currentText();
    if (GetRange(t, xx, yy) && box->findText(t, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0) {
        box->addItem(t);
        box->setEditText(t);
    }
    const int n = addRows([&](const QStringList& r) {
        const float v = LeadingNumber(r.value(cell));
        return v >= xx && v <= yy;
    });
    message(issuesText(text, n));
    return n;
}

void frmIssueSelect::cmdAddMoney() { addRange(cboMoney, 2, QStringLiteral("添加指定奖金范围的期次：")); }
void frmIssueSelect::cmdAddSequ() { addRange(cboSequ, 6, QStringLiteral("添加指定概率区间的期次：")); }

void frmIssueSelect::cmdRefresh() {
    const QHash<int32_t, int32_t> seq = ReadSequenceFile(SequenceFile());
    lvwLeft->setSortingEnabled(false);
    lvwLeft->clear();
    auto& table = model::IssueTable();
    const int n = int(table.size());
    if (services_) services_->StartProgress(n, true, QStringLiteral("刷新并加载历史数据"));
    for (int i = 0; i < n; ++i) {
        bool ok = false;
        const int32_t issue =
            services_ && i < services_->IssueBoxCount() ? services_->IssueBoxItem(i).toInt(&ok) : 0;
        model::IssueRecord& rec = table[size_t(i)];
        try {
            if (ok) formats::RefreshIssueRecord(issue, rec, 0);
            model::CalcIssueArrays(i);
        } catch (...) {
            // A record that cannot be loaded is shown as it stands.
        }
        if (ok && rec.FirstPrize >= 0 && rec.Results.size() == 14)
            addRow(lvwLeft, MakeIssueRow(issue, rec.Title, rec.FirstPrize, rec.FirstHits, rec.SecondHits,
                                         rec.ThirdHits, seq.value(issue, 0)));
        if (services_) services_->SetProgress(i + 1);
    }
    if (services_) services_->StopProgress();
    showCounts();
}

void frmIssueSelect::cmdRightClear() {
    if (lvwRight->topLevelItemCount() == 0) return;
    int n = 0;
    for (int i = lvwRight->topLevelItemCount() - 1; i >= 0; --i) {
        QTreeWidgetItem* it = lvwRight->topLevelItem(i);
        const int32_t issue = IssueOfCell(it->text(0));
        if (!it->isSelected() || !issue) continue;
        chosen_.remove(issue);
        delete it;
        ++n;
    }
    showCounts();
    message(issuesText(QStringLiteral("清除期次："), n));
}

void frmIssueSelect::cmdRightClearAll() {
    const int n = lvwRight->topLevelItemCount();
    if (n == 0) return;
    lvwRight->clear();
    chosen_.clear();
    showCounts();
    message(issuesText(QStringLiteral("清除期次："), n));
}

void frmIssueSelect::cmdRightExport() {
    if (lvwRight->topLevelItemCount() == 0) return;
    ui::FileDialogRequest req;
    req.owner = this;
    req.title = QStringLiteral("导出期号数据");
    req.fileName = g_exportPath;
    req.filters = {{QStringLiteral("期号文件(*.issue)"), QStringLiteral("*.issue")},
                   {QStringLiteral("所有文件 (*.*)"), QStringLiteral("*.*")}};
    req.defaultExt = QStringLiteral("issue");
    req.overwritePrompt = true;
    const ui::FileDialogResult r = ui::dialogs().getSaveFileName(req);
    if (!r.accepted || r.files.isEmpty() || r.files[0].isEmpty()) return;
    g_exportPath = r.files[0];
    const QList<IssueRow> rows = rowsOf(lvwRight);
    if (WriteIssueFile(g_exportPath, rows))
        message(issuesText(QStringLiteral("导出期次："), int(rows.size())));
}

void frmIssueSelect::cmdRightImport() {
    if (!QFile::exists(g_importPath)) g_importPath.clear();
    ui::FileDialogRequest req;
    req.owner = this;
    req.title = QStringLiteral("打开期号文件");
    req.fileName = g_importPath;
    req.filters = {{QStringLiteral("期号文件(*.issue;*.txt)"), QStringLiteral("*.issue;*.txt")},
                   {QStringLiteral("所有文件 (*.*)"), QStringLiteral("*.*")}};
    req.defaultExt = QStringLiteral("issue");
    req.mustExist = true;
    const ui::FileDialogResult r = ui::dialogs().getOpenFileName(req);
    if (!r.accepted || r.files.isEmpty() || !QFile::exists(r.files[0])) return;
    g_importPath = r.files[0];
    message(QStringLiteral("导入期次 ...请稍候。"));
    int n = 0;
    for (const IssueRow& row : ReadIssueFile(g_importPath, countCells)) n += addRight(row);
    message(issuesText(QStringLiteral("导入期次："), n));
    showCounts();
}

void frmIssueSelect::sortColumn(bool right, int column) {
    QTreeWidget* l = right ? lvwRight : lvwLeft;
    if (l->topLevelItemCount() == 0) return;
    SortMemory& m = g_sort[right ? 1 : 0];
    if (m.column == column) m.descending = !m.descending;
    m.column = column;
    l->sortItems(column, m.descending ? Qt::DescendingOrder : Qt::AscendingOrder);
}

namespace issueselect {
void RegisterIssueSelect(std::function<MainServices*()> services) {
    ui::ToolWindowRegistry::instance().add(
        QStringLiteral("frmIssueSelect"), [services](QWidget* owner) -> QWidget* {
            return new frmIssueSelect(services ? services() : nullptr, owner);
        });
}
}  // namespace issueselect
