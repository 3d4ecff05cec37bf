/*
 * Builds the condition filter window and carries out its commands. The editor's fields go through
 * CheckCondition to become a condition, which is calculated on the current media, filtered at
 * once, or turned into a row of the list. The rows hold conditions as text in columns 1 to 3, and
 * saving or running the list rebuilds condition lines from them. The constructor creates the
 * controls, restores settings and lists, and then clears loading_, which mutes the change handlers
 * while code sets the controls. m_Changed and m_CurrentFile decide whether askSaveChanged asks
 * before another file is loaded or the window closes, and busy_ blocks a second run and closing
 * during a run.
 */
#include "tools/filter/frmFilterA.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "filter/cFilterList.h"
#include "platform/settings/AppPaths.h"
#include "platform/settings/Settings.h"
#include "platform/text/TextFile.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/MouseUpButton.h"
#include "platform/ui/SideFileList.h"
#include "platform/ui/ToolWindowRegistry.h"
#include "platform/ui/UiYield.h"
#include "platform/ui/WindowPosition.h"
#include "platform/vb/VbError.h"
#include "script/cMediaScript.h"
#include "tools/kit/SharedHold.h"
#include "uikit/MainServices.h"
#include "util/FileNames.h"
#include "util/FolderWalk.h"
#include "workset/MediaWorkingSet.h"

using namespace filterwin;

namespace {
const QString kPos = QStringLiteral("FilterA_frmPosition_1");
// Puts the window's prefix before a setting name: key("chkMap") is "FilterA_chkMap". restore and
// saveAll must use the same names.
QString key(const char* k) { return QStringLiteral("FilterA_") + QLatin1String(k); }

// A stored index when it is a whole number inside the box, else 0.
int storedIndex(const char* k, int count) {
    // For a box of 27 entries "3" gives 3, while "27", "-1", "abc" and an empty text give 0. An
    // empty box gives 0 as well, so a caller has to check the count before using the index.
    bool ok = false;
    const int i = settings::GetSetting(key(k)).toInt(&ok);
    return ok && i >= 0 && i < count ? i : 0;
}
}  // namespace

frmFilterA::frmFilterA(MainServices* services, QWidget* owner)
    : QWidget(owner, Qt::Window), services_(services) {
    // An accepted close deletes the object, so no pointer to the window may be used after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("足彩媒体过滤器"));
    buildControls();
    restore();
    // Cleared after restore, because the handlers connected in buildControls would otherwise take
    // the restored values for changes by the user.
    loading_ = false;
    m_cTitleBar.Attach(this);
}

frmFilterA::~frmFilterA() {
    // A window destroyed while still shown loses its focus inside QWidget's destructor, when
    // this part of it is gone: the boxes' editing-finished answers must not reach it then.
    for (QObject* box : {static_cast<QObject*>(txtRange), static_cast<QObject*>(cboName->lineEdit()),
                         static_cast<QObject*>(cboSort->lineEdit())})
        if (box) disconnect(box, nullptr, this, nullptr);
}

// Creates the controls from top to bottom and connects them at the end, so the presets made here
// do not reach the handlers. restore relies on these presets where a stored value is missing or
// unusable.
void frmFilterA::buildControls() {
    auto* root = new QVBoxLayout(this);
    // Name row.
    auto* name = new QHBoxLayout;
    name->addWidget(new QLabel(QStringLiteral("名 称："), this));
    cboName = new QComboBox(this);
    cboName->setEditable(true);
    cboName->setInsertPolicy(QComboBox::NoInsert);  // the window keeps its own lists
    cboName->setObjectName(QStringLiteral("cboName"));
    name->addWidget(cboName, 1);
    cmdBrowseButton = new ui::MouseUpButton(QStringLiteral("..."), this);
    cmdSaveButton = new ui::MouseUpButton(QStringLiteral("保 存"), this);
    name->addWidget(cmdBrowseButton);
    name->addWidget(cmdSaveButton);
    root->addLayout(name);
    // Editor.
    auto* editor = new QGridLayout;
    cboFilter = new QComboBox(this);
    cboFilter->setEditable(true);
    cboFilter->setInsertPolicy(QComboBox::NoInsert);  // the window keeps its own lists
    cboFilter->setObjectName(QStringLiteral("cboFilter"));
    editor->addWidget(cboFilter, 0, 0, 1, 2);
    auto* style = new QHBoxLayout;
    style->addWidget(new QLabel(QStringLiteral("过滤类型："), this));
    optStyle[0] = new QRadioButton(QStringLiteral("保留"), this);
    optStyle[1] = new QRadioButton(QStringLiteral("滤除"), this);
    optStyle[0]->setChecked(true);
    style->addWidget(optStyle[0]);
    style->addWidget(optStyle[1]);
    chkMap = new QCheckBox(QStringLiteral("场次映射"), this);
    chkMap->setChecked(true);
    style->addWidget(chkMap);
    // Qt makes radio buttons with the same parent exclude each other, so the four match options
    // get a parent of their own. That parent also lets cboFilterClick show or hide the label and
    // the buttons in one call.
    auto* matchBox = new QWidget(this);
    auto* match = new QHBoxLayout(matchBox);
    match->setContentsMargins(0, 0, 0, 0);
    match->addWidget(new QLabel(QStringLiteral("匹配模式："), matchBox));
    for (int i = 0; i < 4; ++i) {
        optMatch[i] = new QRadioButton(MatchCaptions()[i], matchBox);
        match->addWidget(optMatch[i]);
    }
    optMatch[1]->setChecked(true);
    style->addWidget(matchBox);
    editor->addLayout(style, 0, 2, 1, 3);
    lblFilter = new QLabel(QStringLiteral("脚 本："), this);
    txtGames = new QLineEdit(QStringLiteral("1-9"), this);
    txtCombo = new QLineEdit(QStringLiteral("3-3-3-3-3-3-3-3-3-3-3-3-3-3"), this);
    txtExpress = new QLineEdit(this);
    editor->addWidget(lblFilter, 1, 0);
    // The three edits share one grid cell. cboFilterClick shows at most one of them, as the layout
    // of the chosen condition asks.
    editor->addWidget(txtGames, 1, 1, 1, 4);
    editor->addWidget(txtCombo, 1, 1, 1, 4);
    editor->addWidget(txtExpress, 1, 1, 1, 4);
    lblRange = new QLabel(QStringLiteral("范 围："), this);
    txtRange = new QLineEdit(this);
    editor->addWidget(lblRange, 2, 0);
    editor->addWidget(txtRange, 2, 1, 1, 4);
    auto* buttons = new QHBoxLayout;
    auto* now = new QPushButton(QStringLiteral("立即过滤"), this);
    cmdCalcButton = new ui::MouseUpButton(QStringLiteral("计 算"), this);
    cmdAddButton = new ui::MouseUpButton(QStringLiteral("添 加 ▼"), this);
    cmdReplaceButton = new ui::MouseUpButton(QStringLiteral("替 换"), this);
    // Stays disabled until a row is chosen, since cmdReplace needs a target row.
    cmdReplaceButton->setEnabled(false);
    for (QPushButton* b : {now, cmdCalcButton, cmdAddButton, cmdReplaceButton}) buttons->addWidget(b);
    lblEval = new QLabel(this);
    buttons->addWidget(lblEval);
    editor->addLayout(buttons, 3, 0, 1, 5);
    root->addLayout(editor);
    // List.
    lvwFilter = new QTreeWidget(this);
    lvwFilter->setRootIsDecorated(false);
    lvwFilter->setHeaderLabels({QStringLiteral("序号"), QStringLiteral("类型"), QStringLiteral("表达式"),
                                QStringLiteral("匹配范围"), QStringLiteral("实际数值"),
                                QStringLiteral("正误")});
    lvwFilter->header()->setStretchLastSection(false);
    lvwFilter->header()->setDefaultAlignment(Qt::AlignLeft);
    // AddConditionRow repeats these alignments for the cells of each row; change both together.
    lvwFilter->headerItem()->setTextAlignment(3, Qt::AlignRight);
    lvwFilter->headerItem()->setTextAlignment(4, Qt::AlignRight);
    lvwFilter->headerItem()->setTextAlignment(5, Qt::AlignHCenter);
    lvwFilter->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // An item view receives its mouse events on the viewport, so a filter on the tree itself would
    // not see them.
    lvwFilter->viewport()->installEventFilter(this);
    root->addWidget(lvwFilter, 1);
    // Sort and select row with the run buttons.
    auto* sortRow = new QGridLayout;
    chkSort = new QCheckBox(QStringLiteral("排 序："), this);
    cboSort = new QComboBox(this);
    cboSort->setEditable(true);
    cboSort->setInsertPolicy(QComboBox::NoInsert);  // the window keeps its own lists
    optSort[0] = new QRadioButton(QStringLiteral("升序"), this);
    optSort[1] = new QRadioButton(QStringLiteral("降序"), this);
    optSort[0]->setChecked(true);
    sortRow->addWidget(chkSort, 0, 0);
    sortRow->addWidget(cboSort, 0, 1, 1, 3);
    sortRow->addWidget(optSort[0], 0, 4);
    sortRow->addWidget(optSort[1], 0, 5);
    chkSelect = new QCheckBox(QStringLiteral("选 取："), this);
    chkSelect->setChecked(true);
    // One validator serves both boxes and belongs to the window. It lets an empty text through, so
    // BuildFilterList and ConditionFileText test the numbers again.
    auto* digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), this);
    txtFrom = new QLineEdit(QStringLiteral("1"), this);
    txtSize = new QLineEdit(QStringLiteral("100"), this);
    txtFrom->setValidator(digits);
    txtSize->setValidator(digits);
    sortRow->addWidget(chkSelect, 1, 0);
    sortRow->addWidget(new QLabel(QStringLiteral("从第"), this), 1, 1);
    sortRow->addWidget(txtFrom, 1, 2);
    sortRow->addWidget(new QLabel(QStringLiteral("条开始，连续选取"), this), 1, 3);
    sortRow->addWidget(txtSize, 1, 4);
    sortRow->addWidget(new QLabel(QStringLiteral("条。"), this), 1, 5);
    cmdFilterButton = new ui::MouseUpButton(QStringLiteral("过 滤"), this);
    cmdExitButton = new ui::MouseUpButton(QStringLiteral("关 闭"), this);
    sortRow->addWidget(cmdFilterButton, 0, 6);
    sortRow->addWidget(cmdExitButton, 1, 6);
    root->addLayout(sortRow);
    auto* status = new QHBoxLayout;
    panel1_ = new QLabel(this);
    panel2_ = new QLabel(this);
    status->addWidget(panel1_, 1);
    status->addWidget(panel2_);
    root->addLayout(status);

    // The activated signal answers a choice by the user and not setCurrentIndex. Code that selects
    // an entry therefore calls the click method itself, as restore and cboNameLostFocus do.
    connect(cboFilter, qOverload<int>(&QComboBox::activated), this, &frmFilterA::cboFilterClick);
    connect(cboName, qOverload<int>(&QComboBox::activated), this, &frmFilterA::cboNameClick);
    connect(now, &QPushButton::clicked, this, &frmFilterA::cmdFilterNow);
    // These act on the release of any mouse button over them, never from the keyboard.
    auto onMouseUp = [this](QPushButton* b, auto handler) {
        connect(static_cast<ui::MouseUpButton*>(b), &ui::MouseUpButton::mouseUp, this,
                [this, handler](int, int shift, QPoint) { handler(shift); });
    };
    onMouseUp(cmdCalcButton, [this](int) { cmdCalc(); });
    onMouseUp(cmdAddButton, [this](int) { cmdAdd2List(); });
    onMouseUp(cmdReplaceButton, [this](int) { cmdReplace(); });
    onMouseUp(cmdBrowseButton, [this](int shift) { cmdBrowseMouseUp(shift); });
    onMouseUp(cmdSaveButton, [this](int shift) { cmdSaveMouseUp(shift); });
    onMouseUp(cmdFilterButton, [this](int) { cmdFilter(); });
    onMouseUp(cmdExitButton, [this](int) { close(); });
    connect(txtRange, &QLineEdit::editingFinished, this, &frmFilterA::rememberRange);
    connect(cboName->lineEdit(), &QLineEdit::editingFinished, this, &frmFilterA::cboNameLostFocus);
    connect(cboSort->lineEdit(), &QLineEdit::editingFinished, this, &frmFilterA::cboSortLostFocus);
    connect(lvwFilter, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* it) {
        // The row is recorded before lvwFilterDblClick runs, so that m_SelectedRow already points
        // to the row that was double-clicked.
        m_SelectedRow = it;
        cmdReplaceButton->setEnabled(true);
        lvwFilterDblClick();
    });
    connect(lvwFilter, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* it) {
        m_SelectedRow = it;
        cmdReplaceButton->setEnabled(true);
    });
    connect(lvwFilter, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem*, int column) {
        // The signal also comes for text changes, and the check box sits in column 0. While
        // loading_ is set the rows are counted by AddConditionRow instead.
        if (loading_ || column != 0) return;
        // Recounts from the start, because the signal does not tell whether the check state or
        // another property of column 0 has changed.
        int n = 0;
        for (int i = 0; i < lvwFilter->topLevelItemCount(); ++i)
            if (lvwFilter->topLevelItem(i)->checkState(0) == Qt::Checked) ++n;
        m_CheckedCount = n;
        showCount();
    });
    // toggled and currentTextChanged also fire when code sets a control, hence the test of
    // loading_.
    auto setChanged = [this] {
        if (!loading_) m_Changed = true;
    };
    connect(chkSort, &QCheckBox::toggled, this, setChanged);
    connect(chkSelect, &QCheckBox::toggled, this, setChanged);
    connect(optSort[1], &QRadioButton::toggled, this, setChanged);
    connect(txtFrom, &QLineEdit::textEdited, this, setChanged);
    connect(txtSize, &QLineEdit::textEdited, this, setChanged);
    connect(cboSort, &QComboBox::currentTextChanged, this, setChanged);
    buildQuickFilterMenu();
}

// Restores in an order that matters: single settings first, then the lists, then the chosen
// condition, and the name box last. Choosing a name loads its condition file, whose sort and
// select state replaces what was restored before.
void frmFilterA::restore() {
    panel1_->setText(QStringLiteral("足彩媒体过滤器。"));
    panel2_->setText(QStringLiteral("过滤条件：0"));
    // Checks the stored button if the value is a whole number inside the group; "5" for the four
    // match options leaves the preset.
    auto opt = [](const char* k, QRadioButton** group, int n) {
        bool ok = false;
        const int i = settings::GetSetting(key(k)).toInt(&ok);
        if (ok && i >= 0 && i < n) group[i]->setChecked(true);
    };
    // Values other than "0" and "1" leave the box at its preset.
    auto chk = [](const char* k, QCheckBox* box) {
        const QString v = settings::GetSetting(key(k));
        if (v == QLatin1String("0") || v == QLatin1String("1")) box->setChecked(v == QLatin1String("1"));
    };
    // An empty value keeps the preset text. With numericOnly the value must also read as a number,
    // which keeps stray text out of the two select boxes.
    auto txt = [](const char* k, QLineEdit* e, bool numericOnly) {
        const QString v = settings::GetSetting(key(k));
        bool ok = false;
        v.toDouble(&ok);
        if (!v.isEmpty() && (!numericOnly || ok)) e->setText(v);
    };
    opt("optStyle", optStyle, 2);
    opt("optMatch", optMatch, 4);
    chk("chkMap", chkMap);
    // Here an empty value is taken over too, unlike the texts below; BuildConditionText then
    // leaves out the games part and the map marker.
    txtGames->setText(settings::GetSetting(key("txtGames")));
    txt("txtExpress", txtExpress, false);
    txt("txtCombo", txtCombo, false);
    txt("txtRange", txtRange, false);
    chk("chkSort", chkSort);
    chk("chkSelect", chkSelect);
    opt("optSort", optSort, 2);
    txt("txtFrom", txtFrom, true);
    txt("txtSize", txtSize, true);
    ui::RestoreWindowPosition(this, kPos);

    // Name box: only entries whose file exists; sort box: every entry.
    const QString names = app::AppFolder() + QStringLiteral("QuarnelbyCenter.FilterA.txt");
    const QString sorts = app::AppFolder() + QStringLiteral("QuarnelbyCenter.Sort.txt");
    // Lines end with CR LF or LF alone.
    for (const QString& l : text::readLines(names)) {
        // m_NameSet mirrors the entries of the box, so a repeated line is dropped here and
        // cboNameLostFocus can tell a new name from a known one.
        if (l.isEmpty() || m_NameSet.contains(l) || !QFile::exists(util::FilterFullPath(l))) continue;
        m_NameSet << l;
        cboName->addItem(l);
    }
    for (const QString& l : text::readLines(sorts)) {
        if (l.isEmpty() || m_SortSet.contains(l)) continue;
        m_SortSet << l;
        cboSort->addItem(l);
    }
    cboFilter->addItems(ConditionNames());
    const int f = storedIndex("cboFilter", cboFilter->count());
    cboFilter->setCurrentIndex(f);
    // Called by hand because setCurrentIndex does not raise activated. It lays out the editor and
    // fills the range box with the text stored for this condition, or with its template.
    cboFilterClick(f);
    // The built-in expressions are used when the list file yields no entry. m_SortSet has to
    // follow, or LoadConditionFile would add a known expression a second time.
    if (cboSort->count() == 0) {
        cboSort->addItems(SortExpressions());
        m_SortSet = SortExpressions();
    }
    cboSort->setCurrentIndex(storedIndex("cboSort", cboSort->count()));
    // Without a usable stored name the box is filled from the text files that ListTxtFiles returns
    // for the filter folder.
    if (cboName->count() == 0) {
        QStringList files;
        util::ListTxtFiles(app::FilterFolder(), files);
        for (const QString& p : files) {
            const QString s = util::FilterShortName(p);
            cboName->addItem(s);
            m_NameSet << s;
        }
    }
    if (cboName->count() > 0) {
        const int n = storedIndex("cboName", cboName->count());
        cboName->setCurrentIndex(n);
        cboNameClick(n);
    }
    // The restored state is the starting point, so closing the window right away has nothing to
    // ask about.
    m_Changed = false;
}

// The counterpart of restore, under the same keys. The range text of each condition is not written
// here; rememberRange stores it when editing of the range box ends.
void frmFilterA::saveAll() {
    settings::SaveSetting(key("cboFilter"), QString::number(cboFilter->currentIndex()));
    settings::SaveSetting(key("cboSort"), QString::number(cboSort->currentIndex()));
    settings::SaveSetting(key("cboName"), QString::number(cboName->currentIndex()));
    settings::SaveSetting(key("optStyle"),
                          optStyle[1]->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    // Falls back to 1, the preset of the match options, if no button is checked.
    int m = 1;
    for (int i = 0; i < 4; ++i)
        if (optMatch[i]->isChecked()) m = i;
    settings::SaveSetting(key("optMatch"), QString::number(m));
    settings::SaveSetting(key("chkMap"), chkMap->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    settings::SaveSetting(key("txtGames"), txtGames->text());
    settings::SaveSetting(key("txtExpress"), txtExpress->text());
    settings::SaveSetting(key("txtCombo"), txtCombo->text());
    settings::SaveSetting(key("txtRange"), txtRange->text());
    settings::SaveSetting(key("chkSort"), chkSort->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    settings::SaveSetting(key("chkSelect"),
                          chkSelect->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    settings::SaveSetting(key("optSort"),
                          optSort[1]->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    settings::SaveSetting(key("txtFrom"), txtFrom->text());
    settings::SaveSetting(key("txtSize"), txtSize->text());
    ui::SaveWindowPosition(this, kPos);
    // The window is closing: a box list that could not be written is said in the main window.
    QStringList failures{ui::saveHistoryComboOnClose(cboName, QStringLiteral("FilterA.txt"),
                                                     QStringLiteral("过滤条件名称列表保存失败")),
                         ui::saveHistoryComboOnClose(cboSort, QStringLiteral("Sort.txt"),
                                                     QStringLiteral("排序条件列表保存失败"))};
    // An empty entry stands for a list without a failure to report. Dropping those first keeps the
    // joined message free of stray separators.
    failures.removeAll(QString());
    if (!failures.isEmpty() && services_) services_->SetPanelText(failures.join(QStringLiteral("；")));
}

void frmFilterA::closeEvent(QCloseEvent* e) {
    // Tested before anything is saved or cleared. Closing would delete the window while the
    // running filter still works with busy_ through a reference, so the event has to be refused
    // until the run has ended.
    if (busy_) {  // a filter run holds the window open (the close box and 关 闭 alike)
        // The filter does not stop on Esc.
        if (services_) services_->ShowNotice(ui::BusyCloseWaitText(windowTitle()));
        e->ignore();
        return;
    }
    // False means that the write failed, not that the user declined. The reason is on panel1,
    // which disappears with the window, so it is shown in a message box.
    if (!askSaveChanged())  // the window closes anyway: say so where it can be seen
        ui::dialogs().messageBox(this, panel1(), ui::kOkOnly | ui::kExclamation,
                                 QStringLiteral("Quarnelby提示"));
    // With these two cleared askSaveChanged returns at once, so an event that still arrives during
    // closing cannot bring up the question again.
    m_Changed = false;
    m_CurrentFile.clear();
    saveAll();
    m_cTitleBar.Detach();
    e->accept();
}

void frmFilterA::keyPressEvent(QKeyEvent* e) {
    // Compares the modifiers for equality, so Ctrl+Shift+S is left to the base class.
    if (e->key() == Qt::Key_S && e->modifiers() == Qt::ControlModifier) {
        cmdSave();
        return;
    }
    QWidget::keyPressEvent(e);
}

QString frmFilterA::panel1() const { return panel1_->text(); }
QString frmFilterA::panel2() const { return panel2_->text(); }
void frmFilterA::setPanel1(const QString& t) { panel1_->setText(t); }
int frmFilterA::rowCount() const { return lvwFilter->topLevelItemCount(); }
// Builds the same style|main|range text as filterwin::RowKey, so a row can be compared with a
// parsed condition. A row number outside the list gives an empty text.
QString frmFilterA::rowKey(int row0) const {
    const QTreeWidgetItem* it = lvwFilter->topLevelItem(row0);
    return it ? it->text(1) + QLatin1Char('|') + it->text(2) + QLatin1Char('|') + it->text(3) : QString();
}
bool frmFilterA::rowChecked(int row0) const {
    const QTreeWidgetItem* it = lvwFilter->topLevelItem(row0);
    return it && it->checkState(0) == Qt::Checked;
}
// topLevelItem returns null for a row outside the list, which clears the selection and disables
// the replace button again.
void frmFilterA::selectRow(int row0) {
    m_SelectedRow = lvwFilter->topLevelItem(row0);
    cmdReplaceButton->setEnabled(m_SelectedRow != nullptr);
}

void frmFilterA::showCount() { panel2_->setText(CountText(m_CheckedCount, rowCount())); }

void frmFilterA::cboFilterClick(int index) {
    // Each condition index has its own remembered range, for example "FilterA_txtRange_9". A
    // stored text wins over the template, which is put in at the end when nothing is stored.
    const QString stored = settings::GetSetting(QStringLiteral("FilterA_txtRange_") + QString::number(index));
    if (!stored.isEmpty()) txtRange->setText(stored);
    const EditorLayout l = LayoutFor(index);
    lblFilter->setVisible(l.mainField != EditorLayout::NoField);
    lblFilter->setText(l.mainCaption);
    txtGames->setVisible(l.mainField == EditorLayout::Games);
    txtCombo->setVisible(l.mainField == EditorLayout::Combo);
    txtExpress->setVisible(l.mainField == EditorLayout::Express);
    lblRange->setText(l.rangeCaption);
    lblRange->setVisible(l.rangeVisible);
    txtRange->setVisible(l.rangeVisible);
    chkMap->setVisible(l.mapVisible);
    if (l.mapVisible) chkMap->setText(l.mapCaption);
    optMatch[0]->parentWidget()->setVisible(l.matchVisible);
    if (stored.isEmpty()) txtRange->setText(l.templateRange);
}

// Stores under the index of the current condition, where cboFilterClick finds it. An emptied box
// stores an empty text, so the template returns the next time this condition is chosen.
void frmFilterA::rememberRange() {
    settings::SaveSetting(QStringLiteral("FilterA_txtRange_") + QString::number(cboFilter->currentIndex()),
                          txtRange->text());
}

// Takes a snapshot of the controls, hidden ones included; BuildConditionText uses the fields that
// belong to the group. An index of -1 ends up in Group::None, where the typed text does not enter
// the line.
EditorFields frmFilterA::editorFields() const {
    EditorFields f;
    // A typed text that is no name selects nothing.
    f.index = cboFilter->currentText() == cboFilter->itemText(cboFilter->currentIndex())
                  ? cboFilter->currentIndex()
                  : -1;
    f.name = cboFilter->currentText();
    f.remove = optStyle[1]->isChecked();
    f.games = txtGames->text();
    f.combo = txtCombo->text();
    f.express = txtExpress->text();
    f.range = txtRange->text();
    f.map = chkMap->isChecked();
    for (int i = 0; i < 4; ++i)
        if (optMatch[i]->isChecked()) f.match = i;
    return f;
}

void frmFilterA::cmdCalc() {
    MediaWorkingSet* ws = services_ ? services_->WorkingSet() : nullptr;
    const int32_t cur = ws ? ws->CurrentMediaIndex() : 0;
    // Positions in the working set count from 1, so 0 stands for no current media. The upper bound
    // matters as well, since Item is called with this index below.
    if (!ws || cur < 1 || cur > ws->Count()) {
        setPanel1(QStringLiteral("请首先指定“当前媒体”(点击主窗口媒体列表)。"));
        return;
    }
    // A script line is parsed against the current media.
    const model::cQuarnelby& media = ws->Item(cur);
    // Has to come before CheckCondition, whose setSource call does the parsing.
    mediascript::ScriptEngine().bind(media);
    std::shared_ptr<filter::cFilterA> c;
    const QString err = CheckCondition(editorFields(), Operation::Calc, c);
    if (!err.isEmpty()) {
        setPanel1(err);
        return;
    }
    // Parsing errors were caught in CheckCondition; this block is for errors that appear when the
    // condition is evaluated on the media. The value is shown even if the condition does not pass,
    // followed by √ or ×.
    try {
        script::Value v;
        const bool pass = c->Filter(media, v);
        setPanel1(QStringLiteral("计算结果：") + v.toString() + QLatin1Char(' ') +
                  (pass ? QStringLiteral("√") : QStringLiteral("×")));
    } catch (const vb::Error& e) {
        setPanel1(e.description);
        return;
    }
    // Reached after a successful calculation; the early returns above leave the list columns
    // alone.
    fillEvalColumns(media);
}

void frmFilterA::cmdAdd2List() {
    std::shared_ptr<filter::cFilterA> c;
    const QString err = CheckCondition(editorFields(), Operation::Add, c);
    if (!err.isEmpty()) {
        setPanel1(err);
        return;
    }
    // CheckCondition has already refused an unusable style and a missing range, so a refusal at
    // this point means that the row exists.
    if (!AddConditionRow(*c, true)) {
        setPanel1(QStringLiteral("该过滤条件已存在于列表中，请勿重复添加。"));
        return;
    }
    fitColumns();
    showCount();
    setPanel1(QStringLiteral("添加过滤条件：1条。"));
    m_Changed = true;
}

void frmFilterA::cmdReplace() {
    if (!m_SelectedRow) {
        setPanel1(QStringLiteral("请点击过滤条件列表，以确定替换位置。"));
        return;
    }
    std::shared_ptr<filter::cFilterA> c;
    const QString err = CheckCondition(editorFields(), Operation::Replace, c);
    if (!err.isEmpty()) {
        setPanel1(err);
        return;
    }
    const QString k = RowKey(*c);
    // The row to be replaced is left out of the comparison. Writing the same condition over itself
    // is therefore allowed, while a copy of another row is not.
    for (int i = 0; i < rowCount(); ++i) {
        if (lvwFilter->topLevelItem(i) != m_SelectedRow && rowKey(i) == k) {
            setPanel1(QStringLiteral("该过滤条件已存在于列表中，无需替换。"));
            return;
        }
    }
    // Replaces the three text cells and keeps the row's number and check mark. The itemChanged
    // handler ignores these columns, so the count stays as it is.
    m_SelectedRow->setText(1, c->StyleStr());
    m_SelectedRow->setText(2, c->MainStr());
    m_SelectedRow->setText(3, c->RangeStr());
    lvwFilter->scrollToItem(m_SelectedRow);
    fitColumns();
    setPanel1(QStringLiteral("过滤条件替换完毕。"));
    m_Changed = true;
}

void frmFilterA::cmdFilterNow() {
    MediaWorkingSet* ws = services_ ? services_->WorkingSet() : nullptr;
    if (!ws || ws->isEmpty()) {
        setPanel1(QStringLiteral("尚未导入或采集媒体数据，无法过滤。"));
        return;
    }
    std::shared_ptr<filter::cFilterA> c;
    const QString err = CheckCondition(editorFields(), Operation::FilterNow, c);
    if (!err.isEmpty()) {
        setPanel1(err);
        return;
    }
    // busy_ goes in by reference, so closeEvent sees the run when events are handled during a
    // yield.
    FilterNow(
        *ws, *c, services_, busy_, [] { ui::yield(); }, windowTitle());
    // FilterNow puts its completion text, an evaluation error or the refusal of a hold on the main
    // window's panel; this copies that text to the filter window.
    if (services_) setPanel1(services_->GetPanelText());
}

// Returns false without touching the list for an unusable condition and for a duplicate. It does
// not update the count panel or the column widths, so that a caller adding many rows can do both
// once at the end.
bool frmFilterA::AddConditionRow(const filter::cFilterA& c, bool checked) {
    if ((c.RangeStr().isEmpty() && c.FilterType() != filter::FilterScript) || c.Style() == 0) return false;
    const QString k = RowKey(c);
    for (int i = 0; i < rowCount(); ++i)
        if (rowKey(i) == k) return false;
    // Remembers the old value because LoadConditionFile calls this with loading_ already set.
    // Simply clearing it afterwards would wake the change handlers in the middle of a load.
    const bool wasLoading = loading_;
    loading_ = true;
    auto* it = new QTreeWidgetItem(lvwFilter);
    // The item was appended by its constructor and is already counted, so the first row gets
    // number 1.
    it->setText(0, QString::number(rowCount()));
    it->setText(1, c.StyleStr());
    it->setText(2, c.MainStr());
    it->setText(3, c.RangeStr());
    it->setTextAlignment(3, Qt::AlignRight);
    it->setTextAlignment(4, Qt::AlignRight);
    it->setTextAlignment(5, Qt::AlignHCenter);
    it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
    it->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
    loading_ = wasLoading;
    lvwFilter->scrollToItem(it);
    // The itemChanged handler was muted above, so the counter is raised by hand.
    if (checked) ++m_CheckedCount;
    return true;
}

// Builds the list for a run from the visible rows and the sort and select controls. Unchecked rows
// are left out, though SaveConditionFile does write them.
filter::cFilterList frmFilterA::BuildFilterList() const {
    filter::cFilterList list;
    for (int i = 0; i < rowCount(); ++i) {
        const QTreeWidgetItem* it = lvwFilter->topLevelItem(i);
        if (it->checkState(0) != Qt::Checked) continue;
        auto c = std::make_shared<filter::cFilterA>();
        try {
            c->setSource(RowConditionText(it->text(1), it->text(2), it->text(3)));
        } catch (const vb::Error&) {
            break;
        }
        if (c->Style() != 0 && (!c->RangeStr().isEmpty() || c->FilterType() == filter::FilterScript))
            list.Add(c, -1);
    }
    // An empty expression is not handed over even if the box is checked; cmdFilter tests the
    // expression to see whether there is anything to do.
    if (chkSort->isChecked() && !cboSort->currentText().isEmpty()) {
        list.setSortExpesss(cboSort->currentText());
        list.setDirect(optSort[1]->isChecked() ? 1 : 0);
    }
    bool a = false, b = false;
    const int from = txtFrom->text().toInt(&a), size = txtSize->text().toInt(&b);
    // Both texts must convert to an int. If one is empty or too large, neither number is set.
    if (chkSelect->isChecked() && a && b) {
        list.setSelectFrom(from);
        list.setSelectSize(size);
    }
    return list;
}

// The values must follow the field order of SortSelect, because they are assigned by position. The
// two numbers go out as raw text, and ConditionFileText decides whether they are usable.
SortSelect frmFilterA::sortSelect() const {
    return {chkSort->isChecked(),   cboSort->currentText(), optSort[1]->isChecked(),
            chkSelect->isChecked(), txtFrom->text(),        txtSize->text()};
}

int32_t frmFilterA::SaveConditionFile(const QString& path) {
    QList<ConditionRow> rows;
    for (int i = 0; i < rowCount(); ++i) {
        const QTreeWidgetItem* it = lvwFilter->topLevelItem(i);
        rows.append({it->text(1), it->text(2), it->text(3), it->checkState(0) == Qt::Checked});
    }
    // The qualifier is needed: the member has the same name and would hide the free function. The
    // result is the number of rows, 0 after the file was removed for an empty list, or -1 on
    // failure.
    return filterwin::SaveConditionFile(path, rows, sortSelect());
}

int32_t frmFilterA::LoadConditionFile(const QString& path, bool clearFirst) {
    LoadedFile f;
    // The file is read completely before a control is touched, so a missing or empty file leaves
    // the window as it was.
    if (!ReadConditionFile(path, f)) return 0;
    const bool wasLoading = loading_;
    loading_ = true;
    // A file states sort and select only when they are on, so both start as off; otherwise the
    // settings of the previous file would carry over.
    chkSort->setChecked(false);
    chkSelect->setChecked(false);
    optSort[0]->setChecked(true);
    if (clearFirst) {
        lvwFilter->clear();
        // clear deletes the row items, so the pointer in m_SelectedRow must not outlive this step.
        forgetSelectedRow();
        m_CheckedCount = 0;
        lblEval->clear();
    }
    if (f.sortSeen) {
        chkSort->setChecked(true);
        cboSort->setCurrentText(f.sortText);
        optSort[f.direction ? 1 : 0]->setChecked(true);
        // In an editable box setCurrentText changes the edit text without adding an entry. An
        // unknown expression is therefore appended and selected.
        if (!m_SortSet.contains(f.sortText)) {
            m_SortSet << f.sortText;
            cboSort->addItem(f.sortText);
            cboSort->setCurrentIndex(cboSort->count() - 1);
        }
    }
    if (f.selectSeen) {
        chkSelect->setChecked(true);
        txtFrom->setText(QString::number(f.from));
        txtSize->setText(QString::number(f.size));
    }
    int32_t n = 0;
    // Duplicates are refused by AddConditionRow and not counted, so the result can be smaller than
    // the number of conditions in the file.
    for (const auto& [c, checked] : f.conditions)
        if (AddConditionRow(*c, checked)) ++n;
    fitColumns();
    loading_ = wasLoading;
    // Shown once at the end, because the handler that normally refreshes the count was muted
    // during the load.
    showCount();
    return n;
}

// A text that exists as a path, or contains a slash or backslash, is used as it stands. A bare
// name goes through FilterFullPath, and an empty text stays empty.
QString frmFilterA::resolveName(const QString& text) const {
    QString f = text.trimmed();
    if (!QFile::exists(f) && !f.contains(QLatin1Char('\\')) && !f.contains(QLatin1Char('/')) && !f.isEmpty())
        f = util::FilterFullPath(f);
    return f;
}

// True tells the caller to go on: nothing had changed, the user declined, or the save worked.
// False is returned for a failed write, with the reason left on panel1.
bool frmFilterA::askSaveChanged() {
    if (m_CurrentFile.isEmpty() || !m_Changed) return true;
    const int a = ui::dialogs().messageBox(
        this, QStringLiteral("过滤条件已更改，是否将更改保存到") + m_CurrentFile + QStringLiteral("中？"),
        ui::kYesNo, QStringLiteral("Quarnelby提示"));
    if (a != ui::kYes) return true;
    const QString path = util::FilterFullPath(m_CurrentFile);
    // Zero counts as success too, because saving an empty list removes the file.
    if (SaveConditionFile(path) >= 0) return true;
    setPanel1(QStringLiteral("保存过滤条件失败，原文件未改动：") +
              text::fileAndReason(path, text::lastWriteError()));
    return false;
}

void frmFilterA::cboNameClick(int i) {
    // Choosing the entry already in use does nothing, so it neither asks nor loads the file again
    // over unsaved rows.
    if (i < 0 || i >= cboName->count() || i == m_NameIndex) return;
    // Asked before m_NameIndex and m_CurrentFile change, so the changes go to the file they belong
    // to.
    if (!askSaveChanged()) {
        // The changes could not be saved: stay on the file in use rather than load over them.
        if (m_NameIndex >= 0 && m_NameIndex < cboName->count()) cboName->setCurrentIndex(m_NameIndex);
        return;
    }
    m_NameIndex = i;
    const QString f = resolveName(cboName->itemText(i));
    // A name without a file leaves the rows in place, so they can be saved under the new name.
    if (!QFile::exists(f)) return;
    LoadConditionFile(f, true);
    // The list now matches the file just read. The flag is reset together with m_CurrentFile,
    // since askSaveChanged looks at the two as a pair.
    m_Changed = false;
    m_CurrentFile = cboName->itemText(i);
}

void frmFilterA::cboNameLostFocus() {
    const QString t = cboName->currentText();
    // Leaving the box with a known name has no effect. A new one is appended and then treated as
    // if it had been chosen, by a direct call, because setCurrentIndex does not raise activated.
    if (m_NameSet.contains(t)) return;
    m_NameSet << t;
    cboName->addItem(t);
    cboName->setCurrentIndex(cboName->count() - 1);
    cboNameClick(cboName->count() - 1);
}

void frmFilterA::cmdSave() {
    // Saving zero rows would delete the file, so an empty list is not saved from here.
    if (rowCount() == 0) return;
    saveConditionsTo(resolveName(cboName->currentText()));
}

void frmFilterA::saveConditionsTo(const QString& path) {
    const int32_t n = SaveConditionFile(path);
    if (n < 0) {
        // The old file stays as it was; say so instead of reporting a save.
        setPanel1(QStringLiteral("保存过滤条件失败，原文件未改动：") +
                  text::fileAndReason(path, text::lastWriteError()));
        return;
    }
    // Must be cleared before cboNameLostFocus: a new name leads on to cboNameClick, which would
    // otherwise ask about changes that have just been written.
    m_Changed = false;
    setPanel1(QStringLiteral("保存过滤条件：") + QString::number(n) + QStringLiteral("条。"));
    cboNameLostFocus();
}

void frmFilterA::cmdFilter() {
    MediaWorkingSet* ws = services_ ? services_->WorkingSet() : nullptr;
    if (!ws || ws->isEmpty()) {
        setPanel1(QStringLiteral("尚未采集或导入媒体，无法过滤/选取。"));
        return;
    }
    const filter::cFilterList list = BuildFilterList();
    // An unchecked or empty sort leaves the expression blank, so a run needs at least one checked
    // condition or a sort expression.
    if (list.Count() > 0 || !list.SortExpesss().isEmpty()) {
        // Covers the whole run, so closeEvent refuses to close and a second start returns at once.
        // The guard comes before the hold, the same order as in FilterNow.
        ui::BusyGuard guard(busy_);
        if (!guard) return;
        // The set and the current issue (the conditions measure under it) are held meanwhile.
        const kit::Hold hold(kit::Uses{kit::Shared::WorkingSet | kit::Shared::CurrentIssue, ws},
                             windowTitle());
        if (!hold) {
            setPanel1(hold.refusal());
            return;
        }
        // A condition that fails to evaluate, or a set that is busy or changes meanwhile,
        // leaves the working set as it was: no completion is reported then.
        if (ws->MediaFilterA(list))
            setPanel1(QStringLiteral("媒体过滤/选取完毕。"));
        else
            setPanel1(QStringLiteral("媒体过滤/选取未完成，媒体列表未改动。"));
    } else {
        setPanel1(QStringLiteral("过滤条件列表为空，或未设置选取条件。"));
    }
}

namespace filterwin {
// The factory asks for the services when a window is created, not at registration. The callback is
// copied into it because it is used after this function has returned. Without a callback the
// window gets null, which the commands using services_ test for.
void RegisterFilterWindows(std::function<MainServices*()> services) {
    ui::ToolWindowRegistry::instance().add(QStringLiteral("frmFilterA"),
                                           [services](QWidget* owner) -> QWidget* {
                                               return new frmFilterA(services ? services() : nullptr, owner);
                                           });
}
}  // namespace filterwin
