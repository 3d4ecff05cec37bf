/*
 * Builds the Scenery window, ties its controls to stored settings and starts the batch run from
 * them. The controls are the only place where the settings live: runSettings reads them into plain
 * structures, once for the refusal check and again whenever the batch asks through its hooks. The
 * batch in turn writes each used file name back into its box, so the next reading goes on from
 * there. The constructor must build the controls before binding them, and bind them before the
 * stored values are loaded; unload saves them again.
 */
#include "tools/tromsel/scenery/frmScenery.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>
#include <optional>

#include "platform/ui/AddToolWindow.h"
#include "platform/ui/CheckValue.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/KeyFilter.h"
#include "platform/ui/MouseUpButton.h"
#include "platform/ui/UiYield.h"
#include "tools/kit/RunScope.h"
#include "tools/panel/FileListPanel.h"
#include "tools/tromsel/scenery/RegisterSceneryWindow.h"
#include "uikit/MainServices.h"
#include "util/ToolOptions.h"

namespace scenery {

namespace frmScenery_detail {

// The common part of the key filters; each box adds the signs its own text needs.
const QString kDigits = QStringLiteral("0123456789");

// The parent owns the box. A width of 0 leaves the size to the layout.
QLineEdit* box(QWidget* parent, const char* name, const QString& text, int width = 0) {
    auto* b = new QLineEdit(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    if (width > 0) b->setFixedWidth(width);
    return b;
}

// The button group is needed because one frame can hold two sets of options, as step 1 does.
// Without groups Qt treats radio buttons under one parent as a single exclusive set, and picking a
// sort order would clear the choice below it.
QRadioButton* radio(QWidget* parent, QButtonGroup* group, const QString& name, const QString& caption,
                    int id) {
    auto* r = new QRadioButton(caption, parent);
    r->setObjectName(name);
    group->addButton(r, id);
    return r;
}

QLabel* label(QWidget* parent, const QString& text) { return new QLabel(text, parent); }

// Returns the position in the list passed, not the group id, so callers list the buttons in option
// order. With none checked the first option counts.
int chosen(const QList<QRadioButton*>& buttons) {
    for (int i = 0; i < buttons.size(); ++i)
        if (buttons[i]->isChecked()) return i;
    return 0;
}

// The texts are UTF-8 literals and are converted when the dialog opens. The extension serves both
// the filter pattern and the default extension.
struct PickText {
    const char* filter;
    const char* ext;
    const char* title;
};
// Indexed by SceneryOutput, so the rows must stay in the order of that enum.
const PickText kPicks[OutputCount] = {
    {"超级媒体(*.zsm)", "zsm", "ZSM文件保存为"},      {"超级媒体(*.zsm)", "zsm", "ZSM文件保存为"},
    {"过滤条件(*.zcp)", "zcp", "ZCP文件保存为"},      {"过滤条件(*.zcp)", "zcp", "ZCP文件保存为"},
    {"过滤条件(*.cyf)", "cyf", "批媒对比条件保存为"},
};

}  // namespace frmScenery_detail

frmScenery::frmScenery(MainServices* services, QWidget* parent)
    : ui::ToolWindow(parent), services_(services) {
    setObjectName(QStringLiteral("frmScenery"));
    setWindowTitle(QStringLiteral("310Tromsel足彩"));
    buildUi();
    bindSettings();
    // Comes last: the values set in buildUi remain wherever loading changes nothing.
    binder_.load();
}

frmScenery::~frmScenery() = default;

// Creates every control with its design value. The frames and boxes belong to their parents, so
// nothing is deleted by hand, and the arrays indexed by output follow the SceneryOutput order.
void frmScenery::buildUi() {
    using namespace frmScenery_detail;
    auto* root = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    root->addLayout(top, 1);

    // The media-set files.
    auto* fraFile = new QGroupBox(QStringLiteral(" 媒体集文件 "), this);
    fraFile->setObjectName(QStringLiteral("fraFile"));
    auto* fileLay = new QVBoxLayout(fraFile);
    // The preset is looked up under the window's own name.
    fileList = new panel::FileListPanel(panel::Preset(QStringLiteral("frmScenery")), services_, fraFile);
    fileList->setObjectName(QStringLiteral("lvwFile"));
    fileLay->addWidget(fileList);
    top->addWidget(fraFile, 1);

    auto* steps = new QVBoxLayout;
    top->addLayout(steps);

    // Step 1.
    auto* fra1 = new QGroupBox(QStringLiteral(" 第①步筛选 "), this);
    fra1->setObjectName(QStringLiteral("fraFirst"));
    auto* g1 = new QGridLayout(fra1);
    auto* grpSort1 = new QButtonGroup(this);
    // The position of a caption is the value of sortFirst, and SelectFromSummaries adds one to get
    // the ranking order. Moving a caption therefore changes what the option does.
    const QString sorts1[4] = {QStringLiteral("注数升序"), QStringLiteral("注数降序"),
                               QStringLiteral("期望升序"), QStringLiteral("期望降序")};
    auto* sortRow = new QHBoxLayout;
    for (int i = 0; i < 4; ++i) {
        optSortFirst[size_t(i)] =
            radio(fra1, grpSort1, QStringLiteral("optSortFirst%1").arg(i), sorts1[i], i);
        sortRow->addWidget(optSortFirst[size_t(i)]);
    }
    sortRow->addStretch();
    // Expectation ascending, the same start value as in SelectionTexts.
    optSortFirst[2]->setChecked(true);
    g1->addLayout(sortRow, 0, 0, 1, 3);
    auto* grpSel1 = new QButtonGroup(this);
    optSelectFirst[0] =
        radio(fra1, grpSel1, QStringLiteral("optSelectFirst0"), QStringLiteral("从第1条开始连续选取："), 0);
    optSelectFirst[1] =
        radio(fra1, grpSel1, QStringLiteral("optSelectFirst1"), QStringLiteral("首赔(sla)："), 1);
    optSelectFirst[0]->setChecked(true);
    // Read in share mode only; the sla box below it serves the band mode. Both stay editable
    // whichever option is chosen.
    txtFirstPercent = box(fra1, "txtFirstPercent", QStringLiteral("81"), 60);
    txtFirstSla = box(fra1, "txtFirstSla", QStringLiteral("2"), 60);
    g1->addWidget(optSelectFirst[0], 1, 0);
    g1->addWidget(txtFirstPercent, 1, 1);
    g1->addWidget(label(fra1, QStringLiteral("%")), 1, 2);
    g1->addWidget(optSelectFirst[1], 2, 0);
    g1->addWidget(txtFirstSla, 2, 1);
    g1->setColumnStretch(2, 1);
    steps->addWidget(fra1);

    // Step 2.
    auto* fra2 = new QGroupBox(QStringLiteral(" 第②步筛选 "), this);
    fra2->setObjectName(QStringLiteral("fraSecond"));
    auto* g2 = new QGridLayout(fra2);
    // A percentage of the average bet count, so 118 lets media slightly above the average still
    // count as small.
    txtSmall = box(fra2, "txtSmall", QStringLiteral("118"), 60);
    txtSecondSla = box(fra2, "txtSecondSla", QStringLiteral("2"), 60);
    txtSecondSlb = box(fra2, "txtSecondSlb", QStringLiteral("2"), 60);
    // Narrowing by leading matches starts only above this number: with 4, a window of four records
    // is left as it is.
    txtSecondLimit = box(fra2, "txtSecondLimit", QStringLiteral("4"), 60);
    g2->addWidget(label(fra2, QStringLiteral("小注数媒体的注数不超过平均注数的：")), 0, 0);
    g2->addWidget(txtSmall, 0, 1);
    g2->addWidget(label(fra2, QStringLiteral("%")), 0, 2);
    g2->addWidget(label(fra2, QStringLiteral("首赔(sla)不超过：")), 1, 0);
    g2->addWidget(txtSecondSla, 1, 1);
    g2->addWidget(label(fra2, QStringLiteral("次赔(slb)不超过：")), 2, 0);
    g2->addWidget(txtSecondSlb, 2, 1);
    g2->addWidget(label(fra2, QStringLiteral("停止筛选，若媒体条数少于：")), 3, 0);
    g2->addWidget(txtSecondLimit, 3, 1);
    g2->setColumnStretch(2, 1);
    steps->addWidget(fra2);

    // Step 3.
    auto* fra3 = new QGroupBox(QStringLiteral(" 第③步筛选 "), this);
    fra3->setObjectName(QStringLiteral("fraThird"));
    auto* g3 = new QGridLayout(fra3);
    auto* grpSort3 = new QButtonGroup(this);
    // The third caption is the value 2, for which ThirdStep returns its list untouched.
    const QString sorts3[3] = {QStringLiteral("期望升序"), QStringLiteral("期望降序"),
                               QStringLiteral("不筛选")};
    auto* row3 = new QHBoxLayout;
    for (int i = 0; i < 3; ++i) {
        optSortThird[size_t(i)] =
            radio(fra3, grpSort3, QStringLiteral("optSortThird%1").arg(i), sorts3[i], i);
        row3->addWidget(optSortThird[size_t(i)]);
    }
    row3->addStretch();
    optSortThird[0]->setChecked(true);
    g3->addLayout(row3, 0, 0, 1, 4);
    // One label serves both boxes, because the step also tries the two tolerances exchanged.
    txtThirdSla = box(fra3, "txtThirdSla", QStringLiteral("0"), 60);
    txtThirdSlb = box(fra3, "txtThirdSlb", QStringLiteral("1"), 60);
    g3->addWidget(label(fra3, QStringLiteral("sla/slb不超过：")), 1, 0);
    g3->addWidget(txtThirdSla, 1, 1);
    g3->addWidget(txtThirdSlb, 1, 2);
    g3->setColumnStretch(3, 1);
    steps->addWidget(fra3);

    // The split.
    auto* fraSplit = new QGroupBox(QStringLiteral(" 媒体集分割 "), this);
    fraSplit->setObjectName(QStringLiteral("fraSplit"));
    auto* gs = new QGridLayout(fraSplit);
    // The smallest and largest size of a selection that is accepted, both included: 3 and 23 pass,
    // 2 and 24 do not.
    txtSplitRange = box(fraSplit, "txtSplitRange", QStringLiteral("3,23"), 80);
    txtSubSet = box(fraSplit, "txtSubSet", QStringLiteral("33"), 60);
    gs->addWidget(label(fraSplit, QStringLiteral("有效条数：")), 0, 0);
    gs->addWidget(txtSplitRange, 0, 1);
    gs->addWidget(label(fraSplit, QStringLiteral("子集比例：")), 1, 0);
    gs->addWidget(txtSubSet, 1, 1);
    gs->addWidget(label(fraSplit, QStringLiteral("%")), 1, 2);
    auto* grpSplit = new QButtonGroup(this);
    // The options decide which end of the expectation ranking the subset is taken from: 0 the
    // lowest values, 1 the highest.
    OptSplit[0] = radio(fraSplit, grpSplit, QStringLiteral("OptSplit0"), QStringLiteral("期望升序"), 0);
    OptSplit[1] = radio(fraSplit, grpSplit, QStringLiteral("OptSplit1"), QStringLiteral("期望降序"), 1);
    OptSplit[0]->setChecked(true);
    auto* rowSplit = new QHBoxLayout;
    rowSplit->addWidget(OptSplit[0]);
    rowSplit->addWidget(OptSplit[1]);
    rowSplit->addStretch();
    gs->addLayout(rowSplit, 2, 0, 1, 4);
    gs->setColumnStretch(3, 1);
    steps->addWidget(fraSplit);
    steps->addStretch();

    // The outputs.
    auto* fraOut = new QGroupBox(QStringLiteral(" 输 出 "), this);
    fraOut->setObjectName(QStringLiteral("fraOutput"));
    auto* go = new QGridLayout(fraOut);
    // Boxes start ticked; the stored values are applied after the whole window is built.
    auto check = [fraOut](const char* name, const QString& caption) {
        auto* c = new QCheckBox(caption, fraOut);
        c->setObjectName(QString::fromLatin1(name));
        c->setChecked(true);
        return c;
    };
    chkZsmA = check("chkZsmA", QStringLiteral("ZsmA参数："));
    chkZsmB = check("chkZsmB", QStringLiteral("ZsmB参数："));
    chkZcp = check("chkZcp", QStringLiteral("Zcp参数："));
    chkAve = check("chkAve", QStringLiteral("平均命中："));
    chkCyf = check("chkCyf", QStringLiteral("批媒对比："));
    // Two triples: 0 to 2 belong to the first media file, 3 to 5 to the second. Within a triple
    // come the range text, then the two head texts.
    const QString paras[6] = {QStringLiteral("8-10|7-11"), QStringLiteral("E|0-33"),
                              QStringLiteral("S|0-14"),    QStringLiteral("8-10|7-11"),
                              QStringLiteral("E|0-33"),    QStringLiteral("S|0-14")};
    for (int i = 0; i < 6; ++i) {
        txtZsmPara[size_t(i)] = new QLineEdit(paras[i], fraOut);
        txtZsmPara[size_t(i)]->setObjectName(QStringLiteral("txtZsmPara%1").arg(i));
        // The first box of each triple, numbers 0 and 3, holds the longer range text and gets more
        // room.
        txtZsmPara[size_t(i)]->setFixedWidth(i % 3 == 0 ? 90 : 70);
    }
    txtTromselZcp = box(fraOut, "txtTromselZcp", QStringLiteral("-2~2|-4~4"), 90);
    txtTromselBasic = box(fraOut, "txtTromselBasic", QStringLiteral("0-22"), 70);
    txtTromselSuper = box(fraOut, "txtTromselSuper", QStringLiteral("0-10"), 70);
    txtAvePara = box(fraOut, "txtAvePara", QStringLiteral("-2.11,+3.11"), 90);
    chkAveOffset = check("chkAveOffset", QStringLiteral("偏差"));
    txtCyfPara = box(fraOut, "txtCyfPara", QStringLiteral("-0.11,0.22"), 90);
    const std::array<QString, OutputCount> files = DefaultSceneryFiles();
    // These names and those of the pickers run parallel to the enum, like the default files above
    // them; one index o picks from all of them.
    const char* fileNames[OutputCount] = {"txtFileZsmA", "txtFileZsmB", "txtFileZcp", "txtFileAve",
                                          "txtFileCyf"};
    const char* pickNames[OutputCount] = {"cmdZsmA", "cmdZsmB", "cmdZcp", "cmdAve", "cmdCyf"};
    for (int o = 0; o < OutputCount; ++o) {
        txtFile[size_t(o)] = box(fraOut, fileNames[o], files[size_t(o)]);
        txtFile[size_t(o)]->setMinimumWidth(260);
        cmdPick[size_t(o)] = ui::makeMouseUpButton(fraOut, pickNames[o], QStringLiteral("..."));
        cmdPick[size_t(o)]->setFixedWidth(32);
        // In a Qt dialog an auto-default button can react to Enter pressed in a line edit, which
        // would open a file dialog while someone is typing a parameter.
        cmdPick[size_t(o)]->setAutoDefault(false);
        // The index is captured by value, since the loop variable is gone by the time the button
        // is used.
        connect(cmdPick[size_t(o)], &ui::MouseUpButton::mouseUp, this,
                [this, o](int, int, QPoint) { cmdPick_MouseUp(o); });
    }
    // Each row: the switch, its parameters (columns 1 to 5), the file and its picker.
    auto params = [](std::initializer_list<QWidget*> ws) {
        // The row starts without a parent and is taken over when it is added to the output grid
        // below.
        auto* row = new QHBoxLayout;
        for (QWidget* w : ws) row->addWidget(w);
        row->addStretch();
        return row;
    };
    const std::array<QCheckBox*, OutputCount> checks = outputBoxes();
    // One entry for each output, in enum order, so that row o shows the parameters beside the
    // matching switch and file box.
    QHBoxLayout* rows[OutputCount] = {
        params({txtZsmPara[0], txtZsmPara[1], txtZsmPara[2]}),
        params({txtZsmPara[3], txtZsmPara[4], txtZsmPara[5]}),
        params({txtTromselZcp, label(fraOut, QStringLiteral("本：")), txtTromselBasic,
                label(fraOut, QStringLiteral("超：")), txtTromselSuper}),
        params({txtAvePara, chkAveOffset}),
        params({txtCyfPara}),
    };
    for (int o = 0; o < OutputCount; ++o) {
        go->addWidget(checks[size_t(o)], o, 0);
        go->addLayout(rows[o], o, 1);
        go->addWidget(txtFile[size_t(o)], o, 2);
        go->addWidget(cmdPick[size_t(o)], o, 3);
    }
    // Extra width goes to the file names, which are the longest texts.
    go->setColumnStretch(2, 1);
    root->addWidget(fraOut);

    // Key filters of the number boxes; the parameter boxes 0 and 3 take their range texts.
    ui::filterKeys(txtAvePara, kDigits + QStringLiteral("-.+,"));
    // Allows signs, a decimal point and the comma between the two bounds, as in "-0.11,0.22".
    ui::filterKeys(txtCyfPara, kDigits + QStringLiteral("-.+,"));
    for (QLineEdit* b : {txtFirstPercent, txtSecondSla, txtSubSet})
        ui::filterKeys(b, kDigits + QStringLiteral("."));
    for (QLineEdit* b : {txtSecondLimit, txtSecondSlb, txtSmall, txtThirdSla, txtThirdSlb})
        ui::filterKeys(b, kDigits);
    // A comma or a hyphen can be typed between the two bounds.
    ui::filterKeys(txtSplitRange, kDigits + QStringLiteral("-,"));
    ui::filterKeys(txtTromselBasic, kDigits + QStringLiteral("-"));
    ui::filterKeys(txtTromselSuper, kDigits + QStringLiteral("-"));
    // The range text joins two ranges with a bar, as in "8-10|7-11"; the head texts of the same
    // triple contain letters and get no filter.
    ui::filterKeys(txtZsmPara[0], kDigits + QStringLiteral("-|"));
    ui::filterKeys(txtZsmPara[3], kDigits + QStringLiteral("-|"));

    auto* bar = new QHBoxLayout;
    bar->addStretch();
    cmdTromsel = ui::addMouseUpButton(bar, this, "cmdTromsel", QStringLiteral("批量处理"),
                                      [this](int) { cmdTromsel_MouseUp(); });
    cmdCancel = ui::addMouseUpButton(bar, this, "cmdCancel", QStringLiteral("取  消"),
                                     [this](int) { cmdCancel_MouseUp(); });
    cmdTromsel->setMinimumWidth(90);
    cmdCancel->setMinimumWidth(90);
    root->addLayout(bar);
    resize(960, 680);
}

// The one place that fixes the order of the switches. The grid rows, the stored group value and
// runSettings all rely on it matching SceneryOutput; a changed order would also give stored values
// to the wrong boxes.
std::array<QCheckBox*, OutputCount> frmScenery::outputBoxes() const {
    return {chkZsmA, chkZsmB, chkZcp, chkAve, chkCyf};
}

// Couples each control with the key of its stored value. The keys are the link to what earlier
// sessions saved, so a renamed key starts again from the design value.
void frmScenery::bindSettings() {
    ui::SettingsBinder& b = binder_;
    // The buttons are passed in option order, the same order selectionTexts uses to read them.
    b.exactOptions({optSortFirst[0], optSortFirst[1], optSortFirst[2], optSortFirst[3]},
                   QStringLiteral("Toto_Scenery_optSortFirst"));
    b.exactOptions({optSelectFirst[0], optSelectFirst[1]}, QStringLiteral("Toto_Scenery_optSelectFirst"));
    b.number(txtFirstPercent, QStringLiteral("Toto_Scenery_txtFirstPercent"));
    b.number(txtFirstSla, QStringLiteral("Toto_Scenery_txtFirstSla"));
    // The six parameter boxes share one value, joined with "~": the design values begin
    // 8-10|7-11~E|0-33~S|0-14.
    b.custom(
        QStringLiteral("Toto_Scenery_ZsmPara"),
        [this](const QString& v) {
            const QStringList parts = v.split(QChar('~'));
            // A value with any other number of parts is ignored as a whole, so the boxes are never
            // filled in part.
            if (parts.size() != 6) return;
            for (int i = 0; i < 6; ++i) txtZsmPara[size_t(i)]->setText(parts[i]);
        },
        [this] {
            QStringList parts;
            for (QLineEdit* e : txtZsmPara) parts << e->text();
            return parts.join(QChar('~'));
        });
    // Each part is a check box's value: "1.0" ticks, "0.4" clears, 2 makes the box grey.
    {
        const std::array<QCheckBox*, OutputCount> boxes = outputBoxes();
        b.checkValues(QList<QCheckBox*>(boxes.begin(), boxes.end()), QStringLiteral("Toto_Scenery_chkGroup"));
    }
    b.text(txtAvePara, QStringLiteral("Toto_Scenery_AvePara"));
    // Holds only the tolerance text; the two other parameters of the comparison plan have their
    // own keys below.
    b.text(txtTromselZcp, QStringLiteral("Toto_Scenery_ZcpPara"));
    b.text(txtCyfPara, QStringLiteral("Toto_Scenery_CyfPara"));
    b.text(txtTromselBasic, QStringLiteral("Toto_Scenery_txtBasic"));
    b.text(txtTromselSuper, QStringLiteral("Toto_Scenery_txtSuper"));
    b.check(chkAveOffset, QStringLiteral("Toto_Scenery_chkAveOffset"));
    b.number(txtSmall, QStringLiteral("Toto_Scenery_txtSmall"));
    b.number(txtSecondSla, QStringLiteral("Toto_Scenery_txtSecondSla"));
    b.number(txtSecondSlb, QStringLiteral("Toto_Scenery_txtSecondSlb"));
    b.number(txtSecondLimit, QStringLiteral("Toto_Scenery_txtSecondLimit"));
    b.exactOptions({optSortThird[0], optSortThird[1], optSortThird[2]},
                   QStringLiteral("Toto_Scenery_optSortThird"));
    b.number(txtThirdSla, QStringLiteral("Toto_Scenery_txtThirdSla"));
    b.number(txtThirdSlb, QStringLiteral("Toto_Scenery_txtThirdSlb"));
    b.exactOptions({OptSplit[0], OptSplit[1]}, QStringLiteral("Toto_Scenery_OptSplit"));
    b.number(txtSubSet, QStringLiteral("Toto_Scenery_txtSubSet"));
    b.text(txtSplitRange, QStringLiteral("Toto_Scenery_txtSplitRange"));
    // A run leaves the last used name in its box, so that name is what gets stored and the next
    // session continues from it.
    b.text(txtFile[OutZsmA], QStringLiteral("Toto_Scenery_txtFileZsmA"));
    b.text(txtFile[OutZsmB], QStringLiteral("Toto_Scenery_txtFileZsmB"));
    b.text(txtFile[OutZcp], QStringLiteral("Toto_Scenery_txtFileZcp"));
    b.text(txtFile[OutAve], QStringLiteral("Toto_Scenery_txtFileAve"));
    b.text(txtFile[OutCyf], QStringLiteral("Toto_Scenery_txtFileCyf"));
    b.position(this, QStringLiteral("Toto_Scenery_Position5"));
}

// Copies the texts as typed and checks nothing; ReadSelectionSettings does the parsing and the
// fallbacks.
SelectionTexts frmScenery::selectionTexts() const {
    using frmScenery_detail::chosen;
    SelectionTexts t;
    t.sortFirst = chosen({optSortFirst[0], optSortFirst[1], optSortFirst[2], optSortFirst[3]});
    // With two options it is enough to ask the second one; if neither is checked, the share mode
    // applies.
    t.selectFirst = optSelectFirst[1]->isChecked() ? 1 : 0;
    t.firstPercent = txtFirstPercent->text();
    t.firstSla = txtFirstSla->text();
    t.small = txtSmall->text();
    t.secondSla = txtSecondSla->text();
    t.secondSlb = txtSecondSlb->text();
    t.secondLimit = txtSecondLimit->text();
    t.sortThird = chosen({optSortThird[0], optSortThird[1], optSortThird[2]});
    t.thirdSla = txtThirdSla->text();
    t.thirdSlb = txtThirdSlb->text();
    t.splitRange = txtSplitRange->text();
    t.subSet = txtSubSet->text();
    t.split = OptSplit[1]->isChecked() ? 1 : 0;
    return t;
}

// Takes a fresh picture of the controls at each call and changes none of them. During a run it is
// called through the settings hook, so an edit made meanwhile counts from the next set on.
SceneryRunSettings frmScenery::runSettings() const {
    SceneryRunSettings s;
    s.selection = ReadSelectionSettings(selectionTexts());
    const std::array<QCheckBox*, OutputCount> boxes = outputBoxes();
    for (int o = 0; o < OutputCount; ++o) {
        // A grey box is no output, but it counts as chosen when the run asks for one.
        s.outputs.on[size_t(o)] = ui::CheckValue(boxes[size_t(o)]) == 1;
        // The value 2 is kept apart from "on": SceneryRefusal needs both arrays to tell a grey
        // choice from no choice at all.
        s.outputs.grey[size_t(o)] = ui::CheckValue(boxes[size_t(o)]) == 2;
        s.files[size_t(o)] = txtFile[size_t(o)]->text();
    }
    for (int i = 0; i < 6; ++i) s.outputs.zsmPara[size_t(i)] = txtZsmPara[size_t(i)]->text();
    s.outputs.tolerance = txtTromselZcp->text();
    s.outputs.basic = txtTromselBasic->text();
    s.outputs.super = txtTromselSuper->text();
    s.outputs.avePara = txtAvePara->text();
    s.outputs.aveOffset = chkAveOffset->isChecked();
    s.outputs.cyfPara = txtCyfPara->text();
    // Comes from the general tool options and not from a control of this window, and is read again
    // with each call.
    s.outputs.afterDot = util::ToolOptionValues().TromselAfterDot;
    return s;
}

// The refusal is checked before the run scope is taken, so an empty list or a run without outputs
// costs no more than a message.
void frmScenery::cmdTromsel_MouseUp() {
    if (busy()) return;  // the run in progress goes on
    // The list is copied once, so later changes in the panel do not alter the run, unlike the
    // settings, which are read for every set.
    const QStringList sets = fileList->GetListFiles();
    const SceneryOutputSettings outputs = runSettings().outputs;
    const QString refusal = SceneryRefusal(sets, outputs.on, outputs.grey);
    if (!refusal.isEmpty()) {
        // The window can exist without services; the refusal is then dropped silently.
        if (services_) services_->SetPanelText(refusal);
        return;
    }
    // The selections measure the media under the file's issue or the current one.
    kit::RunScope run(*this, kit::Reporter::Main(services_),
                      kit::Uses{kit::Shared::CurrentIssue | kit::Shared::IssueTable});
    // Without a scope nothing has been started and there is nothing to undo.
    if (!run) return;
    run.exec([&] {
        // The hooks refer to this window and to the run scope, so they must not be kept beyond
        // this call; h is a local for that reason.
        SceneryBatchHooks h;
        h.settings = [this] { return runSettings(); };
        // Closes the loop with the settings hook: if 0001 is taken and a set is written as 0002,
        // the box shows 0002 and the search for the next set begins there.
        h.setFile = [this](int o, const QString& path) { txtFile[size_t(o)]->setText(path); };
        h.startProgress = [&run](int32_t max, const QString& caption) {
            run.startProgress(max, true, caption);
        };
        h.setProgress = [&run](int32_t v) { run.setProgress(v); };
        // The optional callback goes first, then the general yield.
        h.yield = [this] {
            if (onRunYield) onRunYield();
            ui::yield();
        };
        // Asked by the batch between sets, so a stop request does not cut a set in half.
        h.stopped = [&run] { return run.stopped(); };
        const SceneryBatchResult r = RunSceneryBatch(sets, h);
        // The status is set after the batch has returned, so it also covers a run that was stopped
        // early.
        run.setStatus(r.status);
    });
}

// Only chooses a name; no file is created or changed here. The output number selects both the
// dialog texts and the box to fill.
void frmScenery::cmdPick_MouseUp(int output) {
    const frmScenery_detail::PickText& p = frmScenery_detail::kPicks[output];
    QLineEdit* target = txtFile[size_t(output)];
    ui::FileDialogRequest req;
    req.owner = this;
    req.title = QString::fromUtf8(p.title);
    // The dialog starts from the name in the box, which after a run is the last one used.
    req.fileName = target->text();
    // The pattern is built from the extension, for example "*.zsm"; the second filter shows all
    // files.
    req.filters = {{QString::fromUtf8(p.filter), QStringLiteral("*.") + QString::fromLatin1(p.ext)},
                   {QStringLiteral("所有文件 (*.*)"), QStringLiteral("*.*")}};
    req.defaultExt = QString::fromLatin1(p.ext);
    req.overwritePrompt = true;
    const ui::FileDialogResult r = ui::dialogs().getSaveFileName(req);
    // A cancelled dialog or an empty name leaves the box as it was.
    if (r.accepted && !r.files.isEmpty() && !r.files.front().isEmpty()) target->setText(r.files.front());
}

// Qt sends an activation change when the window loses the focus as well, hence the test for the
// active window. The base class handles the event first.
void frmScenery::changeEvent(QEvent* e) {
    ui::ToolWindow::changeEvent(e);
    // An activation refills an empty list from its side file and shows the counts.
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) fileList->activate();
}

// A failure in the file list is swallowed so that the settings are saved all the same. Without the
// catch an exception would skip the save and lose the changes of the session.
void frmScenery::unload() {
    try {
        fileList->unload();
    } catch (...) {
    }
    // Writes back every control bound in bindSettings, including the file names the last run left
    // in the boxes.
    binder_.save();
}

// The window keeps the pointer to the services, so they must live longer than any window opened
// through this registration.
void RegisterSceneryWindow(MainServices& services) {
    ui::AddDeleteOnCloseWindow<frmScenery>(QStringLiteral("frmScenery"), &services);
}

}  // namespace scenery
