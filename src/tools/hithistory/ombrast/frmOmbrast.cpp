/*
 * Builds the window that imports media data into a list, checks the list against the result typed
 * in the main window, and holds the settings for range statistics and exports. The constructor
 * creates the widgets, registers them with the settings binder and then loads stored values;
 * unload() writes them back. The list commands turn away while busy() holds, hand the work to
 * media_, then copy its totals with showLabels() and report through status(). Three switch buttons
 * keep their on/off state in their own caption text, so captions are data here as well as display.
 */
#include "tools/hithistory/ombrast/frmOmbrast.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QRadioButton>
#include <QStyle>
#include <QTreeView>
#include <QVBoxLayout>

#include "model/BetCodes.h"
#include "platform/settings/AppPaths.h"
#include "platform/text/TextFile.h"
#include "platform/ui/AddToolWindow.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/KeyFilter.h"
#include "platform/ui/KeyedListModel.h"
#include "platform/ui/ListViewHelpers.h"
#include "platform/ui/MouseUpButton.h"
#include "platform/ui/SideFileList.h"
#include "platform/ui/UiYield.h"
#include "tools/hithistory/ombrast/ClassFileEditor.h"
#include "tools/hithistory/ombrast/OmbrastClassTables.h"
#include "tools/hithistory/ombrast/OmbrastMediaList.h"
#include "tools/kit/RunScope.h"
#include "uikit/IssueChooser.h"
#include "uikit/MainServices.h"

namespace ombrast {

namespace frmOmbrast_detail {

const QString kSwitchTip = QStringLiteral("点击时按住Shift/Ctrl可切换状态");
// The captions below are compared as text and stored as settings. If the wording of an "on"
// caption changes, a previously stored caption no longer equals it and reads as off until the
// switch is clicked again.
const QString kMediaClassOn = QStringLiteral("注数√");
const QString kMediaClassOff = QStringLiteral("注数×");
const QString kExpectClassOn = QStringLiteral("期望√");
const QString kExpectClassOff = QStringLiteral("期望×");
const QString kFilterOn = QStringLiteral("过滤√");
const QString kFilterOff = QStringLiteral("过滤×");
// Loading and saving the pattern history both use this suffix, so the two calls must keep sharing
// it.
const QString kPatternSuffix = QStringLiteral("mlist");

// Holds the replacement editor for the whole process, not per window. The function-local static is
// built on first use, and returning a reference lets the setter assign to it. While it is empty,
// toggleOrEdit() falls back to ClassFileEditor.
std::function<void(QWidget*, const QString&)>& classFileEditor() {
    static std::function<void(QWidget*, const QString&)> editor;
    return editor;
}
// Works like classFileEditor(); while it is empty, cmdFilter_MouseUp() opens the registered
// frmFilterSetting window instead.
std::function<void(QWidget*)>& filterSettingDialog() {
    static std::function<void(QWidget*)> show;
    return show;
}

// Shows the media list's pop-up menu on a right-button release over its rows.
class QuickMenuFilter : public QObject {
public:
    QuickMenuFilter(frmOmbrast* window, QObject* parent) : QObject(parent), window_(window) {}

protected:
    // Returning true swallows the right-button release, so the view does not handle it after the
    // menu has been asked for. Other events, left-button releases included, go on to the base
    // class.
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::MouseButtonRelease) {
            const auto* m = static_cast<QMouseEvent*>(e);
            if (m->button() == Qt::RightButton) {
                window_->showQuickMenu(m->globalPosition().toPoint());
                return true;
            }
        }
        return QObject::eventFilter(o, e);
    }

private:
    // Not owned. The filter is a child of the list view, which itself sits inside this window.
    frmOmbrast* window_;
};

// A width of 0 or less leaves the box to the layout, as for the media folder, which stretches. The
// text is the default that stands until stored settings are loaded.
QLineEdit* newBox(QWidget* parent, const char* name, const QString& text, int width) {
    auto* b = new QLineEdit(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    if (width > 0) b->setFixedWidth(width);
    return b;
}

}  // namespace frmOmbrast_detail

namespace fod = frmOmbrast_detail;

// The widgets must exist before anything is loaded into them, and bindSettings() must run before
// binder_.load(), because the binder can fill only what has been registered with it. The edit
// texts set in between are defaults that loading may replace. showLabels() comes last and shows
// the list's starting totals.
frmOmbrast::frmOmbrast(MainServices* services, QWidget* parent)
    : ui::ToolWindow(parent), services_(services) {
    setObjectName(QStringLiteral("frmOmbrast"));
    setWindowTitle(QStringLiteral("Ombrast媒体命中统计"));
    buildUi();
    // Loading, in this order: the media-name patterns, the class tables emptied, the range
    // histories, the stored settings, then the two issue lists.
    ui::loadHistoryCombo(cboMedia, fod::kPatternSuffix, QStringLiteral(".*"));
    cboMedia->setEditText(QStringLiteral(".*"));
    ui::rememberOnFocusOut(cboMedia);
    ClearClassTables();
    chooser_->loadHistories();
    chooser_->cboMoney->setEditText(QStringLiteral("0-501"));
    chooser_->cboSequ->setEditText(QStringLiteral("1-4782969"));
    bindSettings();
    binder_.load();
    chooser_->loadLists();
    showLabels();
}

// media_ has no QObject parent, so it is deleted by hand. This happens while mediaModel_, which it
// was built on, still exists: the model is a child of the window and goes later, in the base
// destructor.
frmOmbrast::~frmOmbrast() { delete media_; }

QString frmOmbrast::LeftIssueFile() { return app::SideFile(QStringLiteral("Left.issue")); }
QString frmOmbrast::RightIssueFile() { return app::SideFile(QStringLiteral("Right.issue")); }

// Applies to every window of this kind, since the function is kept in a static. Passing an empty
// function brings the built-in editor back.
void frmOmbrast::SetClassFileEditor(std::function<void(QWidget*, const QString&)> editor) {
    fod::classFileEditor() = std::move(editor);
}

void frmOmbrast::SetFilterSettingDialog(std::function<void(QWidget*)> show) {
    fod::filterSettingDialog() = std::move(show);
}

// Stacks the settings row, the issue chooser, the media frame and the command row. The root layout
// has to be created first because buildCommandRow() fetches it through layout(). Spare height is
// shared 2 to 3 between the chooser and the media frame.
void frmOmbrast::buildUi() {
    auto* root = new QVBoxLayout(this);
    auto* fraSetting = new QGroupBox(this);
    fraSetting->setObjectName(QStringLiteral("fraSetting"));
    buildSettingRow(fraSetting);
    root->addWidget(fraSetting);

    QStyle* st = style();
    issueselect::ChooserSetup setup;
    setup.orientation = Qt::Horizontal;
    setup.addAll = QStringLiteral("全部→");
    setup.addSelected = QStringLiteral("选定→");
    setup.addMoney = QStringLiteral("奖金→");
    setup.addSequ = QStringLiteral("序列→");
    setup.refresh = QStringLiteral("刷新↑");
    // The chooser gets its two side files here, once; later loadLists() and save() calls carry no
    // file names.
    setup.leftFile = LeftIssueFile();
    setup.rightFile = RightIssueFile();
    setup.layout.firstIssue = 2004028;
    setup.layout.lastIssue = 2099999;
    setup.layout.sixFields = false;
    setup.alignCountsRight = false;  // both lists keep every column left-aligned
    setup.rowIcon = st->standardIcon(QStyle::SP_FileIcon);
    setup.importAllFiles = QStringLiteral("所有文件(*.*)");
    chooser_ = new issueselect::IssueChooser(services_, setup, this);
    chooser_->setObjectName(QStringLiteral("chooser"));
    root->addWidget(chooser_, 2);

    auto* fraMedia = new QGroupBox(QStringLiteral(" 媒 体 "), this);
    fraMedia->setObjectName(QStringLiteral("fraMedia"));
    buildMediaFrame(fraMedia);
    root->addWidget(fraMedia, 3);
    buildCommandRow();
    resize(1120, 780);
}

void frmOmbrast::buildSettingRow(QWidget* frame) {
    auto* row = new QHBoxLayout(frame);
    row->addWidget(new QLabel(QStringLiteral("媒体文件夹："), frame));
    txtMediaRoot = fod::newBox(frame, "txtMediaRoot", app::StoreRoot(), 0);
    row->addWidget(txtMediaRoot, 1);
    cmdMediaRoot = ui::makeMouseUpButton(frame, "cmdMediaRoot", QStringLiteral("..."));
    cmdMediaRoot->setFixedWidth(28);
    row->addWidget(cmdMediaRoot);
    row->addWidget(new QLabel(QStringLiteral("期数≥"), frame));
    txtIssueLimit = fod::newBox(frame, "txtIssueLimit", QStringLiteral("10"), 44);
    row->addWidget(txtIssueLimit);
    row->addWidget(new QLabel(QStringLiteral("水平≥"), frame));
    txtLevelLimit = fod::newBox(frame, "txtLevelLimit", QStringLiteral("10000"), 64);
    row->addWidget(txtLevelLimit);
    // Both radio buttons have the same parent, which is what makes Qt treat them as mutually
    // exclusive. A further, unrelated radio button in this frame would join the group.
    opt14R9[0] = new QRadioButton(QStringLiteral("14"), frame);
    opt14R9[1] = new QRadioButton(QStringLiteral("任9"), frame);
    opt14R9[0]->setObjectName(QStringLiteral("opt14R9_0"));
    opt14R9[1]->setObjectName(QStringLiteral("opt14R9_1"));
    opt14R9[0]->setChecked(true);
    row->addWidget(opt14R9[0]);
    row->addWidget(opt14R9[1]);
    row->addWidget(new QLabel(QStringLiteral("媒体类："), frame));
    cboMedia = new QComboBox(frame);
    cboMedia->setObjectName(QStringLiteral("cboMedia"));
    cboMedia->setEditable(true);
    // Pressing Enter on a typed pattern does not insert it into the drop-down; the history is left
    // to the helper that the constructor attaches with rememberOnFocusOut().
    cboMedia->setInsertPolicy(QComboBox::NoInsert);
    cboMedia->setMinimumWidth(120);
    row->addWidget(cboMedia);
    // The three switches side by side, so that each stays within reach.
    cmdMediaClass = ui::makeMouseUpButton(frame, "cmdMediaClass", fod::kMediaClassOn, fod::kSwitchTip);
    cmdExpectClass = ui::makeMouseUpButton(frame, "cmdExpectClass", fod::kExpectClassOn, fod::kSwitchTip);
    cmdFilter = ui::makeMouseUpButton(frame, "cmdFilter", fod::kFilterOff, fod::kSwitchTip);
    // With auto-default off, Enter pressed in a text box of a dialog does not press one of these
    // buttons.
    for (ui::MouseUpButton* b : {cmdMediaClass, cmdExpectClass, cmdFilter}) {
        b->setFixedWidth(64);
        b->setAutoDefault(false);
        row->addWidget(b);
    }
    connect(cmdMediaRoot, &ui::MouseUpButton::clicked, this, &frmOmbrast::cmdMediaRoot_Click);
    // The switches listen to mouseUp rather than clicked because they need the modifier state:
    // with Shift or Ctrl a click flips the switch, without it the click opens an editor or dialog.
    connect(cmdMediaClass, &ui::MouseUpButton::mouseUp, this,
            [this](int, int shift, QPoint) { cmdMediaClass_MouseUp(shift); });
    connect(cmdExpectClass, &ui::MouseUpButton::mouseUp, this,
            [this](int, int shift, QPoint) { cmdExpectClass_MouseUp(shift); });
    connect(cmdFilter, &ui::MouseUpButton::mouseUp, this,
            [this](int, int shift, QPoint) { cmdFilter_MouseUp(shift); });
    ui::filterKeys(txtIssueLimit, ui::kDigitKeys);
    // The level limit accepts a decimal point; the issue limit takes digits alone.
    ui::filterKeys(txtLevelLimit, ui::kDigitKeys + QStringLiteral("."));
}

void frmOmbrast::buildMediaFrame(QWidget* frame) {
    auto* row = new QHBoxLayout(frame);
    mediaModel_ = new ui::KeyedListModel(this);
    mediaModel_->setHeaders(MediaHeaders());
    mediaModel_->setIcons({style()->standardIcon(QStyle::SP_FileDialogContentsView)});
    // One entry per column, in the order of MediaHeaders(). A new column needs its entry at the
    // same position: if the list is too short it still compiles, and the last columns get a zero
    // alignment.
    const Qt::Alignment align[kMediaColumns] = {
        Qt::AlignLeft,    Qt::AlignLeft,    Qt::AlignRight,   Qt::AlignRight, Qt::AlignRight,
        Qt::AlignRight,   Qt::AlignRight,   Qt::AlignHCenter, Qt::AlignRight, Qt::AlignRight,
        Qt::AlignRight,   Qt::AlignHCenter, Qt::AlignLeft,    Qt::AlignRight, Qt::AlignHCenter,
        Qt::AlignHCenter, Qt::AlignRight,   Qt::AlignRight,   Qt::AlignRight};
    for (int c = 0; c < kMediaColumns; ++c) mediaModel_->setColumnAlignment(c, align[c]);
    // The deviation columns sort by number; cells without a number sort apart from them.
    for (int c : {int(ColLowDev), int(ColHighDev), int(ColHitsDev)})
        mediaModel_->setSortKind(c, ui::KeyedListModel::SortKind::Numeric);
    // Must follow the creation of mediaModel_, which is passed by reference. The commands change
    // the list through media_, while the view reads the model.
    media_ = new OmbrastMediaList(*mediaModel_);

    lvwMedia = new QTreeView(frame);
    lvwMedia->setObjectName(QStringLiteral("lvwMedia"));
    lvwMedia->setModel(mediaModel_);
    lvwMedia->setRootIsDecorated(false);
    // Lets the view take one row's height for all of them instead of measuring each, which matters
    // for long lists.
    lvwMedia->setUniformRowHeights(true);
    lvwMedia->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lvwMedia->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvwMedia->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Header clicks go to lvwMedia_ColumnClick() and the model sorts itself; the view's own
    // sorting is not switched on.
    lvwMedia->header()->setSectionsClickable(true);
    lvwMedia->header()->setStretchLastSection(false);
    // The filter goes on the viewport because mouse events over the rows arrive there, not at the
    // tree view. The view is its parent and deletes it.
    lvwMedia->viewport()->installEventFilter(new fod::QuickMenuFilter(this, lvwMedia));
    ui::AutoSizeColumns(lvwMedia);
    row->addWidget(lvwMedia, 1);
    connect(lvwMedia->header(), &QHeaderView::sectionClicked, this, &frmOmbrast::lvwMedia_ColumnClick);
    connect(lvwMedia, &QTreeView::clicked, this,
            [this](const QModelIndex& i) { lvwMedia_ItemClick(i.row()); });

    auto* pic = new QWidget(frame);
    pic->setObjectName(QStringLiteral("picMedia"));
    auto* g = new QGridLayout(pic);
    g->setContentsMargins(4, 0, 0, 0);
    chkHits = new QCheckBox(QStringLiteral("统计命中："), pic);
    chkHits->setObjectName(QStringLiteral("chkHits"));
    chkHits->setChecked(true);
    txtHits = fod::newBox(pic, "txtHits", QStringLiteral("8-11"), 80);
    g->addWidget(chkHits, 0, 0);
    g->addWidget(txtHits, 0, 1);
    txtSingle = fod::newBox(pic, "txtSingle", QStringLiteral("20"), 80);
    g->addWidget(new QLabel(QStringLiteral("单个命中≥："), pic), 1, 0);
    g->addWidget(txtSingle, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("％"), pic), 1, 2);
    txtTotal = fod::newBox(pic, "txtTotal", QStringLiteral("80"), 80);
    g->addWidget(new QLabel(QStringLiteral("命中之和≥："), pic), 2, 0);
    g->addWidget(txtTotal, 2, 1);
    g->addWidget(new QLabel(QStringLiteral("％"), pic), 2, 2);
    chkOffset = new QCheckBox(QStringLiteral("偏差修正："), pic);
    chkOffset->setObjectName(QStringLiteral("chkOffset"));
    chkOffset->setChecked(true);
    txtOffset = fod::newBox(pic, "txtOffset", QStringLiteral("-2.1,2.4"), 80);
    g->addWidget(chkOffset, 3, 0);
    g->addWidget(txtOffset, 3, 1);
    txtRecent = fod::newBox(pic, "txtRecent", QStringLiteral("10"), 80);
    g->addWidget(new QLabel(QStringLiteral("批量统计最近："), pic), 4, 0);
    g->addWidget(txtRecent, 4, 1);
    g->addWidget(new QLabel(QStringLiteral("期"), pic), 4, 2);
    chkFault = new QCheckBox(QStringLiteral("容错："), pic);
    chkFault->setObjectName(QStringLiteral("chkFault"));
    chkFault->setChecked(true);
    txtFault = fod::newBox(pic, "txtFault", QStringLiteral("5%-10%"), 80);
    g->addWidget(chkFault, 5, 0);
    g->addWidget(txtFault, 5, 1);
    // The minimum width keeps room for a count while the label is still empty.
    auto label = [pic](const char* name) {
        auto* l = new QLabel(pic);
        l->setObjectName(QString::fromLatin1(name));
        l->setMinimumWidth(36);
        return l;
    };
    lblTotal = label("lblTotal");
    lblTotal1 = label("lblTotal1");
    lblFault = label("lblFault");
    lblFault1 = label("lblFault1");
    auto* totals = new QHBoxLayout;
    totals->addWidget(lblTotal);
    totals->addWidget(lblTotal1);
    auto* faults = new QHBoxLayout;
    faults->addWidget(lblFault);
    faults->addWidget(lblFault1);
    g->addWidget(new QLabel(QStringLiteral("媒体总数："), pic), 6, 0);
    // Spans columns 1 and 2, so the pair of labels also uses the narrow column that holds the unit
    // signs in the rows above.
    g->addLayout(totals, 6, 1, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("错误条数："), pic), 7, 0);
    g->addLayout(faults, 7, 1, 1, 2);
    // The empty row 8 takes all spare height and keeps the settings packed at the top.
    g->setRowStretch(8, 1);
    row->addWidget(pic);

    // Each filter has to admit the characters of its box's default: "5%-10%" needs the percent
    // sign and the dash, and "-2.1,2.4" needs the comma, the dash and the point.
    ui::filterKeys(txtFault, ui::kDigitKeys + QStringLiteral("-,.%"));
    ui::filterKeys(txtHits, ui::kDigitKeys + QStringLiteral("-,"));
    ui::filterKeys(txtOffset, ui::kDigitKeys + QStringLiteral("-,."));
    ui::filterKeys(txtRecent, ui::kDigitKeys);
    ui::filterKeys(txtSingle, ui::kDigitKeys + QStringLiteral("."));
    ui::filterKeys(txtTotal, ui::kDigitKeys + QStringLiteral("."));

    // The actions are kept as members because quickMenu() switches them on and off. Import, the
    // exports and the check call the same handlers as the command buttons; delete and clear are
    // offered in this menu alone.
    mnuQuick_ = new QMenu(QStringLiteral("快捷菜单"), this);
    mnuImport_ = mnuQuick_->addAction(QStringLiteral("导入媒体数据"));
    mnuQuick_->addSeparator();
    mnuKelvara_ = mnuQuick_->addAction(QStringLiteral("导出为Kelvara过滤条件"));
    mnuZsm_ = mnuQuick_->addAction(QStringLiteral("导出为超媒过滤条件"));
    mnuFlt_ = mnuQuick_->addAction(QStringLiteral("导出为命中场次条件"));
    mnuQuick_->addSeparator();
    mnuCheck_ = mnuQuick_->addAction(QStringLiteral("对奖"));
    mnuQuick_->addSeparator();
    mnuDelete_ = mnuQuick_->addAction(QStringLiteral("清除选定媒体"));
    mnuClear_ = mnuQuick_->addAction(QStringLiteral("清除全部媒体"));
    connect(mnuImport_, &QAction::triggered, this, &frmOmbrast::cmdImportMedia_MouseUp);
    connect(mnuKelvara_, &QAction::triggered, this, &frmOmbrast::cmdExportExp_MouseUp);
    connect(mnuZsm_, &QAction::triggered, this, &frmOmbrast::cmdExportZsm_MouseUp);
    connect(mnuFlt_, &QAction::triggered, this, &frmOmbrast::cmdExportFlt_MouseUp);
    connect(mnuCheck_, &QAction::triggered, this, &frmOmbrast::cmdMediaCheck_MouseUp);
    connect(mnuDelete_, &QAction::triggered, this, &frmOmbrast::mnuQuick_Delete_Click);
    connect(mnuClear_, &QAction::triggered, this, &frmOmbrast::mnuQuick_Clear_Click);
}

void frmOmbrast::buildCommandRow() {
    auto* row = new QHBoxLayout;
    auto add = [this, row](const char* name, const QString& caption) {
        auto* b = ui::makeMouseUpButton(this, name, caption);
        b->setAutoDefault(false);
        row->addWidget(b);
        return b;
    };
    cmdRangeStat = add("cmdRangeStat", QStringLiteral("统计匹配范围"));
    cmdImportMedia = add("cmdImportMedia", QStringLiteral("导入媒体数据"));
    cmdExportExp = add("cmdExportExp", QStringLiteral("导出为Kelvara过滤条件"));
    cmdExportZsm = add("cmdExportZsm", QStringLiteral("导出为超媒过滤条件"));
    cmdExportFlt = add("cmdExportFlt", QStringLiteral("导出为命中场次条件"));
    cmdMediaCheck = add("cmdMediaCheck", QStringLiteral("对 奖"));
    row->addStretch();
    cmdExit = add("cmdExit", QStringLiteral("退 出"));
    // The cast holds because buildUi() has already installed a QVBoxLayout on this window. Calling
    // buildCommandRow() before that would leave layout() null.
    static_cast<QVBoxLayout*>(layout())->addLayout(row);
    // Range statistics and exit pass the modifier state on; the other commands here drop it.
    connect(cmdRangeStat, &ui::MouseUpButton::mouseUp, this,
            [this](int, int shift, QPoint) { cmdRangeStat_MouseUp(shift); });
    connect(cmdExportExp, &ui::MouseUpButton::mouseUp, this,
            [this](int, int, QPoint) { cmdExportExp_MouseUp(); });
    connect(cmdExportZsm, &ui::MouseUpButton::mouseUp, this,
            [this](int, int, QPoint) { cmdExportZsm_MouseUp(); });
    connect(cmdExportFlt, &ui::MouseUpButton::mouseUp, this,
            [this](int, int, QPoint) { cmdExportFlt_MouseUp(); });
    connect(cmdImportMedia, &ui::MouseUpButton::mouseUp, this,
            [this](int, int, QPoint) { cmdImportMedia_MouseUp(); });
    connect(cmdMediaCheck, &ui::MouseUpButton::mouseUp, this,
            [this](int, int, QPoint) { cmdMediaCheck_MouseUp(); });
    connect(cmdExit, &ui::MouseUpButton::mouseUp, this,
            [this](int, int shift, QPoint) { cmdExit_MouseUp(shift); });
}

// Ties each widget to a settings key. Renaming a key orphans the value stored under the old one.
// The contents of the two issue lists do not pass through here; the chooser loads and saves them
// itself.
void frmOmbrast::bindSettings() {
    ui::SettingsBinder& b = binder_;
    b.position(this, QStringLiteral("X_Position6"));
    b.text(txtMediaRoot, QStringLiteral("X_txtMediaRoot"));
    b.comboText(chooser_->cboMoney, QStringLiteral("X_ComboMoney"));
    b.comboText(chooser_->cboSequ, QStringLiteral("X_ComboSequ"));
    b.comboText(cboMedia, QStringLiteral("X_ComboMedia"));
    b.number(txtIssueLimit, QStringLiteral("X_txtIssueLimit"));
    b.number(txtLevelLimit, QStringLiteral("X_txtLevelLimit"));
    b.text(txtFault, QStringLiteral("X_txtFault"));
    b.check(chkFault, QStringLiteral("X_chkFault"));
    b.exactOptions({opt14R9[0], opt14R9[1]}, QStringLiteral("X_opt14R9"));
    b.check(chkHits, QStringLiteral("X_chkHits"));
    b.text(txtHits, QStringLiteral("X_txtHits"));
    b.number(txtSingle, QStringLiteral("X_txtSingle"));
    b.number(txtTotal, QStringLiteral("X_txtTotal"));
    // The switches keep their state in their captions: the caption is the setting.
    for (const auto& [button, key] : {std::pair{cmdMediaClass, QStringLiteral("X_cmdMediaClass1")},
                                      std::pair{cmdExpectClass, QStringLiteral("X_cmdExpectClass1")},
                                      std::pair{cmdFilter, QStringLiteral("X_cmdFilter")}}) {
        // The binder keeps these callbacks, so they hold a QPointer, which turns null when the
        // button is destroyed, rather than a raw pointer that would dangle.
        QPointer<ui::MouseUpButton> p = button;
        b.custom(
            key,
            [p](const QString& t) {
                // An empty stored text is ignored, so the switch keeps the caption given in
                // buildSettingRow(), for example 过滤× for the filter. Any other text is taken over
                // as it is.
                if (p && !t.isEmpty()) p->setText(t);
            },
            [p] { return p ? p->text() : QString(); });
    }
    b.number(txtRecent, QStringLiteral("X_txtRecent"));
    b.text(txtOffset, QStringLiteral("X_txtOffset"));
    b.check(chkOffset, QStringLiteral("X_chkOffset"));
}

// The failures object is created before the three saves and queried after them, so it has to stay
// at the top to cover them all.
void frmOmbrast::unload() {
    // Closing, each step on its own: position and settings, the two issue lists and the
    // range histories, the media-name patterns.
    const text::WriteFailures failures;
    binder_.save();
    chooser_->save();
    ui::saveHistoryCombo(cboMedia, fod::kPatternSuffix);
    // The window is closing: a side file that could not be written is said in the main window.
    if (failures.failed()) status(failures.text());
}

// Without main services the message is dropped, so callers need no null check of their own.
void frmOmbrast::status(const QString& text) {
    if (services_) services_->SetPanelText(text);
}

// The labels do not follow media_ by themselves. Each command that changes or checks the list has
// to call this afterwards, or the old totals stay on screen.
void frmOmbrast::showLabels() {
    lblTotal->setText(media_->labels.total);
    lblFault->setText(media_->labels.fault);
    lblTotal1->setText(media_->labels.total1);
    lblFault1->setText(media_->labels.fault1);
}

std::vector<int32_t> frmOmbrast::StatIssueList() const { return chooser_->chosenIssues(); }

int32_t frmOmbrast::AdvancedCount() const { return media_->AdvancedCount(); }

// Turns the two captions into flags; any text other than the exact "on" caption counts as off. The
// ombrast:: prefix is required, since the plain name would find this member function instead of
// the free one.
void frmOmbrast::LoadClassTables() {
    ombrast::LoadClassTables(cmdMediaClass->text() == fod::kMediaClassOn,
                             cmdExpectClass->text() == fod::kExpectClassOn);
}

// ---- commands of the settings row ----

void frmOmbrast::cmdMediaRoot_Click() {
    const QString now = txtMediaRoot->text();
    // The empty test is needed because QDir treats an empty path as the current directory, which
    // exists. A folder that is gone gives the dialog no starting point.
    const QString start = !now.isEmpty() && QDir(now).exists() ? now : QString();
    QString chosen = ui::dialogs().getFolder(this, QStringLiteral("请选择媒体存放根目录："), start);
    // Cuts the path at the first NUL character, so "D:/media" followed by NUL and leftovers
    // becomes "D:/media".
    const int nul = chosen.indexOf(QChar(0));
    if (nul >= 0) chosen.truncate(nul);
    // A cancelled or vanished choice leaves the old folder in the box.
    if (chosen.isEmpty() || !QDir(chosen).exists()) return;
    // The stored root ends in a separator: "D:/media" becomes "D:/media/", while a path already
    // ending in a slash or backslash is kept.
    if (!chosen.endsWith(QLatin1Char('/')) && !chosen.endsWith(QLatin1Char('\\'))) chosen += QLatin1Char('/');
    txtMediaRoot->setText(chosen);
}

// With a modifier held, this flips the caption and leaves the file alone; otherwise it opens the
// file for editing. Because the test is "not on", an unfamiliar caption loaded from the settings
// turns to "on" at the first flip.
void frmOmbrast::toggleOrEdit(ui::MouseUpButton* button, int shift, const QString& on, const QString& off,
                              const QString& file, const QString& missing, const QString& done) {
    if (shift != 0) {
        button->setText(button->text() != on ? on : off);
        return;
    }
    if (!QFile::exists(file)) {
        status(missing + file);
        return;
    }
    auto& editor = fod::classFileEditor();
    if (editor) {
        editor(this, file);
    } else {
        ClassFileEditor dlg(file, this);
        // Checked before exec(), so a file that exists but cannot be read yields a message rather
        // than an editor without its contents.
        if (!dlg.loaded()) {
            status(QStringLiteral("无法读取文件：") + file);
            return;
        }
        dlg.exec();
    }
    status(done);
}

void frmOmbrast::cmdMediaClass_MouseUp(int shift) {
    toggleOrEdit(cmdMediaClass, shift, fod::kMediaClassOn, fod::kMediaClassOff, BetCountClassFile(),
                 QStringLiteral("注数分类文件不存在："), QStringLiteral("注数分类文件修改完毕。"));
}

void frmOmbrast::cmdExpectClass_MouseUp(int shift) {
    toggleOrEdit(cmdExpectClass, shift, fod::kExpectClassOn, fod::kExpectClassOff, ExpectClassFile(),
                 QStringLiteral("期望值分类文件不存在："), QStringLiteral("期望值分类文件修改完毕。"));
}

// Has its own copy of the flip logic because a plain click opens a settings dialog, with no class
// file to look for first.
void frmOmbrast::cmdFilter_MouseUp(int shift) {
    if (shift != 0) {
        cmdFilter->setText(cmdFilter->text() != fod::kFilterOn ? fod::kFilterOn : fod::kFilterOff);
        return;
    }
    auto& show = fod::filterSettingDialog();
    if (show)
        show(this);
    else
        ui::ToolWindowRegistry::instance().showModal(QStringLiteral("frmFilterSetting"));
    status(QStringLiteral("媒体过滤条件设置完毕。"));
}

// A click with a modifier shows the current class tables instead of closing. The busy test comes
// first, so neither happens during a run.
void frmOmbrast::cmdExit_MouseUp(int shift) {
    if (busy()) return;
    if (shift != 0) {
        ui::dialogs().messageBox(this, ClassTablesText(), ui::kOkOnly, windowTitle());
        return;
    }
    close();
}

// ---- the media list ----

void frmOmbrast::cmdMediaCheck_MouseUp() {
    if (busy()) return;
    if (media_->count() == 0) {
        status(QStringLiteral("媒体列表中没有媒体，无法对奖。"));
        return;
    }
    // The result is read afresh from the main window at each check, so editing it there and
    // checking again uses the new value.
    const auto result = model::DashStr2Stake(services_ ? services_->ResultBoxText() : QString());
    if (!result) {
        status(QStringLiteral("主窗口中没有开奖号码，无法对奖。"));
        return;
    }
    {
        // The inner block ends the redraw lock before the labels and the status text are updated;
        // the list is not repainted row by row while the check runs.
        ui::RedrawLock lock(lvwMedia);
        media_->MediaCheck(*result, kit::Reporter::Main(services_));
    }
    showLabels();
    status(QStringLiteral("媒体对奖完毕。"));
}

void frmOmbrast::cmdImportMedia_MouseUp() {
    if (busy()) return;
    // Forgets a remembered file that has since been removed, so the dialog does not propose it
    // again.
    if (!QFile::exists(importPath_)) importPath_.clear();
    ui::FileDialogRequest req;
    req.owner = this;
    req.title = QStringLiteral("打开媒体文件");
    req.fileName = importPath_;
    req.filters = {{QStringLiteral("媒体数据(*.txt;*.zsm)"), QStringLiteral("*.txt;*.zsm")},
                   {QStringLiteral("所有文件 (*.*)"), QStringLiteral("*.*")}};
    req.defaultExt = QStringLiteral("zsm");
    req.mustExist = true;
    const ui::FileDialogResult r = ui::dialogs().getOpenFileName(req);
    if (!r.accepted || r.files.isEmpty() || !QFile::exists(r.files[0])) return;
    importPath_ = r.files[0];
    // ui::yield() lets pending events run, and these may close this window, which is deleted on
    // closing, or start another command. Hence the guarded pointer and the second busy() test
    // before any member is touched again.
    QPointer<frmOmbrast> self(this);
    ui::yield();
    ui::yield();
    if (!self || busy()) return;
    // Unlike the check command, an import goes ahead without a result; the empty value is simply
    // handed to media_.
    const auto result = model::DashStr2Stake(services_ ? services_->ResultBoxText() : QString());
    bool failed = false;
    {
        ui::RedrawLock lock(lvwMedia);
        // Columns are resized only when the import returns true; failed is a separate answer that
        // picks the status text below.
        if (media_->ImportMediaFile(importPath_, result, kit::Reporter::Main(services_), &failed))
            ui::AutoSizeColumns(lvwMedia);
    }
    showLabels();
    status(failed ? QStringLiteral("无法读取媒体文件：") + importPath_ : importPath_);
}

// Refreshes the enabled state at each call, so the menu matches the list at that moment: with no
// rows, import alone can be chosen.
QMenu* frmOmbrast::quickMenu() {
    const bool rows = media_->count() > 0;
    for (QAction* a : {mnuKelvara_, mnuZsm_, mnuFlt_, mnuCheck_, mnuDelete_, mnuClear_}) a->setEnabled(rows);
    mnuImport_->setEnabled(true);
    return mnuQuick_;
}

// popup() returns at once instead of waiting for a choice, so the event filter that calls this is
// not held up.
void frmOmbrast::showQuickMenu(const QPoint& globalPos) { quickMenu()->popup(globalPos); }

void frmOmbrast::mnuQuick_Delete_Click() {
    if (busy() || media_->count() == 0) return;
    QList<int> rows;
    // The row numbers are copied out before anything is deleted, because removing rows changes the
    // selection. Whole-row selection gives one index per row, so no row appears twice.
    for (const QModelIndex& i : lvwMedia->selectionModel()->selectedRows()) rows << i.row();
    int32_t removed = 0;
    {
        ui::RedrawLock lock(lvwMedia);
        removed = media_->DeleteRows(rows);
    }
    showLabels();
    status(QStringLiteral("清除媒体数据：") + QString::number(removed) + QStringLiteral("条。"));
}

void frmOmbrast::mnuQuick_Clear_Click() {
    // When ClearAll() returns false, the labels and the status text stay as they were.
    if (busy() || !media_->ClearAll()) return;
    showLabels();
    status(QStringLiteral("全部媒体数据已清除。"));
}

void frmOmbrast::lvwMedia_ColumnClick(int column) { mediaModel_->clickSort(column); }

void frmOmbrast::lvwMedia_ItemClick(int row) {
    // Guards the tag lookup against an invalid index, whose row is -1, and against a row past the
    // end.
    if (row < 0 || row >= media_->count()) return;
    // Rows count from 0 but are shown from 1: clicking row 0 sets the tooltip to "1：" followed by
    // its tag.
    lvwMedia->setToolTip(QString::number(row + 1) + QStringLiteral("：") + media_->tag(row));
}

// Registers the window under its object name. It is deleted on closing, so each opening runs the
// constructor again and reloads the stored settings.
void RegisterOmbrastWindow(MainServices& services) {
    ui::AddDeleteOnCloseWindow<frmOmbrast>(QStringLiteral("frmOmbrast"), &services);
}

}  // namespace ombrast
