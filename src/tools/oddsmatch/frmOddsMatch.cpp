/*
 * Builds the options dialog, fills its controls from the settings store and turns the chosen
 * button into entries of the shared stats::MatchOptions. Each run handler first checks its inputs
 * and returns with the dialog still open when one fails. It then calls setCommon, which empties
 * the front inputs, writes its own fields and ends with accept. That order matters, because
 * setCommon called later would wipe the table or folder just written. Accept, reject and the close
 * box all end in done, which saves the controls and decides whether the odds outputs stay in
 * force.
 */
#include "tools/oddsmatch/frmOddsMatch.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>
#include <optional>
#include <utility>

#include "platform/settings/Settings.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/MouseUpButton.h"
#include "platform/ui/SettingsBinder.h"
#include "platform/vb/VbMath.h"
#include "platform/vb/VbNumeric.h"
#include "stats/MatchRuns.h"
#include "uikit/MainServices.h"
#include "util/FolderWalk.h"

namespace oddsmatch {

namespace frmOddsMatch_detail {

const QString kWarn = QStringLiteral("警告");
const QString kNoTable = QStringLiteral("尚未指定匹配表文件，或指定的文件不存在。");

// Trims for itself, so raw edit text may be passed. A blank text and the path of a folder both
// answer false.
bool isFile(const QString& path) { return !path.trimmed().isEmpty() && QFileInfo(path.trimmed()).isFile(); }

QLineEdit* makeEdit(QWidget* parent, const char* name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setMinimumWidth(260);
    return e;
}

// A saved list index, applied only inside the list.
void applyIndex(QComboBox* box, const QString& key, int fallback) {
    // Text that is no whole number leaves ok false and selects the fallback. So does an index the
    // list no longer has: with 10 entries a saved "12" fails i < count().
    const QString v = settings::GetSetting(key);
    bool ok = false;
    const int i = v.toInt(&ok);
    box->setCurrentIndex(ok && i >= 0 && i < box->count() ? i : fallback);
}

}  // namespace frmOddsMatch_detail

using namespace frmOddsMatch_detail;

frmOddsMatch::frmOddsMatch(MainServices& services, QWidget* parent)
    : QDialog(parent), services_(services), binder_(new ui::SettingsBinder) {
    setObjectName(QStringLiteral("frmOddsMatch"));
    setWindowTitle(QStringLiteral("赔率匹配统计选项"));
    // The controls are uninitialised pointers until buildUi has run, and loadSettings dereferences
    // them, so the two calls can't change places.
    buildUi();
    loadSettings();
}

// binder_ is a plain owning pointer. It is deleted here while the child controls it was bound to
// still exist, since Qt destroys those later, in the base class destructor.
frmOddsMatch::~frmOddsMatch() { delete binder_; }

void frmOddsMatch::buildUi() {
    auto* root = new QVBoxLayout(this);

    auto* fraRange = new QGroupBox(QStringLiteral("统计范围"), this);
    auto* range = new QGridLayout(fraRange);
    cboIssueFrom = new QComboBox(fraRange);
    cboIssueFrom->setObjectName(QStringLiteral("cboIssueFrom"));
    cboIssueTo = new QComboBox(fraRange);
    cboIssueTo->setObjectName(QStringLiteral("cboIssueTo"));
    // Both lists get the same entries in the same order, so an index means the same issue in
    // either. setRange relies on this when it compares and swaps the two indexes.
    for (int i = 0; i < services_.IssueBoxCount(); ++i) {
        cboIssueFrom->addItem(services_.IssueBoxItem(i));
        cboIssueTo->addItem(services_.IssueBoxItem(i));
    }
    range->addWidget(new QLabel(QStringLiteral("起始期号："), fraRange), 0, 0);
    range->addWidget(cboIssueFrom, 0, 1);
    range->addWidget(new QLabel(QStringLiteral("结束期号："), fraRange), 0, 2);
    range->addWidget(cboIssueTo, 0, 3);
    range->addWidget(new QLabel(QStringLiteral("输出文件夹："), fraRange), 1, 0);
    txtPath = makeEdit(fraRange, "txtPath");
    range->addWidget(txtPath, 1, 1, 1, 3);
    root->addWidget(fraRange);

    auto* middle = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    auto* fraOdds = new QGroupBox(QStringLiteral("赔率"), this);
    auto* oddsRow = new QHBoxLayout(fraOdds);
    const char16_t* odds[2] = {u"欧洲平均赔率", u"威廉希尔赔率"};
    for (int i = 0; i < 2; ++i) {
        // Radio buttons exclude each other within one parent widget. Giving the odds and the sort
        // buttons their own group boxes keeps the two choices independent.
        optOdds[size_t(i)] = new QRadioButton(QString::fromUtf16(odds[i]), fraOdds);
        optOdds[size_t(i)]->setObjectName(QStringLiteral("optOdds%1").arg(i));
        oddsRow->addWidget(optOdds[size_t(i)]);
    }
    optOdds[0]->setChecked(true);
    left->addWidget(fraOdds);

    auto* fraItem = new QGroupBox(QStringLiteral("输出项目"), this);
    auto* itemGrid = new QGridLayout(fraItem);
    const char16_t* items[6] = {u"匹配", u"统计", u"首赔相同", u"完全相同", u"历史", u"汇总"};
    // The position i is also the bit number in OM_Flag and MatchOutputs, so reordering the
    // captions would change what saved flags mean. Item 4 lands in row 1, column 1.
    for (int i = 0; i < 6; ++i) {
        chkItem[size_t(i)] = new QCheckBox(QString::fromUtf16(items[i]), fraItem);
        chkItem[size_t(i)]->setObjectName(QStringLiteral("chkItem%1").arg(i));
        chkItem[size_t(i)]->setChecked(true);
        itemGrid->addWidget(chkItem[size_t(i)], i / 3, i % 3);
    }
    left->addWidget(fraItem);
    left->addStretch();
    middle->addLayout(left);

    auto* fraSort = new QGroupBox(QStringLiteral("排序"), this);
    auto* sortGrid = new QGridLayout(fraSort);
    const char16_t* sorts[12] = {u"期号",
                                 u"奖金",
                                 u"实中",
                                 u"首赔",
                                 u"次赔",
                                 u"末赔",
                                 u"首次赔",
                                 u"首末赔",
                                 u"次末赔",
                                 u"开奖首赔、次赔、末赔",
                                 u"媒体首赔、次赔、末赔",
                                 u"开奖首次末赔、媒体首次末赔"};
    for (int i = 0; i < 12; ++i) {
        optSort[size_t(i)] = new QRadioButton(QString::fromUtf16(sorts[i]), fraSort);
        optSort[size_t(i)]->setObjectName(QStringLiteral("optSort%1").arg(i));
        // The nine short captions fill a 3 x 3 grid. The long ones get a row each across all three
        // columns, so i = 10 goes to row 3 + 1 = 4.
        if (i < 9)
            sortGrid->addWidget(optSort[size_t(i)], i / 3, i % 3);
        else
            sortGrid->addWidget(optSort[size_t(i)], 3 + (i - 9), 0, 1, 3);
    }
    optSort[0]->setChecked(true);
    middle->addWidget(fraSort);
    root->addLayout(middle);

    auto* fraFront = new QGroupBox(QStringLiteral("匹配表"), this);
    auto* front = new QGridLayout(fraFront);
    int row = 0;
    // Captures row by reference and moves it on after each label and edit. Rows laid out by hand
    // between these calls must advance row themselves, or the next edit would land on top of them.
    auto addEdit = [&](const QString& label, QLineEdit* edit) {
        front->addWidget(new QLabel(label, fraFront), row, 0);
        front->addWidget(edit, row, 1, 1, 3);
        ++row;
    };
    txt3Ding = makeEdit(fraFront, "txt3Ding");
    txt4Ding = makeEdit(fraFront, "txt4Ding");
    txtMatchFree = makeEdit(fraFront, "txtMatchFree");
    txtMatchExt = makeEdit(fraFront, "txtMatchExt");
    txtMatchSingle = makeEdit(fraFront, "txtMatchSingle");
    addEdit(QStringLiteral("3定3胆匹配表："), txt3Ding);
    addEdit(QStringLiteral("4定4胆匹配表："), txt4Ding);
    chkDingSort = new QCheckBox(QStringLiteral("排序输出"), fraFront);
    chkDingSort->setObjectName(QStringLiteral("chkDingSort"));
    chkDingSort->setChecked(true);
    front->addWidget(chkDingSort, row++, 1);
    addEdit(QStringLiteral("任意匹配表："), txtMatchFree);
    // Four widgets share this row, so row stays put until the last of them is added with row++.
    front->addWidget(new QLabel(QStringLiteral("扩展匹配表："), fraFront), row, 0);
    front->addWidget(txtMatchExt, row, 1);
    front->addWidget(new QLabel(QStringLiteral("任意减："), fraFront), row, 2);
    txtMatchMinus = new QLineEdit(QStringLiteral("4"), fraFront);
    txtMatchMinus->setObjectName(QStringLiteral("txtMatchMinus"));
    txtMatchMinus->setMaximumWidth(60);
    // The validator only restricts which characters can be typed. An empty text and "4-4" match
    // the pattern too, so cmdExt_Click still has to parse the number itself.
    txtMatchMinus->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9-]*")), txtMatchMinus));
    front->addWidget(txtMatchMinus, row++, 3);
    addEdit(QStringLiteral("单注文件夹："), txtMatchSingle);
    root->addWidget(fraFront);

    auto* buttons = new QHBoxLayout;
    cmdOdds = ui::addMouseUpButton(buttons, this, "cmdOdds", QStringLiteral("赔率匹配(&O)"),
                                   [this](int) { cmdOdds_Click(); });
    cmdDing = ui::addMouseUpButton(buttons, this, "cmdDing", QStringLiteral("N定N胆(&D)"),
                                   [this](int) { cmdDing_Click(); });
    cmdFree = ui::addMouseUpButton(buttons, this, "cmdFree", QStringLiteral("任意匹配(&R)"),
                                   [this](int) { cmdFree_Click(); });
    // The one button whose handler takes the modifier mask; the other lambdas drop it.
    cmdExt = ui::addMouseUpButton(buttons, this, "cmdExt", QStringLiteral("扩展匹配(&E)"),
                                  [this](int shift) { cmdExt_Click(shift); });
    cmdSingle = ui::addMouseUpButton(buttons, this, "cmdSingle", QStringLiteral("单注匹配(&S)"),
                                     [this](int) { cmdSingle_Click(); });
    buttons->addStretch();
    cmdCancel = ui::addMouseUpButton(buttons, this, "cmdCancel", QStringLiteral("取 消(&C)"),
                                     [this](int) { cmdCancel_Click(); });
    root->addLayout(buttons);
}

void frmOddsMatch::loadSettings() {
    // Without a usable saved index the range is the whole list, from the first entry to the last.
    // For an empty list both fallbacks are -1, which rangeChosen refuses later.
    applyIndex(cboIssueFrom, QStringLiteral("OM_IssueFromIndex"), cboIssueFrom->count() > 0 ? 0 : -1);
    applyIndex(cboIssueTo, QStringLiteral("OM_IssueToIndex"), cboIssueTo->count() - 1);
    QList<QAbstractButton*> odds{optOdds[0], optOdds[1]};
    QList<QAbstractButton*> sorts;
    for (QRadioButton* b : optSort) sorts << b;
    binder_->options(odds, QStringLiteral("OM_OptionOdds"));
    binder_->options(sorts, QStringLiteral("OM_OptionSort"));
    // The six boxes are stored as one number, bit i for box i: boxes 0, 1 and 3 checked give 1 + 2
    // + 8 = 11. The first lambda reads that number back, the second one makes it.
    binder_->custom(
        QStringLiteral("OM_Flag"),
        [this](const QString& v) {
            bool ok = false;
            const int flags = v.toInt(&ok);
            // Text that is no number leaves the boxes as buildUi set them, all checked.
            if (!ok) return;
            for (int i = 0; i < 6; ++i) chkItem[size_t(i)]->setChecked(flags & (1 << i));
        },
        [this] {
            int flags = 0;
            for (int i = 0; i < 6; ++i)
                if (chkItem[size_t(i)]->isChecked()) flags |= 1 << i;
            return QString::number(flags);
        });
    binder_->text(txtPath, QStringLiteral("OM_TextFolder"));
    binder_->text(txtMatchSingle, QStringLiteral("OM_TextSingle"));
    binder_->text(txt3Ding, QStringLiteral("OM_Text3Ding"));
    binder_->text(txt4Ding, QStringLiteral("OM_Text4Ding"));
    binder_->text(txtMatchFree, QStringLiteral("OM_TextFree"));
    binder_->text(txtMatchExt, QStringLiteral("OM_TextExt"));
    binder_->text(txtMatchMinus, QStringLiteral("OM_TextMinus"));
    binder_->check(chkDingSort, QStringLiteral("OM_DingSort"));
    binder_->load();
}

void frmOddsMatch::saveSettings() {
    // The issue lists bypass the binder because applyIndex has to check their indexes against the
    // current list on loading. Positions are stored, not issue numbers, so after the list changes
    // the same value can point to another issue.
    settings::SaveSetting(QStringLiteral("OM_IssueFromIndex"), QString::number(cboIssueFrom->currentIndex()));
    settings::SaveSetting(QStringLiteral("OM_IssueToIndex"), QString::number(cboIssueTo->currentIndex()));
    binder_->save();
}

bool frmOddsMatch::rangeChosen() const {
    // A combo box without a selection has index -1. The callers return without a message in that
    // case.
    return cboIssueFrom->currentIndex() >= 0 && cboIssueTo->currentIndex() >= 0;
}

// This check can change the disk: a missing folder is created together with its missing parents.
// The folder may therefore exist even though a later check of the same click refuses the run. A
// path that names an existing file fails in mkpath and answers false.
bool frmOddsMatch::outFolderReady() const {
    const QString path = txtPath->text().trimmed();
    if (path.isEmpty()) return false;
    if (QFileInfo(path).isDir()) return true;
    return QDir().mkpath(path) && QFileInfo(path).isDir();
}

void frmOddsMatch::warn(const QString& text) { ui::dialogs().messageBox(this, text, ui::kOkOnly, kWarn); }

// Called only after a handler's checks have passed, so a refused click leaves the shared options
// untouched. The handler must write its own front input after this call, as ClearFrontInputs
// empties them.
void frmOddsMatch::setCommon() {
    stats::OddsMatchOptions& o = stats::MatchOptions();
    o.MatchOutFolder = txtPath->text().trimmed();
    o.MatchOddsKind = optOdds[1]->isChecked();
    o.ClearFrontInputs(false);
}

void frmOddsMatch::setRange() {
    stats::OddsMatchOptions& o = stats::MatchOptions();
    int from = cboIssueFrom->currentIndex(), to = cboIssueTo->currentIndex();
    // The lists may be chosen in either order: from 7 and to 3 are stored as 3 and 7. Callers have
    // passed rangeChosen, so -1 is not written here.
    if (from > to) std::swap(from, to);
    o.MatchFromIndex = from;
    o.MatchToIndex = to;
}

void frmOddsMatch::cmdOdds_Click() {
    if (!rangeChosen() || !outFolderReady()) return;
    int flags = 0;
    for (int i = 0; i < 6; ++i)
        if (chkItem[size_t(i)]->isChecked()) flags |= 1 << i;
    // Zero can't be let through, since it is the value done writes to switch the odds outputs off
    // for a run with a front input.
    if (flags == 0) {
        warn(QStringLiteral("请选择至少一个输出项目。"));
        return;
    }
    setCommon();
    setRange();
    stats::OddsMatchOptions& o = stats::MatchOptions();
    for (int i = 0; i < 12; ++i)
        if (optSort[size_t(i)]->isChecked()) o.MatchSortMethod = i;
    // This value survives done because setCommon has emptied the front inputs and this handler
    // sets none.
    o.MatchOutputs = flags;
    accept();
}

void frmOddsMatch::cmdDing_Click() {
    if (!rangeChosen() || !outFolderReady()) return;
    const QString t3 = txt3Ding->text().trimmed(), t4 = txt4Ding->text().trimmed();
    // One existing table is enough. Below, the one that is missing is passed on as an empty name
    // instead of its unusable path.
    if (!isFile(t3) && !isFile(t4)) {
        warn(kNoTable);
        return;
    }
    setCommon();
    setRange();
    stats::OddsMatchOptions& o = stats::MatchOptions();
    o.MatchTable3File = isFile(t3) ? t3 : QString();
    o.MatchTable4File = isFile(t4) ? t4 : QString();
    o.BankerSortFlag = chkDingSort->isChecked();
    accept();
}

// This run takes no issue range: rangeChosen is not asked and setRange not called, so the range
// indexes in the options keep their earlier values. The extended and single-bet runs do the same.
void frmOddsMatch::cmdFree_Click() {
    if (!outFolderReady()) return;
    const QString t = txtMatchFree->text().trimmed();
    if (!isFile(t)) {
        warn(kNoTable);
        return;
    }
    setCommon();
    stats::MatchOptions().MatchTableFreeFile = t;
    accept();
}

void frmOddsMatch::cmdExt_Click(int shift) {
    // A number that fits 32 bits; a larger one is refused like a wrong text.
    const std::optional<double> minus = vb::parseNumber(txtMatchMinus->text());
    // The half-unit margins match rounding to a whole number: 2147483647.4 still becomes
    // 2147483647, while 2147483647.5 is refused before CLng could overflow. Writing the test as a
    // negated "inside" also refuses a NaN, for which both comparisons are false.
    if (!minus || !(*minus > -2147483648.5 && *minus < 2147483647.5)) {
        warn(QStringLiteral("“任意减”参数未设置或设置错误。"));
        return;
    }
    if (!outFolderReady()) return;
    const QString t = txtMatchExt->text().trimmed();
    if (!isFile(t)) {
        warn(kNoTable);
        return;
    }
    setCommon();
    stats::OddsMatchOptions& o = stats::MatchOptions();
    o.MatchAnyMinus = vb::CLng(*minus);
    o.MatchTableExtFile = t;
    // The mask is stored as it came, so Shift and Ctrl held together arrive as 1 + 2 = 3.
    o.MatchExtModifiers = shift;
    accept();
}

void frmOddsMatch::cmdSingle_Click() {
    if (!outFolderReady()) return;
    const QString folder = txtMatchSingle->text().trimmed();
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        warn(QStringLiteral("尚未指定匹配单注文件夹，或指定的文件夹不存在。"));
        return;
    }
    // The file list is taken at the click and stored beside the folder, so an empty folder is
    // refused while the dialog is still open and the options are unchanged.
    const QStringList files = util::ListFilesByExt(folder, QString());
    if (files.isEmpty()) {
        warn(QStringLiteral("指定的文件夹下没有文件。"));
        return;
    }
    setCommon();
    stats::OddsMatchOptions& o = stats::MatchOptions();
    o.MatchSingleFolder = folder;
    o.MatchSingleFiles = files;
    accept();
}

void frmOddsMatch::cmdCancel_Click() { reject(); }

void frmOddsMatch::done(int r) {
    // The block runs once per dialog. A further call goes straight to QDialog::done and neither
    // clears the options nor saves the controls again.
    if (!closed_) {
        closed_ = true;
        stats::OddsMatchOptions& o = stats::MatchOptions();
        // A cancelled dialog drops the inputs before the test below looks at them. The controls
        // are saved either way, so typed texts are kept after a cancel too.
        if (r != QDialog::Accepted) o.ClearFrontInputs(true);
        saveSettings();
        // A front input and the odds outputs exclude each other. MatchOutputs can still hold the
        // flags of an earlier odds run, so it is set to 0 as soon as one table or the single-bet
        // folder is set.
        if (!o.MatchTable3File.isEmpty() || !o.MatchTable4File.isEmpty() || !o.MatchTableFreeFile.isEmpty() ||
            !o.MatchTableExtFile.isEmpty() || !o.MatchSingleFolder.isEmpty())
            o.MatchOutputs = 0;
    }
    QDialog::done(r);
}

}  // namespace oddsmatch
