/*
 * Decomposes compound bets into their 14选k sub-combinations, for one named file in cmdM or for the
 * files of the list in cmdBat. Both build their settings with options() and their callbacks with
 * hooks(), and run inside a RunScope that reports to the window's own status line. The engine
 * yields to the event loop while it works, so the boxes stay live and a close can be asked for in
 * mid-run; the stop hook sees it through closePending(). build() has to come before the settings
 * are loaded, and unload stores them again.
 */
#include "tools/convert/frmCorvelGen.h"

#include <QCheckBox>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/text/Paths.h"
#include "platform/ui/AddToolWindow.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/MouseUpButton.h"
#include "platform/ui/OwnStatus.h"
#include "platform/ui/UiYield.h"
#include "tools/convert/ConvertPaths.h"
#include "tools/convert/ConvertWidgets.h"
#include "tools/kit/GenWindowKit.h"
#include "tools/kit/RunScope.h"
#include "tools/kit/ShellOpenOrSay.h"
#include "tools/panel/FileListPanel.h"
#include "uikit/MainServices.h"
#include "util/TextHelpers.h"

namespace convert {

namespace frmCorvelGen_detail {

ui::MouseUpButton* rowButton(const QString& caption, const char* name, QWidget* parent) {
    return NamedButton(caption, name, parent, 96);
}

// An empty box counts as neither folder nor file, so callers need no test of their own for it.
bool isFolder(const QString& f) { return !f.isEmpty() && QFileInfo(text::normalizeSeparators(f)).isDir(); }
bool isFile(const QString& f) { return !f.isEmpty() && QFileInfo(text::normalizeSeparators(f)).isFile(); }

}  // namespace frmCorvelGen_detail

using namespace frmCorvelGen_detail;

frmCorvelGen::frmCorvelGen(MainServices* main, QWidget* parent) : ui::ToolWindow(parent), main_(main) {
    setObjectName(QStringLiteral("frmCorvelGen"));
    setWindowTitle(QStringLiteral("批量足彩复式分解(Corvel)"));
    // setWindowFlags replaces the whole set and hides a window that is already visible, so it
    // belongs here, before the first show. Minimise and maximise buttons are not asked for.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // build() creates status_ and fills binder_. The two calls below depend on that: status_ is a
    // null pointer until then, and load() would have no widgets bound.
    build();
    status_->setText(windowTitle() + QStringLiteral("。"));
    binder_.load();
}

// Creates the widgets, connects them and binds the settings, but leaves loading to the
// constructor. chkM_ and optFormat_ are filled in index order, and options() relies on that order.
void frmCorvelGen::build() {
    // ---- 复式分解
    auto* fraMedia = Named(new QGroupBox(QStringLiteral(" 复式分解 "), this), QStringLiteral("fraMedia"));
    auto* boxes = new QGridLayout;
    for (int i = 0; i < kDecomposeBoxes; ++i) {
        // Box i stands for k = i + 2: chkM_0 reads 14选2 and chkM_3 reads 14选5. The object name and
        // the index given to DecomposeOptions::chosen count from 0, only the caption shows k.
        auto* c = Named(new QCheckBox(QStringLiteral("14选") + QString::number(i + 2), fraMedia),
                        QStringLiteral("chkM_%1").arg(i));
        c->setChecked(true);
        chkM_ << c;
        // Six boxes to a row: box 7 lands in row 1, column 1. Column 6 stays free for the √ and ×
        // buttons.
        boxes->addWidget(c, i / 6, i % 6);
    }
    auto* lblAllM = Named(new QPushButton(QStringLiteral("√"), fraMedia), QStringLiteral("lblAllM"));
    auto* lblNoneM = Named(new QPushButton(QStringLiteral("×"), fraMedia), QStringLiteral("lblNoneM"));
    for (QPushButton* b : {lblAllM, lblNoneM}) {
        b->setFlat(true);
        // In a dialog, Enter in a line edit can press an auto-default button. Without this,
        // confirming a path could tick or clear all the boxes.
        b->setAutoDefault(false);
        b->setFixedWidth(28);
        b->setCursor(Qt::PointingHandCursor);
    }
    boxes->addWidget(lblAllM, 0, 6);
    boxes->addWidget(lblNoneM, 1, 6);

    txtFileM_ = Named(new QLineEdit(fraMedia), QStringLiteral("txtFileM"));
    txtOutputM_ = Named(new QLineEdit(fraMedia), QStringLiteral("txtOutputM"));
    auto* cmdBrowseFileM =
        Named(new ui::MouseUpButton(QStringLiteral("..."), fraMedia), QStringLiteral("cmdBrowseFileM"));
    auto* cmdBrowsePathM =
        Named(new ui::MouseUpButton(QStringLiteral("..."), fraMedia), QStringLiteral("cmdBrowsePathM"));
    for (QPushButton* b :
         {static_cast<QPushButton*>(cmdBrowseFileM), static_cast<QPushButton*>(cmdBrowsePathM)}) {
        b->setAutoDefault(false);
        b->setFixedWidth(32);
    }
    auto* paths = new QGridLayout;
    paths->addWidget(Named(new QLabel(QStringLiteral("复式群文件："), fraMedia), QStringLiteral("lblX_2")), 0,
                     0);
    paths->addWidget(txtFileM_, 0, 1);
    paths->addWidget(cmdBrowseFileM, 0, 2);
    paths->addWidget(Named(new QLabel(QStringLiteral("输出文件夹："), fraMedia), QStringLiteral("lblX_3")), 1,
                     0);
    paths->addWidget(txtOutputM_, 1, 1);
    paths->addWidget(cmdBrowsePathM, 1, 2);
    paths->setColumnStretch(1, 1);

    chkExcludeM_ = Named(new QCheckBox(QStringLiteral("唯一化"), fraMedia), QStringLiteral("chkExcludeM"));
    chkExcludeM_->setChecked(true);
    const QStringList captions = {QStringLiteral("Quarnelby"), QStringLiteral("大赢家超媒"),
                                  QStringLiteral("简约"), QStringLiteral("大赢家标准")};
    // The position in optFormat_ is the layout code that options() returns, independent of the
    // place on screen. The button with code 3 is shown third and the one with code 2 last.
    for (int i = 0; i < 4; ++i)
        optFormat_ << Named(new QRadioButton(captions[i], fraMedia), QStringLiteral("optFormat_%1").arg(i));
    optFormat_[0]->setChecked(true);
    auto* formats = new QHBoxLayout;
    formats->addWidget(chkExcludeM_);
    formats->addSpacing(16);
    formats->addWidget(Named(new QLabel(QStringLiteral("输出格式："), fraMedia), QStringLiteral("lblX_4")));
    // Left to right: 0, 1, 3, 2.
    for (int i : {0, 1, 3, 2}) formats->addWidget(optFormat_[i]);
    formats->addStretch();

    auto* mediaLay = new QVBoxLayout(fraMedia);
    mediaLay->addLayout(boxes);
    mediaLay->addLayout(paths);
    mediaLay->addLayout(formats);

    // ---- 媒体文件
    auto* fraFile = Named(new QGroupBox(QStringLiteral(" 媒体文件 "), this), QStringLiteral("fraFile"));
    list_ = new panel::FileListPanel(panel::Preset(QStringLiteral("frmCorvelGen")), main_, fraFile);
    auto* fileLay = new QVBoxLayout(fraFile);
    fileLay->addWidget(list_);
    fraFile->setMinimumSize(560, 220);

    // ---- buttons, status line and bar
    auto* cmdMB = rowButton(QStringLiteral("复式分解"), "cmdM", this);
    auto* cmdBatB = rowButton(QStringLiteral("批量分解"), "cmdBat", this);
    auto* cmdCancel = rowButton(QStringLiteral("取 消"), "cmdCancel", this);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(cmdMB);
    row->addWidget(cmdBatB);
    row->addWidget(cmdCancel);
    // Takes cmdMB as an argument, so the button has to be created before it.
    status_ = new ui::OwnStatus(this, cmdMB);

    auto* lay = new QVBoxLayout(this);
    lay->addWidget(fraMedia);
    lay->addWidget(fraFile, 1);
    lay->addLayout(row);
    lay->addWidget(status_->statusLine());

    connect(lblAllM, &QPushButton::clicked, this, [this] { checkAll(true); });
    connect(lblNoneM, &QPushButton::clicked, this, [this] { checkAll(false); });
    connect(cmdBrowseFileM, &ui::MouseUpButton::mouseUp, this,
            [this](int, int shift, QPoint) { browseFile(shift); });
    connect(cmdBrowsePathM, &ui::MouseUpButton::mouseUp, this,
            [this](int, int shift, QPoint) { browsePath(shift); });
    connect(cmdMB, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { cmdM(); });
    connect(cmdBatB, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { cmdBat(); });
    // During a run this does not close the window at once: the request stays pending, the stop
    // hook reports it to the engine, and the window goes when the run has ended.
    connect(cmdCancel, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { close(); });

    // Applied in this order when the window loads.
    ui::SettingsBinder& b = binder_;
    // Passed by layout code and not in the on-screen order 0, 1, 3, 2.
    b.exactOptions({optFormat_[0], optFormat_[1], optFormat_[2], optFormat_[3]},
                   QStringLiteral("CorvelGen_optFormat"));
    b.text(txtOutputM_, QStringLiteral("CorvelGen_txtOutputM"));
    b.text(txtFileM_, QStringLiteral("CorvelGen_txtFileM"));
    b.check(chkExcludeM_, QStringLiteral("CorvelGen_chkExcludeM"));
    b.checks(chkM_, QStringLiteral("CorvelGen_chkM"));
    b.position(this, QStringLiteral("CorvelGen_Pos2"));
}

void frmCorvelGen::checkAll(bool on) {
    for (QCheckBox* c : chkM_) c->setChecked(on);
}

// cmdBat asks this before it starts. cmdM does not; it shows the text for whatever end code
// DecomposeFile returns.
bool frmCorvelGen::anyChosen() const {
    for (QCheckBox* c : chkM_)
        if (c->isChecked()) return true;
    return false;
}

// Mixes a snapshot with a live view: uniqueness and layout are fixed at the time of the call,
// while the choice of k is looked up whenever the engine calls chosen. A box ticked during a run
// therefore still counts for a k not yet reached.
DecomposeOptions frmCorvelGen::options() const {
    DecomposeOptions o;
    // The boxes are read again as each k comes up.
    QList<QPointer<QCheckBox>> boxes;
    // The list is captured by value and each QPointer turns null when its box is deleted, so the
    // callback can outlast the widgets and then answers false.
    for (QCheckBox* c : chkM_) boxes << QPointer<QCheckBox>(c);
    o.chosen = [boxes](int32_t box) {
        // The argument is the box index, not k: chosen(3) tells whether 14选5 is ticked. An index
        // outside the list counts as not chosen.
        return box >= 0 && box < boxes.size() && boxes[box] && boxes[box]->isChecked();
    };
    o.unique = chkExcludeM_->isChecked();
    // Layout 0 holds if no button is checked.
    o.layout = 0;
    for (int i = 0; i < optFormat_.size(); ++i)
        if (optFormat_[i]->isChecked()) o.layout = i;
    return o;
}

// Supplies the callbacks both runs need. cmdM adds started and advanced to them for its bar, while
// cmdBat moves its bar itself, file by file.
DecomposeHooks frmCorvelGen::hooks(const std::function<void(const QString&)>& status) {
    DecomposeHooks h;
    h.status = status;
    h.yield = [] { ui::yield(); };
    QPointer<frmCorvelGen> self(this);
    // The guarded pointer is tested first because events are processed during the run; a window
    // that no longer exists counts as a stop and is not dereferenced.
    h.stop = [self] { return !self || self->closePending(); };
    return h;
}

// Leaves the check of the paths and boxes to DecomposeFile and translates its end code into the
// status text.
void frmCorvelGen::cmdM() {
    if (busy()) return;
    kit::RunScope run(*this, kit::Reporter::Own(status_));
    if (!run) return;
    run.exec([&] {
        const DecomposeOptions opt = options();
        DecomposeHooks h = hooks([&run](const QString& t) { run.showStatus(t); });
        // The engine reports weights, not positions, so they are summed here: weights 3 and 5 put
        // the bar at 3 and then at 8. The lambda below refers to this variable, so h must not live
        // longer than the block.
        int32_t value = 0;
        h.started = [&run](int32_t max) { run.startProgress(max, true, QString()); };
        h.advanced = [&run, &value](int32_t weight) {
            value += weight;
            run.setProgress(value);
        };
        const DecomposeResult r = DecomposeFile(txtFileM_->text(), txtOutputM_->text(), opt, h);
        switch (r.end) {
            case DecomposeEnd::Done:
                run.setStatus(DecomposeDoneText(QStringLiteral("足彩复式分解完毕。"),
                                                int32_t(r.failed.size()), r.firstFailure));
                break;
            // The stop hook answers true only for a pending close or a vanished window, so no
            // closing text is set.
            case DecomposeEnd::Stopped:
                break;
            default:
                run.setStatus(DecomposeCheckText(r.end));
                break;
        }
    });
}

// Runs the listed files one after the other and gathers their failures and renamed outputs into
// one closing text. A missing choice of k is reported in the window's own line, an empty list in
// the main window.
void frmCorvelGen::cmdBat() {
    if (busy()) return;
    if (!anyChosen()) {
        status_->setText(DecomposeCheckText(DecomposeEnd::NoK));
        return;
    }
    const QStringList files = list_->GetListFiles();
    if (files.isEmpty()) {
        if (main_) main_->SetPanelText(QStringLiteral("尚未添加媒体集文件。"));
        return;
    }
    // Read once for the whole batch. Editing the folder during the run has no effect, unlike the
    // options, which are fetched for each file.
    const QString output = util::TrimBlanks(txtOutputM_->text());
    kit::RunScope run(*this, kit::Reporter::Own(status_));
    if (!run) return;
    run.exec([&] {
        const int32_t n = int32_t(files.size());
        // The bar counts files here, not compounds as weighted in cmdM.
        run.startProgress(n, true, QString());
        int32_t failed = 0, renamed = 0;
        QString firstFailure;
        // Built once from the complete list and shared by all files. The options keep just its
        // address, so it must stay outside the loop body.
        const util::ListedInputs listed(files);
        for (int32_t i = 0; i < n; ++i) {
            // The boxes, the uniqueness and the layout are read again for every file.
            DecomposeOptions opt = options();
            opt.listed = &listed;
            const DecomposeResult r = DecomposeCombos(files[i], output, opt,
                                                      hooks([&run](const QString& t) { run.showStatus(t); }));
            // Has to stand before the addition below: as long as the sum is 0 the text is taken
            // over, afterwards it is kept. With 0, 2 and 1 failures the second file's text stays
            // and failed ends at 3.
            if (failed == 0) firstFailure = r.firstFailure;
            failed += int32_t(r.failed.size());
            renamed += r.renamed;
            // Leaves the lambda before the bar moves on, and the summary below is skipped.
            if (r.end == DecomposeEnd::Stopped) return;
            run.setProgress(i + 1);
            ui::yield();
        }
        run.setStatus(util::ListedInputs::WithRenamedNote(
            DecomposeDoneText(QStringLiteral("足彩批量复式分解完毕。"), failed, firstFailure), renamed));
    });
}

// With any modifier held the named file is opened instead of choosing a new one, and a name that
// is no existing file is then ignored without a message. A plain click leads to the dialog.
void frmCorvelGen::browseFile(int shift) {
    const QString current = util::TrimBlanks(txtFileM_->text());
    if (shift != 0) {
        if (isFile(current)) kit::ShellOpenOrSay(main_, text::normalizeSeparators(current));
        return;
    }
    ui::FileDialogRequest req;
    req.owner = this;
    req.title = QStringLiteral("指定足彩复式群/媒体集文件");
    req.filters = {{QStringLiteral("文本文件(*.txt;*.zsm)"), QStringLiteral("*.txt;*.zsm")},
                   {QStringLiteral("所有文件 (*.*)"), QStringLiteral("*.*")}};
    // Handed over without a test for existence; mustExist applies to what the user picks.
    req.fileName = current;
    req.mustExist = true;
    const ui::FileDialogResult r = ui::dialogs().getOpenFileName(req);
    if (!r.accepted || r.files.isEmpty() || r.files.front().isEmpty()) return;
    txtFileM_->setText(r.files.front());
}

// Follows browseFile: any modifier opens the folder in the box if it exists, a plain click lets
// the user choose one.
void frmCorvelGen::browsePath(int shift) {
    const QString current = util::TrimBlanks(txtOutputM_->text());
    if (shift != 0) {
        if (isFolder(current)) kit::ShellOpenOrSay(main_, text::normalizeSeparators(current));
        return;
    }
    kit::BrowseGenOutputFolder(this, txtOutputM_, QStringLiteral("请选择结果文件存放文件夹："), true);
}

void frmCorvelGen::unload() {
    // Whatever the list throws is swallowed here, so that the settings are still saved below and
    // the close goes on.
    try {
        list_->unload();
    } catch (...) {
    }
    binder_.save();
}

void frmCorvelGen::changeEvent(QEvent* e) {
    ui::ToolWindow::changeEvent(e);
    // Qt sends ActivationChange on losing the activation as well as on gaining it;
    // isActiveWindow() keeps only the gain.
    if (e->type() != QEvent::ActivationChange || !isActiveWindow()) return;
    list_->activate();
    // The focus is placed on the first activation only. On later ones the cursor stays where the
    // user left it.
    if (firstActivation_) {
        firstActivation_ = false;
        txtOutputM_->setFocus();
    }
}

void RegisterCorvelGenWindow(std::function<MainServices*()> services) {
    ui::AddDeleteOnCloseWindow<frmCorvelGen>(QStringLiteral("frmCorvelGen"), services);
}

}  // namespace convert
