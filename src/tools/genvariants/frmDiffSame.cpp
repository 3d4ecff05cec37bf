/*
 * Shows two issues side by side, evaluates twelve pattern rows and a fault row for them, and turns
 * the chosen rows into media for the list or a file. Control runs from an issue box through
 * issueChanged to rebuildTable, which renews table_, and on to showEval, which fills the pattern
 * boxes and labels. Inputs() is the common snapshot of the checks, ranges and fault texts, and
 * evaluation, media building and settings export read the controls through it. m_Ready mutes the
 * change handlers while code fills the boxes, so whoever lowers it must see that showEval runs
 * afterwards.
 */
#include "tools/genvariants/frmDiffSame.h"

#include <QCheckBox>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>
#include <optional>

#include "formats/IssueRefresh.h"
#include "generate/RunSupport.h"
#include "model/BetCodes.h"
#include "model/IssueTable.h"
#include "platform/settings/CheckValues.h"
#include "platform/settings/SettingRules.h"
#include "platform/text/TextFile.h"
#include "platform/ui/AddToolWindow.h"
#include "platform/ui/CheckValue.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/KeyFilter.h"
#include "platform/ui/MouseUpButton.h"
#include "uikit/MainServices.h"
#include "workset/MediaWorkingSet.h"

namespace genvariants {

namespace frmDiffSame_detail {

// Enough for ranges such as "3-4". The fault boxes don't get this filter, because their texts also
// hold a letter and a bar, as in "E|0-1".
const QString kDiffSameRangeKeys = QStringLiteral("0123456789-");

// An issue box's number: a numeric text whose whole value fits a Long; nothing otherwise
// (such a text is treated like a number that is not listed).
std::optional<int32_t> diffSameIssueOf(const QString& text) { return generate::RunWholeNumber(text, false); }

QLabel* diffSameEvalLabel(QWidget* parent, const QString& name) {
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setAlignment(Qt::AlignCenter);
    l->setMinimumWidth(30);
    l->setStyleSheet(QStringLiteral("background-color: #d4d0c8;"));
    return l;
}

// A width of 0 or less leaves the width to the layout.
QLineEdit* diffSameBox(QWidget* parent, const QString& name, const QString& text, int width) {
    auto* e = new QLineEdit(text, parent);
    e->setObjectName(name);
    if (width > 0) e->setFixedWidth(width);
    return e;
}

// A "~" array of the 12 rows' controls in the settings, applied only when it splits into
// exactly 12 pieces.
template <class W, class Apply, class Read>
void bindDiffSameRows(ui::SettingsBinder& b, const std::array<W*, kDiffSameRows>& controls,
                      const QString& key, Apply apply, Read read) {
    // The binder keeps these lambdas, so the controls are held through QPointer: a box that has
    // been destroyed reads as null instead of dangling.
    std::array<QPointer<W>, kDiffSameRows> cs;
    for (size_t i = 0; i < cs.size(); ++i) cs[i] = controls[i];
    b.custom(
        key,
        [cs, apply](const QString& t) {
            const auto parts = settings::ParseParts(t, kDiffSameRows);
            if (!parts) return;
            for (size_t i = 0; i < cs.size(); ++i)
                if (cs[i]) apply(cs[i].data(), parts->at(qsizetype(i)));
        },
        [cs, read] {
            // A destroyed control still contributes an empty piece. Dropping it would leave fewer
            // than 12 pieces, and the next load would then ignore the entire array.
            QStringList parts;
            for (const auto& c : cs) parts << (c ? read(c.data()) : QString());
            return parts.join(u'~');
        });
}

const QList<ui::FileFilter> kDiffSameZsmFilters = {
    {QStringLiteral("超媒文件(*.zsm)"), QStringLiteral("*.zsm")},
    {QStringLiteral("所有文件 (*.*)"), QStringLiteral("*.*")}};
const QList<ui::FileFilter> kDiffSameFileFilters = {
    {QStringLiteral("设置文件(*.diff)"), QStringLiteral("*.diff")},
    {QStringLiteral("所有文件 (*.*)"), QStringLiteral("*.*")}};

}  // namespace frmDiffSame_detail

using namespace frmDiffSame_detail;

// The order matters: buildUi creates the boxes that bindSettings hands to the binder, and it
// connects the handlers that fill the result boxes when the issue boxes are set. The two file
// memories have keys of their own, so media files and settings files keep separate last paths.
frmDiffSame::frmDiffSame(MainServices* services, QWidget* parent)
    : ui::ToolWindow(parent),
      services_(services),
      zsmFile_(QStringLiteral("DiffSame_ZsmFile")),
      setFile_(QStringLiteral("DiffSame_SetFile")) {
    setObjectName(QStringLiteral("frmDiffSame"));
    setWindowTitle(QStringLiteral("分歧媒体/相同媒体"));
    setWindowFlags(windowFlags() & ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    buildUi();
    bindSettings();

    // Loading: the window is not ready, so filling the issue boxes only fills the result boxes.
    m_Ready = false;
    // Box A gets the item two places before the current issue and box B the one just before it:
    // index 10 gives items 8 and 9. With index 1, A stays empty and B gets item 0. Without
    // services the count is 0, so the pointer isn't used.
    const int32_t p = model::CurrentIssueIndex();
    const int count = services_ ? services_->IssueBoxCount() : 0;
    if (p - 2 >= 0 && p - 2 < count) txtIssueA->setText(services_->IssueBoxItem(p - 2));
    if (p - 1 >= 0 && p - 1 < count) txtIssueB->setText(services_->IssueBoxItem(p - 1));
    // Loading changes many boxes, but with m_Ready false their handlers skip the evaluation. The
    // rebuildTable call after it then does the work once, with all stored values in place.
    binder_.load();
    rebuildTable();
}

frmDiffSame::~frmDiffSame() = default;

void frmDiffSame::buildUi() {
    auto* root = new QVBoxLayout(this);

    auto* fraBasic = new QGroupBox(QStringLiteral(" 基 准 "), this);
    fraBasic->setObjectName(QStringLiteral("fraBasic"));
    auto* bg = new QGridLayout(fraBasic);
    for (int b = 0; b < 2; ++b) {
        // References to the member pointers let one loop body create both sets of boxes, A on the
        // first pass and B on the second.
        QLineEdit*& issue = b ? txtIssueB : txtIssueA;
        QLineEdit*& stake = b ? txtStakeB : txtStakeA;
        ui::MouseUpButton*& up = b ? cmdUpB : cmdUpA;
        ui::MouseUpButton*& down = b ? cmdDownB : cmdDownA;
        const QString tag = b ? QStringLiteral("B") : QStringLiteral("A");
        // lblDiffSame is shared by fixed index: 0 to 11 are the range captions of the rows, 12 is
        // the fault caption, 13 and 14 the issue captions, 15 and 16 the result captions.
        lblDiffSame[size_t(13 + b)] = new QLabel(QStringLiteral("期 号："), fraBasic);
        lblDiffSame[size_t(15 + b)] = new QLabel(QStringLiteral("开奖号码："), fraBasic);
        issue = diffSameBox(fraBasic, QStringLiteral("txtIssue") + tag, QString(), 80);
        up = ui::makeMouseUpButton(fraBasic, b ? "cmdUpB" : "cmdUpA", QStringLiteral("+"));
        down = ui::makeMouseUpButton(fraBasic, b ? "cmdDownB" : "cmdDownA", QStringLiteral("-"));
        for (ui::MouseUpButton* s : {up, down}) s->setFixedWidth(28);
        stake = diffSameBox(fraBasic, QStringLiteral("txtStake") + tag, QString(), 0);
        // The sample text is 14 results joined by 13 dashes, so a full result fits without
        // scrolling.
        stake->setMinimumWidth(
            stake->fontMetrics().horizontalAdvance(QStringLiteral("3-1-0-3-1-0-3-1-0-3-1-0-3-1")) + 16);
        bg->addWidget(lblDiffSame[size_t(13 + b)], b, 0);
        bg->addWidget(issue, b, 1);
        bg->addWidget(up, b, 2);
        bg->addWidget(down, b, 3);
        bg->addWidget(lblDiffSame[size_t(15 + b)], b, 4);
        bg->addWidget(stake, b, 5);
        ui::filterKeys(issue, ui::kDigitKeys);
        ui::filterKeys(stake, QString());  // characters of an input method; typed keys: eventFilter
        // textChanged also fires for text set by code, so the constructor and stepIssue need only
        // set the issue box to have the result filled in. The loop variable is captured by value
        // because the handler outlives the loop.
        connect(issue, &QLineEdit::textChanged, this, [this, b] { issueChanged(b != 0); });
        connect(up, &ui::MouseUpButton::mouseUp, this,
                [this, b](int, int, QPoint) { cmdUp_MouseUp(b != 0); });
        connect(down, &ui::MouseUpButton::mouseUp, this,
                [this, b](int, int, QPoint) { cmdDown_MouseUp(b != 0); });
    }
    bg->setColumnStretch(5, 1);
    root->addWidget(fraBasic);

    auto* fraDiffSame = new QGroupBox(QStringLiteral(" 媒 体 "), this);
    fraDiffSame->setObjectName(QStringLiteral("fraDiffSame"));
    auto* g = new QGridLayout(fraDiffSame);
    g->setVerticalSpacing(3);
    const int patternWidth =
        fontMetrics().horizontalAdvance(QStringLiteral("3-1-0-3-1-0-3-1-0-3-1-0-3-1")) + 16;
    // Used for the twelve rows and once more for the fault row, so each of the three label arrays
    // holds kDiffSameRows + 1 entries, the number showEval fills.
    auto addEvalLabels = [&](int row) {
        lblHits[size_t(row)] = diffSameEvalLabel(fraDiffSame, QStringLiteral("lblHits%1").arg(row));
        lblEvalA[size_t(row)] = diffSameEvalLabel(fraDiffSame, QStringLiteral("lblEvalA%1").arg(row));
        lblEvalB[size_t(row)] = diffSameEvalLabel(fraDiffSame, QStringLiteral("lblEvalB%1").arg(row));
        g->addWidget(lblHits[size_t(row)], row, 5);
        g->addWidget(lblEvalA[size_t(row)], row, 6);
        g->addWidget(lblEvalB[size_t(row)], row, 7);
    };
    for (int c = 0; c < kDiffSameRows; ++c) {
        auto* chk = new QCheckBox(DiffSameCaption(c), fraDiffSame);
        chk->setObjectName(QStringLiteral("chkDiffSame%1").arg(c));
        chkDiffSame[size_t(c)] = chk;
        txtDiffSame[size_t(c)] =
            diffSameBox(fraDiffSame, QStringLiteral("txtDiffSame%1").arg(c), QString(), 0);
        // Read-only because showEval overwrites the pattern each time it runs.
        txtDiffSame[size_t(c)]->setReadOnly(true);
        txtDiffSame[size_t(c)]->setMinimumWidth(patternWidth);
        lblDiffSame[size_t(c)] = new QLabel(QStringLiteral("匹配范围："), fraDiffSame);
        txtRangeA[size_t(c)] =
            diffSameBox(fraDiffSame, QStringLiteral("txtRangeA%1").arg(c), QStringLiteral("3-4"), 56);
        txtRangeB[size_t(c)] =
            diffSameBox(fraDiffSame, QStringLiteral("txtRangeB%1").arg(c), QStringLiteral("2-5"), 56);
        g->addWidget(chk, c, 0);
        g->addWidget(txtDiffSame[size_t(c)], c, 1);
        g->addWidget(lblDiffSame[size_t(c)], c, 2);
        g->addWidget(txtRangeA[size_t(c)], c, 3);
        g->addWidget(txtRangeB[size_t(c)], c, 4);
        addEvalLabels(c);
        for (QLineEdit* r : {txtRangeA[size_t(c)], txtRangeB[size_t(c)]}) {
            ui::filterKeys(r, kDiffSameRangeKeys);
            // m_Ready is tested when the signal arrives, not when it is connected, so one
            // connection serves both the loading phase and later editing.
            connect(r, &QLineEdit::textChanged, this, [this] {
                if (m_Ready) showEval();
            });
        }
        // stateChanged, not toggled: a grey box that becomes ticked stays "checked" for toggled.
        connect(chk, &QCheckBox::stateChanged, this, [this] {
            if (m_Ready) showEval();
        });
    }
    lblDiffSame[12] = new QLabel(QStringLiteral("容错范围："), fraDiffSame);
    txtFaultA = diffSameBox(fraDiffSame, QStringLiteral("txtFaultA"), QStringLiteral("E|0-1"), 56);
    txtFaultB = diffSameBox(fraDiffSame, QStringLiteral("txtFaultB"), QStringLiteral("S|0-0"), 56);
    g->addWidget(lblDiffSame[12], kDiffSameRows, 2);
    g->addWidget(txtFaultA, kDiffSameRows, 3);
    g->addWidget(txtFaultB, kDiffSameRows, 4);
    addEvalLabels(kDiffSameRows);
    for (QLineEdit* f : {txtFaultA, txtFaultB})
        connect(f, &QLineEdit::textChanged, this, [this] {
            if (m_Ready) showEval();
        });
    g->setColumnStretch(1, 1);
    root->addWidget(fraDiffSame);

    auto* bottom = new QHBoxLayout;
    cmdSelectAll = ui::addMouseUpButton(bottom, this, "cmdSelectAll", QStringLiteral("全 选"),
                                        [this](int shift) { cmdSelectAll_MouseUp(shift); });
    cmdSelectNone = ui::addMouseUpButton(bottom, this, "cmdSelectNone", QStringLiteral("全 清"),
                                         [this](int shift) { cmdSelectNone_MouseUp(shift); });
    cmdSettingExport = ui::addMouseUpButton(bottom, this, "cmdSettingExport", QStringLiteral("导出设置"),
                                            [this](int) { cmdSettingExport_MouseUp(); });
    cmdSettingImport = ui::addMouseUpButton(bottom, this, "cmdSettingImport", QStringLiteral("导入设置"),
                                            [this](int) { cmdSettingImport_MouseUp(); });
    bottom->addStretch();
    cmdAdd = ui::addMouseUpButton(bottom, this, "cmdAdd", QStringLiteral("添加到列表"),
                                  [this](int) { cmdAdd_MouseUp(); });
    cmdZsm = ui::addMouseUpButton(bottom, this, "cmdZsm", QStringLiteral("导出为超媒"),
                                  [this](int) { cmdZsm_MouseUp(); });
    cmdAddZsm = ui::addMouseUpButton(bottom, this, "cmdAddZsm", QStringLiteral("添加并导出"),
                                     [this](int) { cmdAddZsm_MouseUp(); });
    cmdCancel =
        ui::addMouseUpButton(bottom, this, "cmdCancel", QStringLiteral("取  消"), [this](int) { cancel(); });
    // In a Qt dialog, Enter typed in a line edit would press an auto-default button. Clearing both
    // flags keeps Enter in a box from starting an export or closing the window.
    for (ui::MouseUpButton* b : {cmdUpA, cmdUpB, cmdDownA, cmdDownB, cmdSelectAll, cmdSelectNone,
                                 cmdSettingExport, cmdSettingImport, cmdAdd, cmdZsm, cmdAddZsm, cmdCancel}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    root->addLayout(bottom);
}

// Covers the checks, ranges and fault texts. The issue and result boxes are left out on purpose of
// this set: the constructor presets them from the current issue.
void frmDiffSame::bindSettings() {
    ui::SettingsBinder& b = binder_;
    // A stored check piece that is no box value leaves its box unchecked.
    bindDiffSameRows(
        b, chkDiffSame, QStringLiteral("DiffSame_chk"),
        [](QCheckBox* c, const QString& piece) {
            ui::SetCheckValue(c, settings::ParseCheckValue(piece).value_or(0));
        },
        [](const QCheckBox* c) { return QString::number(ui::CheckValue(c)); });
    const auto setText = [](QLineEdit* e, const QString& piece) { e->setText(piece); };
    const auto textOf = [](const QLineEdit* e) { return e->text(); };
    bindDiffSameRows(b, txtRangeA, QStringLiteral("DiffSame_txtRangeA"), setText, textOf);
    bindDiffSameRows(b, txtRangeB, QStringLiteral("DiffSame_txtRangeB"), setText, textOf);
    b.text(txtFaultA, QStringLiteral("DiffSame_txtFaultA"));
    b.text(txtFaultB, QStringLiteral("DiffSame_txtFaultB"));
}

// ---- issues and evaluation ----------------------------------------------------------------

void frmDiffSame::issueChanged(bool b) {
    QLineEdit* issue = b ? txtIssueB : txtIssueA;
    QLineEdit* stake = b ? txtStakeB : txtStakeA;
    // Cleared before anything is looked up, so an unreadable or unlisted number leaves an empty
    // box rather than the result of the issue shown before.
    stake->clear();
    const std::optional<int32_t> n = diffSameIssueOf(issue->text());
    if (!n) return;
    const int32_t pos = model::IssuePosition(*n);
    // The position is tested first, so a negative one is never passed on, and the record is read
    // only after EnsureIssueLoaded has reported success for it.
    if (pos < 0 || !formats::EnsureIssueLoaded(pos)) return;
    if (const model::IssueRecord* r = model::RecordAt(pos)) stake->setText(model::Stake2Str(r->Results));
    // While the constructor fills the two boxes this is skipped; otherwise the table would be
    // built once with only one issue set.
    if (m_Ready) rebuildTable();
}

// The table comes from the two issue numbers and the current issue; text in the result boxes plays
// no part. If either number can't be read the table is empty, and showEval still runs so that the
// rows reflect it.
void frmDiffSame::rebuildTable() {
    const std::optional<int32_t> a = diffSameIssueOf(txtIssueA->text());
    const std::optional<int32_t> b = diffSameIssueOf(txtIssueB->text());
    table_ = a && b ? BuildDiffSameTable(*a, *b, model::CurrentIssue()) : DiffSameTable{};
    showEval();
}

// Everything is computed afresh from table_, the current inputs and the result text of the main
// window, so it can be called at any time after buildUi. It writes only to pattern boxes and
// labels that have no change handler here, and so doesn't trigger itself.
void frmDiffSame::showEval() {
    const DiffSameView v =
        ShowDiffSameEval(table_, Inputs(), services_ ? services_->ResultBoxText() : QString());
    for (int c = 0; c < kDiffSameRows; ++c) txtDiffSame[size_t(c)]->setText(v.patterns[size_t(c)]);
    // Runs one past the pattern rows because the last set of labels belongs to the fault row.
    for (int c = 0; c <= kDiffSameRows; ++c) {
        lblHits[size_t(c)]->setText(v.hits[size_t(c)]);
        lblEvalA[size_t(c)]->setText(v.evalA[size_t(c)]);
        lblEvalB[size_t(c)]->setText(v.evalB[size_t(c)]);
    }
}

// Steps by place in the issue list rather than adding to the number, so gaps in the numbering
// don't matter. It relies on IssuePosition and the issue box counting places alike. At place 0 a
// step of -1 gives -1, and the box is left as it is.
void frmDiffSame::stepIssue(bool b, int32_t step) {
    QLineEdit* issue = b ? txtIssueB : txtIssueA;
    const std::optional<int32_t> n = diffSameIssueOf(issue->text());
    if (!n) return;
    const int32_t pos = model::IssuePosition(*n);
    if (pos < 0 || !services_) return;
    const int32_t next = pos + step;
    if (next < 0 || next >= services_->IssueBoxCount()) return;
    issue->setText(services_->IssueBoxItem(next));
}

void frmDiffSame::cmdUp_MouseUp(bool b) { stepIssue(b, 1); }
void frmDiffSame::cmdDown_MouseUp(bool b) { stepIssue(b, -1); }

// Acts only on a text of exactly kMatches characters without dashes. A shorter text stays as it
// is, and a text that already has dashes is not converted again. A text that Str2WildStake can't
// read is left alone too.
void frmDiffSame::stakeKeyUp(QLineEdit* box) {
    const QString t = box->text();
    if (t.size() != model::kMatches || t.contains(u'-')) return;
    if (const std::optional<model::Stake> s = model::Str2WildStake(t)) box->setText(model::Stake2Str(*s));
}

// ---- check boxes --------------------------------------------------------------------------

void frmDiffSame::invertOrSet(int shift, bool value) {
    // Inverted, a grey box (not chosen) becomes chosen.
    for (QCheckBox* c : chkDiffSame)
        ui::SetCheckValue(c, shift != 0 ? (ui::CheckValue(c) == 1 ? 0 : 1) : (value ? 1 : 0));
}

// With a nonzero shift both buttons do the same: invertOrSet ignores its value argument, a ticked
// box becomes unticked, and the other two states become ticked.
void frmDiffSame::cmdSelectAll_MouseUp(int shift) { invertOrSet(shift, true); }
void frmDiffSame::cmdSelectNone_MouseUp(int shift) { invertOrSet(shift, false); }

// ---- inputs -------------------------------------------------------------------------------

DiffSameInputs frmDiffSame::Inputs() const {
    // Texts are copied as typed, without any check; reading the ranges is left to the functions
    // that receive this snapshot.
    DiffSameInputs in;
    for (int c = 0; c < kDiffSameRows; ++c) {
        in.checks[size_t(c)] = ui::CheckValue(chkDiffSame[size_t(c)]);
        in.rangeA[size_t(c)] = txtRangeA[size_t(c)]->text();
        in.rangeB[size_t(c)] = txtRangeB[size_t(c)]->text();
    }
    in.faultA = txtFaultA->text();
    in.faultB = txtFaultB->text();
    return in;
}

// Each changed box emits its change signal, so a caller should lower m_Ready first or showEval
// will run again and again on half-set inputs.
void frmDiffSame::SetInputs(const DiffSameInputs& in) {
    for (int c = 0; c < kDiffSameRows; ++c) {
        ui::SetCheckValue(chkDiffSame[size_t(c)], in.checks[size_t(c)]);
        txtRangeA[size_t(c)]->setText(in.rangeA[size_t(c)]);
        txtRangeB[size_t(c)]->setText(in.rangeB[size_t(c)]);
    }
    txtFaultA->setText(in.faultA);
    txtFaultB->setText(in.faultB);
}

// The namespace qualifier is needed because, inside the class, the member of the same name hides
// the free function.
QString frmDiffSame::DiffSameSettingsText() const { return genvariants::DiffSameSettingsText(Inputs()); }

// Works on a copy of the current inputs: a refused text leaves the boxes untouched, and whatever
// the text doesn't set keeps its present value. The rows are not evaluated again here, so the
// caller must call showEval afterwards.
bool frmDiffSame::ApplyDiffSameSettings(const QString& text, int32_t* stoppedAt) {
    DiffSameInputs in = Inputs();
    if (!genvariants::ApplyDiffSameSettings(text, in, stoppedAt)) return false;
    m_Ready = false;
    SetInputs(in);
    m_Ready = true;
    return true;
}

// ---- output -------------------------------------------------------------------------------

void frmDiffSame::status(const QString& text) {
    if (services_) services_->SetPanelText(text);
}

// An empty text in the returned object means that nothing was built, and the callers stop on it.
// The same object feeds both the list and the file, so the two can't differ.
DiffSameMedia frmDiffSame::makeMedia(bool addToList) {
    DiffSameMedia out = BuildDiffSameMedia(table_, Inputs(), addToList);
    if (out.text.isEmpty() || !addToList || !services_) return out;
    for (const model::cQuarnelby& m : out.media) services_->AddMedia2ListView(m);
    services_->lvwMedia_AutoSize();
    // The count text is refreshed once, after the last media has been added. Without a working set
    // the media are still handed to the list and only this text is left as it was.
    if (MediaWorkingSet* ws = services_->WorkingSet())
        services_->SetMediaText(MediaWorkingSet::RecountText(ws->MediaCount(), ws->MediaStakes()));
    return out;
}

void frmDiffSame::cmdAdd_MouseUp() {
    const DiffSameMedia out = makeMedia(true);
    if (out.text.isEmpty()) return;
    status(QStringLiteral("添加超级媒体：%1条。").arg(out.count));
}

// The message is the leading part of the status text: the count and a closing "条。" follow it, so
// 12 media saved give "保存超级媒体：12条。".
void frmDiffSame::exportZsm(bool addToList, const QString& message) {
    const DiffSameMedia out = makeMedia(addToList);
    if (out.text.isEmpty()) return;
    // The media added above stay in the working set whatever the dialog brings.
    ui::FileDialogRequest r;
    r.owner = this;
    r.title = QStringLiteral("超媒文件保存为");
    r.fileName = zsmFile_.lastFile();
    r.filters = kDiffSameZsmFilters;
    r.filterIndex = 0;
    r.defaultExt = QStringLiteral("zsm");
    r.overwritePrompt = true;
    const QString before = zsmFile_.lastFile();
    const ui::FileDialogResult res = zsmFile_.save(r);
    // A cancelled dialog or an empty path ends without a status text, which leaves the panel as it
    // was.
    if (!res.accepted || res.files.isEmpty() || res.files.first().isEmpty()) return;
    const QString path = res.files.first();
    QString error;
    if (!text::writeTextAtomic(path, out.text, &error)) {
        zsmFile_.setLastFile(before);  // the path is kept only for a file written
        status(text::failedWriteText(QStringLiteral("超级媒体文件保存失败"), path, error));
        return;
    }
    status(message + QString::number(out.count) + QStringLiteral("条。"));
}

void frmDiffSame::cmdZsm_MouseUp() { exportZsm(false, QStringLiteral("保存超级媒体：")); }
void frmDiffSame::cmdAddZsm_MouseUp() { exportZsm(true, QStringLiteral("添加并保存超级媒体：")); }

void frmDiffSame::cmdSettingExport_MouseUp() {
    ui::FileDialogRequest r;
    r.owner = this;
    r.title = QStringLiteral("设置信息保存为");
    r.fileName = setFile_.lastFile();
    r.filters = kDiffSameFileFilters;
    r.filterIndex = 0;
    r.defaultExt = QStringLiteral("diff");
    r.overwritePrompt = true;
    // Must be read before save() runs, since a failed write has to put the former path back into
    // the memory.
    const QString before = setFile_.lastFile();
    const ui::FileDialogResult res = setFile_.save(r);
    if (!res.accepted || res.files.isEmpty() || res.files.first().isEmpty()) return;
    QString error;
    if (!text::writeTextAtomic(res.files.first(), DiffSameSettingsText(), &error)) {
        setFile_.setLastFile(before);
        status(text::failedWriteText(QStringLiteral("设置信息保存失败"), res.files.first(), error));
        return;
    }
    status(QStringLiteral("设置信息保存完毕。"));
}

void frmDiffSame::cmdSettingImport_MouseUp() {
    ui::FileDialogRequest r;
    r.owner = this;
    r.title = QStringLiteral("打开设置信息文件");
    r.filters = kDiffSameFileFilters;
    r.filterIndex = 0;
    r.defaultExt = QStringLiteral("diff");
    r.mustExist = true;
    // The stored file is proposed only while it exists (the memory's rule); a chosen file is
    // stored at once.
    const ui::FileDialogResult res = setFile_.open(r);
    if (!res.accepted || res.files.isEmpty()) return;
    const QString path = res.files.first();
    // A folder, or a path that no longer exists, ends silently; only a file that exists but can't
    // be read gets a message.
    if (path.isEmpty() || !QFileInfo(path).isFile()) return;
    bool ok = false;
    const QString text = text::readText(path, &ok);
    if (!ok) {
        status(QStringLiteral("设置信息文件读取失败。"));
        return;
    }
    // Stays -1 when the import runs to its end. Otherwise it is the zero-based index of the check
    // value where the import stopped, so index 4 is reported as number 5.
    int32_t stoppedAt = -1;
    if (!ApplyDiffSameSettings(text, &stoppedAt)) {
        status(QStringLiteral("不是有效的设置信息文件，未作任何设置。"));
        return;
    }
    showEval();  // also after a stop: the rows show the boxes already set
    if (stoppedAt >= 0) {
        status(QStringLiteral("设置信息文件第1行第%1个勾选值无效，导入在此中止。").arg(stoppedAt + 1));
        return;
    }
    status(QStringLiteral("设置信息导入并设置完毕。"));
}

// ---- lifecycle ----------------------------------------------------------------------------

void frmDiffSame::showEvent(QShowEvent* e) {
    // The window counts as ready only from its first showing, when the constructor has already
    // loaded the settings and filled the rows.
    ui::ToolWindow::showEvent(e);
    m_Ready = true;
}

void frmDiffSame::changeEvent(QEvent* e) {
    ui::ToolWindow::changeEvent(e);
    // Becoming active raises the flag as well; losing activation doesn't lower it.
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) m_Ready = true;
}

bool frmDiffSame::eventFilter(QObject* o, QEvent* e) {
    if (o == txtStakeA || o == txtStakeB) {
        // Key releases are not consumed: after stakeKeyUp the event still goes on to the base
        // class.
        if (e->type() == QEvent::KeyRelease) {
            stakeKeyUp(static_cast<QLineEdit*>(o));
        } else if (e->type() == QEvent::KeyPress) {
            // A result box drops every typed character, control characters (Backspace,
            // Ctrl+V ...) included; Delete and keys without a character pass, Esc goes on to
            // the window.
            const auto* k = static_cast<QKeyEvent*>(e);
            const QString t = k->text();
            // Esc has a character of its own, so it is recognised by its key code and not by an
            // empty text. Character 127 is the one Delete may carry. Returning true swallows the
            // key press before the box sees it.
            if (k->key() != Qt::Key_Escape && !t.isEmpty() && t != QString(QChar(127))) return true;
        }
    }
    return ui::ToolWindow::eventFilter(o, e);
}

// The bound settings are written at this point, not while the boxes are being edited.
void frmDiffSame::unload() { binder_.save(); }

// The window receives the address of services and keeps it, so that object must outlive each
// window created from this registration.
void RegisterDiffSameWindow(MainServices& services) {
    ui::AddDeleteOnCloseWindow<frmDiffSame>(QStringLiteral("frmDiffSame"), &services);
}

}  // namespace genvariants
