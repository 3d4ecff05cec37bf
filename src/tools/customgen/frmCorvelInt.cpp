/*
 * Builds the window that generates screened media groups and shows hit statistics for a list of
 * media files. The constructor creates the controls, fills the lists and only then loads the
 * stored settings over the design values; unload writes them back. The buttons for generating and
 * for statistics each open a RunScope, copy the controls into plain values and pass hooks to a run
 * function that knows nothing of the window. The hooks let the message loop turn during a run, so
 * the handlers work from those copies and guard the list view with a QPointer.
 */
#include "tools/customgen/frmCorvelInt.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "generate/BetCountIndex.h"
#include "model/GlobalTables.h"
#include "platform/settings/CheckValues.h"
#include "platform/settings/SettingRules.h"
#include "platform/text/TextFile.h"
#include "platform/ui/AddToolWindow.h"
#include "platform/ui/CheckValue.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/KeyFilter.h"
#include "platform/ui/MouseUpButton.h"
#include "platform/ui/NamedWidget.h"
#include "platform/ui/UiYield.h"
#include "tools/customgen/CorvelIntStat.h"
#include "tools/kit/GenWindowKit.h"
#include "tools/kit/RunScope.h"
#include "tools/panel/FileListPanel.h"
#include "uikit/MainServices.h"

namespace customgen {

namespace frmCorvelInt_detail {

// One name serves as object name, as key of the file list's preset and as the name the window is
// registered under, so the three stay equal.
const QString kCorvelWindow = QStringLiteral("frmCorvelInt");

// Auto-default is switched off so that Enter typed in a text box of a dialog does not press one of
// these buttons.
ui::MouseUpButton* corvelButton(const QString& caption, const char* name, QWidget* parent) {
    auto* b = ui::Named(new ui::MouseUpButton(caption, parent), QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

// A "~" array of three texts into three boxes.
void corvelBindTexts(ui::SettingsBinder& b, const std::array<QLineEdit*, 3>& boxes, const QString& key) {
    // The binder keeps the two functions below, so they hold guarded pointers: a box that is gone
    // is skipped on loading and saved as an empty text.
    std::array<QPointer<QLineEdit>, 3> bs{boxes[0], boxes[1], boxes[2]};
    b.custom(
        key,
        [bs](const QString& t) {
            const auto parts = settings::ParseParts(t, 3);
            // A stored text that does not parse into three parts changes nothing, and the boxes
            // keep their design texts.
            if (!parts) return;
            for (size_t i = 0; i < 3; ++i)
                if (bs[i]) bs[i]->setText(parts->at(int(i)));
        },
        [bs] {
            QStringList parts;
            for (const auto& e : bs) parts << (e ? e->text() : QString());
            // The separator is not among the keys these boxes accept, so a typed text does not add
            // a part.
            return parts.join(QLatin1Char('~'));
        });
}

}  // namespace frmCorvelInt_detail

namespace cd = frmCorvelInt_detail;

frmCorvelInt::frmCorvelInt(MainServices* services, QWidget* parent)
    : ui::ToolWindow(parent), services_(services) {
    setObjectName(cd::kCorvelWindow);
    setWindowTitle(QStringLiteral("智能媒体生成与统计(Corvel定制)"));
    buildUi();
    // Loading: the layouts (and the bet-count index), every match type at 模糊匹配, then the
    // stored settings in their order.
    generate::BetCountIndex();
    // Every row of the table is added in table order, because GenInput passes the list index on as
    // the layout row. Sorting the list or leaving rows out would select the wrong layout.
    for (size_t row = 0; row < model::BetCountTable.size(); ++row)
        cboMedia->addItem(generate::BetCountItemText(int32_t(row)));
    if (cboMedia->count() > 0) cboMedia->setCurrentIndex(0);
    // Must come before the settings are loaded: the reader of the stored match types sets only 0,
    // 2 and 3 and relies on 1 being selected already.
    for (QComboBox* c : cboMatch) c->setCurrentIndex(1);
    bindSettings();
    // Comes after the lists are filled, since a stored index can only be selected once its item
    // exists.
    binder_.load();
}

frmCorvelInt::~frmCorvelInt() = default;

// Creates the controls with their design values, lays them out and connects the buttons. The
// generator and the screening rows share the upper part; the statistics list takes the space
// below.
void frmCorvelInt::buildUi() {
    using cd::corvelButton;
    auto* root = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    root->addLayout(top);

    auto* fraIntGen =
        ui::Named(new QGroupBox(QStringLiteral(" 智能媒体生成 "), this), QStringLiteral("fraIntGen"));
    auto* g = new QGridLayout(fraIntGen);
    cboMedia = ui::Named(new QComboBox(fraIntGen), QStringLiteral("cboMedia"));
    txtCount = ui::Named(new QLineEdit(QStringLiteral("1000"), fraIntGen), QStringLiteral("txtCount"));
    txtGroup = ui::Named(new QLineEdit(QStringLiteral("10"), fraIntGen), QStringLiteral("txtGroup"));
    txtFolder = ui::Named(new QLineEdit(fraIntGen), QStringLiteral("txtFolder"));
    cmdBrowseFolder = corvelButton(QStringLiteral("..."), "cmdBrowseFolder", fraIntGen);
    cmdBrowseFolder->setFixedWidth(32);
    g->addWidget(new QLabel(QStringLiteral("媒体注数："), fraIntGen), 0, 0);
    g->addWidget(cboMedia, 0, 1, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("每组条数："), fraIntGen), 1, 0);
    g->addWidget(txtCount, 1, 1, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("生成组数："), fraIntGen), 2, 0);
    g->addWidget(txtGroup, 2, 1, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("保存位置："), fraIntGen), 3, 0);
    g->addWidget(txtFolder, 3, 1);
    g->addWidget(cmdBrowseFolder, 3, 2);
    chkEnhanced =
        ui::Named(new QCheckBox(QStringLiteral("启用增强算法"), fraIntGen), QStringLiteral("chkEnhanced"));
    chkReverse =
        ui::Named(new QCheckBox(QStringLiteral("从小到大"), fraIntGen), QStringLiteral("chkReverse"));
    chkMedia = ui::Named(new QCheckBox(QStringLiteral("生成媒体集"), fraIntGen), QStringLiteral("chkMedia"));
    chkSingle =
        ui::Named(new QCheckBox(QStringLiteral("拆分为单注"), fraIntGen), QStringLiteral("chkSingle"));
    // Ticked before the settings are loaded, so these are the values of a first start. The option
    // for the reverse order stays clear.
    chkEnhanced->setChecked(true);
    chkMedia->setChecked(true);
    chkSingle->setChecked(true);
    auto* checks = new QGridLayout;
    checks->addWidget(chkEnhanced, 0, 0);
    checks->addWidget(chkReverse, 0, 1);
    checks->addWidget(chkMedia, 1, 0);
    checks->addWidget(chkSingle, 1, 1);
    g->addLayout(checks, 4, 0, 1, 3);
    cmdGen = corvelButton(QStringLiteral("生 成"), "cmdGen", fraIntGen);
    cmdCancel = corvelButton(QStringLiteral("取 消"), "cmdCancel", fraIntGen);
    auto* genButtons = new QHBoxLayout;
    genButtons->addStretch();
    genButtons->addWidget(cmdGen);
    genButtons->addWidget(cmdCancel);
    g->addLayout(genButtons, 5, 0, 1, 3);
    g->setColumnStretch(1, 1);
    top->addWidget(fraIntGen);

    auto* fraFilter =
        ui::Named(new QGroupBox(QStringLiteral(" 智能媒体筛选 "), this), QStringLiteral("fraFilter"));
    auto* fl = new QVBoxLayout(fraFilter);
    // The patterns and ranges come from the same function that fills a fresh CorvelGenInput, so
    // the window and the run share one set of defaults.
    const ScreenTexts design = DefaultScreenTexts();
    for (size_t i = 0; i < 3; ++i) {
        // One picture box per row, so each row's two options are a group of their own.
        auto* pic = ui::Named(new QWidget(fraFilter), QStringLiteral("picFilter1_%1").arg(i));
        auto* rl = new QGridLayout(pic);
        rl->setContentsMargins(0, 0, 0, 0);
        chkFilter[i] = ui::Named(new QCheckBox(QStringLiteral("复式%1：").arg(i + 1), pic),
                                 QStringLiteral("chkFilter_%1").arg(i));
        chkFilter[i]->setChecked(true);
        txtCombo[i] = ui::Named(new QLineEdit(design[i].pattern, pic), QStringLiteral("txtCombo_%1").arg(i));
        // Wide enough for the whole design pattern in the window's font, with 16 pixels to spare
        // for the frame.
        txtCombo[i]->setMinimumWidth(fontMetrics().horizontalAdvance(design[i].pattern) + 16);
        // Row i owns the options 2i (keep) and 2i + 1 (drop): the second row, i = 1, has 2 and 3.
        // GenInput and the stored option text rely on this numbering.
        optFilter[2 * i] = ui::Named(new QRadioButton(QStringLiteral("保留"), pic),
                                     QStringLiteral("optFilter_%1").arg(2 * i));
        optFilter[2 * i + 1] = ui::Named(new QRadioButton(QStringLiteral("滤除"), pic),
                                         QStringLiteral("optFilter_%1").arg(2 * i + 1));
        auto* group = new QButtonGroup(pic);
        group->addButton(optFilter[2 * i]);
        group->addButton(optFilter[2 * i + 1]);
        optFilter[2 * i]->setChecked(true);
        cboMatch[i] = ui::Named(new QComboBox(pic), QStringLiteral("cboMatch_%1").arg(i));
        // The list index is used directly as the match type 0 to 3, so the order of these items is
        // part of the screening rules.
        cboMatch[i]->addItems({QStringLiteral("精确匹配"), QStringLiteral("模糊匹配"),
                               QStringLiteral("反向匹配"), QStringLiteral("相似匹配")});
        txtRange[i] = ui::Named(new QLineEdit(design[i].range, pic), QStringLiteral("txtRange_%1").arg(i));
        txtRange[i]->setFixedWidth(72);
        rl->addWidget(chkFilter[i], 0, 0);
        rl->addWidget(txtCombo[i], 0, 1, 1, 4);
        rl->addWidget(optFilter[2 * i], 1, 1);
        rl->addWidget(optFilter[2 * i + 1], 1, 2);
        rl->addWidget(cboMatch[i], 1, 3);
        rl->addWidget(txtRange[i], 1, 4);
        rl->setColumnStretch(3, 1);
        fl->addWidget(pic);
        // Limits typing to digits, the comma between the two bounds and the hyphen. The text is
        // parsed only when a run starts.
        ui::filterKeys(txtRange[i], ui::kDigitKeys + QStringLiteral(",-"));
        ui::filterKeys(txtCombo[i], QStringLiteral("013-*?#"));
    }
    fl->addStretch();
    top->addWidget(fraFilter, 1);

    auto* fraIntStat =
        ui::Named(new QGroupBox(QStringLiteral(" 智能媒体统计 "), this), QStringLiteral("fraIntStat"));
    auto* sl = new QVBoxLayout(fraIntStat);
    lvwFile = new panel::FileListPanel(panel::Preset(cd::kCorvelWindow), services_, fraIntStat);
    QPointer<QLineEdit> folder = txtFolder;
    // The folder box is read whenever the panel asks, so the list starts from the text standing
    // there at that moment and not from the one at construction.
    lvwFile->setFolderStart([folder] { return folder ? folder->text().trimmed() : QString(); });
    // 35 columns: the path column is sized like the others and the list scrolls sideways.
    lvwFile->view()->header()->setSectionResizeMode(0, QHeaderView::Interactive);
    lvwFile->fitColumns();
    sl->addWidget(lvwFile, 1);
    cmdStat = corvelButton(QStringLiteral("统 计"), "cmdStat", fraIntStat);
    cmdExport = corvelButton(QStringLiteral("导 出"), "cmdExport", fraIntStat);
    auto* statButtons = new QHBoxLayout;
    statButtons->addStretch();
    statButtons->addWidget(cmdStat);
    statButtons->addWidget(cmdExport);
    sl->addLayout(statButtons);
    root->addWidget(fraIntStat, 1);

    ui::filterKeys(txtCount, ui::kDigitKeys);
    ui::filterKeys(txtGroup, ui::kDigitKeys);
    connect(cmdGen, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { cmdGen_MouseUp(); });
    connect(cmdCancel, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { cancel(); });
    connect(cmdBrowseFolder, &ui::MouseUpButton::mouseUp, this,
            [this](int, int, QPoint) { cmdBrowseFolder_MouseUp(); });
    connect(cmdStat, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { cmdStat_MouseUp(); });
    connect(cmdExport, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { cmdExport_MouseUp(); });
    resize(920, 640);
}

// Ties each control to its key in the stored settings; the constructor loads through these
// bindings and unload saves through them. The keys are the storage format, so a renamed key loses
// the value a user has saved.
void frmCorvelInt::bindSettings() {
    ui::SettingsBinder& b = binder_;
    b.list(cboMedia, QStringLiteral("Corvel_IntStakeCount"), 0);
    b.check(chkSingle, QStringLiteral("Corvel_IntSingle"));
    b.check(chkMedia, QStringLiteral("Corvel_IntMedia"));
    b.check(chkEnhanced, QStringLiteral("Corvel_IntEnhanced"));
    b.number(txtCount, QStringLiteral("Corvel_IntTextCount"));
    b.number(txtGroup, QStringLiteral("Corvel_IntTextGroup"));
    b.text(txtFolder, QStringLiteral("Corvel_IntTextFolder"));
    b.check(chkReverse, QStringLiteral("Corvel_IntReverse"));
    // Each part is its box's value (2 a grey box, not taking part); another part leaves it clear.
    std::array<QPointer<QCheckBox>, 3> filters{chkFilter[0], chkFilter[1], chkFilter[2]};
    b.custom(
        QStringLiteral("Corvel_Int_chkFilter"),
        [filters](const QString& t) {
            const auto parts = settings::ParseParts(t, 3);
            if (!parts) return;
            for (size_t i = 0; i < 3; ++i)
                if (filters[i])
                    ui::SetCheckValue(filters[i], settings::ParseCheckValue(parts->at(int(i))).value_or(0));
        },
        [filters] {
            QStringList parts;
            // Writes the numeric box value, not just ticked or clear, so a grey box comes back
            // grey.
            for (const auto& c : filters) parts << QString::number(c ? ui::CheckValue(c) : 0);
            return parts.join(QLatin1Char('~'));
        });
    cd::corvelBindTexts(b, txtCombo, QStringLiteral("Corvel_Int_txtCombo"));
    cd::corvelBindTexts(b, txtRange, QStringLiteral("Corvel_Int_txtRange"));
    std::array<QPointer<QComboBox>, 3> matches{cboMatch[0], cboMatch[1], cboMatch[2]};
    b.custom(
        QStringLiteral("Corvel_Int_cboMatch"),
        [matches](const QString& t) {
            const auto parts = settings::ParseParts(t, 3);
            if (!parts) return;
            // Only "0", "2" and "3" choose; anything else leaves 模糊匹配.
            for (size_t i = 0; i < 3; ++i) {
                const QString p = parts->at(int(i));
                if (matches[i] &&
                    (p == QLatin1String("0") || p == QLatin1String("2") || p == QLatin1String("3")))
                    matches[i]->setCurrentIndex(p.toInt());
            }
        },
        [matches] {
            QStringList parts;
            // Writes the index as it stands, -1 for no selection. Both -1 and 1 are passed over on
            // reading, which leaves the constructor's choice of 1.
            for (const auto& c : matches) parts << QString::number(c ? c->currentIndex() : -1);
            return parts.join(QLatin1Char('~'));
        });
    std::array<QPointer<QRadioButton>, 6> options;
    for (size_t i = 0; i < 6; ++i) options[i] = optFilter[i];
    b.custom(
        QStringLiteral("Corvel_Int_optFilter"),
        [options](const QString& t) {
            const auto parts = settings::ParseParts(t, 6);
            if (!parts) return;
            for (size_t i = 0; i < 6; ++i)
                if (options[i] && parts->at(int(i)) == QLatin1String("True")) options[i]->setChecked(true);
        },
        [options] {
            QStringList parts;
            for (const auto& o : options)
                parts << (o && o->isChecked() ? QStringLiteral("True") : QStringLiteral("False"));
            return parts.join(QLatin1Char('~'));
        });
    b.position(this, QStringLiteral("Corvel_IntPosition3"));
}

// Copies everything a generation run needs from the controls, so that later edits in the window
// cannot reach a run in progress. The texts are passed on unchecked; judging them is left to the
// run.
CorvelGenInput frmCorvelInt::GenInput() const {
    CorvelGenInput in;
    in.media = chkMedia->isChecked();
    in.singles = chkSingle->isChecked();
    in.folderText = txtFolder->text();
    // Is -1 when the list has no selection, which is also the default of the field.
    in.layoutRow = cboMedia->currentIndex();
    in.countText = txtCount->text();
    in.groupText = txtGroup->text();
    in.enhanced = chkEnhanced->isChecked();
    in.reverse = chkReverse->isChecked();
    for (size_t i = 0; i < 3; ++i) {
        ScreenRowText& r = in.screen[i];
        // Only a ticked box counts: a grey one has the value 2 and leaves its row out of the
        // screening.
        r.checked = ui::CheckValue(chkFilter[i]) == 1;
        r.pattern = txtCombo[i]->text();
        r.drop = optFilter[2 * i + 1]->isChecked();
        r.matchType = cboMatch[i]->currentIndex();
        r.range = txtRange[i]->text();
    }
    in.issueText = services_ ? services_->IssueBoxText() : QString();
    // The run needs these names to keep its outputs from taking the name of a listed file.
    in.listed = lvwFile->GetListFiles();
    return in;
}

// Without the main window's services the text is dropped silently.
void frmCorvelInt::status(const QString& text) {
    if (services_) services_->SetPanelText(text);
}

// The scope claims the shared draw table for the length of the run, and when it is not granted
// nothing happens here. Messages and progress go to the main window.
void frmCorvelInt::cmdGen_MouseUp() {
    kit::RunScope run(*this, kit::Reporter::Main(services_), kit::Uses{kit::Shared::DrawTable});
    if (!run) return;
    // Taken once, before the first turn of the message loop, so the whole run sees one state of
    // the controls.
    const CorvelGenInput in = GenInput();
    run.exec([&] {
        CorvelGenHooks h;
        h.startProgress = [&run](int32_t n, const QString& caption) { run.startProgress(n, true, caption); };
        h.setProgress = [&run](int32_t v) { run.setProgress(v); };
        h.yield = [] { ui::yield(); };
        // A pointer to the live flag, not a copy: the flag changes during a yield and the run must
        // see it.
        h.stop = &stopFlag();
        run.setStatus(RunCorvelIntGen(in, h).status);
    });
}

void frmCorvelInt::cmdBrowseFolder_MouseUp() {
    kit::BrowseGenOutputFolder(this, txtFolder, QStringLiteral("请选择智能媒体存放文件夹："), false);
}

// Runs the statistics over the listed files and writes each result into the row of its file. It
// claims no shared table, unlike the generation.
void frmCorvelInt::cmdStat_MouseUp() {
    kit::RunScope run(*this, kit::Reporter::Main(services_));
    if (!run) return;
    // Row i of the results belongs to files[i] and is written to the list's row i, so this order
    // has to match the rows on screen until the run ends.
    const QStringList files = lvwFile->GetListFiles();
    const QString result = services_ ? services_->ResultBoxText() : QString();
    QPointer<QTreeWidget> view = lvwFile->view();
    run.exec([&] {
        CorvelStatHooks h;
        // Once the checks have passed: the rows keep their present order (the column sort
        // goes off) and the list is frozen until the end.
        h.startProgress = [&run, this, view](int32_t n, const QString& caption) {
            lvwFile->stopSorting();
            // Repainting is off while the rows are filled; the line after the run turns it on
            // again.
            if (view) view->setUpdatesEnabled(false);
            run.startProgress(n, true, caption);
        };
        h.setProgress = [&run](int32_t v) { run.setProgress(v); };
        h.yield = [] { ui::yield(); };
        h.setRow = [view](int32_t row, const QStringList& cells) {
            // The row is looked up by position each time, and a view or row that no longer exists
            // is skipped.
            QTreeWidgetItem* it = view ? view->topLevelItem(row) : nullptr;
            if (!it) return;
            // Column 0 holds the path, so cell c goes to column c + 1: the 34 cells fill columns 1
            // to 34. Cells beyond the last column are left out.
            for (int c = 0; c < cells.size() && c + 1 < view->columnCount(); ++c)
                it->setText(c + 1, cells[c]);
        };
        const CorvelStatResult r = RunCorvelStat(result, files, h);
        run.setStatus(r.status);
    });
    // Stands outside the run's body so that it also follows a refused or failed run. If the checks
    // refused the run, updates were never switched off and this changes nothing.
    if (view) view->setUpdatesEnabled(true);
    // The new texts may be wider than the old ones, so the columns are measured again.
    lvwFile->fitColumns();
}

// Saves the list with its statistics to a text file the user picks. An empty list is reported
// before the dialog opens.
void frmCorvelInt::cmdExport_MouseUp() {
    if (lvwFile->rowCount() == 0) {
        status(QStringLiteral("媒体文件列表为空，没有可导出的统计结果。"));
        return;
    }
    // A remembered name with a NUL character in it cannot be a file name, so the dialog then opens
    // without a suggestion.
    if (exportFile_.contains(QChar(0))) exportFile_.clear();
    ui::FileDialogRequest req;
    req.owner = this;
    req.title = QStringLiteral("统计结果保存为");
    req.fileName = exportFile_;
    req.filters = {{QStringLiteral("文本文件(*.txt)"), QStringLiteral("*.txt")},
                   {QStringLiteral("所有文件 (*.*)"), QStringLiteral("*.*")}};
    req.overwritePrompt = true;
    const ui::FileDialogResult r = ui::dialogs().getSaveFileName(req);
    // A cancelled dialog leaves the remembered name as it was and shows no message.
    if (!r.accepted || r.files.isEmpty() || r.files.front().isEmpty()) return;
    // Keeps the name the user chose, not the numbered one that may be written, so the next export
    // suggests the choice again.
    exportFile_ = r.files.front();
    // A listed file chosen as the table stays: the table takes a numbered name.
    util::ListedInputs listed = lvwFile->listedInputs();
    const QString target = listed.outputName(exportFile_);
    // On success the list's helper builds the closing text, as it knows whether the name was
    // changed. On failure the text names the target actually tried and the last write error.
    status(lvwFile->SaveFileList(target)
               ? listed.doneText(QStringLiteral("统计结果保存完毕。"))
               : text::failedWriteText(QStringLiteral("统计结果保存失败。"), target, text::lastWriteError()));
}

// Whatever the list throws while it unloads is swallowed, because the settings must still be saved
// afterwards.
void frmCorvelInt::unload() {
    try {
        lvwFile->unload();
    } catch (...) {
    }
    binder_.save();
}

// The event arrives both when the window gains and when it loses activation, so the list is told
// only when the window is now the active one. The base class handles the event first.
void frmCorvelInt::changeEvent(QEvent* e) {
    ui::ToolWindow::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) lvwFile->activate();
}

// Registers the window under its name. Only the address of `services` is handed over, so the
// object must live as long as such windows can be opened.
void RegisterCorvelIntWindow(MainServices& services) {
    ui::AddDeleteOnCloseWindow<frmCorvelInt>(cd::kCorvelWindow, &services);
}

}  // namespace customgen
