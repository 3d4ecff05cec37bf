/*
 * Builds the window for single-bet filtering and dispersion on top of the shared filter frame, and
 * starts the two engine runs from it. build() creates the controls, moves the frame's Cancel
 * button into a new command row and registers how each control is saved and restored. A press on a
 * run button opens a RunScope, copies the inputs out of the controls and calls the engine with
 * hooks that lead back into that scope. The engine's returned text, refusal or result, becomes the
 * final status. The filter takes its media from the text box, the dispersion from the frame's file
 * list.
 */
#include "tools/batchfilter/frmFilterB.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/ui/AddToolWindow.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/KeyFilter.h"
#include "platform/ui/MouseUpButton.h"
#include "platform/ui/NamedWidget.h"
#include "platform/ui/OwnStatus.h"
#include "platform/ui/UiYield.h"
#include "tools/kit/RunScope.h"
#include "tools/panel/FileListPanel.h"
#include "util/RangeTexts.h"

namespace batchfilter {

namespace frmFilterB_detail {

const QString kReadyText = QStringLiteral("足彩媒体集批量单注过滤/离散化。");

// Takes a widget out of whichever layout below `lay` holds it.
bool takeFromLayout(QLayout* lay, QWidget* w) {
    // The recursive calls pass item->layout(), which is null for widgets and spacers; this test
    // ends those branches.
    if (!lay) return false;
    for (int i = 0; i < lay->count(); ++i) {
        QLayoutItem* item = lay->itemAt(i);
        if (item->widget() == w) {
            // Deletes only the layout item; the widget itself lives on and can be put into another
            // layout. The search ends at once, because the indexes after i have shifted.
            delete lay->takeAt(i);
            return true;
        }
        if (takeFromLayout(item->layout(), w)) return true;
    }
    return false;
}

// Removes the fixed spaces of the layout below `lay` that holds `w` (the gap left beside the
// output group once Cancel has moved to the command row).
bool dropSpacersBeside(QLayout* lay, QWidget* w) {
    if (!lay) return false;
    bool holds = false;
    // Looks only at direct members, so that the spaces removed are those of the row or column
    // holding the widget and not of a layout further out.
    for (int i = 0; i < lay->count() && !holds; ++i) holds = lay->itemAt(i)->widget() == w;
    if (holds) {
        // Runs backwards because takeAt moves the later items down by one, and a forward loop
        // would step over the one after each removal.
        for (int i = lay->count() - 1; i >= 0; --i)
            if (lay->itemAt(i)->spacerItem()) delete lay->takeAt(i);
        return true;
    }
    for (int i = 0; i < lay->count(); ++i)
        if (dropSpacersBeside(lay->itemAt(i)->layout(), w)) return true;
    return false;
}

// "文件(*.txt)|*.txt|..." as the dialog's filter list.
QList<ui::FileFilter> filtersOf(const QString& text) {
    const QStringList parts = text.split(QLatin1Char('|'));
    QList<ui::FileFilter> out;
    // Takes label and pattern in pairs, so four parts give two filters. A last part without a
    // partner is left out.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) out.push_back({parts[i], parts[i + 1]});
    return out;
}

// The lambdas hold a reference to the scope, so the hooks must not outlive it. Both callers build
// them inside run.exec, while the scope is still on their stack.
BetRunHooks runHooks(kit::RunScope& run) {
    BetRunHooks h;
    h.status = [&run](const QString& t) { run.showStatus(t); };
    h.start = [&run](int32_t n) { run.startProgress(n, false, QString()); };
    h.progress = [&run](int32_t v) { run.setProgress(v); };
    h.stopped = [&run] { return run.stopped(); };
    h.yield = [] { ui::yield(); };
    return h;
}

}  // namespace frmFilterB_detail

using namespace frmFilterB_detail;

// The order matters: build() creates status_ and registers the settings, so it has to come before
// the ready text and before loadSettings(), which would otherwise find none of this window's
// controls bound.
frmFilterB::frmFilterB(MainServices* main, QWidget* parent)
    : FilterFrame(QStringLiteral("frmFilterB"), main, parent) {
    build();
    status_->setText(kReadyText);
    loadSettings();
}

void frmFilterB::build() {
    QWidget* host = this->body();
    auto* body = new QHBoxLayout(host);
    body->setContentsMargins(0, 0, 0, 0);
    auto* left = new QVBoxLayout;

    auto* fraMedia =
        ui::Named(new QGroupBox(QStringLiteral(" 过滤媒体集 "), host), QStringLiteral("fraMedia"));
    txtMedia_ = ui::Named(new QLineEdit(fraMedia), QStringLiteral("txtMedia"));
    auto* cmdMediaB = ui::Named(new QPushButton(QStringLiteral("..."), fraMedia), QStringLiteral("cmdMedia"));
    auto* mediaLay = new QHBoxLayout(fraMedia);
    mediaLay->addWidget(
        ui::Named(new QLabel(QStringLiteral("文件："), fraMedia), QStringLiteral("lblMedia")));
    mediaLay->addWidget(txtMedia_, 1);
    mediaLay->addWidget(cmdMediaB);
    left->addWidget(fraMedia);

    auto* fraFilter =
        ui::Named(new QGroupBox(QStringLiteral(" 过滤设置 "), host), QStringLiteral("fraFilter"));
    txtStake_ = ui::Named(new QLineEdit(fraFilter), QStringLiteral("txtStake"));
    auto* cmdStakeB =
        ui::Named(new QPushButton(QStringLiteral("..."), fraFilter), QStringLiteral("cmdStake"));
    // This default stays in place when no range has been saved, because the reader of the setting
    // ignores an empty value.
    txtHits_ = ui::Named(new QLineEdit(QStringLiteral("6,12"), fraFilter), QStringLiteral("txtHits"));
    txtHits_->setFixedWidth(90);
    // Limits what can be typed, not whether it makes a range; RunStakeFilter still parses the text
    // and refuses an unusable one.
    ui::filterKeys(txtHits_, util::kPairRangeKeys);
    optStyle0_ =
        ui::Named(new QRadioButton(QStringLiteral("保留（正删）"), fraFilter), QStringLiteral("optStyle_0"));
    optStyle1_ =
        ui::Named(new QRadioButton(QStringLiteral("滤除（反删）"), fraFilter), QStringLiteral("optStyle_1"));
    optStyle0_->setChecked(true);
    auto* filterLay = new QGridLayout(fraFilter);
    filterLay->addWidget(
        ui::Named(new QLabel(QStringLiteral("单注集合文件："), fraFilter), QStringLiteral("lblStake")), 0, 0);
    filterLay->addWidget(txtStake_, 0, 1, 1, 3);
    filterLay->addWidget(cmdStakeB, 0, 4);
    filterLay->addWidget(
        ui::Named(new QLabel(QStringLiteral("单注匹配范围："), fraFilter), QStringLiteral("lblHits")), 1, 0);
    filterLay->addWidget(txtHits_, 1, 1);
    filterLay->addWidget(optStyle0_, 1, 2);
    filterLay->addWidget(optStyle1_, 1, 3, 1, 2);
    filterLay->setColumnStretch(3, 1);
    left->addWidget(fraFilter);
    for (QPushButton* b : {cmdMediaB, cmdStakeB}) {
        b->setFixedWidth(32);
        // In a dialog, Enter can press an auto-default button; switching that off keeps Enter in a
        // text box from opening a file dialog.
        b->setAutoDefault(false);
    }
    body->addLayout(left, 1);

    auto* fraDisperse =
        ui::Named(new QGroupBox(QStringLiteral(" 离散化设置 "), host), QStringLiteral("fraDisperse"));
    auto* dispLay = new QGridLayout(fraDisperse);
    // The index i is shared by three places: the engine reads box i as level i + 1, and the saved
    // setting lists the boxes in this order.
    for (int i = 0; i < 13; ++i) {
        chkDisp_[size_t(i)] = ui::Named(new QCheckBox(QStringLiteral("N-%1").arg(i + 1), fraDisperse),
                                        QStringLiteral("chkDisp_%1").arg(i));
        chkDisp_[size_t(i)]->setChecked(true);
        // Fills the grid column by column, five boxes to a column: box 7, labelled N-8, goes to
        // row 2 of column 1, and the third column holds three.
        dispLay->addWidget(chkDisp_[size_t(i)], i % 5, i / 5);
    }
    body->addWidget(fraDisperse);

    // The command row at the bottom, Cancel moved into it; the progress bar lies over it.
    auto* cancel = findChild<QPushButton*>(frameSetup().cancelName);
    // The button leaves its old layout before the row below takes it, since a widget belongs in
    // one layout at a time. Only then is the space beside the output group removed.
    takeFromLayout(layout(), cancel);
    dropSpacersBeside(layout(), findChild<QWidget*>(frameSetup().outputGroupName));
    cmdFilter_ =
        ui::Named(new ui::MouseUpButton(QStringLiteral("过  滤"), this), QStringLiteral("cmdFilter"));
    auto* cmdDisperseB =
        ui::Named(new ui::MouseUpButton(QStringLiteral("离散化"), this), QStringLiteral("cmdDisperse"));
    auto* row = new QHBoxLayout;
    // The stretch comes first and so pushes the buttons to the right edge.
    row->addStretch();
    for (QPushButton* b :
         {static_cast<QPushButton*>(cmdFilter_), static_cast<QPushButton*>(cmdDisperseB), cancel}) {
        if (!b) continue;
        b->setAutoDefault(false);
        b->setMinimumWidth(84);
        row->addWidget(b);
    }
    // The frame's top layout has to be a QVBoxLayout, as the command row and then the status line
    // are appended below what it already holds.
    auto* lay = qobject_cast<QVBoxLayout*>(layout());
    lay->addLayout(row);
    // Needs cmdFilter_ to exist, so it cannot move above the creation of the buttons.
    status_ = new ui::OwnStatus(this, cmdFilter_);
    lay->addWidget(status_->statusLine());

    connect(cmdMediaB, &QPushButton::clicked, this, [this] { cmdMedia(); });
    connect(cmdStakeB, &QPushButton::clicked, this, [this] { cmdStake(); });
    // The run buttons start on mouseUp and not on clicked; the signal's arguments are not needed
    // here.
    connect(static_cast<ui::MouseUpButton*>(cmdFilter_), &ui::MouseUpButton::mouseUp, this,
            [this](int, int, QPoint) { cmdFilter(); });
    connect(cmdDisperseB, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { cmdDisperse(); });

    // From here on, each custom entry pairs a function that applies a saved text with one that
    // produces it; both sides must keep to the same format.
    ui::SettingsBinder& b = binder();
    b.text(txtMedia_, QStringLiteral("FilterB_txtMedia"));
    b.text(txtStake_, QStringLiteral("FilterB_txtStake"));
    b.custom(
        QStringLiteral("FilterB_txtHits"),
        [this](const QString& v) {
            if (!v.isEmpty()) txtHits_->setText(v);
        },
        [this] { return txtHits_->text(); });
    b.custom(
        QStringLiteral("FilterB_optStyle"),
        [this](const QString& v) {
            // Checking one radio button clears the other, as both share a parent and are exclusive
            // by default. Any other saved value leaves the choice as it was.
            if (v == QLatin1String("0")) optStyle0_->setChecked(true);
            if (v == QLatin1String("1")) optStyle1_->setChecked(true);
        },
        [this] { return optStyle1_->isChecked() ? QStringLiteral("1") : QStringLiteral("0"); });
    b.position(this, QStringLiteral("FilterB_Pos2"));
    b.custom(
        QStringLiteral("FilterB_chkDisp"),
        [this](const QString& v) {
            const QStringList parts = v.split(QLatin1Char('~'));
            // A text without exactly 13 fields is ignored as a whole, which also keeps the index
            // below in range. Within a valid text, a field other than 0 or 1 leaves its box
            // unchanged.
            if (parts.size() != 13) return;
            for (int i = 0; i < 13; ++i) {
                if (parts[i] == QLatin1String("0")) chkDisp_[size_t(i)]->setChecked(false);
                if (parts[i] == QLatin1String("1")) chkDisp_[size_t(i)]->setChecked(true);
            }
        },
        [this] {
            // With only N-2 unticked the text starts 1~0~1 and goes on with ones to the thirteenth
            // field.
            QStringList parts;
            for (QCheckBox* c : chkDisp_)
                parts << (c->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
            return parts.join(QLatin1Char('~'));
        });
}

// Hands over the texts as typed; trimming, existence checks and parsing of the range happen in
// RunStakeFilter. The listed files go along only so that no output replaces one of them.
StakeFilterRequest frmFilterB::filterRequest() const {
    StakeFilterRequest r;
    r.hitsText = txtHits_->text();
    r.outside = optStyle1_->isChecked();
    r.mediaPath = txtMedia_->text();
    r.stakePath = txtStake_->text();
    r.outputText = output()->text();
    r.listed = fileList()->GetListFiles();
    return r;
}

std::array<bool, 13> frmFilterB::levels() const {
    std::array<bool, 13> out{};
    for (size_t i = 0; i < 13; ++i) out[i] = chkDisp_[i]->isChecked();
    return out;
}

// The request is copied before the run starts, so edits made in the window while the engine yields
// do not reach a run under way.
void frmFilterB::cmdFilter() {
    kit::RunScope run(*this, kit::Reporter::Own(status_));
    if (!run) return;
    const StakeFilterRequest request = filterRequest();
    run.exec([&] { run.setStatus(RunStakeFilter(request, runHooks(run))); });
}

// Files, levels and output text are likewise fixed beforehand. The files come from the frame's
// list; the media and bet boxes of this window play no part.
void frmFilterB::cmdDisperse() {
    kit::RunScope run(*this, kit::Reporter::Own(status_));
    if (!run) return;
    const QStringList files = fileList()->GetListFiles();
    const std::array<bool, 13> ticked = levels();
    const QString out = output()->text();
    run.exec([&] { run.setStatus(RunMediaDispersion(files, ticked, out, runHooks(run))); });
}

// The box changes only when a file was accepted and exists, so a cancelled dialog leaves the old
// path in place.
void frmFilterB::chooseFile(QLineEdit* box, const QString& title, const QString& filter) {
    ui::FileDialogRequest q;
    q.owner = this;
    q.title = title;
    q.filters = filtersOf(filter);
    q.defaultExt = QStringLiteral("txt");
    q.mustExist = true;
    // The dialog starts from the present path only if that names an existing file; otherwise no
    // name is preset.
    if (QFileInfo(box->text()).isFile()) q.fileName = box->text();
    const ui::FileDialogResult r = ui::dialogs().getOpenFileName(q);
    if (!r.accepted || r.files.isEmpty()) return;
    if (QFileInfo(r.files.first()).isFile()) box->setText(r.files.first());
}

void frmFilterB::cmdMedia() {
    // The semicolons join several patterns within one filter; only the upright bars separate the
    // parts that filtersOf splits.
    chooseFile(txtMedia_, QStringLiteral("指定媒体集文件"),
               QStringLiteral("媒体集文件(*.txt;*.zsm)|*.txt;*.zsm|所有文件(*.*)|*.*"));
}

void frmFilterB::cmdStake() {
    chooseFile(txtStake_, QStringLiteral("指定单注集文件"),
               QStringLiteral("单注集文件(*.txt)|*.txt|所有文件(*.*)|*.*"));
}

// Passes the services function on without calling it here.
void RegisterFilterBWindow(std::function<MainServices*()> services) {
    ui::AddDeleteOnCloseWindow<frmFilterB>(QStringLiteral("frmFilterB"), services);
}

}  // namespace batchfilter
