/*
 * Loads a media file into the block model, shows its rows on the left and one block of them on the
 * right, and lets the user trim that block and save it. A changed file name or option starts a
 * load, which fills blocks_; the fill methods then copy blocks_ into the two list models, while
 * deleting and saving work on blocks_ itself. txtUnit_ shows block numbers from 1, blocks_ counts
 * them from 0. Loads and saves hand turns to the message loop, so loading_, reloadPending_ and
 * KeptOpen keep a second load or a close from cutting into one under way.
 */
#include "tools/supercompare/blockeditor/frmWenlorn.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTreeView>
#include <QVBoxLayout>
#include <optional>

#include "platform/settings/Settings.h"
#include "platform/text/Paths.h"
#include "platform/ui/AddToolWindow.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/KeyFilter.h"
#include "platform/ui/KeyedListModel.h"
#include "platform/ui/ListViewHelpers.h"
#include "platform/ui/MouseUpButton.h"
#include "platform/ui/NamedWidget.h"
#include "platform/ui/UiYield.h"
#include "platform/vb/VbNumeric.h"
#include "tools/kit/RunScope.h"
#include "tools/kit/SharedHold.h"
#include "tools/supercompare/blockeditor/WenlornWriters.h"
#include "uikit/MainServices.h"
#include "util/TextHelpers.h"

namespace supercompare {

namespace frmWenlorn_detail {

// The lists' model: the first column left-aligned, the others right-aligned.
class WenlornListModel : public ui::KeyedListModel {
public:
    using ui::KeyedListModel::KeyedListModel;
    QVariant data(const QModelIndex& idx, int role) const override {
        // An invalid index has no column to align by, so it goes to the base model together with
        // the other roles.
        if (role == Qt::TextAlignmentRole && idx.isValid())
            return QVariant::fromValue(
                Qt::Alignment((idx.column() == 0 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter));
        return ui::KeyedListModel::data(idx, role);
    }
};

// Auto-default is off so that Enter typed in one of the boxes does not press a button, as it would
// in a dialog. The parent owns the button.
ui::MouseUpButton* wnButton(const QString& caption, const QString& name, QWidget* parent) {
    auto* b = ui::Named(new ui::MouseUpButton(caption, parent), name);
    b->setAutoDefault(false);
    return b;
}

// A button whose command runs on a click (the left button, or the keyboard), as the pickers'.
QPushButton* wnClickButton(const QString& caption, const QString& name, QWidget* parent) {
    auto* b = ui::Named(new QPushButton(caption, parent), name);
    b->setAutoDefault(false);
    return b;
}

// A width of 0 sets no fixed width and leaves the size to the layout, as for the file name boxes.
QLineEdit* wnBox(const QString& text, const QString& name, QWidget* parent, int width = 0) {
    auto* e = ui::Named(new QLineEdit(text, parent), name);
    if (width > 0) e->setFixedWidth(width);
    return e;
}

// The view does not take ownership of the model, so the caller gives the model a parent of its
// own. Whole rows are selected, which lets cmdDelSel work from selectedRows, and with uniform
// heights the view need not measure each row.
QTreeView* wnList(const QString& name, ui::KeyedListModel* model, QWidget* parent) {
    auto* v = ui::Named(new QTreeView(parent), name);
    v->setModel(model);
    v->setRootIsDecorated(false);
    v->setUniformRowHeights(true);
    v->setSelectionMode(QAbstractItemView::ExtendedSelection);
    v->setSelectionBehavior(QAbstractItemView::SelectRows);
    v->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The stretch of the last section is off, since it would override the widths that
    // setListColumns and the fills give the columns.
    v->header()->setStretchLastSection(false);
    v->header()->setSectionsMovable(false);
    return v;
}

// Twips of the design at the screen's resolution.
int wnPixels(const QWidget* w, double twips) { return int((twips * w->logicalDpiX() + 720) / 1440); }

// The captions without an arrow, by button number. showSortState goes back to them before it marks
// the sorted button, so the order here must match sortNames in the constructor.
const QStringList kSortPlain = {QStringLiteral("期望"), QStringLiteral("冷热"), QStringLiteral("注数"),
                                QStringLiteral("组合")};

// Packs the modifiers into one number: Shift 1, Ctrl 2, Alt 4, so Ctrl with Alt gives 6. The
// keypad flag is dropped here, which is why keyAction passes it separately.
int shiftOf(Qt::KeyboardModifiers m) {
    return (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) |
           (m & Qt::AltModifier ? 4 : 0);
}

// For the length of work of the window that hands out turns (a load, a save): the window is
// busy, so that its close box is refused with the busy note, and a close by code waits for
// the end. Work under way already keeps it so.
class KeptOpen {
public:
    // own_ is taken from the window's state before the flag is set. An object made while the
    // window is already busy therefore owns nothing, and its end leaves the flag to the outer one:
    // the load that follows a save inside cmdSaveUnit does not declare the window idle early.
    KeptOpen(ui::ToolWindow& window, MainServices* main) : window_(&window), own_(!window.busy()) {
        if (!own_) return;
        window.busyFlag() = true;
        notice_.emplace(window, main);
    }
    // The window may have been destroyed during a turn of the message loop, so the guarded pointer
    // is tested before use. The flag falls before runEnded, so that call finds the window no
    // longer busy.
    ~KeptOpen() {
        if (!own_) return;
        notice_.reset();
        if (!window_) return;
        window_->busyFlag() = false;
        window_->runEnded();
    }
    // A copy would clear the busy flag a second time, while the work of the first object might
    // still be running.
    KeptOpen(const KeptOpen&) = delete;
    KeptOpen& operator=(const KeptOpen&) = delete;

private:
    // Becomes null by itself when the window is deleted, which the destructor relies on.
    QPointer<ui::ToolWindow> window_;
    bool own_;
    std::optional<kit::BusyNotice> notice_;
};

}  // namespace frmWenlorn_detail

using namespace frmWenlorn_detail;

// Builds the controls with their design values, restores the settings over them, and connects the
// commands last. Each control has a parent or is put into a layout of this window, so Qt deletes
// them with it.
frmWenlorn::frmWenlorn(MainServices* main, QWidget* parent) : ui::ToolWindow(parent), main_(main) {
    setObjectName(QStringLiteral("frmWenlorn"));
    setWindowTitle(QStringLiteral("Wenlorn媒体处理工具"));

    // Input file.
    auto* fraFile = ui::Named(new QGroupBox(QStringLiteral(" 输入文件 "), this), QStringLiteral("fraFile"));
    txtFileName_ = wnBox(QString(), QStringLiteral("txtFileName"), fraFile);
    auto* cmdFileBrowseB =
        wnClickButton(QStringLiteral("浏览 ..."), QStringLiteral("cmdFileBrowse"), fraFile);
    auto* cmdFileLastB =
        wnButton(QStringLiteral("<= 上一个(PageUp)"), QStringLiteral("cmdFileLast"), fraFile);
    auto* cmdFileNextB =
        wnButton(QStringLiteral("=> 下一个(PageDown)"), QStringLiteral("cmdFileNext"), fraFile);
    {
        auto* h = new QHBoxLayout(fraFile);
        h->addWidget(new QLabel(QStringLiteral("文件名："), fraFile));
        h->addWidget(txtFileName_, 1);
        h->addWidget(cmdFileBrowseB);
        h->addWidget(cmdFileLastB);
        h->addWidget(cmdFileNextB);
    }

    // Automatic processing.
    auto* fraAuto = ui::Named(new QGroupBox(QStringLiteral(" 自动处理 "), this), QStringLiteral("fraAuto"));
    chkAuto_ = ui::Named(new QCheckBox(QStringLiteral("启用自动处理"), fraAuto), QStringLiteral("chkAuto"));
    chkAuto_->setChecked(true);
    // The position in this list is the sortIndex that loadOnce hands to the loader, and the object
    // names and the stored option use the same order. An entry cannot be moved without changing
    // what the others mean.
    const QStringList sorts = {QStringLiteral("期望升序"), QStringLiteral("期望降序"),
                               QStringLiteral("冷热升序"), QStringLiteral("冷热降序"),
                               QStringLiteral("注数升序"), QStringLiteral("注数降序")};
    for (int i = 0; i < sorts.size(); ++i)
        optSort_ << ui::Named(new QRadioButton(sorts[i], fraAuto), QStringLiteral("optSort_%1").arg(i));
    optSort_[0]->setChecked(true);
    txtPercent_ = wnBox(QStringLiteral("60"), QStringLiteral("txtPercent"), fraAuto, 44);
    chkSortByCombo_ =
        ui::Named(new QCheckBox(QStringLiteral("组合升序排列"), fraAuto), QStringLiteral("chkSortByCombo"));
    chkSortByCombo_->setChecked(true);
    {
        auto* h = new QHBoxLayout(fraAuto);
        h->addWidget(chkAuto_);
        h->addSpacing(12);
        for (QRadioButton* o : optSort_) h->addWidget(o);
        h->addSpacing(12);
        h->addWidget(new QLabel(QStringLiteral("从第1条开始，连续选取全部条数的："), fraAuto));
        h->addWidget(txtPercent_);
        h->addWidget(new QLabel(QStringLiteral("％"), fraAuto));
        h->addStretch(1);
        h->addWidget(chkSortByCombo_);
    }

    // Display list.
    auto* fraLeft = ui::Named(new QGroupBox(QStringLiteral(" 显示列表 "), this), QStringLiteral("fraLeft"));
    // The index runs in step with kSortPlain and is the button number cmdSort takes: 0 to 2 go
    // through SortRows, 3 is the combo sort.
    const char* sortNames[] = {"cmdExpect", "cmdDegree", "cmdCount", "cmdCombo"};
    leftModel_ = new WenlornListModel(this);
    leftModel_->setIcons({style()->standardIcon(QStyle::SP_FileIcon)});
    lvwLeft_ = wnList(QStringLiteral("lvwLeft"), leftModel_, fraLeft);
    {
        auto* v = new QVBoxLayout(fraLeft);
        auto* h = new QHBoxLayout;
        for (int b = 0; b < 4; ++b) {
            sortButtons_[size_t(b)] = wnButton(kSortPlain[b], QString::fromLatin1(sortNames[b]), fraLeft);
            sortButtons_[size_t(b)]->setMinimumWidth(72);
            h->addWidget(sortButtons_[size_t(b)]);
            // b is captured by value, so each button keeps its own number after the loop has
            // ended.
            connect(sortButtons_[size_t(b)], &ui::MouseUpButton::mouseUp, this,
                    [this, b](int, int, QPoint) { cmdSort(b); });
        }
        h->addStretch(1);
        v->addLayout(h);
        v->addWidget(lvwLeft_, 1);
    }

    // Operation list.
    fraRight_ = ui::Named(new QGroupBox(QStringLiteral(" 操作列表 "), this), QStringLiteral("fraRight"));
    txtUnit_ = wnBox(QString(), QStringLiteral("txtUnit"), fraRight_, 36);
    auto* cmdUnitLastB = wnButton(QStringLiteral("← 上一块"), QStringLiteral("cmdUnitLast"), fraRight_);
    auto* cmdUnitNextB = wnButton(QStringLiteral("下一块 →"), QStringLiteral("cmdUnitNext"), fraRight_);
    auto* cmdDelSelB = wnButton(QStringLiteral("删选定(&D)"), QStringLiteral("cmdDelSel"), fraRight_);
    auto* cmdDelDiffB = wnButton(QStringLiteral("删差异"), QStringLiteral("cmdDelDiff"), fraRight_);
    auto* cmdSaveUnitB = wnButton(QStringLiteral("保存(&S)"), QStringLiteral("cmdSaveUnit"), fraRight_);
    rightModel_ = new WenlornListModel(this);
    // The check boxes carry the ticks of the block model; a change made by the user comes back
    // through dataChanged to rightCheckChanged.
    rightModel_->setCheckable(true);
    lvwRight_ = wnList(QStringLiteral("lvwRight"), rightModel_, fraRight_);
    {
        auto* v = new QVBoxLayout(fraRight_);
        auto* h = new QHBoxLayout;
        h->addWidget(new QLabel(QStringLiteral("当前区块："), fraRight_));
        h->addWidget(txtUnit_);
        h->addWidget(cmdUnitLastB);
        h->addWidget(cmdUnitNextB);
        h->addSpacing(8);
        h->addWidget(cmdDelSelB, 1);
        h->addWidget(cmdDelDiffB, 1);
        h->addWidget(cmdSaveUnitB, 1);
        v->addLayout(h);
        v->addWidget(lvwRight_, 1);
    }
    // The operation list keeps its design width; past twice that, both lists share the width.
    fraRight_->setMinimumWidth(wnPixels(this, 8223));

    // Output parameters.
    auto* fraOutput =
        ui::Named(new QGroupBox(QStringLiteral(" 输出参数 "), this), QStringLiteral("fraOutput"));
    chkZsm_ = ui::Named(new QCheckBox(QStringLiteral("Zsm参数："), fraOutput), QStringLiteral("chkZsm"));
    chkZsm_->setChecked(true);
    // Box 0 holds the ranges written with each media, boxes 1 and 2 the first and second line of
    // the file. cmdSaveUnit reads them by these positions.
    const QStringList zsmDesign = {QStringLiteral("8-10|7-11"), QStringLiteral("E|0-33"),
                                   QStringLiteral("S|0-14")};
    for (int i = 0; i < 3; ++i)
        txtZsmPara_[size_t(i)] = wnBox(zsmDesign[i], QStringLiteral("txtZsmPara_%1").arg(i), fraOutput, 88);
    // The default name carries a number because the numbering option steps the last number of a
    // name; a name without one would stay as it is.
    txtFileZsm_ = wnBox(QDir::homePath() + QStringLiteral("/Wenlorn-Zsm-00001.zsm"),
                        QStringLiteral("txtFileZsm"), fraOutput);
    auto* cmdZsmB = wnClickButton(QStringLiteral("..."), QStringLiteral("cmdZsm"), fraOutput);
    chkIncreaseZsm_ =
        ui::Named(new QCheckBox(QStringLiteral("序号递增"), fraOutput), QStringLiteral("chkIncreaseZsm"));
    chkIncreaseZsm_->setChecked(true);
    chkZcp_ = ui::Named(new QCheckBox(QStringLiteral("Zcp参数："), fraOutput), QStringLiteral("chkZcp"));
    chkZcp_->setChecked(true);
    // The radio button and the box of the same index belong together: when button 1 is checked,
    // the save takes the second range, otherwise the first.
    const QStringList rangeDesign = {QStringLiteral("-1~1|-1~1"), QStringLiteral("-2~2|-2~2")};
    for (int i = 0; i < 2; ++i) {
        optZcpRange_[size_t(i)] =
            ui::Named(new QRadioButton(fraOutput), QStringLiteral("optZcpRange_%1").arg(i));
        txtZcpRange_[size_t(i)] =
            wnBox(rangeDesign[i], QStringLiteral("txtZcpRange_%1").arg(i), fraOutput, 80);
    }
    optZcpRange_[0]->setChecked(true);
    txtZcpBasic_ = wnBox(QStringLiteral("0-22"), QStringLiteral("txtZcpBasic"), fraOutput, 56);
    txtZcpSuper_ = wnBox(QStringLiteral("0-10"), QStringLiteral("txtZcpSuper"), fraOutput, 56);
    txtFileZcp_ = wnBox(QDir::homePath() + QStringLiteral("/Wenlorn-Zcp-00001.zcp"),
                        QStringLiteral("txtFileZcp"), fraOutput);
    auto* cmdZcpB = wnClickButton(QStringLiteral("..."), QStringLiteral("cmdZcp"), fraOutput);
    chkIncreaseZcp_ =
        ui::Named(new QCheckBox(QStringLiteral("序号递增"), fraOutput), QStringLiteral("chkIncreaseZcp"));
    chkIncreaseZcp_->setChecked(true);
    cmdZsmB->setFixedWidth(32);
    cmdZcpB->setFixedWidth(32);
    {
        auto* g = new QGridLayout(fraOutput);
        auto* zsmParas = new QHBoxLayout;
        for (QLineEdit* e : txtZsmPara_) zsmParas->addWidget(e);
        zsmParas->addStretch(1);
        auto* zcpParas = new QHBoxLayout;
        for (int i = 0; i < 2; ++i) {
            zcpParas->addWidget(optZcpRange_[size_t(i)]);
            zcpParas->addWidget(txtZcpRange_[size_t(i)]);
        }
        zcpParas->addWidget(new QLabel(QStringLiteral("本："), fraOutput));
        zcpParas->addWidget(txtZcpBasic_);
        zcpParas->addWidget(new QLabel(QStringLiteral("超："), fraOutput));
        zcpParas->addWidget(txtZcpSuper_);
        zcpParas->addStretch(1);
        g->addWidget(chkZsm_, 0, 0);
        g->addLayout(zsmParas, 0, 1);
        g->addWidget(txtFileZsm_, 0, 2);
        g->addWidget(cmdZsmB, 0, 3);
        g->addWidget(chkIncreaseZsm_, 0, 4);
        g->addWidget(chkZcp_, 1, 0);
        g->addLayout(zcpParas, 1, 1);
        g->addWidget(txtFileZcp_, 1, 2);
        g->addWidget(cmdZcpB, 1, 3);
        g->addWidget(chkIncreaseZcp_, 1, 4);
        g->setColumnStretch(2, 1);
    }

    // Bottom row.
    txtDiff_ = wnBox(QStringLiteral("3"), QStringLiteral("txtDiff"), this, 40);
    txtLimit_ = wnBox(QStringLiteral("2"), QStringLiteral("txtLimit"), this, 40);
    chkSlc_ = ui::Named(new QCheckBox(QStringLiteral("显示“slc”列"), this), QStringLiteral("chkSlc"));
    chkSlc_->setChecked(true);
    auto* cmdExitB = wnButton(QStringLiteral("关  闭"), QStringLiteral("cmdExit"), this);
    cmdExitB->setMinimumWidth(wnPixels(this, 1368));
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("差异值不超过："), this));
    bottom->addWidget(txtDiff_);
    bottom->addSpacing(16);
    bottom->addWidget(new QLabel(QStringLiteral("有效区块的媒体条数不少于："), this));
    bottom->addWidget(txtLimit_);
    bottom->addSpacing(16);
    bottom->addWidget(chkSlc_);
    bottom->addStretch(1);
    bottom->addWidget(cmdExitB);

    auto* lists = new QHBoxLayout;
    lists->addWidget(fraLeft, 1);
    lists->addWidget(fraRight_, 1);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(fraFile);
    lay->addWidget(fraAuto);
    lay->addLayout(lists, 1);
    lay->addWidget(fraOutput);
    lay->addLayout(bottom);

    // The boxes may still be empty, so the block number is read through an optional and an
    // unreadable text shows no block.
    for (QLineEdit* e : {txtPercent_, txtDiff_, txtLimit_, txtUnit_}) ui::filterKeys(e, ui::kDigitKeys);

    // The right list's pop-up menu.
    mnuRight_ = ui::Named(new QMenu(QStringLiteral("右侧快捷菜单"), this), QStringLiteral("mnuRight"));
    QAction* del = mnuRight_->addAction(QStringLiteral("删除选定部分(&D)"));
    del->setObjectName(QStringLiteral("mnuRight_Del"));
    mnuRight_->addSeparator();
    QAction* keep = mnuRight_->addAction(QStringLiteral("保留选定部分(&K)"));
    keep->setObjectName(QStringLiteral("mnuRight_Keep"));
    mnuRight_->addSeparator();
    mnuRightDelDiff_ = mnuRight_->addAction(QStringLiteral("删除差异值过大的媒体"));
    mnuRightDelDiff_->setObjectName(QStringLiteral("mnuRight_DelDiff"));
    connect(del, &QAction::triggered, this, [this] { cmdDelSel(0); });
    // The second argument of the shared method is the modifier state of a button release. Any
    // value but 0 means keep, so the menu passes 1 here and 0 for delete.
    connect(keep, &QAction::triggered, this, [this] { cmdDelSel(1); });
    connect(mnuRightDelDiff_, &QAction::triggered, this, [this] { cmdDelDiff(); });

    // Settings, in the order the window restores them; the file name waits for the first
    // activation.
    ui::SettingsBinder& b = binder_;
    QCheckBox* slc = chkSlc_;
    // Any stored text except "0" ticks the box. It is restored before the columns are set up, as
    // the number of columns depends on it.
    b.custom(
        QStringLiteral("Wenlorn_chkSlc"),
        [slc](const QString& t) { slc->setChecked(t != QStringLiteral("0")); },
        [slc] { return slc->isChecked() ? QStringLiteral("1") : QStringLiteral("0"); });
    b.number(txtPercent_, QStringLiteral("Wenlorn_txtPercent"));
    b.check(chkAuto_, QStringLiteral("Wenlorn_chkAuto"));
    b.check(chkSortByCombo_, QStringLiteral("Wenlorn_chkSortByCombo"));
    b.number(txtDiff_, QStringLiteral("Wenlorn_txtDiff"));
    b.number(txtLimit_, QStringLiteral("Wenlorn_txtLimit"));
    QList<QAbstractButton*> opts;
    for (QRadioButton* o : optSort_) opts << o;
    b.exactOptions(opts, QStringLiteral("Wenlorn_optSort"));
    b.check(chkIncreaseZsm_, QStringLiteral("Wenlorn_chkIncreaseZsm"));
    b.check(chkIncreaseZcp_, QStringLiteral("Wenlorn_chkIncreaseZcp"));
    b.check(chkZsm_, QStringLiteral("Wenlorn_chkZsm"));
    b.check(chkZcp_, QStringLiteral("Wenlorn_chkZcp"));
    // A copy of the array of pointers, which the two functions below capture by value; they
    // outlive this constructor call and must not refer to its locals.
    const auto paras = txtZsmPara_;
    b.custom(
        QStringLiteral("Wenlorn_ZsmPara"),
        [paras](const QString& t) {
            const QStringList parts = t.split(u'~');
            // The three boxes share one setting joined by "~", for example
            // "8-10|7-11~E|0-33~S|0-14". A text that does not split into exactly three parts is
            // ignored, and the boxes keep what they hold.
            if (parts.size() != 3) return;
            for (int i = 0; i < 3; ++i) paras[size_t(i)]->setText(parts[i]);
        },
        [paras] { return paras[0]->text() + u'~' + paras[1]->text() + u'~' + paras[2]->text(); });
    b.text(txtZcpRange_[0], QStringLiteral("Wenlorn_ZcpRange0"));
    b.text(txtZcpRange_[1], QStringLiteral("Wenlorn_ZcpRange1"));
    b.exactOptions({optZcpRange_[0], optZcpRange_[1]}, QStringLiteral("Wenlorn_optZcpRange"));
    b.text(txtZcpBasic_, QStringLiteral("Wenlorn_ZcpBasic"));
    b.text(txtZcpSuper_, QStringLiteral("Wenlorn_ZcpSuper"));
    b.text(txtFileZsm_, QStringLiteral("Wenlorn_txtFileZsm"));
    b.text(txtFileZcp_, QStringLiteral("Wenlorn_txtFileZcp"));
    // Placement: "1" or "2" sets that state; "0" lets the stored place apply.
    b.custom(
        QStringLiteral("frmWenlorn_State"),
        [this](const QString& t) {
            // Kept for the position entry below, which has to know the stored state. That entry
            // must therefore stay registered after this one.
            stateText_ = t;
            if (t == QStringLiteral("1")) setWindowState(Qt::WindowMinimized);
            if (t == QStringLiteral("2")) setWindowState(Qt::WindowMaximized);
        },
        [this] {
            // Minimised is asked first because a window can be minimised and maximised at once;
            // such a window is stored as "1".
            return isMinimized()   ? QStringLiteral("1")
                   : isMaximized() ? QStringLiteral("2")
                                   : QStringLiteral("0");
        });
    b.custom(
        QStringLiteral("frmWenlorn_Position6"),
        [this](const QString& t) {
            // A window stored as minimised or maximised keeps the default size as its normal size,
            // and so does one for which no state was restored, since the text is then not "0".
            if (stateText_ != QStringLiteral("0")) return;
            if (const std::optional<QRect> r = settings::ParsePosition(t)) {
                move(r->topLeft());
                // Width and height are raised to at least 1 pixel, so a stored size of 0 by 300
                // becomes 1 by 300.
                resize(r->size().expandedTo(QSize(1, 1)));
            }
        },
        [this] { return settings::FormatPosition(QRect(pos(), size())); });
    // The default size, set before the load so that a stored position can replace it. At 96 dots
    // per inch 15252 twips give (15252 * 96 + 720) / 1440 = 1017 pixels, the fraction cut, and
    // 8400 twips give 560.
    resize(wnPixels(this, 15252), wnPixels(this, 8400));
    // Comes before the connections below: restoring an option or a percentage must not start a
    // load, as there is no file name yet.
    binder_.load();
    // The toggle of chkSlc_ is not connected yet, so the headers for its restored state have to be
    // set by hand.
    setListColumns();

    // Commands and events.
    connect(txtFileName_, &QLineEdit::textChanged, this, [this] { runAutoProcessing(); });
    // The pickers run on a click; the other buttons on the release of any mouse button.
    connect(cmdFileBrowseB, &QPushButton::clicked, this, [this] { cmdFileBrowse(); });
    // The name box is the only thing the step changes; the load follows from its textChanged
    // signal, as it does after typing or browsing.
    connect(cmdFileLastB, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { cmdFileStep(-1); });
    connect(cmdFileNextB, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { cmdFileStep(1); });
    connect(chkAuto_, &QCheckBox::toggled, this, [this] { runAutoProcessing(); });
    connect(chkSortByCombo_, &QCheckBox::toggled, this, [this] { runAutoProcessing(); });
    // A change of the choice toggles two radio buttons, one off and one on. Only the one switched
    // on acts, so one change asks for one load.
    for (QRadioButton* o : optSort_)
        connect(o, &QRadioButton::toggled, this, [this](bool on) {
            if (on) runAutoProcessing();
        });
    connect(txtPercent_, &QLineEdit::textChanged, this, [this] { runAutoProcessing(); });
    connect(chkSlc_, &QCheckBox::toggled, this, [this] { chkSlcClick(); });
    connect(cmdZsmB, &QPushButton::clicked, this, [this] { cmdZsm(); });
    connect(cmdZcpB, &QPushButton::clicked, this, [this] { cmdZcp(); });
    connect(cmdExitB, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { close(); });
    connect(cmdUnitLastB, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { cmdUnitLast(); });
    connect(cmdUnitNextB, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { cmdUnitNext(); });
    // The modifier state goes along: a release with Shift, Ctrl or Alt held keeps the selected
    // rows and deletes the others.
    connect(cmdDelSelB, &ui::MouseUpButton::mouseUp, this,
            [this](int, int shift, QPoint) { cmdDelSel(shift); });
    connect(cmdDelDiffB, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { cmdDelDiff(); });
    connect(cmdSaveUnitB, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { cmdSaveUnit(); });
    // syncing_ shuts out the changes the window makes itself while it fills or refreshes the list.
    // The role test lets only ticks through, not changed texts, and one tick concerns one row, so
    // the top left index is enough.
    connect(rightModel_, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& tl, const QModelIndex&, const QList<int>& roles) {
                if (!syncing_ && roles.contains(Qt::CheckStateRole)) rightCheckChanged(tl.row());
            });
    // The keys and mouse releases of the lists and boxes come through eventFilter: the base
    // window filters the application's events.
}

// Read from the box at each use. A change of the box starts nothing by itself; it counts from the
// next load, sort or block step on.
double frmWenlorn::limit() const { return BlockLimitOf(txtLimit_->text()); }

// The headers must match the row texts made with the same slc flag, so whoever changes the flag
// also refills the rows, as chkSlcClick does.
void frmWenlorn::setListColumns() {
    const bool slc = chkSlc_->isChecked();
    leftModel_->setHeaders(LeftHeaders(slc));
    rightModel_->setHeaders(RightHeaders(slc));
    // The columns start at their design widths; the fills size them to their contents.
    for (QTreeView* v : {lvwLeft_, lvwRight_}) {
        // The width is looked up by header text, so a title that appears in both lists starts with
        // the same width in both.
        const QStringList h = v == lvwLeft_ ? LeftHeaders(slc) : RightHeaders(slc);
        for (int c = 0; c < h.size(); ++c) v->header()->resizeSection(c, wnPixels(this, ColumnTwips(h[c])));
    }
}

// Rebuilds the left list from blocks_: row i of the list is row i of the model, which scrollLeftTo
// and leftRowClicked rely on. The Marked rows appear as the selection, replacing whatever the user
// had selected.
void frmWenlorn::fillMediaList() {
    ui::RedrawLock lock(lvwLeft_);
    const bool slc = chkSlc_->isChecked();
    leftModel_->clear();
    const WenlornRows& rows = blocks_.rows();
    leftModel_->beginBatch();
    for (int i = 0; i < int(rows.size()); ++i) leftModel_->addRow(QString(), blocks_.leftRowTexts(i, slc), 0);
    leftModel_->endBatch();
    // The ranges are gathered first and applied at once, so the view handles one change of
    // selection instead of one for each marked row.
    QItemSelection sel;
    for (int i = 0; i < int(rows.size()); ++i)
        if (rows[size_t(i)].Marked)
            sel.select(leftModel_->index(i, 0), leftModel_->index(i, leftModel_->columnCount() - 1));
    lvwLeft_->selectionModel()->select(sel, QItemSelectionModel::ClearAndSelect);
    const int last = leftModel_->columnCount() - 1;
    ui::AutoSizeColumnsCapped(lvwLeft_, last, wnPixels(this, 466));
}

// Rebuilds the right list from the shown block. The block model counts its rows from 1, the list
// from 0, so position p stands in list row p - 1. With no rows in the block the list ends up
// empty.
void frmWenlorn::fillUnitRows() {
    ui::RedrawLock lock(lvwRight_);
    // Filling sets check states; without this flag such a change could run rightCheckChanged and
    // write half-filled ticks back into the block model.
    syncing_ = true;
    const bool slc = chkSlc_->isChecked();
    rightModel_->clear();
    rightModel_->beginBatch();
    for (int p = 1; p <= blocks_.rightCount(); ++p) {
        ui::KeyedListModel::Row r;
        r.texts = blocks_.rightRowTexts(p, slc);
        r.check = blocks_.ticked(p) ? Qt::Checked : Qt::Unchecked;
        rightModel_->addRow(std::move(r));
    }
    rightModel_->endBatch();
    syncing_ = false;
    ui::AutoSizeColumnsCapped(lvwRight_, rightModel_->columnCount() - 1, wnPixels(this, 466));
}

// A row outside the list is ignored, so callers need not check the numbers they pass.
void frmWenlorn::scrollLeftTo(int row) {
    if (row >= 0 && row < leftModel_->count()) lvwLeft_->scrollTo(leftModel_->index(row, 0));
}

// k counts from 0. When the block model refuses it, both lists stay as they are; the callers set
// the number in the box themselves.
void frmWenlorn::showUnit(int k) {
    if (!blocks_.showUnit(k)) return;
    fillUnitRows();
    const util::cIndexCollection& items = blocks_.unitItems();
    // The items are row numbers of the left list and are counted from 1. Scrolling to the last row
    // and then to the first brings the whole block into view when it fits, and otherwise makes
    // sure its beginning is seen.
    scrollLeftTo(items.Item(items.Count()));
    scrollLeftTo(items.Item(1));
}

// True tells the caller to stop. It is for commands that depend on the file name box and the lists
// naming the same file, which they do not during a load.
bool frmWenlorn::refusedWhileLoading() {
    if (!loading_) return false;
    if (main_) main_->SetPanelText(QStringLiteral("媒体文件正在载入，请稍后再试。"));
    return true;
}

void frmWenlorn::runAutoProcessing() {
    // The loader hands the message loop turns. A load asked for meanwhile (a typed name, a
    // changed option) does not start inside this one: it is said to wait, and this load runs
    // again at its end, so that the lists show what the controls name.
    if (loading_) {
        reloadPending_ = true;
        if (main_) main_->SetPanelText(QStringLiteral("媒体文件正在载入，载入后按当前设置重新载入。"));
        return;
    }
    // Set for the whole loop, including the repeats, and released on every way out.
    ui::BusyGuard loading(loading_);
    const frmWenlorn_detail::KeptOpen open(*this, main_);
    do {
        // Cleared before the load, not after it, so that a request arriving during the load
        // survives to the loop's test. Three changes during one load lead to one repeat, which
        // reads the controls as they stand then.
        reloadPending_ = false;
        loadOnce();
    } while (reloadPending_);
}

// One pass of the load: reads the controls, holds the shared data, runs the loader and refreshes
// both lists. A refused hold or a failed load returns early and leaves the lists showing what they
// did.
void frmWenlorn::loadOnce() {
    AutoOptions o;
    o.autoOn = chkAuto_->isChecked();
    o.percentText = txtPercent_->text();
    o.sortIndex = 0;
    for (int i = 0; i < optSort_.size(); ++i)
        if (optSort_[i]->isChecked()) o.sortIndex = i;
    o.sortByCombo = chkSortByCombo_->isChecked();
    o.limitText = txtLimit_->text();
    // The loader makes the file's issue current for its media and hands the message loop
    // turns meanwhile: the issue and the file are held for the load.
    const QString path = txtFileName_->text();
    // The hold lives until the end of this method, so it also covers the filling of the lists
    // after the loader has returned.
    const kit::Hold hold(kit::Uses{kit::Shared::CurrentIssue | kit::Shared::IssueTable, nullptr, {path}},
                         windowTitle());
    if (!hold) {
        if (main_) main_->SetPanelText(hold.refusal());
        return;
    }
    const AutoResult r = blocks_.runAutoProcessing(path, o);
    if (!r.loaded) return;
    // The load cleared the blocks; a cut may have shown the first valid one.
    if (r.shownBlock >= 0) txtUnit_->setText(QString::number(r.shownBlock + 1));
    // Runs even when no block is shown, because the rows of the block from before the load must
    // leave the list.
    fillUnitRows();
    if (r.shownBlock >= 0) {
        const util::cIndexCollection& items = blocks_.unitItems();
        scrollLeftTo(items.Item(items.Count()));
        scrollLeftTo(items.Item(1));
    }
    fillMediaList();
    showSortState(r.sortCode);
}

void frmWenlorn::cmdFileStep(int step) {
    if (refusedWhileLoading()) return;
    const QString now = txtFileName_->text();
    const QString next = NextExistingNumberedFile(now, step);
    // An unchanged name means there is no neighbour, and nothing happens. Otherwise setting the
    // text starts the load.
    if (next != now) txtFileName_->setText(next);
}

// Only puts the chosen name into the box, whose change signal loads the file. A cancelled dialog,
// a missing file or the name already shown changes nothing.
void frmWenlorn::cmdFileBrowse() {
    if (refusedWhileLoading()) return;
    ui::FileDialogRequest r;
    r.owner = this;
    r.title = QStringLiteral("打开足彩媒体文件");
    r.fileName = txtFileName_->text();
    r.filters = {{QStringLiteral("足彩媒体(*.txt;*.zsm)"), QStringLiteral("*.txt;*.zsm")},
                 {QStringLiteral("所有文件 (*.*)"), QStringLiteral("*.*")}};
    r.defaultExt = QStringLiteral("txt");
    r.mustExist = true;
    const ui::FileDialogResult chosen = ui::dialogs().getOpenFileName(r);
    if (!chosen.accepted || chosen.files.isEmpty()) return;
    const QString name = util::TrimNull(chosen.files.first());
    if (!name.isEmpty() && text::fileExistsCi(name) && name != txtFileName_->text())
        txtFileName_->setText(name);
}

void frmWenlorn::cmdSort(int button) {
    if (button < 0 || button > 3 || blocks_.rows().empty()) return;
    // The tag is 1 after an ascending sort by that key, so the next click turns the order round.
    // Button 1 with tag 0 gives 1 + 2 + 0 = 3, ascending; showSortState then sets the tag, and the
    // next click gives 4, descending.
    const int code = 1 + 2 * button + tags_[size_t(button)];
    WenlornRows rows = button == 3 ? blocks_.rows() : SortRows(blocks_.rows(), code);
    // The combo sort works in place on the copy taken above, upwards for code 7 and downwards for
    // 8.
    if (button == 3) SortByCombo(rows, code == 7 ? 1 : -1);
    // The reorder empties the operation list; the cut shows the first valid block of the new
    // order, or none: the list and the block box then stay empty, so that a save never
    // writes rows other than those shown.
    blocks_.reorder(std::move(rows));
    // Stays -1 when the cut finds no block that reaches the limit; the box and the right list are
    // then emptied.
    int shown = -1;
    blocks_.cutUnits(limit(), &shown);
    txtUnit_->setText(shown >= 0 ? QString::number(shown + 1) : QString());
    fillUnitRows();
    if (shown >= 0) {
        const util::cIndexCollection& items = blocks_.unitItems();
        scrollLeftTo(items.Item(items.Count()));
        scrollLeftTo(items.Item(1));
    }
    fillMediaList();
    showSortState(code);
    lvwLeft_->setFocus();
}

// Codes 1 to 8 name a button and a direction, odd for ascending. Code 6 gives button (6 - 1) / 2 =
// 2 and the down arrow, and sets its tag to 0. Any other code leaves all captions plain and the
// tags as they were. A load passes its code here too, so the first click after an ascending load
// sorts downwards.
void frmWenlorn::showSortState(int code) {
    for (int b = 0; b < 4; ++b) sortButtons_[size_t(b)]->setText(kSortPlain[b]);
    if (code < 1 || code > 8) return;
    const int b = (code - 1) / 2;
    const bool up = code % 2 == 1;
    sortButtons_[size_t(b)]->setText(kSortPlain[b] + (up ? QStringLiteral("↑") : QStringLiteral("↓")));
    tags_[size_t(b)] = up ? 1 : 0;
}

void frmWenlorn::chkSlcClick() {
    // Noted before the reload, which may put another number into the box. An unreadable text
    // counts as the first block.
    const std::optional<int32_t> n = WholeNumberOf(txtUnit_->text());
    const int b = n ? *n - 1 : 0;
    // Both lists are emptied before the headers change, since their rows hold texts for the old
    // set of columns.
    leftModel_->clear();
    syncing_ = true;
    rightModel_->clear();
    syncing_ = false;
    setListColumns();
    runAutoProcessing();
    // The right list shows the block model: rebuild it in the new columns too (a save writes
    // what the model holds).
    if (blocks_.rightCount() > 0) fillUnitRows();
    // Goes back to the block shown before the reload. For the first block, or no number, the
    // result of the load stands.
    if (b > 0) {
        showUnit(b);
        txtUnit_->setText(QString::number(b + 1));
    }
}

// Only names the output; nothing is written until the save. A cancelled dialog or an empty name
// leaves the box unchanged.
void frmWenlorn::cmdZsm() {
    ui::FileDialogRequest r;
    r.owner = this;
    r.title = QStringLiteral("ZSM文件保存为");
    r.fileName = txtFileZsm_->text();
    r.filters = {{QStringLiteral("超级媒体(*.zsm)"), QStringLiteral("*.zsm")},
                 {QStringLiteral("所有文件 (*.*)"), QStringLiteral("*.*")}};
    r.defaultExt = QStringLiteral("zsm");
    r.overwritePrompt = true;
    const ui::FileDialogResult chosen = ui::dialogs().getSaveFileName(r);
    if (chosen.accepted && !chosen.files.isEmpty() && !chosen.files.first().isEmpty())
        txtFileZsm_->setText(chosen.files.first());
}

// Works as cmdZsm does, for the name of the comparison plan.
void frmWenlorn::cmdZcp() {
    ui::FileDialogRequest r;
    r.owner = this;
    r.title = QStringLiteral("媒体对比ZCP文件保存为");
    r.fileName = txtFileZcp_->text();
    r.filters = {{QStringLiteral("ZCP文件(*.zcp)"), QStringLiteral("*.zcp")},
                 {QStringLiteral("所有文件 (*.*)"), QStringLiteral("*.*")}};
    r.defaultExt = QStringLiteral("zcp");
    r.overwritePrompt = true;
    const ui::FileDialogResult chosen = ui::dialogs().getSaveFileName(r);
    if (chosen.accepted && !chosen.files.isEmpty() && !chosen.files.first().isEmpty())
        txtFileZcp_->setText(chosen.files.first());
}

void frmWenlorn::cmdUnitLast() {
    if (const std::optional<int> k = blocks_.unitLast(txtUnit_->text(), limit())) {
        // Setting the box by code shows nothing, as eventFilter reacts to key releases in it and
        // not to its text; hence the call of showUnit.
        txtUnit_->setText(QString::number(*k + 1));
        showUnit(*k);
    }
}

// The counterpart of cmdUnitLast. The limit is read again, so a value typed since the last cut
// decides which block comes next; without a result the box and the lists stay.
void frmWenlorn::cmdUnitNext() {
    if (const std::optional<int> k = blocks_.unitNext(txtUnit_->text(), limit())) {
        txtUnit_->setText(QString::number(*k + 1));
        showUnit(*k);
    }
}

void frmWenlorn::cmdDelSel(int shift) {
    // Nothing selected ends here. Passed on with keep, an empty selection would leave no row
    // marked to be kept.
    if (ui::LvwSelectedCount(lvwRight_) == 0) return;
    // One flag for each list row, counted from 0. The whole selection goes over in one call, so no
    // row number shifts while rows are being deleted.
    std::vector<bool> selected(size_t(rightModel_->count()), false);
    for (const QModelIndex& i : lvwRight_->selectionModel()->selectedRows())
        if (i.row() < int(selected.size())) selected[size_t(i.row())] = true;
    if (blocks_.deleteSelected(selected, shift != 0)) fillUnitRows();
}

void frmWenlorn::cmdDelDiff() {
    // The list is refilled only when the block model reports a change, which spares the user's
    // selection and scroll position otherwise.
    if (blocks_.deleteByDifference(txtDiff_->text())) fillUnitRows();
}

// Takes the tick of a user into the block model, then shows the whole list from the model again,
// because one tick can clear another and change the differences in column 1.
void frmWenlorn::rightCheckChanged(int row) {
    const bool on = rightModel_->isChecked(row);
    blocks_.setTick(row + 1, on);
    // The model holds the ticks and differences: show them again (one tick at most).
    ui::RedrawLock lock(lvwRight_);
    // setChecked below raises dataChanged for the check role; without the flag this method would
    // call itself for each row it updates.
    syncing_ = true;
    for (int p = 1; p <= blocks_.rightCount() && p <= rightModel_->count(); ++p) {
        rightModel_->setChecked(p - 1, blocks_.ticked(p));
        rightModel_->setText(p - 1, 1, QString::number(blocks_.difference(p)));
    }
    syncing_ = false;
}

void frmWenlorn::cmdSaveUnit() {
    // The box already names the file being loaded while the lists still show the last one.
    if (refusedWhileLoading()) return;
    // All controls are read before the first turn of the message loop, so typing during the save
    // does not change what is written.
    WenlornSaveInputs in;
    in.zsm = chkZsm_->isChecked();
    in.zsmRanges = txtZsmPara_[0]->text();
    in.zsmFirst = txtZsmPara_[1]->text();
    in.zsmSecond = txtZsmPara_[2]->text();
    in.zsmFile = txtFileZsm_->text();
    in.increaseZsm = chkIncreaseZsm_->isChecked();
    in.zcp = chkZcp_->isChecked();
    in.secondRange = optZcpRange_[1]->isChecked();
    in.zcpRange0 = txtZcpRange_[0]->text();
    in.zcpRange1 = txtZcpRange_[1]->text();
    in.zcpBasic = txtZcpBasic_->text();
    in.zcpSuper = txtZcpSuper_->text();
    in.zcpFile = txtFileZcp_->text();
    in.increaseZcp = chkIncreaseZcp_->isChecked();
    in.inputFile = txtFileName_->text();
    // The block is copied: a load during the plan writer's turns of the message loop does not
    // reach what is being written.
    const WenlornRows rows = blocks_.rows();
    const util::cIndexCollection items = blocks_.unitItems();
    // Tells the user about an empty block here, since the save command itself would return without
    // a word.
    if (items.Count() == 0) {
        if (main_) main_->SetPanelText(QStringLiteral("操作列表中没有媒体，无法保存。"));
        return;
    }
    const frmWenlorn_detail::KeptOpen open(*this, main_);
    // No step function is passed. The step waits for the lines below, so that the stepped output
    // names are in their boxes before the next file loads.
    const WenlornSaveResult r = SaveUnitCommand(in, rows, items, {}, [] { ui::yield(); });
    if (r.zsmFile != txtFileZsm_->text()) txtFileZsm_->setText(r.zsmFile);
    if (r.zcpFile != txtFileZcp_->text()) txtFileZcp_->setText(r.zcpFile);
    // This load runs inside the save's KeptOpen, so the window stays busy from the start of the
    // save to the end of the load.
    if (r.stepped) cmdFileStep(1);
    // Comes last, so that a text the load puts into the panel does not cover the result of the
    // save.
    if (!r.status.isEmpty() && main_) main_->SetPanelText(r.status);
}

void frmWenlorn::leftRowClicked(int row) {
    // A click below the last row arrives as -1 and repeats the row clicked last; before any row
    // was clicked nothing happens. A row that belongs to no block leaves the box and the right
    // list alone.
    if (row >= 0) leftClicked_ = row;
    if (leftClicked_ < 0) return;
    if (const std::optional<int> k = blocks_.unitOfRow(leftClicked_)) {
        txtUnit_->setText(QString::number(*k + 1));
        showUnit(*k);
    }
}

// Has to run before each popup, because the caption and the enabled state depend on what txtDiff_
// holds at that moment.
void frmWenlorn::prepareRightMenu() {
    const DelDiffEntry e = DelDiffMenuEntry(txtDiff_->text());
    mnuRightDelDiff_->setText(e.caption);
    mnuRightDelDiff_->setEnabled(e.enabled);
}

// Only looks the key up and runs nothing. eventFilter calls it for the four controls alone, so the
// last branch can stand for the file name box.
WenlornKeyAction frmWenlorn::keyAction(QObject* o, QKeyEvent* e, bool* swallowed) const {
    WenlornControl c;
    if (o == lvwRight_)
        c = WenlornControl::RightList;
    else if (o == lvwLeft_)
        c = WenlornControl::LeftList;
    else if (o == txtUnit_)
        c = WenlornControl::UnitBox;
    else
        c = WenlornControl::FileNameBox;
    const WenlornKey k =
        WenlornKeyOf(c, e->key(), shiftOf(e->modifiers()), e->modifiers().testFlag(Qt::KeypadModifier));
    *swallowed = k.swallowed;
    return k.action;
}

// The keys run the same methods as the buttons, so the refusals during a load hold for them too.
void frmWenlorn::runKeyAction(WenlornKeyAction a) {
    switch (a) {
        case WenlornKeyAction::PrevFile:
            cmdFileStep(-1);
            break;
        case WenlornKeyAction::NextFile:
            cmdFileStep(1);
            break;
        case WenlornKeyAction::PrevUnit:
            cmdUnitLast();
            break;
        case WenlornKeyAction::NextUnit:
            cmdUnitNext();
            break;
        case WenlornKeyAction::DeleteSelected:
            cmdDelSel(0);
            break;
        case WenlornKeyAction::KeepSelected:
            cmdDelSel(1);
            break;
        case WenlornKeyAction::Save:
            cmdSaveUnit();
            break;
        case WenlornKeyAction::None:
            break;
    }
}

bool frmWenlorn::eventFilter(QObject* o, QEvent* e) {
    // The base filters the whole application's events (Esc), also before the lists exist.
    if (!lvwLeft_ || !lvwRight_) return ui::ToolWindow::eventFilter(o, e);
    // The filter sees events of the whole application, so keys are taken from these four controls
    // only.
    const bool control = o == txtFileName_ || o == txtUnit_ || o == lvwLeft_ || o == lvwRight_;
    if (control && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        bool swallowed = false;
        const WenlornKeyAction a = keyAction(o, k, &swallowed);
        if (a != WenlornKeyAction::None) {
            runKeyAction(a);
            // A key the table does not swallow still reaches the control.
            if (swallowed) return true;
        }
    } else if (o == txtUnit_ && e->type() == QEvent::KeyRelease) {
        // On the release the box already holds the typed digit. Typing 12 therefore asks for block
        // 1 and then for block 12, passed on as 0 and 11.
        if (const std::optional<int32_t> n = WholeNumberOf(txtUnit_->text())) showUnit(*n - 1);
    } else if (o == lvwLeft_->viewport() && e->type() == QEvent::MouseButtonRelease) {
        // The mouse events of an item view go to its viewport, whose coordinates are the ones
        // indexAt expects. The release of any mouse button counts, and the event still goes on to
        // the base.
        const QModelIndex i = lvwLeft_->indexAt(static_cast<QMouseEvent*>(e)->position().toPoint());
        leftRowClicked(i.isValid() ? i.row() : -1);
    } else if (o == lvwRight_->viewport() && e->type() == QEvent::MouseButtonRelease) {
        auto* m = static_cast<QMouseEvent*>(e);
        if (m->button() == Qt::RightButton) {
            prepareRightMenu();
            // popup returns at once, unlike exec, so the release goes on to the base filter while
            // the menu is open.
            mnuRight_->popup(m->globalPosition().toPoint());
        }
    }
    return ui::ToolWindow::eventFilter(o, e);
}

void frmWenlorn::showEvent(QShowEvent* e) {
    ui::ToolWindow::showEvent(e);
    if (!firstActivation_) return;
    // Cleared before the name is set, because that starts a load which hands out turns; a second
    // show event during it must not start over.
    firstActivation_ = false;
    const QString file = settings::GetSetting(QStringLiteral("Wenlorn_txtFile"));
    // The connections exist by now, so this loads the last file. With no stored name the window
    // opens with empty lists.
    if (!file.isEmpty()) txtFileName_->setText(file);
    lvwLeft_->setFocus();
}

void frmWenlorn::unload() {
    // Saved apart from the binder because it is restored apart from it, in showEvent; through the
    // binder the name would be set in the constructor, before the load is connected.
    settings::SaveSetting(QStringLiteral("Wenlorn_txtFile"), txtFileName_->text());
    binder_.save();
}

// The services are passed on as a function and not as a pointer, so no MainServices is asked for
// in this call.
void RegisterWenlornWindow(std::function<MainServices*()> services) {
    ui::AddDeleteOnCloseWindow<frmWenlorn>(QStringLiteral("frmWenlorn"), services);
}

}  // namespace supercompare
