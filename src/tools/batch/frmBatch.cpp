/*
 * Builds the batch media window and turns its controls into runs of the batch engine. A command
 * reads the controls into option structs, opens a RunScope that may refuse the run, makes a
 * RunContext tied to that scope, calls the engine with the listed files, and ends with keepEndText
 * while the scope is still open. Stored settings pass through applySettings on opening and
 * currentSettings on closing. The file list loads when the window becomes active with no rows, and
 * unload saves list, history, options and position once.
 */
#include "tools/batch/frmBatch.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSet>

#include "filter/ValueSets.h"
#include "model/IssueTable.h"
#include "platform/settings/AppPaths.h"
#include "platform/settings/Settings.h"
#include "platform/ui/AddToolWindow.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/KeyFilter.h"
#include "platform/ui/MouseUpButton.h"
#include "platform/ui/SideFileList.h"
#include "platform/ui/UiYield.h"
#include "platform/ui/WindowPosition.h"
#include "platform/vb/VbError.h"
#include "platform/vb/VbMath.h"
#include "platform/vb/VbNumeric.h"
#include "tools/batch/BatchEngine.h"
#include "tools/batch/BatchFileList.h"
#include "tools/kit/RunScope.h"
#include "uikit/MainServices.h"
#include "util/FileNames.h"
#include "util/FolderWalk.h"
#include "workset/frmSort.h"

namespace batch {

namespace {
const QString kListSuffix = QStringLiteral("Batch.lst");
const QString kHistorySuffix = QStringLiteral("batch.cbo");

void fillSort(QComboBox* c) { c->addItems(SortCriteriaNames()); }
// Item 0 reads N-1, so the option builders add 1 to the position and keep 0 for no dispersal.
void fillDisperse(QComboBox* c) {
    for (int i = 1; i <= 13; ++i) c->addItem(QStringLiteral("N-%1").arg(i));
}
// A count box as a Long (halves to even); a number beyond a Long raises the overflow.
int32_t toLong(const QString& t) {
    auto n = vb::parseNumber(t);
    return n ? vb::CLng(*n) : 0;
}
// The issue shown in the main window's issue box; 0, as for a text that is no number, when it
// does not fit a Long.
int32_t issueBoxNumber(const QString& t) {
    try {
        return toLong(t);
    } catch (const vb::Error&) {
        return 0;
    }
}
// Typed characters: digits (and "," for a list of counts); control characters always pass.
// Pasted text is not filtered: the runs read whatever the box holds.
void digitsOnly(QLineEdit* e, bool comma) {
    ui::filterKeys(e, comma ? ui::kDigitKeys + QLatin1Char(',') : ui::kDigitKeys);
}
// The engine reports itself; a run refused for a held state says so on the status line, a
// close box (or Cancel) refused during the run where the user sees it over the engine's bar.
kit::Reporter refusals(MainServices* main) {
    // Copies just the status and notice handlers; whatever else Main may set stays at its default
    // here, so the scope does not repeat what the engine reports.
    const kit::Reporter all = kit::Reporter::Main(main);
    kit::Reporter r;
    r.status = all.status;
    r.notice = all.notice;
    return r;
}
// The replacement maps through the current issue's odds order, the selection sorts and
// thins by measures under it and may make each file's issue current.
const kit::Uses kMeasuredRun{kit::Shared::CurrentIssue | kit::Shared::IssueTable};
// The merges sort the media by keys measured under the current issue, handing out turns.
const kit::Uses kSortedMerge{kit::Shared::CurrentIssue};
}  // namespace

// Order matters here: build creates the controls, the history must be in cboOutput_ before its
// count bounds the stored position, and applySettings needs the filled combos. The window position
// is restored last, from its own key, since applySettings does not touch it.
frmBatch::frmBatch(MainServices* main, QWidget* parent) : ui::ToolWindow(parent), main_(main) {
    setObjectName(QStringLiteral("frmBatch"));
    setWindowTitle(QStringLiteral("足彩批量媒体处理"));
    build();
    // Template history, then the stored options.
    ui::loadHistoryCombo(cboOutput_, kHistorySuffix, DefaultMergeTemplate());
    ui::rememberOnFocusOut(cboOutput_);
    applySettings(LoadBatchSettings(cboOutput_->count()));
    ui::RestoreWindowPosition(this, QStringLiteral("MediaBatch_frmPos8"));
}

// The child controls still exist in the destructor body, so unload can read them; QWidget deletes
// them afterwards.
frmBatch::~frmBatch() { unload(); }

// Creates the controls with their starting values and reads no setting. Controls are made with the
// window as parent, and adding them to a group box's layout moves them into that box.
void frmBatch::build() {
    auto* root = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    // The handler receives the modifier state of the click, which the replace and select commands
    // pass on as shift.
    auto button = [&](const char* name, const char* caption, std::function<void(int)> f) {
        ui::addMouseUpButton(bar, this, name, QString::fromUtf8(caption), std::move(f));
    };
    button("cmdMix", "合 并", [this](int) { cmdMix(); });
    button("cmdFileMerge", "文件合并", [this](int) { cmdFileMerge(); });
    button("cmdReplace", "批量替换", [this](int s) { cmdReplace(s); });
    button("cmdSelect", "批量选取", [this](int s) { cmdSelect(s); });
    button("cmdReplaceSelect", "批量替换并选取", [this](int s) { cmdReplaceSelect(s); });
    button("cmdClassifiedByGames", "按场次分类", [this](int) { cmdClassifiedByGames(); });
    button("cmdMixGroup", "分组合并", [this](int) { cmdMixGroup(); });
    // This button and the next two pass 1, the value of Shift alone. ResolveOutputFolder then
    // gives an empty folder, which means in-place output, and DeleteSourceWanted holds when the
    // box is ticked, the same as a Shift click on the plain buttons.
    button("cmdSelectGroup", "分组选取", [this](int) { cmdSelect(1); });
    button("cmdReplaceGroup", "分组替换", [this](int) { cmdReplace(1); });
    button("cmdReplaceSelectGroup", "分组替换并选取", [this](int) { cmdReplaceSelect(1); });
    button("cmdCancel", "取 消", [this](int) { cancel(); });
    chkDeleteSource_ = new QCheckBox(QStringLiteral("处理后删除原文件"), this);
    chkDeleteSource_->setChecked(true);
    bar->addWidget(chkDeleteSource_);
    lblProgress_ = new QLabel(QStringLiteral("选取：100 Of 100"), this);
    lblProgress_->setObjectName(QStringLiteral("lblProgress"));
    lblProgress_->hide();
    bar->addWidget(lblProgress_);
    root->addLayout(bar);

    auto check = [this](const char* caption, bool on) {
        auto* c = new QCheckBox(QString::fromUtf8(caption), this);
        c->setChecked(on);
        return c;
    };
    auto edit = [this](const char* name, const QString& t) {
        auto* e = new QLineEdit(t, this);
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };
    auto browse = [this](std::function<void()> f) {
        auto* b = new ui::MouseUpButton(QStringLiteral("..."), this);
        connect(b, &ui::MouseUpButton::mouseUp, this, [f](int, int, QPoint) { f(); });
        return b;
    };
    auto chooseFolder = [this](QLineEdit* e) {
        // A text that names no existing folder opens the dialog without a start folder. After a
        // cancel, or a result that is no folder, the box keeps its text.
        const QString start = QFileInfo(e->text()).isDir() ? e->text() : QString();
        const QString r = ui::dialogs().getFolder(this, QStringLiteral("请选择输出文件夹："), start);
        if (!r.isEmpty() && QFileInfo(r).isDir()) e->setText(r);
    };
    const QList<ui::FileFilter> saveFilters = {{QStringLiteral("文本文件(*.txt)"), QStringLiteral("*.txt")},
                                               {QStringLiteral("超媒文件(*.zsm)"), QStringLiteral("*.zsm")},
                                               {QStringLiteral("所有文件(*.*)"), QStringLiteral("*.*")}};

    // Merge options.
    auto* fraMix = new QGroupBox(QStringLiteral(" 合并选项 "), this);
    auto* gm = new QGridLayout(fraMix);
    cboOutput_ = new QComboBox(this);
    cboOutput_->setObjectName(QStringLiteral("cboOutput"));
    cboOutput_->setEditable(true);
    txtOutputMix_ = edit("txtOutputMix", QString());
    gm->addWidget(new QLabel(QStringLiteral("分组合并："), this), 0, 0);
    gm->addWidget(cboOutput_, 0, 1, 1, 4);
    gm->addWidget(browse([this, saveFilters] {
                      ui::FileDialogRequest q;
                      q.owner = this;
                      q.title = QStringLiteral("分组合并媒体文件保存为");
                      const QString t = cboOutput_->currentText().trimmed();
                      q.fileName = QFileInfo(t).isFile() ? t : QString();
                      q.filters = saveFilters;
                      auto r = ui::dialogs().getSaveFileName(q);
                      if (r.accepted && !r.files.isEmpty()) cboOutput_->setEditText(r.files.first());
                  }),
                  0, 5);
    gm->addWidget(new QLabel(QStringLiteral("输出文件："), this), 1, 0);
    gm->addWidget(txtOutputMix_, 1, 1, 1, 4);
    gm->addWidget(browse([this, saveFilters] {
                      ui::FileDialogRequest q;
                      q.owner = this;
                      q.title = QStringLiteral("合并结果保存为");
                      q.fileName =
                          QFileInfo(txtOutputMix_->text()).isFile() ? txtOutputMix_->text() : QString();
                      q.filters = saveFilters;
                      // Asks before an existing file is chosen, because RunMix receives this text
                      // as its output path unchanged.
                      q.overwritePrompt = true;
                      auto r = ui::dialogs().getSaveFileName(q);
                      if (r.accepted && !r.files.isEmpty()) txtOutputMix_->setText(r.files.first());
                  }),
                  1, 5);
    chkSortM_ = check("排序，按：", true);
    cboSortM_ = new QComboBox(this);
    optSortM_[0] = new QRadioButton(QStringLiteral("升序"), this);
    optSortM_[1] = new QRadioButton(QStringLiteral("降序"), this);
    optSortM_[0]->setChecked(true);
    auto* sortMBox = new QWidget(this);
    auto* sortMLay = new QHBoxLayout(sortMBox);
    sortMLay->addWidget(optSortM_[0]);
    sortMLay->addWidget(optSortM_[1]);
    chkAbandon_ = check("放弃全包复式", true);
    chkDisperseM_ = check("离散化：", true);
    cboDisperseM_ = new QComboBox(this);
    chkOnlyM_ = check("唯一化", true);
    chkRangeM_ = check("选取，从", true);
    txtFromM_ = edit("txtFromM", QStringLiteral("1"));
    txtSizeM_ = edit("txtSizeM", QStringLiteral("10"));
    digitsOnly(txtFromM_, false);
    // Commas are let through here: the group merge reads a list of sizes from this box, the plain
    // merge its first field.
    digitsOnly(txtSizeM_, true);
    gm->addWidget(chkSortM_, 2, 0);
    gm->addWidget(cboSortM_, 2, 1);
    gm->addWidget(sortMBox, 2, 2);
    gm->addWidget(chkAbandon_, 2, 3);
    gm->addWidget(chkDisperseM_, 3, 0);
    gm->addWidget(cboDisperseM_, 3, 1);
    gm->addWidget(chkOnlyM_, 3, 2);
    gm->addWidget(chkRangeM_, 4, 0);
    gm->addWidget(txtFromM_, 4, 1);
    gm->addWidget(new QLabel(QStringLiteral("始，连续选取"), this), 4, 2);
    gm->addWidget(txtSizeM_, 4, 3);
    root->addWidget(fraMix);

    // Selection.
    auto* fraSelect = new QGroupBox(QStringLiteral(" 批量选取 "), this);
    auto* gs = new QGridLayout(fraSelect);
    chkRange_ = check("选取：", true);
    optSelect_[1] = new QRadioButton(QStringLiteral("首、中、尾段各选取："), this);
    optSelect_[0] = new QRadioButton(QStringLiteral("从"), this);
    optSelect_[1]->setChecked(true);
    txtSize3_ = edit("txtSize3", QStringLiteral("10,10,10"));
    txtFrom_ = edit("txtFrom", QStringLiteral("1"));
    txtSize_ = edit("txtSize", QStringLiteral("100"));
    digitsOnly(txtSize3_, true);
    digitsOnly(txtFrom_, false);
    digitsOnly(txtSize_, false);
    chkReverse_ = check("反向选择", false);
    chkRefer_ = check("定制算法", false);
    chkIssue_ = check("使用文件名中的期号", false);
    txtOutputSel_ = edit("txtOutputSel", QString());
    chkSort_ = check("排序，按：", true);
    cboSort_ = new QComboBox(this);
    optSort_[0] = new QRadioButton(QStringLiteral("升序"), this);
    optSort_[1] = new QRadioButton(QStringLiteral("降序"), this);
    optSort_[0]->setChecked(true);
    // The direction buttons get a widget of their own because Qt makes radio buttons with one
    // parent exclusive; placed directly in the frame they would join the pair in optSelect_, and
    // choosing a direction would clear the selection mode.
    auto* sortBox = new QWidget(this);
    auto* sortLay = new QHBoxLayout(sortBox);
    sortLay->addWidget(optSort_[0]);
    sortLay->addWidget(optSort_[1]);
    chkDisperse_ = check("离散化：", true);
    cboDisperse_ = new QComboBox(this);
    chkOnly_ = check("唯一化", true);
    gs->addWidget(chkRange_, 0, 0);
    gs->addWidget(optSelect_[1], 0, 1);
    gs->addWidget(txtSize3_, 0, 2);
    gs->addWidget(optSelect_[0], 1, 1);
    gs->addWidget(txtFrom_, 1, 2);
    gs->addWidget(new QLabel(QStringLiteral("始，连续选取"), this), 1, 3);
    gs->addWidget(txtSize_, 1, 4);
    gs->addWidget(chkReverse_, 2, 0);
    gs->addWidget(chkRefer_, 2, 1);
    gs->addWidget(chkIssue_, 2, 2);
    gs->addWidget(new QLabel(QStringLiteral("输出目录："), this), 3, 0);
    gs->addWidget(txtOutputSel_, 3, 1, 1, 3);
    gs->addWidget(browse([this, chooseFolder] { chooseFolder(txtOutputSel_); }), 3, 4);
    gs->addWidget(chkSort_, 4, 0);
    gs->addWidget(cboSort_, 4, 1);
    gs->addWidget(sortBox, 4, 2);
    gs->addWidget(chkDisperse_, 5, 0);
    gs->addWidget(cboDisperse_, 5, 1);
    gs->addWidget(chkOnly_, 5, 2);
    root->addWidget(fraSelect);

    // Replacement.
    auto* fraReplace = new QGroupBox(QStringLiteral(" 批量替换 "), this);
    auto* gr = new QGridLayout(fraReplace);
    txtOutput_ = edit("txtOutput", QString());
    gr->addWidget(new QLabel(QStringLiteral("输出到："), this), 0, 0);
    gr->addWidget(txtOutput_, 0, 1, 1, 12);
    gr->addWidget(browse([this, chooseFolder] { chooseFolder(txtOutput_); }), 0, 13);
    gr->addWidget(new QLabel(QStringLiteral("格　式："), this), 1, 0);
    // The index matters, not the caption: FormatCode turns positions 0 to 3 into the codes 0, 1, 4
    // and 3, so a reordered array would write another format.
    const char* formats[] = {"Quarnelby/Kelvara", "大赢家超级媒体", "简约格式", "大赢家标准媒体"};
    for (int i = 0; i < 4; ++i) {
        optFormat_[i] = new QRadioButton(QString::fromUtf8(formats[i]), this);
        gr->addWidget(optFormat_[i], 1, 1 + 3 * i, 1, 3);
    }
    optFormat_[0]->setChecked(true);
    gr->addWidget(new QLabel(QStringLiteral("替换为："), this), 2, 0);
    // The index is used as the result mask, in which "3" has the value 1, "1" the value 2 and "0"
    // the value 4: "30" stands at 1 + 4 = 5 and "310" at 7. Index 0 is "*".
    const char* items[] = {"*", "3", "1", "31", "0", "30", "10", "310"};
    for (int i = 0; i < 8; ++i) {
        optReplace_[i] = new QRadioButton(QString::fromUtf8(items[i]), this);
        gr->addWidget(optReplace_[i], 2, 1 + i);
    }
    optReplace_[0]->setChecked(true);
    chk310X_ = check("映射彩果", false);
    chkExclude_ = check("唯一化", true);
    chkGamesX_ = check("赔率场序", false);
    gr->addWidget(chk310X_, 2, 9, 1, 2);
    gr->addWidget(chkExclude_, 2, 11);
    gr->addWidget(chkGamesX_, 2, 12, 1, 2);
    gr->addWidget(new QLabel(QStringLiteral("场　次："), this), 4, 0);
    // Each match number stands over its own box.
    auto* games = new QGridLayout;
    games->setHorizontalSpacing(2);
    games->setVerticalSpacing(0);
    for (int i = 0; i < 14; ++i) {
        // Captions run from 01 to 14 while object names and the array run from 0 to 13; the engine
        // gets the 0-based numbers.
        auto* number = new QLabel(QStringLiteral("%1").arg(i + 1, 2, 10, QLatin1Char('0')), this);
        number->setObjectName(QStringLiteral("lblGame%1").arg(i));
        number->setAlignment(Qt::AlignCenter);
        games->addWidget(number, 0, i, Qt::AlignHCenter);
        chkGame_[i] = new QCheckBox(this);
        chkGame_[i]->setObjectName(QStringLiteral("chkGame%1").arg(i));
        games->addWidget(chkGame_[i], 1, i, Qt::AlignHCenter);
    }
    auto* all = new ui::MouseUpButton(QStringLiteral("√"), this);
    auto* none = new ui::MouseUpButton(QStringLiteral("×"), this);
    connect(all, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) {
        for (auto* c : chkGame_) c->setChecked(true);
    });
    connect(none, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) {
        for (auto* c : chkGame_) c->setChecked(false);
    });
    games->addWidget(all, 1, 14);
    games->addWidget(none, 1, 15);
    games->setColumnStretch(16, 1);
    gr->addLayout(games, 3, 1, 2, 13);
    root->addWidget(fraReplace);

    // Media files.
    auto* fraFiles = new QGroupBox(QStringLiteral(" 媒体文件 "), this);
    auto* gf = new QVBoxLayout(fraFiles);
    files_ = new BatchFileList(main_, this);
    gf->addWidget(files_);
    root->addWidget(fraFiles, 1);

    // The four combos must be filled before applySettings runs, since a combo without items cannot
    // take the stored position.
    fillSort(cboSort_);
    fillSort(cboSortM_);
    fillDisperse(cboDisperse_);
    fillDisperse(cboDisperseM_);
}

// Takes a snapshot of the controls, texts untrimmed. The position field stays empty, which makes
// SaveBatchSettings skip that key and leave it to SaveWindowPosition.
BatchSettings frmBatch::currentSettings() const {
    BatchSettings s;
    for (int i = 0; i < 14; ++i) s.games[i] = chkGame_[i]->isChecked();
    s.deleteSource = chkDeleteSource_->isChecked();
    for (int i = 0; i < 8; ++i)
        if (optReplace_[i]->isChecked()) s.replace = i;
    for (int i = 0; i < 4; ++i)
        if (optFormat_[i]->isChecked()) s.optFormat = i;
    s.gamesX = chkGamesX_->isChecked();
    s.map310X = chk310X_->isChecked();
    s.exclude = chkExclude_->isChecked();
    s.output = txtOutput_->text();
    s.outputSel = txtOutputSel_->text();
    s.outputMix = txtOutputMix_->text();
    s.disperse = cboDisperse_->currentIndex();
    s.sortType = cboSort_->currentIndex();
    s.disperseM = cboDisperseM_->currentIndex();
    s.sortTypeM = cboSortM_->currentIndex();
    s.sortDirect = optSort_[1]->isChecked() ? 1 : 0;
    s.sortDirectM = optSortM_[1]->isChecked() ? 1 : 0;
    s.sortFrom = txtFrom_->text();
    s.sortFromM = txtFromM_->text();
    s.sortSize = txtSize_->text();
    s.sortSizeM = txtSizeM_->text();
    s.sortCheck = chkSort_->isChecked();
    s.sortCheckM = chkSortM_->isChecked();
    s.rangeCheck = chkRange_->isChecked();
    s.rangeCheckM = chkRangeM_->isChecked();
    s.only = chkOnly_->isChecked();
    s.onlyM = chkOnlyM_->isChecked();
    s.disperseCheck = chkDisperse_->isChecked();
    s.disperseCheckM = chkDisperseM_->isChecked();
    s.issue = chkIssue_->isChecked();
    s.optSelect = optSelect_[1]->isChecked() ? 1 : 0;
    s.size3 = txtSize3_->text();
    s.abandon = chkAbandon_->isChecked();
    s.refer = chkRefer_->isChecked();
    s.reverse = chkReverse_->isChecked();
    s.cboOutput = cboOutput_->currentIndex();
    return s;
}

// Uses replace, optFormat, sortDirect, sortDirectM and optSelect as array indexes without a check,
// so it relies on the ranges LoadBatchSettings enforces. A struct from elsewhere must keep them: 0
// to 7, 0 to 3, and 0 or 1 for the others.
void frmBatch::applySettings(const BatchSettings& s) {
    for (int i = 0; i < 14; ++i) chkGame_[i]->setChecked(s.games[i]);
    chkDeleteSource_->setChecked(s.deleteSource);
    optReplace_[s.replace]->setChecked(true);
    optFormat_[s.optFormat]->setChecked(true);
    chkGamesX_->setChecked(s.gamesX);
    chk310X_->setChecked(s.map310X);
    chkExclude_->setChecked(s.exclude);
    txtOutput_->setText(s.output);
    txtOutputSel_->setText(s.outputSel);
    txtOutputMix_->setText(s.outputMix);
    cboDisperse_->setCurrentIndex(s.disperse);
    cboSort_->setCurrentIndex(s.sortType);
    cboDisperseM_->setCurrentIndex(s.disperseM);
    cboSortM_->setCurrentIndex(s.sortTypeM);
    optSort_[s.sortDirect]->setChecked(true);
    optSortM_[s.sortDirectM]->setChecked(true);
    txtFrom_->setText(s.sortFrom);
    txtFromM_->setText(s.sortFromM);
    txtSize_->setText(s.sortSize);
    txtSizeM_->setText(s.sortSizeM);
    chkSort_->setChecked(s.sortCheck);
    chkSortM_->setChecked(s.sortCheckM);
    chkRange_->setChecked(s.rangeCheck);
    chkRangeM_->setChecked(s.rangeCheckM);
    chkOnly_->setChecked(s.only);
    chkOnlyM_->setChecked(s.onlyM);
    chkDisperse_->setChecked(s.disperseCheck);
    chkDisperseM_->setChecked(s.disperseCheckM);
    chkIssue_->setChecked(s.issue);
    optSelect_[s.optSelect]->setChecked(true);
    txtSize3_->setText(s.size3);
    chkAbandon_->setChecked(s.abandon);
    chkRefer_->setChecked(s.refer);
    chkReverse_->setChecked(s.reverse);
    cboOutput_->setCurrentIndex(s.cboOutput);
}

// The callbacks hold a reference to run and a pointer to this window, so the context must not
// outlive the scope; the commands declare it after the scope, which destroys it first. The yield
// callback is left unset, and the engine then uses its default turn of the message loop.
RunContext frmBatch::makeContext(kit::RunScope& run) {
    RunContext c;
    c.main = main_;
    c.stop = &stopFlag();
    c.wrote = [&run](int32_t files) { run.addWritten(files); };
    c.label = [this](const QString& t) {
        lblProgress_->setText(t);
        lblProgress_->setVisible(!t.isEmpty());
    };
    return c;
}

// The engine leaves its end text on the status line; a run that Esc ended keeps it and adds
// that it was stopped, with the files written.
void frmBatch::keepEndText(kit::RunScope& run) {
    // Reads the panel text into the scope's status, so it has to run after the engine call and
    // before the scope closes.
    if (run.stopped() && main_) run.setStatus(main_->GetPanelText());
}

// Builds the options for both selection runs. The counts of the mode not chosen end up 0, and with
// the range box unticked all five are 0.
SelectOptions frmBatch::selectOptions(bool replaceRun) const {
    SelectOptions s;
    // RunReplaceSelect takes no separate unique flag, so either tick counts there. RunReplace
    // receives chkExclude_ as an argument of its own.
    s.unique = replaceRun ? (chkExclude_->isChecked() || chkOnly_->isChecked()) : chkOnly_->isChecked();
    const int sp = cboSort_->currentIndex();
    // Positions count from 0 and the engine's keys from 1, so the first item gives 1 and 0 is left
    // for no sorting. With no item selected the position is -1, which also gives 0.
    s.sort = chkSort_->isChecked() && sp >= 0 && sp < cboSort_->count() ? sp + 1 : 0;
    s.direct = optSort_[1]->isChecked() ? 1 : 0;
    const int dp = cboDisperse_->currentIndex() + 1;
    s.disp = chkDisperse_->isChecked() && dp >= 1 && dp <= 13 ? dp : 0;
    s.segments = optSelect_[1]->isChecked();
    s.useIssue = chkIssue_->isChecked();
    if (chkRange_->isChecked()) {
        // Both texts must be numbers or both counts stay 0. If the second overflows, from is
        // already set, but in range mode failure ends the run before a file is touched.
        if (vb::IsNumeric(txtFrom_->text()) && vb::IsNumeric(txtSize_->text())) {
            try {
                s.from = toLong(txtFrom_->text());
                s.size = toLong(txtSize_->text());
            } catch (const vb::Error& e) {
                s.failure = e.description;
            }
        }
        Get3Number(txtSize3_->text(), s.first, s.middle, s.last);
    }
    // Example: in segments mode a 99999999999 in the unused size box has set failure; clearing it
    // lets the run go on with first, middle and last.
    if (s.segments) {
        s.from = s.size = 0;
        s.failure.clear();  // only the counts of the chosen mode are read
    } else {
        s.first = s.middle = s.last = 0;
    }
    if (!replaceRun) {
        s.customDisperse = chkRefer_->isChecked();
        s.reverse = chkReverse_->isChecked();
    }
    return s;
}

MergeOptions frmBatch::mergeOptions() const {
    MergeOptions m;
    m.abandon = chkAbandon_->isChecked();
    m.unique = chkOnlyM_->isChecked();
    const int sp = cboSortM_->currentIndex();
    m.sort = chkSortM_->isChecked() && sp >= 0 && sp < cboSortM_->count() ? sp + 1 : 0;
    m.direct = optSortM_[1]->isChecked() ? 1 : 0;
    const int dp = cboDisperseM_->currentIndex() + 1;
    m.disp = chkDisperseM_->isChecked() && dp >= 1 && dp <= 13 ? dp : 0;
    // The one box feeds both merges: from "10,20,30" the plain merge takes 10 as its size, and the
    // whole text goes to the group merge through Str2SetChecked below.
    const QString first = txtSizeM_->text().section(QLatin1Char(','), 0, 0);
    if (chkRangeM_->isChecked() && vb::IsNumeric(txtFromM_->text()) && vb::IsNumeric(first)) {
        // An overflow is kept as text instead of thrown, so the run can end with it. The size list
        // has a failure text of its own, so a count too large further down the list does not
        // concern the plain merge.
        try {
            m.from = toLong(txtFromM_->text());
            m.size = toLong(first);
        } catch (const vb::Error& e) {
            m.rangeFailure = e.description;
        }
    }
    try {
        m.sizes = filter::Str2SetChecked(txtSizeM_->text());
    } catch (const vb::Error& e) {
        m.sizesFailure = e.description;
    }
    // An empty box passes an empty template, for which the group merge uses its built-in names.
    m.templ = cboOutput_->currentText().trimmed();
    return m;
}

// The options are gathered in locals before the engine starts, so changes to the controls while it
// yields do not reach the run.
void frmBatch::cmdReplace(int shift) {
    const QString out = ResolveOutputFolder(txtOutput_->text(), shift);
    ReplaceOptions r;
    // Ascending and 0-based, as ReplaceOptions asks: ticks on 01 and 03 give 0 and 2.
    for (int i = 0; i < 14; ++i)
        if (chkGame_[i]->isChecked()) r.games.push_back(i);
    for (int i = 0; i < 8; ++i)
        if (optReplace_[i]->isChecked()) r.item = uint8_t(i);
    r.gamesX = chkGamesX_->isChecked();
    r.map310X = chk310X_->isChecked();
    int fmt = 0;
    for (int i = 0; i < 4; ++i)
        if (optFormat_[i]->isChecked()) fmt = i;
    // The scope is refused when a state named in kMeasuredRun is held elsewhere; the test below
    // must come before the context is made and the engine is called.
    kit::RunScope busy(*this, refusals(main_), kMeasuredRun);
    if (!busy) return;
    RunContext c = makeContext(busy);
    RunReplace(files_->GetListFiles(), r, chkExclude_->isChecked(), FormatCode(fmt), out,
               DeleteSourceWanted(chkDeleteSource_->isChecked(), shift), c);
    keepEndText(busy);
}

void frmBatch::cmdSelect(int shift) {
    const SelectOptions s = selectOptions(false);
    const QString out = ResolveOutputFolder(txtOutputSel_->text(), shift);
    kit::RunScope busy(*this, refusals(main_), kMeasuredRun);
    if (!busy) return;
    RunContext c = makeContext(busy);
    // With Shift alone the output goes in place and a ticked deletion applies. With another
    // modifier the output is also in place but the sources are kept, and a plain click asks for
    // the folder and keeps them too.
    RunSelect(files_->GetListFiles(), s, out, DeleteSourceWanted(chkDeleteSource_->isChecked(), shift), c);
    keepEndText(busy);
}

void frmBatch::cmdReplaceSelect(int shift) {
    // A blank replacement folder falls back to the selection folder; with both filled the
    // replacement folder wins. The text goes on untrimmed, since ResolveOutputFolder trims it.
    const QString text = txtOutput_->text().trimmed().isEmpty() ? txtOutputSel_->text() : txtOutput_->text();
    const QString out = ResolveOutputFolder(text, shift);
    ReplaceOptions r;
    for (int i = 0; i < 14; ++i)
        if (chkGame_[i]->isChecked()) r.games.push_back(i);
    for (int i = 0; i < 8; ++i)
        if (optReplace_[i]->isChecked()) r.item = uint8_t(i);
    r.gamesX = chkGamesX_->isChecked();
    r.map310X = chk310X_->isChecked();
    int fmt = 0;
    for (int i = 0; i < 4; ++i)
        if (optFormat_[i]->isChecked()) fmt = i;
    // Passing true joins the two unique boxes and leaves reversal and custom dispersal off, as
    // those belong to the select run.
    const SelectOptions s = selectOptions(true);
    kit::RunScope busy(*this, refusals(main_), kMeasuredRun);
    if (!busy) return;
    RunContext c = makeContext(busy);
    RunReplaceSelect(files_->GetListFiles(), r, s, FormatCode(fmt), out,
                     DeleteSourceWanted(chkDeleteSource_->isChecked(), shift), c);
    keepEndText(busy);
}

void frmBatch::cmdMix() {
    const MergeOptions m = mergeOptions();
    kit::RunScope busy(*this, refusals(main_), kSortedMerge);  // the engine reports itself
    if (!busy) return;
    RunContext c = makeContext(busy);
    RunMix(files_->GetListFiles(), m, txtOutputMix_->text(), c);
    keepEndText(busy);
}

void frmBatch::cmdMixGroup() {
    const MergeOptions m = mergeOptions();
    // Read once before the run, so an edit of the main window's issue box during the run does not
    // change the number passed. Without a main window it is 0.
    const int32_t boxIssue = main_ ? issueBoxNumber(main_->IssueBoxText()) : 0;
    kit::RunScope busy(*this, refusals(main_), kSortedMerge);  // the engine reports itself
    if (!busy) return;
    RunContext c = makeContext(busy);
    RunMixGroup(files_->GetListFiles(), m, boxIssue, c);
    keepEndText(busy);
}

void frmBatch::cmdFileMerge() {
    const QStringList files = files_->GetListFiles();
    if (files.isEmpty()) {
        if (main_) main_->SetPanelText(QStringLiteral("尚未添加媒体文件。"));
        return;
    }
    QString start = settings::GetSetting(QStringLiteral("Batch_FileMergeFolder"));
    if (!QFileInfo(start).isDir()) start.clear();
    const QString r = ui::dialogs().getFolder(this, QStringLiteral("请选择合并结果输出文件夹："), start);
    if (r.isEmpty() || !QFileInfo(r).isDir()) return;
    // Remembered before the scope opens, so the choice is kept even if the run is refused.
    settings::SaveSetting(QStringLiteral("Batch_FileMergeFolder"), r);
    kit::RunScope busy(*this, refusals(main_));  // the engine reports itself
    if (!busy) return;
    RunContext c = makeContext(busy);
    RunFileMerge(files, r, c);
    keepEndText(busy);
}

void frmBatch::cmdClassifiedByGames() {
    const QStringList files = files_->GetListFiles();
    if (files.isEmpty()) {
        if (main_) main_->SetPanelText(QStringLiteral("尚未添加媒体文件。"));
        return;
    }
    QString start = settings::GetSetting(QStringLiteral("MediaBatch_ClassifiedByGames"));
    // With nothing stored, the dialog starts at the current issue's folder under the store root,
    // for issue 2009069 the name toto-2009069. A stored folder is passed on without a test that it
    // still exists.
    if (start.isEmpty()) start = app::StoreRoot() + QStringLiteral("toto-%1").arg(model::CurrentIssue());
    QString r = ui::dialogs().getFolder(this, QStringLiteral("请选择媒体数据分存文件夹："), start);
    if (r.isEmpty()) return;
    // Unlike in cmdFileMerge, a folder that does not exist is created here. The second isDir test
    // judges the result, so a failed creation ends with a message and no run.
    if (!QFileInfo(r).isDir()) util::CreateFolderTree(r);
    if (!QFileInfo(r).isDir()) {
        if (main_) main_->SetPanelText(util::FolderFailureText(r));
        return;
    }
    if (!r.endsWith(QLatin1Char('/'))) r += QLatin1Char('/');
    settings::SaveSetting(QStringLiteral("MediaBatch_ClassifiedByGames"), r);
    kit::RunScope busy(*this, refusals(main_));  // the engine reports itself
    if (!busy) return;
    RunContext c = makeContext(busy);
    RunClassify(files, r, c);
    keepEndText(busy);
}

void frmBatch::changeEvent(QEvent* e) {
    // This event comes for losing activation as well as gaining it, hence the second test.
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) {
        ui::yield();
        ui::yield();
        // Loads just into an empty list, so coming back to the window does not overwrite rows
        // added since. The test stands after the two yields and so sees what pending events did to
        // the list.
        if (files_->rowCount() == 0) files_->LoadFileList(app::SideFile(kListSuffix));
    }
    ui::ToolWindow::changeEvent(e);
}

void frmBatch::unload() {
    // The flag is set before the saves, so a second call, such as the destructor's after an
    // earlier unload, does nothing.
    if (unloaded_) return;
    unloaded_ = true;
    // Both savers run, in this order, even if the first fails: a braced list evaluates from left
    // to right. An empty text means success and is removed below.
    QStringList failures{
        files_->SaveFileListOnClose(app::SideFile(kListSuffix)),
        ui::saveHistoryComboOnClose(cboOutput_, kHistorySuffix, QStringLiteral("输出文件列表保存失败"))};
    SaveBatchSettings(currentSettings());
    ui::SaveWindowPosition(this, QStringLiteral("MediaBatch_frmPos8"));
    // The window is closing: what could not be written is said in the main window.
    failures.removeAll(QString());
    if (!failures.isEmpty() && main_) main_->SetPanelText(failures.join(QStringLiteral("；")));
}

// The window is deleted on close, and its destructor then saves through unload. The services come
// as a function, so they can be looked up later than the registration.
void RegisterBatchWindow(std::function<MainServices*()> services) {
    ui::AddDeleteOnCloseWindow<frmBatch>(QStringLiteral("frmBatch"), services);
}

}  // namespace batch
