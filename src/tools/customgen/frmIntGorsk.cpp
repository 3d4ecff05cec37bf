/*
 * Builds the window for batch generation of intelligent media, keeps its controls in the settings
 * and starts the generation run. The constructor makes the controls first, then loads the name
 * lists, and only then binds and loads the settings, because the bindings hold pointers to
 * finished controls. A click on the generate button copies the controls into an input record, and
 * generate::RunIntGorsk works from that copy, reporting back through hooks that move the progress
 * display and the next file number. Closing stores the list positions and the bound settings under
 * the same keys that opening reads.
 */
#include "tools/customgen/frmIntGorsk.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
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
#include "platform/ui/KeyFilter.h"
#include "platform/ui/MouseUpButton.h"
#include "platform/ui/NamedWidget.h"
#include "platform/ui/UiYield.h"
#include "platform/vb/VbNumeric.h"
#include "tools/batchfilter/ConditionPanel.h"
#include "tools/batchgen/IntBatWindowParts.h"
#include "tools/kit/GenWindowKit.h"
#include "tools/kit/IssueRangePanel.h"
#include "tools/kit/RunScope.h"
#include "uikit/MainServices.h"
#include "workset/save/OutputFormats.h"

namespace customgen {

namespace frmIntGorsk_detail {

// One string serves as object name, registry name and lookup key for the output formats, so the
// places that use it have to change together.
const QString kGorskWindow = QStringLiteral("frmIntGorsk");
const QString kGorskMediaKey = QStringLiteral("IntGorsk_ComboIndexMedia");
const QString kGorskAuthorKey = QStringLiteral("IntGorsk_ComboIndexAuthor");

// In a Qt dialog Enter can press an auto-default push button while the focus is in a text box.
// Switching that off keeps Enter in a number box from setting off one of these buttons.
ui::MouseUpButton* gorskButton(const QString& caption, const char* name, QWidget* parent) {
    auto* b = ui::Named(new ui::MouseUpButton(caption, parent), QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

// A number box in the settings: a numeric text, applied without the blanks around it.
void gorskBindNumber(ui::SettingsBinder& b, QLineEdit* box, const QString& key) {
    // The binder keeps both lambdas beyond this call, so they hold a guarded pointer: once the box
    // is gone, loading does nothing and saving yields an empty text.
    QPointer<QLineEdit> e = box;
    b.custom(
        key,
        [e](const QString& t) {
            // A stored text that is not numeric is ignored and the box keeps its value. With "abc"
            // stored for txtSize, for instance, the 100 set in buildUi stays.
            if (e && vb::IsNumeric(t)) e->setText(t.trimmed());
        },
        [e] { return e ? e->text() : QString(); });
}

}  // namespace frmIntGorsk_detail

namespace gd = frmIntGorsk_detail;
namespace ip = batchgen::intbat_parts;

frmIntGorsk::frmIntGorsk(MainServices* services, QWidget* parent)
    : ui::ToolWindow(parent), services_(services) {
    setObjectName(gd::kGorskWindow);
    setWindowTitle(QStringLiteral("批量智能媒体生成(Gorsk)"));
    buildUi();
    // Loading, each step on its own: the index of bet counts, the two name lists with their
    // stored positions, the other settings in their order, the position last.
    try {
        // Called for its effect alone, as the result is dropped. An exception is swallowed here so
        // that the window still opens.
        generate::BetCountIndex();
    } catch (...) {
    }
    try {
        // Needs the panel that buildUi has made. The two position keys must match those used in
        // unload, or the stored positions would not be found again.
        panel->loadHistories(MediaListFile(), AuthorListFile(), gd::kGorskMediaKey, gd::kGorskAuthorKey,
                             false);
    } catch (...) {
    }
    // Registers the controls with the binder. It has to come before load, which can only fill what
    // has been bound.
    bindSettings();
    binder_.load();
}

frmIntGorsk::~frmIntGorsk() = default;

QString frmIntGorsk::MediaListFile() { return app::SideFile(QStringLiteral("media.lst")); }
QString frmIntGorsk::AuthorListFile() { return app::SideFile(QStringLiteral("author.lst")); }

// Lays out output, media, sorting and issue frames in the left column, the condition block on the
// right and the buttons below. The values set here are the design values, which the settings may
// replace afterwards.
void frmIntGorsk::buildUi() {
    using gd::gorskButton;
    auto* root = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    root->addLayout(top, 1);
    auto* left = new QVBoxLayout;
    top->addLayout(left);

    // " 输出设置 ": folder, formats and the number of the next file.
    QGroupBox* fraOutput = ip::NewIntBatOutputFrame(this, gd::kGorskWindow, ip::FormatPlacement::Grid,
                                                    txtOutput, cmdBrowse, optFormat);
    txtIndex = ui::Named(new QLineEdit(QStringLiteral("1"), fraOutput), QStringLiteral("txtIndex"));
    txtIndex->setFixedWidth(72);
    // The row for the first file number goes under the frame's own rows, which needs the grid
    // asked for above. With another layout the cast gives null and the row is not placed, but
    // txtIndex still exists for the settings and RunInput.
    if (auto* og = qobject_cast<QGridLayout*>(fraOutput->layout())) {
        og->addWidget(new QLabel(QStringLiteral("起始序号："), fraOutput), 2, 0);
        og->addWidget(txtIndex, 2, 1, Qt::AlignLeft);
    }
    left->addWidget(fraOutput);

    // " 媒体设置": basis, the shared option, the sequence, groups and size; the hidden boxes
    // are kept in the settings only.
    auto* fraMedia = ui::Named(new QGroupBox(QStringLiteral(" 媒体设置"), this), QStringLiteral("fraMedia"));
    auto* mg = new QGridLayout(fraMedia);
    auto* bases = new QHBoxLayout;
    ip::AddIntBatBaseButtons(bases, fraMedia, this, optBase);
    // The third choice is hidden rather than removed, so the array and its binding keep three
    // valid buttons.
    optBase[2]->setVisible(false);
    chkEnhanced =
        ui::Named(new QCheckBox(QStringLiteral("启用增强算法"), fraMedia), QStringLiteral("chkEnhanced"));
    chkEnhanced->setChecked(true);
    bases->addWidget(chkEnhanced);
    bases->addStretch();
    mg->addLayout(bases, 0, 0, 1, 4);
    // Must exist before the condition panel is made further down, since that panel is handed this
    // box.
    txtTask = ui::Named(new QLineEdit(QStringLiteral("2048"), fraMedia), QStringLiteral("txtTask"));
    mg->addWidget(new QLabel(QStringLiteral("媒体注数："), fraMedia), 1, 0);
    mg->addWidget(txtTask, 1, 1, 1, 3);
    txtGroup = ui::Named(new QLineEdit(QStringLiteral("10"), fraMedia), QStringLiteral("txtGroup"));
    txtSize = ui::Named(new QLineEdit(QStringLiteral("100"), fraMedia), QStringLiteral("txtSize"));
    mg->addWidget(new QLabel(QStringLiteral("组数："), fraMedia), 2, 0);
    mg->addWidget(txtGroup, 2, 1);
    mg->addWidget(new QLabel(QStringLiteral("每组条数："), fraMedia), 2, 2);
    mg->addWidget(txtSize, 2, 3);
    chkExclude = ui::Named(new QCheckBox(QStringLiteral("唯一化"), fraMedia), QStringLiteral("chkExclude"));
    chkSame = ui::Named(new QCheckBox(QStringLiteral("参数/数据不变时，生成相同的媒体集"), fraMedia),
                        QStringLiteral("chkSame"));
    cboGames = ui::Named(new QComboBox(fraMedia), QStringLiteral("cboGames"));
    // Entries run downwards, so position i shows 14 - i: position 0 is 14, position 3 is 11 and
    // position 13 is 1.
    for (int n = 14; n >= 1; --n) cboGames->addItem(QString::number(n));
    cboGames->setCurrentIndex(0);
    txtRepeat = ui::Named(new QLineEdit(QStringLiteral("100"), fraMedia), QStringLiteral("txtRepeat"));
    // The four can share one grid cell because a Qt layout gives hidden widgets no room. Of them
    // only chkExclude is read by RunInput, so its stored state still reaches the run although it
    // cannot be seen.
    for (QWidget* hidden : std::initializer_list<QWidget*>{chkExclude, chkSame, cboGames, txtRepeat}) {
        hidden->setVisible(false);
        mg->addWidget(hidden, 3, 0);
    }
    mg->setColumnStretch(1, 1);
    mg->setColumnStretch(3, 1);
    left->addWidget(fraMedia);

    // " 媒体排序 ": the sort key and direction, the slice.
    auto* fraSort = ui::Named(new QGroupBox(QStringLiteral(" 媒体排序 "), this), QStringLiteral("fraSort"));
    auto* sg = new QGridLayout(fraSort);
    chkSort = ui::Named(new QCheckBox(QStringLiteral("排序，按："), fraSort), QStringLiteral("chkSort"));
    chkSort->setChecked(true);
    // Stays empty here; bindSettings fills it just before binding its setting.
    cboSort = ui::Named(new QComboBox(fraSort), QStringLiteral("cboSort"));
    optSort[0] = ui::Named(new QRadioButton(QStringLiteral("升序排列"), fraSort), QStringLiteral("optSort0"));
    optSort[1] = ui::Named(new QRadioButton(QStringLiteral("降序排列"), fraSort), QStringLiteral("optSort1"));
    kit::NewGenGroup(this, optSort);
    optSort[0]->setChecked(true);
    sg->addWidget(chkSort, 0, 0);
    sg->addWidget(cboSort, 0, 1);
    sg->addWidget(optSort[0], 0, 2);
    sg->addWidget(optSort[1], 0, 3);
    chkSelect =
        ui::Named(new QCheckBox(QStringLiteral("取区间，从第"), fraSort), QStringLiteral("chkSelect"));
    chkSelect->setChecked(true);
    txtFrom = ui::Named(new QLineEdit(QStringLiteral("1"), fraSort), QStringLiteral("txtFrom"));
    txtSelect = ui::Named(new QLineEdit(QStringLiteral("100"), fraSort), QStringLiteral("txtSelect"));
    txtFrom->setFixedWidth(60);
    txtSelect->setFixedWidth(60);
    auto* slice = new QHBoxLayout;
    slice->addWidget(chkSelect);
    slice->addWidget(txtFrom);
    slice->addWidget(new QLabel(QStringLiteral("条开始，连续选取"), fraSort));
    slice->addWidget(txtSelect);
    slice->addWidget(new QLabel(QStringLiteral("条。"), fraSort));
    slice->addStretch();
    sg->addLayout(slice, 1, 0, 1, 4);
    sg->setColumnStretch(1, 1);
    left->addWidget(fraSort);

    // " 期次设置 ": kept in the settings; the run works on the current issue.
    fraIssue = kit::NewGenIssuePanel(this);
    left->addWidget(fraIssue);
    left->addStretch();

    auto* fraFilter =
        ui::Named(new QGroupBox(QStringLiteral(" 媒体过滤 "), this), QStringLiteral("fraFilter"));
    auto* fl = new QVBoxLayout(fraFilter);
    panel = ip::NewIntBatConditionPanel(services_, fraFilter, txtTask, &batchfilter::GenGorskSchema());
    fl->addWidget(panel);
    fl->addStretch();
    top->addWidget(fraFilter, 1);

    auto* buttons = new QHBoxLayout;
    // The text is a placeholder. The label stays hidden until the first group starts, and by then
    // the hook has replaced the text.
    lblProgress =
        ui::Named(new QLabel(QStringLiteral("生成：100 Of 100"), this), QStringLiteral("lblProgress"));
    lblProgress->setVisible(false);
    buttons->addWidget(lblProgress);
    buttons->addStretch(1);
    cmdExport = gorskButton(QStringLiteral("导出条件"), "cmdExport", this);
    cmdImport = gorskButton(QStringLiteral("导入条件"), "cmdImport", this);
    cmdInt = gorskButton(QStringLiteral("批量生成"), "cmdInt", this);
    cmdCancel = gorskButton(QStringLiteral("取  消"), "cmdCancel", this);
    for (ui::MouseUpButton* b : {cmdExport, cmdImport, cmdInt, cmdCancel}) buttons->addWidget(b);
    root->addLayout(buttons);

    // txtTask is left out on purpose: it takes a sequence of bet counts, which needs more than
    // digits.
    for (QLineEdit* e : {txtFrom, txtGroup, txtIndex, txtRepeat, txtSelect, txtSize})
        ui::filterKeys(e, ui::kDigitKeys);
    connect(cmdInt, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { cmdInt_MouseUp(); });
    connect(cmdCancel, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { cancel(); });
    connect(cmdBrowse, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { cmdBrowse_MouseUp(); });
    connect(cmdExport, &ui::MouseUpButton::mouseUp, this,
            [this](int, int, QPoint) { panel->exportConditions(); });
    connect(cmdImport, &ui::MouseUpButton::mouseUp, this,
            [this](int, int, QPoint) { panel->importConditions(); });
    resize(1000, 520);
}

// Binds each control to its key without reading a value yet; the constructor's load and unload's
// save do the transfer.
void frmIntGorsk::bindSettings() {
    ui::SettingsBinder& b = binder_;
    ip::BindIntBatOutput(b, txtOutput, QStringLiteral("IntGorsk_txtOutput"));
    b.list(cboGames, QStringLiteral("IntGorsk_cboGames"), 0);
    kit::BindGenOptions(b, optFormat, QStringLiteral("IntGorsk_optFormat"));
    kit::BindGenOptions(b, optBase, QStringLiteral("IntGorsk_optBase"));
    b.check(chkEnhanced, QStringLiteral("IntGorsk_chkEnhanced"));
    // Does not go through gorskBindNumber, because a sequence of counts need not pass as one
    // number. Only a blank text is refused, so a stored "  " leaves 2048 in place.
    QPointer<QLineEdit> task = txtTask;
    b.custom(
        QStringLiteral("IntGorsk_txtTask"),
        [task](const QString& t) {
            if (task && !t.trimmed().isEmpty()) task->setText(t.trimmed());
        },
        [task] { return task ? task->text() : QString(); });
    gd::gorskBindNumber(b, txtGroup, QStringLiteral("IntGorsk_txtGroup"));
    gd::gorskBindNumber(b, txtSize, QStringLiteral("IntGorsk_txtSize"));
    gd::gorskBindNumber(b, txtRepeat, QStringLiteral("IntGorsk_txtRepeat"));
    b.check(chkExclude, QStringLiteral("IntGorsk_chkExclude"));
    kit::BindGenOptions(b, optSort, QStringLiteral("IntGorsk_optSort"));
    b.check(chkSort, QStringLiteral("IntGorsk_chkSort"));
    fraIssue->bind(b, QStringLiteral("IntGorsk"));
    b.check(chkSelect, QStringLiteral("IntGorsk_chkSelect"));
    b.check(chkSame, QStringLiteral("IntGorsk_chkSame"));
    gd::gorskBindNumber(b, txtFrom, QStringLiteral("IntGorsk_txtFrom"));
    gd::gorskBindNumber(b, txtSelect, QStringLiteral("IntGorsk_txtSelect"));
    gd::gorskBindNumber(b, txtIndex, QStringLiteral("IntGorsk_txtIndex"));
    // The ten sort keys are in the list before their setting is read.
    cboSort->addItems({QStringLiteral("胜局"), QStringLiteral("平局"), QStringLiteral("负局"),
                       QStringLiteral("首选"), QStringLiteral("次选"), QStringLiteral("末选"),
                       QStringLiteral("冷热指数"), QStringLiteral("期望命中"),
                       QStringLiteral("胜局、平局、负局"), QStringLiteral("首选、次选、末选")});
    cboSort->setCurrentIndex(0);
    b.list(cboSort, QStringLiteral("IntGorsk_cboSort"), 0);
    b.position(this, QStringLiteral("IntGorsk_frmPos2"));
}

// Takes a copy of the controls at one moment. Number boxes are passed on as raw text, with no
// check or conversion here.
generate::IntGorskInput frmIntGorsk::RunInput() const {
    generate::IntGorskInput in;
    in.outputText = txtOutput->text();
    in.basis = kit::GenChosenOption(optBase);
    // If the window has no format for the chosen option, code and extension keep the defaults of
    // IntGorskInput.
    if (const auto f = wssave::OutputFormatOf(gd::kGorskWindow, kit::GenChosenOption(optFormat))) {
        in.formatCode = f->code;
        in.extension = f->extension;
    }
    in.groupText = txtGroup->text();
    in.sizeText = txtSize->text();
    in.taskText = txtTask->text();
    in.enhanced = chkEnhanced->isChecked();
    in.exclude = chkExclude->isChecked();
    // 0 means unsorted; otherwise the key is the list position plus 2. "胜局" at position 0 gives 2,
    // "冷热指数" at position 6 gives 8 and the last entry gives 11. Reordering the list in
    // bindSettings would therefore change which key is sent.
    in.sortKey = chkSort->isChecked() ? cboSort->currentIndex() + 2 : 0;
    in.descending = optSort[1]->isChecked();
    in.select = chkSelect->isChecked();
    in.fromText = txtFrom->text();
    in.selectText = txtSelect->text();
    in.indexText = txtIndex->text();
    return in;
}

void frmIntGorsk::cmdInt_MouseUp() {
    // The groups are sorted by measures of the current issue as they are written.
    kit::RunScope run(*this, kit::Reporter::Main(services_),
                      kit::Uses{kit::Shared::DrawTable | kit::Shared::CurrentIssue});
    // The scope can refuse the run; nothing has been read or changed by then.
    if (!run) return;
    const generate::IntGorskInput in = RunInput();
    // The run yields to the event loop, so these controls may be gone before it ends. The hooks
    // hold guarded pointers and test them at each call.
    QPointer<QLabel> progress = lblProgress;
    QPointer<QLineEdit> index = txtIndex;
    QPointer<QCheckBox> select = chkSelect;
    run.exec([&] {
        generate::IntGorskHooks h;
        h.startProgress = [&run](int32_t n, const QString& caption) { run.startProgress(n, true, caption); };
        h.setProgress = [&run](int32_t v) { run.setProgress(v); };
        // Lets pending events through during the run, so that a stop request can reach the flag
        // handed over below.
        h.yield = [] { ui::yield(); };
        h.groupStarted = [progress](int32_t g, int32_t n) {
            if (!progress) return;
            progress->setText(QStringLiteral("正在生成：%1 Of %2").arg(g).arg(n));
            progress->setVisible(true);
        };
        // Shows the number after the one just used, so the next run carries on from there: after
        // file 7 the box reads 8. The sum is made in 64 bits because 2147483647 + 1 would overflow
        // int32_t.
        h.fileNumberUsed = [index](int32_t j) {
            if (index) index->setText(QString::number(qint64(j) + 1));
        };
        // Reads the box live, unlike the copied input, so a change made during the run is seen at
        // the next call.
        h.selectOn = [select] { return select && select->isChecked(); };
        h.stop = &stopFlag();
        run.setStatus(generate::RunIntGorsk(in, h).status);
    });
    if (progress) progress->setVisible(false);
}

void frmIntGorsk::cmdBrowse_MouseUp() {
    kit::BrowseGenOutputFolder(this, txtOutput, QStringLiteral("请选择智能媒体存放目录："));
}

// A failure in the first step is swallowed so that the settings are still saved, and neither step
// can keep the window from closing by throwing.
void frmIntGorsk::unload() {
    // Closing, each step on its own: the two list positions (the lists themselves are never
    // written), then the settings.
    try {
        panel->saveHistoryPositions(gd::kGorskMediaKey, gd::kGorskAuthorKey);
    } catch (...) {
    }
    try {
        binder_.save();
    } catch (...) {
    }
}

// Each window keeps the address of services as a plain pointer, so that object has to outlive the
// windows made through this entry.
void RegisterIntGorskWindow(MainServices& services) {
    ui::AddDeleteOnCloseWindow<frmIntGorsk>(gd::kGorskWindow, &services);
}

}  // namespace customgen
