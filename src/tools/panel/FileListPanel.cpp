/*
 * Shows a list of files with a count for each, and keeps the number of rows and the sum of the
 * counts beside it. A PanelVariant decides the layout, the buttons, how a folder is scanned and
 * what is remembered. Paths from the file or folder dialog are counted, appended, sorted when
 * sorting is on, numbered and then shown in the totals; rows from a list file bring their counts
 * along. The total is kept within the 32-bit range. Long steps hand out turns to the event loop,
 * so they try to hold the window first, and the rows may change during such a turn.
 */
#include "tools/panel/FileListPanel.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <exception>
#include <limits>

#include "platform/settings/AppPaths.h"
#include "platform/settings/Settings.h"
#include "platform/text/Paths.h"
#include "platform/text/TextFile.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/ListViewHelpers.h"
#include "platform/ui/ModifierState.h"
#include "platform/ui/MouseUpButton.h"
#include "platform/ui/ToolWindow.h"
#include "platform/ui/UiYield.h"
#include "platform/vb/VbError.h"
#include "platform/vb/VbMath.h"
#include "util/FileNames.h"
#include "util/FolderWalk.h"
#include "util/InputFiles.h"

namespace panel {

namespace FileListPanel_detail {

// Cells compare as text (blanks before digits), never as numbers.
class TextItem : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    // The comparison uses the column being sorted and ignores case. A blank sorts before a digit,
    // so counts padded in front to one width come out in numeric order: " 9" precedes "10", while
    // a bare "9" would follow it. An item outside a tree compares by column 0.
    bool operator<(const QTreeWidgetItem& other) const override {
        const int c = treeWidget() ? treeWidget()->sortColumn() : 0;
        return text(c).compare(other.text(c), Qt::CaseInsensitive) < 0;
    }
};

bool isFolder(const QString& f) { return !f.isEmpty() && QFileInfo(text::normalizeSeparators(f)).isDir(); }

// Gives the owner write permission first, so that a read-only file can go too. An empty path or a
// missing file is passed over, and a failed removal is not reported.
void deleteForced(const QString& path) {
    if (path.isEmpty() || !QFileInfo::exists(path)) return;
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::WriteOwner);
    QFile::remove(path);
}

// The names of `paths` that may be read; `refusal` names the others (pipes, devices, /proc
// files, which would make a reader wait for ever), or stays empty when there are none.
QStringList readableOnly(const QStringList& paths, QString& refusal) {
    QStringList keep, refused;
    // The conditional picks the target list, so both lists keep the order of `paths`.
    for (const QString& p : paths)
        (text::readRefusal(text::normalizeSeparators(p)).isEmpty() ? keep : refused) << p;
    // Cleared first, so that text from an earlier call cannot pass for a refusal of this one.
    refusal.clear();
    if (!refused.isEmpty()) {
        QStringList names;
        for (const QString& p : refused) names << QFileInfo(text::normalizeSeparators(p)).fileName();
        refusal = QStringLiteral("不是普通文件（管道、设备或系统文件），未添加：") +
                  names.join(QStringLiteral("、")) + QStringLiteral("。");
    }
    return keep;
}

// Twips to pixels at the usual 15 twips a pixel.
int twipsToPixels(int twips) { return twips / 15; }

}  // namespace FileListPanel_detail

// The entry lives as long as the program and is shared by the panels that give the same window
// name, so a filter, folder or sort order outlasts a single panel. A name not seen before gets a
// default entry.
PanelMemory& ProgramMemory(const QString& window) {
    static QHash<QString, PanelMemory> all;
    return all[window];
}

FileListPanel::FileListPanel(PanelVariant variant, MainServices* main, QWidget* parent)
    : QWidget(parent), v_(std::move(variant)), main_(main), reporter_(kit::Reporter::Main(main)) {
    // Filled in here so that the adding code can call the counter without testing it.
    if (!v_.counter) v_.counter = util::CountFileLines;
    if (!v_.listFile.isEmpty()) listPath_ = app::SideFile(v_.listFile);
    // With this option a new panel starts from blank memory instead of what an earlier panel of
    // the same window left.
    if (v_.memoryPerWindow) ProgramMemory(v_.window) = PanelMemory{};

    auto* files = new ui::MouseUpButton(v_.filesCaption, this);
    auto* clear = new ui::MouseUpButton(v_.clearCaption, this);
    auto* remove = new ui::MouseUpButton(v_.removeCaption, this);
    files->setObjectName(QStringLiteral("cmdFiles"));
    clear->setObjectName(QStringLiteral("cmdClear"));
    remove->setObjectName(QStringLiteral("cmdClearSelected"));
    lblFiles_ = new QLabel(QStringLiteral("0"), this);
    lblLines_ = new QLabel(QStringLiteral("0"), this);
    lblFiles_->setObjectName(QStringLiteral("lblFiles"));
    lblLines_->setObjectName(QStringLiteral("lblLines"));
    lblFiles_->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("000000")));
    lblLines_->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("0000000000")));

    list_ = new QTreeWidget(this);
    list_->setObjectName(QStringLiteral("lvwFile"));
    list_->setHeaderLabels(v_.titles());
    list_->setRootIsDecorated(false);
    list_->setUniformRowHeights(true);
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list_->setEditTriggers(v_.refusesEdits ? QAbstractItemView::NoEditTriggers
                                           : QAbstractItemView::EditKeyPressed);
    list_->header()->setStretchLastSection(false);
    // When columns are fitted to their contents the user may still drag this one; otherwise the
    // path column takes up the width that the others leave.
    list_->header()->setSectionResizeMode(v_.pathColumn(),
                                          v_.autosize ? QHeaderView::Interactive : QHeaderView::Stretch);
    list_->header()->setSectionsClickable(v_.sorts);
    if (v_.rightAligned)
        list_->headerItem()->setTextAlignment(v_.countColumn(), Qt::AlignRight | Qt::AlignVCenter);
    if (v_.sorts) connect(list_->header(), &QHeaderView::sectionClicked, this, &FileListPanel::sortByColumn);
    if (v_.sortedFromLoad) {
        // Rows loaded or added later take their place in path order.
        PanelMemory& mem = ProgramMemory(v_.window);
        // Order 0 stands for ascending, as in sortByColumn().
        mem.sortKey = 0;
        mem.sortOrder = 0;
        list_->header()->setSortIndicator(0, Qt::AscendingOrder);
        list_->header()->setSortIndicatorShown(true);
        // Nothing is sorted yet, as the list is still empty. The flag makes addPaths(),
        // addFolderFrom() and LoadFileList() sort after they have appended rows.
        sorted_ = true;
    }

    // The buttons: in a row above the list, or in a column on its right.
    QBoxLayout* bar = v_.buttonsBeside ? static_cast<QBoxLayout*>(new QVBoxLayout)
                                       : static_cast<QBoxLayout*>(new QHBoxLayout);
    // With the buttons above the list, the folder row is the button bar itself, and the cast holds
    // because the line above made a QHBoxLayout in that case. In the column it is a row of its
    // own, added as the first entry.
    folderRow_ = v_.buttonsBeside ? new QHBoxLayout : static_cast<QHBoxLayout*>(bar);
    if (v_.buttonsBeside) bar->addLayout(folderRow_);
    if (v_.folderButton) {
        auto* folder = new ui::MouseUpButton(v_.folderCaption, this);
        folder->setObjectName(QStringLiteral("cmdFolder"));
        folderRow_->addWidget(folder);
        // A variant that ignores modifiers gets 0 here, so that neither scanFolder() nor
        // skipsCount() sees the keys.
        connect(folder, &ui::MouseUpButton::mouseUp, this,
                [this](int, int shift, QPoint) { addFolder(v_.ignoresModifiers ? 0 : shift); });
    }
    bar->addWidget(files);
    // The order differs on purpose of layout: the column has remove above clear, the row has clear
    // before remove.
    if (v_.buttonsBeside) {
        bar->addWidget(remove);
        bar->addWidget(clear);
    } else {
        bar->addWidget(clear);
        bar->addWidget(remove);
    }
    if (v_.exportImport) {
        auto* exp = new ui::MouseUpButton(v_.exportCaption, this);
        auto* imp = new ui::MouseUpButton(v_.importCaption, this);
        exp->setObjectName(QStringLiteral("cmdExportList"));
        imp->setObjectName(QStringLiteral("cmdImportList"));
        bar->addWidget(exp);
        bar->addWidget(imp);
        connect(exp, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { exportList(); });
        connect(imp, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { importList(); });
    }
    // The two counts: on one line, or on two lines in the column.
    auto* counts = new QHBoxLayout;
    // Above the list both names mean the same layout, so the second count continues the first
    // line; beside it they are two separate lines.
    auto* lines = v_.buttonsBeside ? new QHBoxLayout : counts;
    counts->addWidget(new QLabel(QStringLiteral("文件："), this));
    counts->addWidget(lblFiles_);
    if (v_.buttonsBeside)
        counts->addStretch();
    else
        counts->addSpacing(12);
    lines->addWidget(new QLabel(v_.countTitle + QStringLiteral("："), this));
    lines->addWidget(lblLines_);
    lines->addStretch();

    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* lay = new QVBoxLayout;
    outer->addLayout(lay, 1);
    // In the column form the counts belong to the button column. In the row form they are added
    // further down, after the pattern box, so that they stand directly above the list.
    if (v_.buttonsBeside) {
        bar->addLayout(counts);
        bar->addLayout(lines);
        bar->addStretch();
        outer->addLayout(bar);
    } else {
        lay->addLayout(bar);
    }
    if (v_.scan == FolderScan::PatternBox) {
        cboPattern_ = new QComboBox(this);
        cboPattern_->setObjectName(QStringLiteral("cboPattern"));
        cboPattern_->setEditable(true);
        // The combo box does not keep typed text by itself; addFolderFrom() adds a pattern once a
        // scan with it has gone through.
        cboPattern_->setInsertPolicy(QComboBox::NoInsert);
        auto* row = new QHBoxLayout;
        row->addWidget(new QLabel(QStringLiteral("文件名匹配："), this));
        row->addWidget(cboPattern_, 1);
        lay->addLayout(row);
    }
    if (!v_.buttonsBeside) lay->addLayout(counts);
    lay->addWidget(list_, 1);

    connect(files, &ui::MouseUpButton::mouseUp, this,
            [this](int, int shift, QPoint) { addFiles(v_.ignoresModifiers ? 0 : shift); });
    bind(clear, v_.clearBinding, &FileListPanel::clearList);
    bind(remove, v_.removeBinding, &FileListPanel::removeSelected);
}

// Connects a button either to clicked() or to the release of the mouse button. The cast in the
// second case requires `b` to be a ui::MouseUpButton, which holds for the two buttons the
// constructor passes; a plain QPushButton may only be bound with Binding::Click.
void FileListPanel::bind(QPushButton* b, Binding binding, void (FileListPanel::*slot)()) {
    if (binding == Binding::Click) {
        connect(b, &QPushButton::clicked, this, [this, slot] { (this->*slot)(); });
    } else {
        connect(static_cast<ui::MouseUpButton*>(b), &ui::MouseUpButton::mouseUp, this,
                [this, slot](int, int, QPoint) { (this->*slot)(); });
    }
}

// Finds a button by the object name given in the constructor, such as "cmdFiles". The result is
// null for an unknown name and for a button the variant leaves out, such as "cmdFolder" without
// folderButton.
QPushButton* FileListPanel::button(const QString& objectName) const {
    return findChild<QPushButton*>(objectName);
}

QStringList FileListPanel::GetListFiles() const {
    QStringList out;
    for (int i = 0; i < list_->topLevelItemCount(); ++i) out << list_->topLevelItem(i)->text(v_.pathColumn());
    return out;
}

int FileListPanel::rowCount() const { return list_->topLevelItemCount(); }

// A row outside the list gives an empty string, because topLevelItem() returns null for it.
QString FileListPanel::rowText(int row, int column) const {
    const QTreeWidgetItem* it = list_->topLevelItem(row);
    return it ? it->text(column) : QString();
}

// Collects the path and the texts from the count column to the last column. A row number in column
// 0 of a numbered list is not taken along; it is made anew after loading.
std::vector<ListRow> FileListPanel::rows() const {
    std::vector<ListRow> out;
    out.reserve(rowCount());
    for (int i = 0; i < rowCount(); ++i) {
        const QTreeWidgetItem* it = list_->topLevelItem(i);
        ListRow r{it->text(v_.pathColumn()), {}};
        for (int c = v_.countColumn(); c < list_->columnCount(); ++c) r.cells << it->text(c);
        out.push_back(std::move(r));
    }
    return out;
}

void FileListPanel::appendRow(const QString& path, const QStringList& cells) {
    // Constructing the item with the list as parent already appends it, and the list owns it from
    // then on.
    auto* it = new FileListPanel_detail::TextItem(list_);
    const int pc = v_.pathColumn();
    it->setText(pc, path);
    // Cells without a column are dropped: with the path in column 1 of three columns, cells[0]
    // goes to column 2 and cells[1] has no place.
    for (int k = 0; k < cells.size() && pc + k + 1 < list_->columnCount(); ++k)
        it->setText(pc + k + 1, cells[k]);
    if (v_.rightAligned) it->setTextAlignment(v_.countColumn(), Qt::AlignRight | Qt::AlignVCenter);
    if (v_.rowIcon) it->setIcon(0, style()->standardIcon(QStyle::SP_FileIcon));
    if (!v_.refusesEdits) it->setFlags(it->flags() | Qt::ItemIsEditable);
}

// Writes 1, 2, 3 ... into column 0, padded to suit `total`; a negative total stands for the
// current number of rows. Lists without numbers return at once.
void FileListPanel::renumber(int64_t total) {
    if (!v_.numbered) return;
    // The turns may let a command of the list remove rows: the count is taken afresh.
    for (int i = 0; i < rowCount(); ++i) {
        list_->topLevelItem(i)->setText(0, util::PadToTotal(i + 1, total < 0 ? rowCount() : total));
        // Hands out a turn at rows 0, 10, 20 and so on. A row may vanish in that turn, which is
        // why the loop condition asks for the count again before the next item is fetched.
        if (i % 10 == 0) ui::yield();
    }
}

void FileListPanel::showTotals() {
    lblFiles_->setText(QString::number(rowCount()));
    lblLines_->setText(QString::number(total_));
}

// Three cases: without a cap column the columns are fitted only if the variant asks for it; with a
// cap column but no positive cap they are fitted freely; otherwise that column is limited, for
// example to 200 pixels for 3000 twips.
void FileListPanel::fitColumns() {
    if (v_.autosizeCapColumn < 0) {
        if (v_.autosize) ui::AutoSizeColumns(list_);
        return;
    }
    if (v_.autosizeCapTwips <= 0) {
        ui::AutoSizeColumns(list_);
        return;
    }
    ui::AutoSizeColumnsCapped(list_, v_.autosizeCapColumn,
                              FileListPanel_detail::twipsToPixels(v_.autosizeCapTwips));
}

void FileListPanel::changed() {
    if (v_.signalsChanges) emit inputsChanged();
}

void FileListPanel::status(const QString& text) {
    // The reporter's callbacks may be unset, and calling an empty one would throw.
    if (reporter_.status) reporter_.status(text);
}

// Takes hold of the enclosing tool window for as long as the returned object lives, so the caller
// must keep it in a local variable until the work is done. Null comes back when the window is no
// ToolWindow or is already busy; the callers then go on without a hold.
std::unique_ptr<kit::RunScope> FileListPanel::holdWindow() {
    auto* w = qobject_cast<ui::ToolWindow*>(window());
    if (!w || w->busy()) return nullptr;
    // Only the status and notice callbacks are passed on; start, progress and stop stay with
    // addFolderFrom(), which calls them itself.
    kit::Reporter says;
    says.status = reporter_.status;
    says.notice = reporter_.notice;
    return std::make_unique<kit::RunScope>(*w, says);
}

// Adds in 64 bits and then tests the 32-bit range, so the sum cannot wrap. On false total_ is
// unchanged: 2147483647 plus 1 is refused and the total remains 2147483647.
bool FileListPanel::addToTotal(int64_t count) {
    const int64_t sum = total_ + count;
    if (sum < std::numeric_limits<int32_t>::min() || sum > std::numeric_limits<int32_t>::max()) return false;
    total_ = sum;
    return true;
}

// Returns the number of rows whose count went into the total. A row that would break the range is
// already in the list when the loop ends but is not included, so a result below paths.size() tells
// addFiles() that the add was cut short.
int FileListPanel::addPaths(const QStringList& paths, bool noCount) {
    list_->setUpdatesEnabled(false);
    int added = 0;
    bool ended = false;
    for (const QString& p : paths) {
        const int32_t n = noCount ? 0 : v_.counter(p);
        appendRow(p, {CountText(n, v_.padWidth, v_.padBlanksAfter)});
        if (!addToTotal(n)) {
            ended = true;
            break;
        }
        ++added;
        if (v_.statusWhileAdding) ui::yield();
    }
    // Sorting comes before renumbering, so the numbers follow the order on the screen.
    if (sorted_) list_->sortItems(ProgramMemory(v_.window).sortKey, list_->header()->sortIndicatorOrder());
    renumber();
    list_->setUpdatesEnabled(true);
    // After an early end the labels keep the figures from before this add.
    if (!ended) showTotals();
    fitColumns();
    return added;
}

// A press with a modifier adds files with a count of 0 instead of reading them. Depending on the
// variant, that takes Shift among the keys held or any modifier at all.
bool FileListPanel::skipsCount(int shift) const {
    return v_.onlyShiftSkipsCount ? (shift & ui::kShiftMask) != 0 : shift != 0;
}

void FileListPanel::addFiles(int shift) {
    PanelMemory& mem = ProgramMemory(v_.window);
    QString propose;
    // Chooses the name the dialog proposes: the last single pick of this panel, a stored name if
    // its file still exists, a stored name without that test, or the name in the window's memory,
    // for which the setting is read only while the memory is empty.
    switch (v_.startFile) {
        case StartFile::None:
            propose = dialogFile_;
            break;
        case StartFile::KeyWhileExists: {
            const QString s = settings::GetSetting(v_.startKey);
            if (!s.isEmpty() && QFileInfo(text::normalizeSeparators(s)).isFile()) propose = s;
            break;
        }
        case StartFile::KeyAlways:
            propose = settings::GetSetting(v_.startKey);
            break;
        case StartFile::LastFile:
            if (mem.lastFile.isEmpty()) mem.lastFile = settings::GetSetting(v_.startKey);
            propose = mem.lastFile;
            break;
    }
    ui::FileDialogRequest req;
    req.owner = this;
    req.title = v_.filesTitle;
    req.filters = v_.filters;
    req.filterIndex = mem.filterIndex;
    req.fileName = propose;
    req.multiSelect = true;
    req.mustExist = true;
    const ui::FileDialogResult r = ui::dialogs().getOpenFileName(req);
    if (!r.accepted) return;
    // Remembered from here on, even if the chosen files are refused below.
    mem.filterIndex = r.filterIndex;
    if (r.files.isEmpty()) return;
    QString refusal;
    const QStringList files = FileListPanel_detail::readableOnly(r.files, refusal);
    // If nothing readable is left, the press ends before the signal, the stored names and the list
    // are touched.
    if (files.isEmpty()) {
        status(refusal);
        return;
    }
    // Receivers hear of the files before a row is added, so the list does not hold them yet.
    emit filesChosen(files);
    const std::unique_ptr<kit::RunScope> hold = holdWindow();
    if (v_.pumpAfterDialog) {
        ui::yield();
        ui::yield();
    }
    // Several files at once clear the proposal for the next dialog.
    dialogFile_ = files.size() == 1 ? files.front() : QString();
    switch (v_.startFile) {
        case StartFile::KeyWhileExists:
        case StartFile::KeyAlways:
            settings::SaveSetting(v_.startKey, files.front());
            break;
        case StartFile::LastFile:
            mem.lastFile = files.front();
            settings::SaveSetting(v_.startKey, mem.lastFile);
            break;
        case StartFile::None:
            break;
    }
    if (beforeRowsChange_) beforeRowsChange_();
    if (v_.statusWhileAdding) status(QStringLiteral("添加媒体文件... 请稍候。"));
    if (addPaths(files, skipsCount(shift)) < files.size()) {
        // The count total would have left the Long range: the add ends without a word.
        changed();
        return;
    }
    if (v_.statusWhileAdding)
        status(QStringLiteral("添加媒体文件：") + QString::number(files.size()) + QStringLiteral("个。") +
               refusal);
    if (!v_.addedStatus.isEmpty())
        status(v_.addedStatus + QString::number(files.size()) + QStringLiteral("个。") + refusal);
    // The refusal is appended to either status line above; this line shows it alone when the
    // variant uses neither of them.
    if (!v_.statusWhileAdding && v_.addedStatus.isEmpty() && !refusal.isEmpty()) status(refusal);
    changed();
}

// Lets a modifier key choose the scan first and falls back on the variant's own scan if the key
// does not decide. Errors are not caught here: addFolderFrom() turns an exception into a status
// text.
QStringList FileListPanel::scanFolder(const QString& folder, int shift) {
    if (v_.folderModifier == FolderModifier::PicksPattern) {
        // The value is compared as a whole: exactly 1 looks for .zsm, exactly 2 for .txt, and
        // anything else, such as 0 or both together as 3, uses the variant's pattern.
        const QString pattern = shift == 1   ? QStringLiteral("\\.zsm$")
                                : shift == 2 ? QStringLiteral("\\.txt$")
                                             : v_.modifierPattern;
        return util::ListFolderFilesMatching(folder, pattern);
    }
    if (v_.folderModifier == FolderModifier::TopFolder) {
        // Here the plain press uses the variant's pattern and a modifier asks for the media files;
        // neither way reaches the switch below.
        if (shift != 0) return util::GetFolderMediaFiles(folder);
        QStringList out;
        util::CollectFolderFiles(folder, v_.modifierPattern, out);
        return out;
    }
    // A plain press in this mode goes on to the switch.
    if (v_.folderModifier == FolderModifier::WalksTree && shift != 0) {
        QStringList out;
        util::CollectFolderFiles(folder, v_.modifierPattern, out);
        return out;
    }
    switch (v_.scan) {
        case FolderScan::MediaFiles:
            return util::GetFolderMediaFiles(folder);
        case FolderScan::ExtFiles:
            return util::GetFolderExtFiles(folder);
        case FolderScan::MediaOddsFiles:
            return util::GetFolderMediaOddsFiles(folder);
        case FolderScan::Endings:
            return util::ListFilesByEndings(folder, v_.scanEndings);
        case FolderScan::Tree:
            return util::ListFolderTreeFiles(folder, v_.scanPattern);
        case FolderScan::Deep:
            return util::ListMediaFilesDeep(folder, v_.scanPattern);
        case FolderScan::PatternBox: {
            QStringList out;
            util::CollectFolderFiles(folder, cboPattern_ ? cboPattern_->currentText() : QString(), out);
            return out;
        }
        case FolderScan::Custom:
            return v_.customScan ? v_.customScan(folder) : QStringList();
    }
    return {};
}

// An empty source has no scan function, which addFolderFrom() takes as the panel's own folder
// button.
void FileListPanel::addFolder(int shift) { addFolderFrom(shift, FolderSource{}); }

void FileListPanel::addFolderFrom(int shift, const FolderSource& source) {
    using FileListPanel_detail::isFolder;
    const bool own = !source.scan;
    // Another source gets its own memory entry, such as "window/key", so its last folder does not
    // displace the one of the panel's own button.
    PanelMemory& mem = ProgramMemory(own ? v_.window : v_.window + QLatin1Char('/') + source.key);
    const QString folderKey = own ? v_.folderKey : source.key;
    // A source may bring its own counter; without one its files are counted like the panel's.
    const Counter counter = own || !source.counter ? v_.counter : source.counter;
    QString start;
    // Two ways of remembering: keyed variants read the folder from the settings on each press, the
    // others keep it in the window's memory.
    const bool keyed = v_.folderMemory == FolderMemory::Key || v_.folderMemory == FolderMemory::KeyAppFolder;
    if (keyed) {
        const QString s = settings::GetSetting(folderKey);
        if (isFolder(s))
            start = s;
        else if (v_.folderMemory == FolderMemory::KeyAppFolder)
            start = app::AppFolder();
    } else {
        if (!mem.folderSet) mem.folderSet = true;
        // The remembered folder is tested again on each press, since it may have been deleted
        // meanwhile. It then gives way to the stored folder, if the variant uses one and it
        // exists, or to the program's folder; plain InMemory starts with none.
        if (!isFolder(mem.folder)) {
            const QString saved =
                v_.folderMemory == FolderMemory::InMemoryKey ? settings::GetSetting(folderKey) : QString();
            if (isFolder(saved))
                mem.folder = saved;
            else
                mem.folder = v_.folderMemory == FolderMemory::InMemory ? QString() : app::AppFolder();
        }
        start = mem.folder;
    }
    // The panel's owner can supply a starting folder, but it is asked only when the remembered one
    // is no longer usable, and its answer has to exist as well.
    if (!isFolder(start) && folderStart_) {
        const QString own = folderStart_();
        if (isFolder(own)) start = own;
    }
    QString chosen = ui::dialogs().getFolder(this, own ? v_.folderTitle : source.title, start);
    // Cuts the name at the first null character, which would otherwise remain part of the string
    // and make the folder test fail.
    const int nul = chosen.indexOf(QChar(0));
    if (nul >= 0) chosen.truncate(nul);
    // Stored before the answer is tested, so an empty answer clears the memory and the next press
    // looks for a starting folder again.
    if (!keyed) mem.folder = chosen;
    if (chosen.isEmpty() || !isFolder(chosen)) return;
    if (beforeRowsChange_) beforeRowsChange_();
    if (keyed || v_.folderMemory == FolderMemory::InMemoryKey) settings::SaveSetting(folderKey, chosen);
    const std::unique_ptr<kit::RunScope> hold = holdWindow();
    ui::yield();
    ui::yield();

    const bool patterned = own && v_.scan == FolderScan::PatternBox;
    // With WalksTree the modifier already selects the scan in scanFolder(), so it must not switch
    // off counting too. That exception is for the panel's own button; another source still follows
    // skipsCount().
    const bool skipCount = skipsCount(shift) && (!own || v_.folderModifier != FolderModifier::WalksTree);
    if (patterned) status(QStringLiteral("读取媒体文件名称 ..."));
    qsizetype n = 0;
    bool started = false;
    list_->setUpdatesEnabled(false);
    try {
        const QStringList paths = own ? scanFolder(chosen, shift) : source.scan(chosen);
        n = paths.size();
        // An empty folder ends the press before start() is called, so no stop() is due and no
        // change is signalled. Updates must be switched on again here, as this return skips the
        // lines that do it.
        if (n == 0) {
            list_->setUpdatesEnabled(true);
            if (patterned) status(QStringLiteral("指定的文件夹下，没有有效的媒体文件。"));
            return;
        }
        if (reporter_.start) reporter_.start(static_cast<int32_t>(n), true, v_.progressCaption);
        // Tells the handler below whether the number of files may be reported.
        started = true;
        for (qsizetype i = 0; i < n; ++i) {
            const int32_t c = skipCount ? 0 : counter(paths[i]);
            appendRow(paths[i], {CountText(c, v_.padWidth, v_.padBlanksAfter)});
            // Raised after the row was appended, so the row that breaks the range stays listed
            // with its count outside the total. The exception leads to the handler below, which
            // tidies up.
            if (!addToTotal(c)) vb::raise(6);  // the count total is a Long
            if (reporter_.progress) reporter_.progress(static_cast<int32_t>(i + 1));
            // A pattern scan hands out turns at i = 1, 65, 129 and so on; other scans do so after
            // each file.
            if (!patterned || i % 64 == 1) ui::yield();
        }
        if (sorted_) list_->sortItems(mem.sortKey, list_->header()->sortIndicatorOrder());
        renumber();
        list_->setUpdatesEnabled(true);
        showTotals();
        fitColumns();
    } catch (...) {
        // A pattern that does not compile, a folder that cannot be read, a count total out of
        // range or anything else: the press ends, the rows added before the failure stay (in
        // the totals, numbered, with the change notice) and the failure is named.
        QString why;
        // Throwing the current exception again sorts it by type: the first two handlers yield a
        // description, and the last leaves `why` empty, so the message then goes without a reason.
        try {
            throw;
        } catch (const vb::Error& e) {
            why = e.description;
        } catch (const std::exception& e) {
            why = QString::fromLocal8Bit(e.what());
        } catch (...) {
        }
        // The steps skipped by the exception are made up for here: updates on, numbers, totals and
        // the end of the progress display. Without the first the list would stay frozen on the
        // screen.
        list_->setUpdatesEnabled(true);
        if (!started) n = 0;
        renumber();
        showTotals();
        if (reporter_.stop) reporter_.stop();
        QString text;
        if (patterned) text = QStringLiteral("添加媒体文件：") + QString::number(n) + QStringLiteral("个。");
        // The sentence gets its own full stop at the end, so one that came with the reason is
        // removed.
        if (why.endsWith(QStringLiteral("。"))) why.chop(1);
        text += QStringLiteral("添加文件夹失败") + (why.isEmpty() ? QString() : QStringLiteral("：") + why) +
                QStringLiteral("。");
        status(text);
        changed();
        return;
    }
    // Only a pattern whose scan went through and found files gets here. It is added once; the
    // comparison respects case, so "A" and "a" are two entries.
    if (patterned && cboPattern_) {
        const QString pattern = cboPattern_->currentText();
        if (cboPattern_->findText(pattern, Qt::MatchFixedString | Qt::MatchCaseSensitive) < 0)
            cboPattern_->addItem(pattern);
    }
    if (reporter_.stop) reporter_.stop();
    if (patterned) status(QStringLiteral("添加媒体文件：") + QString::number(n) + QStringLiteral("个。"));
    if (!v_.addedStatus.isEmpty()) status(v_.addedStatus + QString::number(n) + QStringLiteral("个。"));
    changed();
}

void FileListPanel::removeSelected() {
    if (beforeRowsChange_) beforeRowsChange_();
    if (rowCount() == 0) return;
    // The renumbering hands out turns: the window stays open until it is done.
    const std::unique_ptr<kit::RunScope> hold = holdWindow();
    // Goes from the last row to the first, so that deleting a row does not shift the ones still to
    // be visited.
    for (int i = rowCount() - 1; i >= 0; --i) {
        QTreeWidgetItem* it = list_->topLevelItem(i);
        if (!it->isSelected()) continue;
        // The count is read back from the cell's text: a total of 100 and a cell "   30" leave 70.
        // A cell that does not begin with a number takes 0 off.
        const double rest =
            vb::roundHalfEven(static_cast<double>(total_) - CountValue(it->text(v_.countColumn())));
        // The row in question and the selected rows above it stay; those below it are already
        // gone.
        if (!(rest >= -2147483648.0 && rest <= 2147483647.0)) break;  // a Long: the removal ends
        total_ = static_cast<int64_t>(rest);
        // Deleting the item also takes it out of the list.
        delete it;
    }
    renumber();
    showTotals();
    // Once the last row is gone the stored list goes as well, so it is not loaded again at the
    // next activation. Without a list file the path is empty and nothing is deleted.
    if (rowCount() == 0) FileListPanel_detail::deleteForced(listPath_);
    changed();
}

// Empties the list and deletes its stored file at once, without waiting for the window to close. A
// list that is already empty returns early, leaving the file alone and signalling nothing.
void FileListPanel::clearList() {
    if (rowCount() == 0) return;
    list_->clear();
    total_ = 0;
    showTotals();
    FileListPanel_detail::deleteForced(listPath_);
    changed();
}

void FileListPanel::sortByColumn(int column) {
    if (rowCount() == 0) return;
    // An installed guard can refuse the sort; nothing has been changed up to this point.
    if (sortGuard_ && !sortGuard_()) return;
    PanelMemory& mem = ProgramMemory(v_.window);
    // The new direction follows from the column and order of the last sort, which are kept in the
    // window's memory.
    const int order = ui::NextSortOrder(mem.sortKey, mem.sortOrder, column);
    const Qt::SortOrder q = order == 0 ? Qt::AscendingOrder : Qt::DescendingOrder;
    list_->header()->setSortIndicator(column, q);
    list_->header()->setSortIndicatorShown(true);
    list_->sortItems(column, q);
    sorted_ = true;
    // Kept so that rows added or loaded later are sorted by this column, and so that the next
    // press on a header knows what came before.
    mem.sortKey = column;
    mem.sortOrder = order;
    if (v_.sortSignalsChange) emit inputsChanged();
}

// Leaves the rows in their present order; rows added afterwards stay at the end. The remembered
// column and order are kept for the next press on a header.
void FileListPanel::stopSorting() {
    sorted_ = false;
    list_->header()->setSortIndicatorShown(false);
}

void FileListPanel::selectRow(int row, bool selected) {
    if (QTreeWidgetItem* it = list_->topLevelItem(row)) it->setSelected(selected);
}

void FileListPanel::activate() {
    if (v_.reload == Reload::FirstActivation && activatedOnce_) return;
    // Set before the turns below, so that a second activation during one of them returns at once
    // in a panel that loads only the first time.
    activatedOnce_ = true;
    ui::yield();
    ui::yield();
    // Loads only into an empty list, so rows the user has already added are not replaced.
    if (rowCount() == 0 && !listPath_.isEmpty()) {
        LoadFileList(listPath_);
        fitColumns();
        if (v_.sortSignalsChange) emit inputsChanged();
    }
    showTotals();
}

// Saves the rows to the panel's list file and returns the failure text, empty on success or when
// the variant has no list file. With no rows left, saving means deleting the file.
QString FileListPanel::unload() const {
    if (listPath_.isEmpty()) return QString();
    const QString failure = SaveFileListOnClose(listPath_);
    // The window is closing: its own status line goes with it.
    if (!failure.isEmpty()) {
        // The main window's panel comes first; without a main window the text goes to the
        // reporter.
        if (main_)
            main_->SetPanelText(failure);
        else if (reporter_.status)
            reporter_.status(failure);
    }
    return failure;
}

void FileListPanel::LoadFileList(const QString& path) {
    std::vector<ListRow> loaded;
    int64_t total = 0;
    // A file that is missing, unreadable or empty leaves the rows and total on the screen as they
    // are.
    if (!panel::LoadFileList(path, v_.reader, loaded, total)) return;
    list_->setUpdatesEnabled(false);
    list_->clear();
    for (const ListRow& r : loaded) appendRow(r.path, r.cells);
    if (v_.numbered) {
        // Numbered to the digits of the file's line count, the empty piece after a final
        // line end included.
        QString t = text::readText(path);
        // Nine lines with a final line end split into ten pieces, so their numbers are laid out
        // for a total of 10.
        t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        renumber(t.split(QChar('\n')).size());
    }
    total_ = total;
    if (sorted_) list_->sortItems(ProgramMemory(v_.window).sortKey, list_->header()->sortIndicatorOrder());
    list_->setUpdatesEnabled(true);
    showTotals();
}

// Takes the titles from the header, whichever layout is used, and leaves it to the layout to write
// them or not.
bool FileListPanel::SaveFileList(const QString& path, QString* why) const {
    QStringList titles;
    for (int c = 0; c < list_->columnCount(); ++c) titles << list_->headerItem()->text(c);
    return panel::SaveFileList(path, v_.layout, titles, rows(), why);
}

// Success is the empty string; anything else is a finished message with the path and the reason.
QString FileListPanel::SaveFileListOnClose(const QString& path) const {
    QString why;
    if (SaveFileList(path, &why)) return QString();
    return text::failedWriteText(QStringLiteral("文件清单保存失败"), text::normalizeSeparators(path), why);
}

void FileListPanel::exportList() {
    if (rowCount() == 0) return;
    const QString key = QStringLiteral("Export_List_File");
    const QString last = settings::GetSetting(key);
    ui::FileDialogRequest req;
    req.owner = this;
    req.title = QStringLiteral("导出文件清单");
    req.filters = {{QStringLiteral("文本文件(*.txt)"), QStringLiteral("*.txt")},
                   {QStringLiteral("所有文件 (*.*)"), QStringLiteral("*.*")}};
    // The last export is proposed only while that file still exists.
    if (!last.isEmpty() && QFileInfo(text::normalizeSeparators(last)).isFile()) req.fileName = last;
    req.overwritePrompt = true;
    const ui::FileDialogResult r = ui::dialogs().getSaveFileName(req);
    if (!r.accepted || r.files.isEmpty() || r.files.front().isEmpty()) return;
    settings::SaveSetting(key, r.files.front());
    // A listed file chosen as the list stays: the list takes a numbered name. A list that
    // could not be written is not reported as exported.
    util::ListedInputs listed = listedInputs();
    // The stored setting keeps the name the user chose, while the list may be written under
    // another one.
    const QString target = listed.outputName(r.files.front());
    status(SaveFileList(target)
               ? listed.doneText(QStringLiteral("文件清单导出完毕。"))
               : text::failedWriteText(QStringLiteral("文件清单导出失败。"), target, text::lastWriteError()));
}

void FileListPanel::importList() {
    const QString key = QStringLiteral("Import_List_File");
    const QString last = settings::GetSetting(key);
    ui::FileDialogRequest req;
    req.owner = this;
    req.title = QStringLiteral("导入文件清单");
    req.filters = {{QStringLiteral("清单文件(*.txt)"), QStringLiteral("*.txt")},
                   {QStringLiteral("所有文件 (*.*)"), QStringLiteral("*.*")}};
    if (!last.isEmpty() && QFileInfo(text::normalizeSeparators(last)).isFile()) req.fileName = last;
    req.mustExist = true;
    const ui::FileDialogResult r = ui::dialogs().getOpenFileName(req);
    if (!r.accepted || r.files.isEmpty() || r.files.front().isEmpty()) return;
    // Loading numbers the rows and hands out turns, so the window is held from here to the end of
    // the function.
    const std::unique_ptr<kit::RunScope> hold = holdWindow();
    ui::yield();
    ui::yield();
    settings::SaveSetting(key, r.files.front());
    // Replaces the present rows and does not add to them. If the file gives nothing, the old rows
    // stay, and the change is signalled all the same.
    LoadFileList(r.files.front());
    showTotals();
    changed();
}

}  // namespace panel
