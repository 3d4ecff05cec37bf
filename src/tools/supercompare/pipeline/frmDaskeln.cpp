/*
 * Builds the super comparison window in code and runs its batch. The constructor creates the
 * controls first, since the key filters and the tab switch reach them through the member pointers.
 * For a batch, cmdDaskeln_MouseUp checks the input, copies the file list and opens a run scope.
 * Then, for each listed file that exists, options() takes a snapshot of the controls, runFile
 * works on it and takeNames() writes the output names back, so the boxes carry those names on to
 * the next file. The results gather in one totals object, from which the status text is made.
 */
#include "tools/supercompare/pipeline/frmDaskeln.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QTabBar>
#include <QVBoxLayout>
#include <algorithm>

#include "generate/BetCountIndex.h"
#include "groups/SortAndTake.h"
#include "platform/ui/CheckValue.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/KeyFilter.h"
#include "platform/ui/MouseUpButton.h"
#include "platform/ui/UiYield.h"
#include "tools/kit/RunScope.h"
#include "tools/panel/FileListPanel.h"
#include "uikit/MainServices.h"
#include "util/FileNames.h"
#include "util/ListedInputs.h"

namespace daskeln {

namespace frmDaskeln_detail {

// Boxes made here start ticked, so an option that is to be off by default has to be cleared by its
// caller.
QCheckBox* check(const QString& caption, QWidget* parent, const char* name) {
    auto* c = new QCheckBox(caption, parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setChecked(true);
    return c;
}

// chars sets the visible width only, not a length limit: with chars = 2 the box is as wide as two
// zeros plus 14 pixels, and longer text scrolls inside it.
QLineEdit* edit(const QString& text, QWidget* parent, const char* name, int chars = 4) {
    auto* e = new QLineEdit(text, parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setFixedWidth(e->fontMetrics().horizontalAdvance(QString(chars, QChar('0'))) + 14);
    return e;
}

QLabel* label(const QString& text, QWidget* parent) { return new QLabel(text, parent); }

// A step frame whose switch sits on its caption line, its box ending where the blanks that
// begin the caption end.
class CaptionFrame : public QGroupBox {
public:
    // The four blanks put in front of the caption keep room for the check box; resizeEvent
    // measures the same four blanks, so both strings must change together.
    CaptionFrame(const QString& caption, QWidget* parent)
        : QGroupBox(QStringLiteral("    ") + caption, parent) {
        // The switch is a plain child check box and not QGroupBox's own checkable mode, so
        // clearing it does not disable the controls inside the frame.
        box = new QCheckBox(this);
        box->setChecked(true);
    }
    // Owned by the frame as its Qt parent; stepFrame hands the pointer out to the window's member.
    QCheckBox* box = nullptr;

protected:
    // No layout manages the box, so it is placed by hand on each resize. The base class goes
    // first, then the style is asked where it draws the caption, because that place differs
    // between styles.
    void resizeEvent(QResizeEvent* e) override {
        QGroupBox::resizeEvent(e);
        QStyleOptionGroupBox opt;
        initStyleOption(&opt);
        const QRect label =
            style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, this);
        const QSize size = box->sizeHint();
        const int blanks = fontMetrics().horizontalAdvance(QStringLiteral("    "));
        const int indicator = style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, box);
        // Puts the right edge of the indicator 2 pixels before the caption text. With the label at
        // 9, blanks 16 wide and an indicator of 13, x is 9 + 16 - 13 - 2 = 10, so the indicator
        // ends at 23 and the text begins at 25. The lower bound of 0 keeps the box inside the
        // frame when the indicator is wider than the blanks.
        const int x = std::max(0, label.left() + blanks - indicator - 2);
        // Centres the box on the caption line; a box taller than the caption would start above the
        // frame, hence the bound of 0.
        const int y = std::max(0, label.center().y() - size.height() / 2);
        box->setGeometry(x, y, size.width(), size.height());
        // Keeps the box above sibling widgets added to the frame later, so that it stays visible
        // and takes the clicks.
        box->raise();
    }
};

// Returns the frame and sets box, a reference to the caller's member pointer, to the switch inside
// it. The frame has no layout yet; the caller installs one.
QGroupBox* stepFrame(const QString& caption, QCheckBox*& box, QWidget* parent, const char* name,
                     const char* boxName) {
    auto* f = new CaptionFrame(caption, parent);
    f->setObjectName(QString::fromLatin1(name));
    box = f->box;
    box->setObjectName(QString::fromLatin1(boxName));
    return f;
}

// The closing stretch takes the spare width, so the widgets stay together on the left. The
// returned layout has no parent: the caller must add it to another layout, which then owns it.
QHBoxLayout* row(std::initializer_list<QWidget*> ws) {
    auto* r = new QHBoxLayout;
    for (QWidget* w : ws) r->addWidget(w);
    r->addStretch();
    return r;
}

}  // namespace frmDaskeln_detail

// The order matters: buildFilters uses the controls that buildUi creates, and the settings are
// bound before they are loaded. The tab comes last, when all the frames exist.
frmDaskeln::frmDaskeln(MainServices& services, QWidget* parent)
    : ui::ToolWindow(parent), services_(services) {
    setObjectName(QStringLiteral("frmDaskeln"));
    setWindowTitle(QStringLiteral("Tromsel超级对比"));
    buildUi();
    buildFilters();
    // The bet-count index that stage 7 asks, built here when no window has built it yet.
    generate::BetCountIndex();
    bindSettings();
    binder_.load();
    // Looks like a no-op but is not: the strip already stands on a tab, so no currentChanged need
    // come, and without this call the frames of both tabs could be visible at once.
    selectTab(selectedTab());
}

frmDaskeln::~frmDaskeln() = default;

// Creates the controls from top to bottom, in the order in which they appear in the window. Qt
// parents own them; the member pointers only refer to them.
void frmDaskeln::buildUi() {
    using namespace frmDaskeln_detail;
    auto* lay = new QVBoxLayout(this);

    auto* fraFile = new QGroupBox(QStringLiteral(" 媒体文件 "), this);
    fraFile->setObjectName(QStringLiteral("fraFile"));
    files = new panel::FileListPanel(panel::DaskelnPreset(), &services_, fraFile);
    files->setMinimumHeight(150);
    (new QVBoxLayout(fraFile))->addWidget(files);
    // The file list is the one entry with a stretch factor, so it takes the extra height when the
    // window grows.
    lay->addWidget(fraFile, 1);

    TabStrip = new QTabBar(this);
    TabStrip->setObjectName(QStringLiteral("TabStrip"));
    TabStrip->addTab(QStringLiteral("①-⑤"));
    TabStrip->addTab(QStringLiteral("附加处理"));
    lay->addWidget(TabStrip);
    lay->addWidget(buildSteps());
    fraStepExtra = buildExtra();
    lay->addWidget(fraStepExtra);
    // Connected only after both tabs and all the step frames exist. Adding the first tab to an
    // empty QTabBar emits currentChanged, and selectTab would then reach frames that are still
    // null. The signal counts from 0 and selectTab from 1, hence i + 1.
    connect(TabStrip, &QTabBar::currentChanged, this, [this](int i) { selectTab(i + 1); });

    fraTromsel = buildOutputs();
    lay->addWidget(fraTromsel);

    cmdExtraNot = new ui::MouseUpButton(QStringLiteral("仅勾选①-⑤"), this);
    cmdExtraOnly = new ui::MouseUpButton(QStringLiteral("仅勾选附加"), this);
    cmdDaskeln = new ui::MouseUpButton(QStringLiteral("批 量 处 理"), this);
    cmdCancel = new ui::MouseUpButton(QStringLiteral("取  消"), this);
    cmdExtraNot->setObjectName(QStringLiteral("cmdExtraNot"));
    cmdExtraOnly->setObjectName(QStringLiteral("cmdExtraOnly"));
    cmdDaskeln->setObjectName(QStringLiteral("cmdDaskeln"));
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    lblProgress = new QLabel(this);
    lblProgress->setObjectName(QStringLiteral("lblProgress"));
    // Shown only while a batch runs; cmdDaskeln_MouseUp shows and hides it.
    lblProgress->hide();
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(cmdExtraNot);
    bottom->addWidget(cmdExtraOnly);
    bottom->addWidget(lblProgress, 1);
    // A hidden label takes no room in the layout, so outside a run it is this stretch that holds
    // the last two buttons at the right edge.
    bottom->addStretch();
    bottom->addWidget(cmdDaskeln);
    bottom->addWidget(cmdCancel);
    lay->addLayout(bottom);

    connect(cmdExtraNot, &ui::MouseUpButton::mouseUp, this,
            [this](int, int, QPoint) { cmdExtraNot_MouseUp(); });
    connect(cmdExtraOnly, &ui::MouseUpButton::mouseUp, this,
            [this](int, int, QPoint) { cmdExtraOnly_MouseUp(); });
    connect(cmdDaskeln, &ui::MouseUpButton::mouseUp, this,
            [this](int, int, QPoint) { cmdDaskeln_MouseUp(); });
    connect(cmdCancel, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { cmdCancel_MouseUp(); });
}

// Builds the five frames of tab 1 in one container. selectTab hides the frames one by one and not
// the container, so with tab 2 selected the container is still there but has nothing to show.
QWidget* frmDaskeln::buildSteps() {
    using namespace frmDaskeln_detail;
    auto* w = new QWidget(this);
    auto* g = new QGridLayout(w);
    g->setContentsMargins(0, 0, 0, 0);
    const QString steps[] = {QStringLiteral("第①步"), QStringLiteral("第②步"), QStringLiteral("第③步"),
                             QStringLiteral("第④步"), QStringLiteral("第⑤步")};
    const char* frames[] = {"fraStep1", "fraStep2", "fraStep3", "fraStep4", "fraStep5"};
    const char* boxes[] = {"chkStep1", "chkStep2", "chkStep3", "chkStep4", "chkStep5"};
    // Index i stands for step i + 1 in the frames, the switches and DaskelnOptions::step alike, so
    // the three name arrays must keep the same order.
    for (int i = 0; i < 5; ++i)
        fraStep[size_t(i)] = stepFrame(steps[i], chkStep[size_t(i)], w, frames[i], boxes[i]);

    // f is reused for each frame in turn. It must be set before the controls of a step are made,
    // since it becomes their parent and receives their layout.
    QWidget* f = fraStep[0];
    chkSortUp = check(QStringLiteral("注数升序"), f, "chkSortUp");
    chkRange = check(QStringLiteral("范围："), f, "chkRange");
    txtRange = edit(QStringLiteral("1,27"), f, "txtRange", 6);
    (new QVBoxLayout(f))->addLayout(row({chkSortUp, chkRange, txtRange}));

    f = fraStep[1];
    chkExclude = check(QStringLiteral("媒体唯一化"), f, "chkExclude");
    chkCover = check(QStringLiteral("涵盖≥"), f, "chkCover");
    txtCover = edit(QStringLiteral("8"), f, "txtCover", 2);
    (new QVBoxLayout(f))->addLayout(row({chkExclude, chkCover, txtCover, label(QStringLiteral("场"), f)}));

    f = fraStep[2];
    chkDelMaxA = check(QStringLiteral("删首选大值≤"), f, "chkDelMaxA");
    chkDelMaxB = check(QStringLiteral("次选≤"), f, "chkDelMaxB");
    chkDelMaxC = check(QStringLiteral("末选≤"), f, "chkDelMaxC");
    txtMaxA = edit(QStringLiteral("3"), f, "txtMaxA", 2);
    txtMaxB = edit(QStringLiteral("3"), f, "txtMaxB", 2);
    txtMaxC = edit(QStringLiteral("3"), f, "txtMaxC", 2);
    (new QVBoxLayout(f))->addLayout(row({chkDelMaxA, txtMaxA, chkDelMaxB, txtMaxB, chkDelMaxC, txtMaxC}));

    f = fraStep[3];
    optOffset[0] = new QRadioButton(QStringLiteral("最小值≤"), f);
    optOffset[1] = new QRadioButton(QStringLiteral("最大值≤"), f);
    optOffset[0]->setObjectName(QStringLiteral("optOffset0"));
    optOffset[1]->setObjectName(QStringLiteral("optOffset1"));
    optOffset[0]->setChecked(true);
    // Makes the two buttons exclusive and gives them the ids 0 and 1, matching their array index
    // and that of the txtOffset box beside each. options() reads button 1 as the percent choice.
    auto* offsets = new QButtonGroup(f);
    offsets->addButton(optOffset[0], 0);
    offsets->addButton(optOffset[1], 1);
    txtOffset[0] = edit(QStringLiteral("1.4"), f, "txtOffset0");
    txtOffset[1] = edit(QStringLiteral("30"), f, "txtOffset1");
    (new QVBoxLayout(f))
        ->addLayout(row({label(QStringLiteral("期望值升序后："), f), optOffset[0], txtOffset[0], optOffset[1],
                         txtOffset[1], label(QStringLiteral("％"), f)}));

    f = fraStep[4];
    chkSla = check(QStringLiteral("sla±"), f, "chkSla");
    chkSlb = check(QStringLiteral("slb±"), f, "chkSlb");
    chkSlc = check(QStringLiteral("slc±"), f, "chkSlc");
    txtSla = edit(QStringLiteral("1"), f, "txtSla", 2);
    txtSlb = edit(QStringLiteral("1"), f, "txtSlb", 2);
    txtSlc = edit(QStringLiteral("1"), f, "txtSlc", 2);
    (new QVBoxLayout(f))
        ->addLayout(
            row({label(QStringLiteral("升序后连取："), f), chkSla, txtSla, chkSlb, txtSlb, chkSlc, txtSlc}));

    g->addWidget(fraStep[0], 0, 0);
    g->addWidget(fraStep[1], 0, 1);
    g->addWidget(fraStep[2], 1, 0);
    g->addWidget(fraStep[3], 1, 1);
    // The fifth frame spans both columns below the two rows of two.
    g->addWidget(fraStep[4], 2, 0, 1, 2);
    return w;
}

// Builds the single frame of tab 2. Its parent is the window itself and not the container of
// buildSteps, so selectTab can show it independently of the five step frames.
QGroupBox* frmDaskeln::buildExtra() {
    using namespace frmDaskeln_detail;
    auto* f = stepFrame(QStringLiteral("附加处理"), chkExtra, this, "fraStepExtra", "chkExtra");
    chkTromselSort = check(QStringLiteral("排序："), f, "chkTromselSort");
    cboTromselSort = new QComboBox(f);
    cboTromselSort->setObjectName(QStringLiteral("cboTromselSort"));
    // options() passes on the index of the chosen entry and not its text, so the order of these
    // captions has to agree with the sort keys the pipeline expects.
    cboTromselSort->addItems(groups::MediaSortKeyCaptions());
    optSort[0] = new QRadioButton(QStringLiteral("升序"), f);
    optSort[1] = new QRadioButton(QStringLiteral("降序"), f);
    optSort[0]->setObjectName(QStringLiteral("optSort0"));
    optSort[1]->setObjectName(QStringLiteral("optSort1"));
    optSort[0]->setChecked(true);
    // Ids 0 and 1 are ascending and descending; options() tests button 1 for descending.
    auto* sorts = new QButtonGroup(f);
    sorts->addButton(optSort[0], 0);
    sorts->addButton(optSort[1], 1);
    chkTromselRange = check(QStringLiteral("选取区间：从第"), f, "chkTromselRange");
    txtFrom = edit(QStringLiteral("1"), f, "txtFrom");
    txtSize = edit(QStringLiteral("100"), f, "txtSize");

    chkCompare = check(QStringLiteral("对比："), f, "chkCompare");
    txtCompareA = edit(QStringLiteral("2"), f, "txtCompareA", 5);
    txtCompareB = edit(QStringLiteral("12"), f, "txtCompareB", 5);
    txtExpect = edit(QStringLiteral("0.8"), f, "txtExpect");
    chkCombo = check(QStringLiteral("组合:"), f, "chkCombo");
    txtCombo = edit(QStringLiteral("4"), f, "txtCombo", 2);

    chkSlaX = check(QStringLiteral("首选≤±"), f, "chkSlaX");
    txtSlaX = edit(QStringLiteral("3"), f, "txtSlaX", 2);
    chkAuthorX = check(QStringLiteral("作者："), f, "chkAuthorX");
    txtAuthorX = edit(QStringLiteral("5"), f, "txtAuthorX", 2);
    chkSlbX = check(QStringLiteral("次选≤±"), f, "chkSlbX");
    txtSlbX = edit(QStringLiteral("2"), f, "txtSlbX", 2);
    chkSlcX = check(QStringLiteral("末选≤±"), f, "chkSlcX");
    txtSlcX = edit(QStringLiteral("1"), f, "txtSlcX", 2);

    chkLeftA = check(QStringLiteral("余下MT："), f, "chkLeftA");
    txtLeftA = edit(QStringLiteral("5,6,7,8"), f, "txtLeftA", 7);
    txtQWA = edit(QStringLiteral("0.8"), f, "txtQWA");
    txtQWA_1 = edit(QStringLiteral("0.5"), f, "txtQWA_1");
    txtQWA_2 = edit(QStringLiteral("0.6"), f, "txtQWA_2");
    chkLeftB = check(QStringLiteral("余下MT："), f, "chkLeftB");
    txtLeftB = edit(QStringLiteral("9,12"), f, "txtLeftB", 7);
    txtQWB = edit(QStringLiteral("1,2"), f, "txtQWB");
    txtQWB_1 = edit(QStringLiteral("0.5"), f, "txtQWB_1");
    txtQWB_2 = edit(QStringLiteral("0.6"), f, "txtQWB_2");
    chkDegree = check(QStringLiteral("冷热："), f, "chkDegree");
    txtDegree = edit(QStringLiteral("2,3"), f, "txtDegree");

    cmdExtraAll = new QPushButton(QStringLiteral("全 选"), f);
    cmdExtraNone = new QPushButton(QStringLiteral("全 清"), f);
    cmdExtraCompare = new QPushButton(QStringLiteral("仅对比"), f);
    cmdExtraAll->setObjectName(QStringLiteral("cmdExtraAll"));
    cmdExtraNone->setObjectName(QStringLiteral("cmdExtraNone"));
    cmdExtraCompare->setObjectName(QStringLiteral("cmdExtraCompare"));
    // These three buttons change ticks only through extraBoxes(); the values in the edit boxes
    // stay as they are.
    connect(cmdExtraAll, &QPushButton::clicked, this, &frmDaskeln::cmdExtraAll_Click);
    connect(cmdExtraNone, &QPushButton::clicked, this, &frmDaskeln::cmdExtraNone_Click);
    connect(cmdExtraCompare, &QPushButton::clicked, this, &frmDaskeln::cmdExtraCompare_Click);

    auto* rows = new QVBoxLayout;
    rows->addLayout(
        row({chkTromselSort, cboTromselSort, optSort[0], optSort[1], chkTromselRange, txtFrom,
             label(QStringLiteral("条开始，连续选取"), f), txtSize, label(QStringLiteral("条。"), f)}));
    rows->addLayout(row({chkCompare, txtCompareA, label(QStringLiteral("－"), f), txtCompareB,
                         label(QStringLiteral("≤±"), f), txtExpect, chkCombo, txtCombo}));
    rows->addLayout(row({chkSlaX, txtSlaX, chkAuthorX, txtAuthorX, chkSlbX, txtSlbX, chkSlcX, txtSlcX}));
    rows->addLayout(row({chkLeftA, txtLeftA, label(QStringLiteral("QW大小差："), f), txtQWA,
                         label(QStringLiteral("QW一区差≤±"), f), txtQWA_1,
                         label(QStringLiteral("QW二区差≤±"), f), txtQWA_2}));
    rows->addLayout(row({chkLeftB, txtLeftB, label(QStringLiteral("QW去大小："), f), txtQWB,
                         label(QStringLiteral("QW一区差≤±"), f), txtQWB_1,
                         label(QStringLiteral("QW二区差≤±"), f), txtQWB_2, chkDegree, txtDegree}));
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(cmdExtraAll);
    buttons->addWidget(cmdExtraNone);
    buttons->addWidget(cmdExtraCompare);
    buttons->addStretch();
    // Constructed on f, so it becomes the layout of the frame. rows and buttons have no parent
    // until they are added here, while their widgets already belong to f.
    auto* h = new QHBoxLayout(f);
    h->addLayout(rows, 1);
    h->addLayout(buttons);
    return f;
}

QGroupBox* frmDaskeln::buildOutputs() {
    using namespace frmDaskeln_detail;
    auto* f = new QGroupBox(QStringLiteral(" 输出选项 "), this);
    f->setObjectName(QStringLiteral("fraTromsel"));
    // Created without a parent and filled by the lambda below; adding it to v further down gives
    // it an owner and puts its widgets on screen.
    auto* g = new QGridLayout;
    // Makes one output line: switch, file box and browse button in grid row r. The pointer
    // parameters are references to the window's members, so each call fills three of them. The
    // file box gets no fixed width and can grow with the column, unlike the boxes made by edit().
    auto output = [&](int r, const QString& caption, const char* chk, QCheckBox*& box, const char* txt,
                      QLineEdit*& file, const char* cmd, QPushButton*& button) {
        box = check(caption, f, chk);
        file = new QLineEdit(f);
        file->setObjectName(QString::fromLatin1(txt));
        button = new QPushButton(QStringLiteral("..."), f);
        button->setObjectName(QString::fromLatin1(cmd));
        button->setFixedWidth(button->fontMetrics().horizontalAdvance(QStringLiteral("....")) + 16);
        g->addWidget(box, r, 0);
        g->addWidget(file, r, 1);
        g->addWidget(button, r, 2);
    };
    output(0, QStringLiteral("超级媒体ZSM："), "chkTromselZsm", chkTromselZsm, "txtTromselFileZsm",
           txtTromselFileZsm, "cmdTromselZsm", cmdTromselZsm);
    output(1, QStringLiteral("媒体对比ZCP："), "chkTromselZcp", chkTromselZcp, "txtTromselFileZcp",
           txtTromselFileZcp, "cmdTromselZcp", cmdTromselZcp);
    output(2, QStringLiteral("平均命中ZCP："), "chkTromselAve", chkTromselAve, "txtTromselFileAve",
           txtTromselFileAve, "cmdTromselAve", cmdTromselAve);
    connect(cmdTromselZsm, &QPushButton::clicked, this, &frmDaskeln::cmdTromselZsm_Click);
    connect(cmdTromselZcp, &QPushButton::clicked, this, &frmDaskeln::cmdTromselZcp_Click);
    connect(cmdTromselAve, &QPushButton::clicked, this, &frmDaskeln::cmdTromselAve_Click);

    chkZsmPara = check(QStringLiteral("ZSM："), f, "chkZsmPara");
    const char* zsmNames[] = {"txtZsmPara0", "txtZsmPara1", "txtZsmPara2", "txtZsmPara3"};
    const QString zsmTexts[] = {QStringLiteral("8-10"), QStringLiteral("7-10"), QStringLiteral("E|0-33"),
                                QStringLiteral("S|0-14")};
    // The default texts show two forms: the first two are plain ranges such as 8-10, the last two
    // carry a letter and a bar, such as E|0-33. buildFilters treats the two pairs differently for
    // that reason.
    for (int i = 0; i < 4; ++i) txtZsmPara[size_t(i)] = edit(zsmTexts[i], f, zsmNames[i], 6);
    txtTromselZcp = edit(QStringLiteral("-2~2|-4~4"), f, "txtTromselZcp", 9);
    txtTromselBasic = edit(QStringLiteral("0-22"), f, "txtTromselBasic", 5);
    txtTromselSuper = edit(QStringLiteral("0-10"), f, "txtTromselSuper", 5);
    txtAvePara = edit(QStringLiteral("-2.11,+3.11"), f, "txtAvePara", 11);
    chkAveOffset = check(QStringLiteral("偏差"), f, "chkAveOffset");
    auto* v = new QVBoxLayout(f);
    v->addLayout(g);
    v->addLayout(row({chkZsmPara, txtZsmPara[0], txtZsmPara[1], txtZsmPara[2], txtZsmPara[3],
                      label(QStringLiteral("ZCP："), f), txtTromselZcp, label(QStringLiteral("本容："), f),
                      txtTromselBasic, label(QStringLiteral("超容："), f), txtTromselSuper,
                      label(QStringLiteral("平均命中："), f), txtAvePara, chkAveOffset}));
    return f;
}

// Gives each group of boxes the characters its values are written with. These are character sets
// and not formats: the set for 1.4 also contains all that 1..4 needs, so the reader of the text
// still has to cope with malformed numbers. txtZsmPara[2], txtZsmPara[3] and txtTromselZcp get no
// filter here; their defaults use letters, bars or tildes.
void frmDaskeln::buildFilters() {
    const QString digits = QStringLiteral("0123456789");
    for (QLineEdit* e : {txtAuthorX, txtCombo, txtCompareA, txtCompareB, txtCover, txtFrom, txtMaxA, txtMaxB,
                         txtMaxC, txtSize, txtSla, txtSlaX, txtSlb, txtSlbX, txtSlc, txtSlcX})
        ui::filterKeys(e, digits);
    for (QLineEdit* e : {txtDegree, txtQWB}) ui::filterKeys(e, digits + QStringLiteral(","));
    for (QLineEdit* e :
         {txtExpect, txtOffset[0], txtOffset[1], txtQWA, txtQWA_1, txtQWA_2, txtQWB_1, txtQWB_2})
        ui::filterKeys(e, digits + QStringLiteral("."));
    for (QLineEdit* e : {txtLeftA, txtLeftB, txtRange}) ui::filterKeys(e, digits + QStringLiteral("-,"));
    for (QLineEdit* e : {txtTromselBasic, txtTromselSuper, txtZsmPara[0], txtZsmPara[1]})
        ui::filterKeys(e, digits + QStringLiteral("-"));
    // The widest set of all, since a value such as -2.11,+3.11 needs both signs, the decimal point
    // and the comma.
    ui::filterKeys(txtAvePara, digits + QStringLiteral("-.+,"));
}

// The set that the three selection buttons of the extra step work on. The step's own switch
// chkExtra and the range box chkTromselRange are not in it, so those buttons leave both as they
// were. A new option box has to be added here, with the array size raised, to follow the buttons.
std::array<QCheckBox*, 10> frmDaskeln::extraBoxes() const {
    return {chkTromselSort, chkCompare, chkCombo, chkSlaX,  chkAuthorX,
            chkSlbX,        chkSlcX,    chkLeftA, chkLeftB, chkDegree};
}

void frmDaskeln::cmdExtraAll_Click() {
    for (QCheckBox* c : extraBoxes()) c->setChecked(true);
}

void frmDaskeln::cmdExtraNone_Click() {
    for (QCheckBox* c : extraBoxes()) c->setChecked(false);
}

void frmDaskeln::cmdExtraCompare_Click() {
    // One pass both ticks the comparison box and clears the other nine, whatever their state was
    // before.
    for (QCheckBox* c : extraBoxes()) c->setChecked(c == chkCompare);
}

// Sets the step switches only; the options inside the frames keep their ticks. The tab follows, so
// that the frames just switched on are the ones in view.
void frmDaskeln::cmdExtraNot_MouseUp() {
    for (QCheckBox* c : chkStep) c->setChecked(true);
    chkExtra->setChecked(false);
    selectTab(1);
}

void frmDaskeln::cmdExtraOnly_MouseUp() {
    for (QCheckBox* c : chkStep) c->setChecked(false);
    chkExtra->setChecked(true);
    selectTab(2);
}

// Any number other than 1 counts as tab 2. The strip is brought into line first, and the frames
// are switched only once it agrees. For selectTab(2) with the strip at index 0, setCurrentIndex(1)
// emits currentChanged(1), which calls selectTab(2) again; now the index matches and the frames
// change. The return keeps the outer call from doing the work twice.
void frmDaskeln::selectTab(int tab) {
    const bool first = tab == 1;
    if (TabStrip->currentIndex() != (first ? 0 : 1)) {
        TabStrip->setCurrentIndex(first ? 0 : 1);  // comes back here through currentChanged
        return;
    }
    for (QGroupBox* f : fraStep) f->setVisible(first);
    fraStepExtra->setVisible(!first);
}

int frmDaskeln::selectedTab() const { return TabStrip->currentIndex() == 0 ? 1 : 2; }

// Lets the user choose an output name and puts it in box; nothing is written to disk here. The
// present text is offered as the starting name, and ext serves for both the filter and the default
// extension.
void frmDaskeln::pickSaveFile(QLineEdit* box, const QString& title, const QString& ext) {
    ui::FileDialogRequest req;
    req.owner = this;
    req.title = title;
    req.fileName = box->text();
    req.filters = {{QStringLiteral("文本文件(*.") + ext + u')', QStringLiteral("*.") + ext},
                   {QStringLiteral("所有文件 (*.*)"), QStringLiteral("*.*")}};
    req.filterIndex = 0;
    req.defaultExt = ext;
    req.overwritePrompt = true;
    const ui::FileDialogResult r = ui::dialogs().getSaveFileName(req);
    // A cancelled dialog or an empty result leaves the old name in place. The list is tested for
    // being empty before front() is called, which is not allowed on an empty list.
    if (r.accepted && !r.files.isEmpty() && !r.files.front().isEmpty()) box->setText(r.files.front());
}

void frmDaskeln::cmdTromselZsm_Click() {
    pickSaveFile(txtTromselFileZsm, QStringLiteral("ZSM文件保存为"), QStringLiteral("zsm"));
}

void frmDaskeln::cmdTromselZcp_Click() {
    pickSaveFile(txtTromselFileZcp, QStringLiteral("媒体对比ZCP文件保存为"), QStringLiteral("zcp"));
}

void frmDaskeln::cmdTromselAve_Click() {
    pickSaveFile(txtTromselFileAve, QStringLiteral("平均命中ZCP文件保存为"), QStringLiteral("zcp"));
}

// Copies the state of the controls into a value of its own, so the pipeline can change it without
// touching the window. Texts are taken over unparsed, and boxes that are switched off are copied
// too, each with its switch beside it. A new control reaches the pipeline only if it is added
// here.
DaskelnOptions frmDaskeln::options() const {
    DaskelnOptions o;
    // Ticked is the value 1: a grey box (2, from a stored group) is not.
    const auto ticked = [](const QCheckBox* c) { return ui::CheckValue(c) == 1; };
    for (size_t i = 0; i < 5; ++i) o.step[i] = ticked(chkStep[i]);
    o.extra = ticked(chkExtra);
    o.sortUp = ticked(chkSortUp);
    o.range = ticked(chkRange);
    o.txtRange = txtRange->text();
    o.exclude = ticked(chkExclude);
    o.cover = ticked(chkCover);
    o.txtCover = txtCover->text();
    o.delMaxA = ticked(chkDelMaxA);
    o.delMaxB = ticked(chkDelMaxB);
    o.delMaxC = ticked(chkDelMaxC);
    o.txtMaxA = txtMaxA->text();
    o.txtMaxB = txtMaxB->text();
    o.txtMaxC = txtMaxC->text();
    // One flag tells which of the two limits applies; both texts are copied in any case, at index
    // 0 for the minimum and 1 for the maximum.
    o.offsetPercent = optOffset[1]->isChecked();
    o.txtOffset = {txtOffset[0]->text(), txtOffset[1]->text()};
    o.sla = ticked(chkSla);
    o.slb = ticked(chkSlb);
    o.slc = ticked(chkSlc);
    o.txtSla = txtSla->text();
    o.txtSlb = txtSlb->text();
    o.txtSlc = txtSlc->text();
    o.sort = ticked(chkTromselSort);
    // QComboBox gives -1 when nothing is selected, so the value is not certain to be a valid
    // index.
    o.sortKey = cboTromselSort->currentIndex();
    o.descending = optSort[1]->isChecked();
    o.sortRange = ticked(chkTromselRange);
    o.txtFrom = txtFrom->text();
    o.txtSize = txtSize->text();
    o.compare = ticked(chkCompare);
    o.txtCompareA = txtCompareA->text();
    o.txtCompareB = txtCompareB->text();
    o.txtExpect = txtExpect->text();
    o.combo = ticked(chkCombo);
    o.txtCombo = txtCombo->text();
    o.slaX = ticked(chkSlaX);
    o.slbX = ticked(chkSlbX);
    o.slcX = ticked(chkSlcX);
    o.authorX = ticked(chkAuthorX);
    o.txtSlaX = txtSlaX->text();
    o.txtSlbX = txtSlbX->text();
    o.txtSlcX = txtSlcX->text();
    o.txtAuthorX = txtAuthorX->text();
    o.leftA = ticked(chkLeftA);
    o.txtLeftA = txtLeftA->text();
    o.txtQWA = txtQWA->text();
    o.txtQWA_1 = txtQWA_1->text();
    o.txtQWA_2 = txtQWA_2->text();
    o.leftB = ticked(chkLeftB);
    o.txtLeftB = txtLeftB->text();
    o.txtQWB = txtQWB->text();
    o.txtQWB_1 = txtQWB_1->text();
    o.txtQWB_2 = txtQWB_2->text();
    o.degree = ticked(chkDegree);
    o.txtDegree = txtDegree->text();
    o.zsm = ticked(chkTromselZsm);
    o.zcp = ticked(chkTromselZcp);
    o.ave = ticked(chkTromselAve);
    o.fileZsm = txtTromselFileZsm->text();
    o.fileZcp = txtTromselFileZcp->text();
    o.fileAve = txtTromselFileAve->text();
    for (size_t i = 0; i < 4; ++i) o.zsmPara[i] = txtZsmPara[i]->text();
    o.zcpRange = txtTromselZcp->text();
    o.basic = txtTromselBasic->text();
    o.super = txtTromselSuper->text();
    o.avePara = txtAvePara->text();
    o.aveOffset = ticked(chkAveOffset);
    return o;
}

// Counterpart of options() for the three output names, the only fields that flow back from the
// pipeline into the window.
void frmDaskeln::takeNames(const DaskelnOptions& o) {
    txtTromselFileZsm->setText(o.fileZsm);
    txtTromselFileZcp->setText(o.fileZcp);
    txtTromselFileAve->setText(o.fileAve);
}

// Three checks come before the run, each with its own message and return, so a refused start
// leaves the window unchanged except for the panel text.
void frmDaskeln::cmdDaskeln_MouseUp() {
    // The batch yields to the user interface while it works, so this handler can be entered again;
    // the test keeps a second run from starting inside the first.
    if (busy()) return;
    // A copy taken once: changes to the list during the run affect neither the files visited nor
    // the count n.
    const QStringList paths = files->GetListFiles();
    const int32_t n = int32_t(paths.size());
    if (n == 0) {
        services_.SetPanelText(QStringLiteral("尚未添加媒体集文件。"));
        return;
    }
    // The values of the six switches add up to more than 0 (a grey box counts).
    int32_t steps = ui::CheckValue(chkExtra);
    for (QCheckBox* c : chkStep) steps += ui::CheckValue(c);
    if (steps == 0) {
        services_.SetPanelText(QStringLiteral("尚未勾选任何处理步骤。"));
        return;
    }
    // One output with both a tick and a name is enough. Only an empty name is caught here; whether
    // the file can be written shows when the pipeline tries.
    const bool anyOutput = (chkTromselZsm->isChecked() && !txtTromselFileZsm->text().isEmpty()) ||
                           (chkTromselZcp->isChecked() && !txtTromselFileZcp->text().isEmpty()) ||
                           (chkTromselAve->isChecked() && !txtTromselFileAve->text().isEmpty());
    if (!anyOutput) {
        services_.SetPanelText(QStringLiteral("尚未勾选/设置任何输出项目。"));
        return;
    }
    // The steps measure the media under the file's issue or the current one.
    kit::RunScope run(*this, kit::Reporter::Main(&services_),
                      kit::Uses{kit::Shared::CurrentIssue | kit::Shared::IssueTable});
    // A scope that tests false means the run may not start. Leaving before the progress label is
    // shown means there is nothing to undo.
    if (!run) return;
    lblProgress->show();
    const QString done = QStringLiteral("Tromsel媒体新增处理完毕。");
    // Set before the first file, so a closing text is in place from the start; the loop replaces
    // it after each file with one that takes in the totals.
    run.setStatus(done);
    DaskelnRunTotals totals;  // over the whole run
    // The lambda holds references to totals, done, paths and other locals, so it must have
    // finished before this function returns.
    run.exec([&] {
        run.startProgress(n, true, QStringLiteral("批量处理"));
        // One object serves the whole batch. The hooks keep only a pointer to it, so it has to
        // live as long as the calls to runFile, which its place in this scope ensures.
        util::ListedInputs inputs(paths);
        DaskelnHooks hooks;
        hooks.yield = [] { ui::yield(); };
        hooks.inputs = &inputs;
        // Counts from 1 for the progress display, hence paths[i - 1]: the first round shows 1 and
        // takes paths[0].
        for (int32_t i = 1; i <= n; ++i) {
            run.setProgress(i);
            ui::yield();
            const QString& path = paths[i - 1];
            // Tested when the file's turn comes, so one deleted since it was listed, or a path
            // that is a folder, is counted as missing and the batch goes on.
            if (QFileInfo(path).isFile()) {
                QString folder, base, ext;
                util::ParseFileName(path, folder, base, ext);
                lblProgress->setText(QStringLiteral("正在处理：") + base);
                // Read again for each file, so the names written back by takeNames and any edits
                // made in the meantime hold from the next file on.
                DaskelnOptions o = options();
                // The second argument is the number of listed files, missing ones included, and
                // not the position of this file. o goes in by reference, which is how changed
                // output names come back.
                const DaskelnFileResult r = runFile(path, n, o, hooks);
                takeNames(o);
                totals.add(r);
            } else {
                totals.addMissing();
            }
            // Comes before the stop test, so a batch that is broken off still reports the file
            // just finished.
            run.setStatus(DaskelnEndText(done, totals));
            // The loop looks for a stop request only here, after a file has been dealt with, so
            // its result is already in the totals.
            if (run.stopped()) break;
            ui::yield();
        }
    });
    lblProgress->hide();
}

void frmDaskeln::cmdCancel_MouseUp() { cancel(); }

void frmDaskeln::Form_Activate() { files->activate(); }

void frmDaskeln::changeEvent(QEvent* e) {
    ui::ToolWindow::changeEvent(e);
    // Qt sends ActivationChange both when a window gains the focus and when it loses it;
    // isActiveWindow() lets only the gain through to the file list.
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) Form_Activate();
}

}  // namespace daskeln
