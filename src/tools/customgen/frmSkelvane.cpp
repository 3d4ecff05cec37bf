/*
 * Builds a settings window for a generation run, ties its controls to stored settings and passes
 * their contents to RunSkelvane. The constructor creates the controls, registers them with binder_
 * and only then loads, so stored values replace the defaults set while building. A start gathers
 * the control texts and a set of hooks, among them pointers to the window's busy and stop flags,
 * and keeps the outcome in last_. The exit button goes through cancel(), and unload() saves what
 * was bound.
 */
#include "tools/customgen/frmSkelvane.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/settings/AppPaths.h"
#include "platform/ui/AddToolWindow.h"
#include "platform/ui/KeyFilter.h"
#include "platform/ui/MouseUpButton.h"
#include "platform/ui/UiYield.h"
#include "tools/kit/GenWindowKit.h"
#include "uikit/MainServices.h"

namespace customgen {

namespace frmSkelvane_detail {

// A positive width fixes the box; 0 leaves it free to grow with its row, as the folder and prefix
// boxes do. The parent owns the box, so callers never delete it.
QLineEdit* skelvaneBox(QWidget* parent, const char* name, const QString& text, int width) {
    auto* e = new QLineEdit(text, parent);
    e->setObjectName(QString::fromLatin1(name));
    if (width > 0) e->setFixedWidth(width);
    return e;
}

QLabel* skelvaneLabel(QWidget* parent, const QString& text) { return new QLabel(text, parent); }

}  // namespace frmSkelvane_detail

using namespace frmSkelvane_detail;

frmSkelvane::frmSkelvane(MainServices* services, QWidget* parent)
    : ui::ToolWindow(parent), services_(services) {
    setObjectName(QStringLiteral("frmSkelvane"));
    setWindowTitle(QStringLiteral("Skelvane定制功能"));
    // Only the two hints are masked out, so the other flags set by the base class stay. Changing
    // flags hides a visible widget in Qt, which does no harm here because the window has not been
    // shown yet.
    setWindowFlags(windowFlags() & ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    // These three calls depend on their order: bindSettings() needs the pointers made by
    // buildUi(), and load() can only fill controls that are already bound.
    buildUi();
    bindSettings();
    binder_.load();
}

frmSkelvane::~frmSkelvane() = default;

void frmSkelvane::buildUi() {
    auto* root = new QVBoxLayout(this);
    auto* fraSetting = new QGroupBox(QStringLiteral(" 设 置 "), this);
    fraSetting->setObjectName(QStringLiteral("fraSetting"));
    auto* rows = new QVBoxLayout(fraSetting);
    // Appends a new line to the group box's layout on each call, so the order of the calls is the
    // order of the lines on screen. The pointer is captured by value; the group box owns the
    // layouts.
    auto row = [rows] {
        auto* r = new QHBoxLayout;
        rows->addLayout(r);
        return r;
    };
    const int narrow = 60;

    QHBoxLayout* r1 = row();
    txtCount = skelvaneBox(fraSetting, "txtCount", QStringLiteral("40000"), narrow);
    r1->addWidget(skelvaneLabel(fraSetting, QStringLiteral("·每次依据赔率生成单注智能媒体：")));
    r1->addWidget(txtCount);
    r1->addWidget(skelvaneLabel(fraSetting, QStringLiteral("条，并按冷热排序：")));
    optSort[0] = new QRadioButton(QStringLiteral("升序"), fraSetting);
    optSort[1] = new QRadioButton(QStringLiteral("降序"), fraSetting);
    for (size_t i = 0; i < optSort.size(); ++i) {
        optSort[i]->setObjectName(QStringLiteral("optSort%1").arg(i));
        r1->addWidget(optSort[i]);
    }
    kit::NewGenGroup(this, optSort);
    // Ascending is the default until load() brings a stored choice.
    optSort[0]->setChecked(true);
    chkEnhanced = new QCheckBox(QStringLiteral("启用增强算法"), fraSetting);
    chkEnhanced->setObjectName(QStringLiteral("chkEnhanced"));
    chkEnhanced->setChecked(true);
    r1->addSpacing(12);
    r1->addWidget(chkEnhanced);
    r1->addStretch();

    QHBoxLayout* r2 = row();
    txtFrom = skelvaneBox(fraSetting, "txtFrom", QStringLiteral("1"), narrow);
    txtSize = skelvaneBox(fraSetting, "txtSize", QStringLiteral("50"), narrow);
    r2->addWidget(skelvaneLabel(fraSetting, QStringLiteral("·排序后，从第")));
    r2->addWidget(txtFrom);
    r2->addWidget(skelvaneLabel(fraSetting, QStringLiteral("条开始，连续选取")));
    r2->addWidget(txtSize);
    r2->addWidget(skelvaneLabel(fraSetting, QStringLiteral("条。")));
    r2->addStretch();

    QHBoxLayout* r3 = row();
    // Width 0 here and stretch factor 1 below give the path all the room that the label and the
    // browse button leave.
    txtFolder = skelvaneBox(fraSetting, "txtFolder", app::AppFolder(), 0);
    cmdBrowse = new QPushButton(QStringLiteral("..."), fraSetting);
    cmdBrowse->setObjectName(QStringLiteral("cmdBrowse"));
    cmdBrowse->setFixedWidth(32);
    r3->addWidget(skelvaneLabel(fraSetting, QStringLiteral("·保存到目录：")));
    r3->addWidget(txtFolder, 1);
    r3->addWidget(cmdBrowse);

    QHBoxLayout* r4 = row();
    txtPrefix = skelvaneBox(fraSetting, "txtPrefix", QStringLiteral("智能单注_<日期时间>"), 0);
    r4->addWidget(skelvaneLabel(fraSetting, QStringLiteral("·文件名前缀：")));
    r4->addWidget(txtPrefix, 1);

    QHBoxLayout* r5 = row();
    txtLoop = skelvaneBox(fraSetting, "txtLoop", QStringLiteral("100"), narrow);
    chkMerge = new QCheckBox(QStringLiteral("合并保存，每生成"), fraSetting);
    chkMerge->setObjectName(QStringLiteral("chkMerge"));
    txtMerge = skelvaneBox(fraSetting, "txtMerge", QStringLiteral("5"), 40);
    chkExclude = new QCheckBox(QStringLiteral("媒体唯一化(不允许重复)"), fraSetting);
    chkExclude->setObjectName(QStringLiteral("chkExclude"));
    r5->addWidget(skelvaneLabel(fraSetting, QStringLiteral("·重复该操作：")));
    r5->addWidget(txtLoop);
    r5->addWidget(skelvaneLabel(fraSetting, QStringLiteral("次。")));
    r5->addSpacing(12);
    r5->addWidget(chkMerge);
    r5->addWidget(txtMerge);
    r5->addWidget(skelvaneLabel(fraSetting, QStringLiteral("次。")));
    r5->addSpacing(12);
    r5->addWidget(chkExclude);
    r5->addStretch();
    root->addWidget(fraSetting);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    cmdStart = new QPushButton(QStringLiteral("开 始"), this);
    cmdStart->setObjectName(QStringLiteral("cmdStart"));
    bottom->addWidget(cmdStart);
    cmdExit = ui::addMouseUpButton(bottom, this, "cmdExit", QStringLiteral("关 闭"),
                                   [this](int) { cmdExit_MouseUp(); });
    root->addLayout(bottom);
    // Qt makes push buttons in a dialog auto-default, so Enter in a text box could click one and
    // start a run by accident. The cast gives the list a single element type, as cmdExit is of a
    // derived class.
    for (QPushButton* b : {cmdBrowse, cmdStart, static_cast<QPushButton*>(cmdExit)}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    // Only the five numeric boxes are limited to digit keys. The folder and the prefix take free
    // text, and the prefix default itself holds a placeholder in angle brackets.
    for (QLineEdit* e : {txtCount, txtFrom, txtSize, txtLoop, txtMerge}) ui::filterKeys(e, ui::kDigitKeys);
    connect(cmdStart, &QPushButton::clicked, this, [this] { cmdStart_Click(); });
    connect(cmdBrowse, &QPushButton::clicked, this, [this] { cmdBrowse_Click(); });
}

// The key strings link a control to its value from earlier sessions: with a changed key the old
// value is no longer found and the default from buildUi() stays. A control added to the window is
// neither loaded nor saved until it is bound here.
void frmSkelvane::bindSettings() {
    ui::SettingsBinder& b = binder_;
    b.position(this, QStringLiteral("Skelvane_Position2"));
    b.number(txtCount, QStringLiteral("Skelvane_txtCount"));
    b.number(txtFrom, QStringLiteral("Skelvane_txtFrom"));
    b.number(txtSize, QStringLiteral("Skelvane_txtSize"));
    b.number(txtLoop, QStringLiteral("Skelvane_txtLoop"));
    b.text(txtFolder, QStringLiteral("Skelvane_txtFolder"));
    b.text(txtPrefix, QStringLiteral("Skelvane_txtPrefix"));
    kit::BindGenOptions(b, optSort, QStringLiteral("Skelvane_optSort"));
    b.check(chkEnhanced, QStringLiteral("Skelvane_chkEnhanced"));
    b.check(chkMerge, QStringLiteral("Skelvane_chkMerge"));
    b.check(chkExclude, QStringLiteral("Skelvane_chkExclude"));
    b.number(txtMerge, QStringLiteral("Skelvane_txtMerge"));
}

// Takes a snapshot of the controls. Numbers travel as the text typed, so "40000" is passed on
// unparsed and an empty box arrives as an empty string; turning them into numbers is left to the
// receiver.
SkelvaneControls frmSkelvane::RunControls() const {
    SkelvaneControls c;
    c.countText = txtCount->text();
    c.fromText = txtFrom->text();
    c.sizeText = txtSize->text();
    c.loopText = txtLoop->text();
    c.folderText = txtFolder->text();
    c.prefixText = txtPrefix->text();
    c.mergeText = txtMerge->text();
    // One button decides the direction: anything but a checked second button means ascending.
    c.descending = optSort[1]->isChecked();
    c.enhanced = chkEnhanced->isChecked();
    c.merge = chkMerge->isChecked();
    c.exclude = chkExclude->isChecked();
    return c;
}

void frmSkelvane::cmdStart_Click() {
    // The run turns the message loop, so a second click can arrive while the first is still inside
    // RunSkelvane. Without this test a run would start within a run.
    if (busy()) return;
    SkelvaneHooks h;
    h.report = kit::Reporter::Main(services_);
    // Addresses, not copies: the run and the window work on the same flags, so a stop requested
    // during a yield can be seen by the run.
    h.busy = &busyFlag();
    h.stop = &stopFlag();
    h.ended = [this] { runEnded(); };
    h.yield = [] { ui::yield(); };
    h.clock = clock_;
    h.holder = windowTitle();
    h.window = this;
    // The assignment happens after the run has returned, so LastResult() gives the previous result
    // until then. The hooks are local to this method and capture the window.
    last_ = RunSkelvane(RunControls(), h);
}

void frmSkelvane::cmdBrowse_Click() {
    kit::BrowseGenOutputFolder(this, txtFolder, QStringLiteral("请选择智能单注输出文件夹："), false);
}

void frmSkelvane::cmdExit_MouseUp() { cancel(); }

// Saves through the bound control pointers, so it has to run while the controls still exist.
void frmSkelvane::unload() { binder_.save(); }

// Each window made later keeps this address as a plain pointer, so services must outlive the
// windows.
void RegisterSkelvaneWindow(MainServices& services) {
    ui::AddDeleteOnCloseWindow<frmSkelvane>(QStringLiteral("frmSkelvane"), &services);
}

}  // namespace customgen
