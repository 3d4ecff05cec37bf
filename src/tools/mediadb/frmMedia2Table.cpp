/*
 * Runs the two windows that store the working set in one table of a library file or delete rows
 * from that table. All differences between the two come from texts(kind), so the rest of the code
 * is shared. The constructor builds the controls and then loads the stored settings; unload writes
 * them back once, from closeEvent or the destructor. cmdOK and deleteRows share m_Busy and the
 * MediaDb hold, and closeEvent, reject and cmdCancel refuse to close while m_Busy is set. Results
 * and errors go through say to the main window's panel.
 */
#include "tools/mediadb/frmMedia2Table.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "formats/MediaDb.h"
#include "model/IssueTable.h"
#include "platform/settings/Settings.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/MouseUpButton.h"
#include "platform/ui/UiYield.h"
#include "platform/ui/WindowPosition.h"
#include "tools/kit/SharedHold.h"
#include "tools/mediadb/MediaDbCommon.h"
#include "uikit/MainServices.h"
#include "uikit/cActiveTitleBar.h"
#include "workset/MediaWorkingSet.h"

namespace mediadb_ui {

namespace {

// objectName, table, onlyName and keyPrefix are converted with fromLatin1 and have to stay ASCII;
// the captions and the progress text go through u8 and may hold Chinese.
struct KindTexts {
    const char* objectName;
    const char* caption;  // window and cmdOK
    const char* table;
    const char* onlyName;
    const char* onlyCaption;
    const char* progress;
    const char* keyPrefix;
    // Handed to the store as TableOptions::onlyGames when chkOnly_ is ticked.
    int32_t games;
};

// The sets are static, so the returned reference stays valid and build may hold on to it.
const KindTexts& texts(TableKind k) {
    static const KindTexts full = {"frmMedia2Db14",  "14场媒体入库",    "media14",     "chkOnly14",
                                   "忽略非14场媒体", "14场媒体→数据库", "Media2Db14_", 14};
    static const KindTexts any9 = {"frmMedia2Db9",  "任9场媒体入库",    "media9",     "chkOnly9",
                                   "忽略非9场媒体", "任9场媒体→数据库", "Media2Db9_", 9};
    return k == TableKind::Full14 ? full : any9;
}

// The browse dialog's last choice, kept while the program runs (per window).
struct BrowseMemory {
    QString fileName;
    int filterIndex = 0;  // 1-based; 0 before the first choice
};
BrowseMemory& browseMemory(TableKind k) {
    static BrowseMemory full, any9;
    return k == TableKind::Full14 ? full : any9;
}

QString u8(const char* s) { return QString::fromUtf8(s); }

}  // namespace

frmMedia2Table::frmMedia2Table(TableKind kind, std::function<MediaWorkingSet*()> workingSet,
                               MainServices* services, QWidget* parent)
    : QDialog(parent),
      kind_(kind),
      workingSet_(std::move(workingSet)),
      main_(services),
      titleBar_(std::make_unique<cActiveTitleBar>()) {
    setObjectName(QString::fromLatin1(texts(kind).objectName));
    setWindowTitle(u8(texts(kind).caption));
    setModal(false);
    // build comes first because load writes into the controls and relies on the signal connections
    // made there.
    build();
    load();
}

// Covers a window that is destroyed without a close event, for example after Esc. The child
// controls still exist here, since Qt deletes them later, in the base class destructor, so unload
// can read them.
frmMedia2Table::~frmMedia2Table() { unload(); }

// Full settings key of this window: "Table" becomes "Media2Db14_Table" in one window and
// "Media2Db9_Table" in the other, so they do not overwrite each other's values.
QString frmMedia2Table::key(const char* suffix) const {
    return QString::fromLatin1(texts(kind_).keyPrefix) + QString::fromLatin1(suffix);
}

void frmMedia2Table::say(const QString& text) {
    if (main_) main_->SetPanelText(text);
}

void frmMedia2Table::sayBusy() {
    // The store does not stop on Esc.
    if (main_) main_->ShowNotice(ui::BusyCloseWaitText(windowTitle()));
}

void frmMedia2Table::build() {
    const KindTexts& t = texts(kind_);
    auto* root = new QVBoxLayout(this);

    auto* fraDb = new QGroupBox(QStringLiteral(" 数据库 "), this);
    fraDb->setObjectName(QStringLiteral("fraDb"));
    auto* gd = new QGridLayout(fraDb);
    txtDb_ = new QLineEdit(this);
    txtDb_->setObjectName(QStringLiteral("txtDb"));
    auto* btnBrowse = new ui::MouseUpButton(QStringLiteral("..."), this);
    btnBrowse->setObjectName(QStringLiteral("cmdBrowse"));
    txtTable_ = new QLineEdit(QString::fromLatin1(t.table), this);
    txtTable_->setObjectName(QStringLiteral("txtTable"));
    auto* lblDb = new QLabel(QStringLiteral("库文件："), this);
    lblDb->setObjectName(QStringLiteral("lblDb2Media"));
    auto* lblTable = new QLabel(QStringLiteral("表名称："), this);
    lblTable->setObjectName(QStringLiteral("lblDb2Media"));
    gd->addWidget(lblDb, 0, 0);
    gd->addWidget(txtDb_, 0, 1);
    gd->addWidget(btnBrowse, 0, 2);
    gd->addWidget(lblTable, 1, 0);
    gd->addWidget(txtTable_, 1, 1, 1, 2);
    root->addWidget(fraDb);

    auto* fraSetting = new QGroupBox(QStringLiteral(" 选  项 "), this);
    fraSetting->setObjectName(QStringLiteral("fraSetting"));
    auto* gs = new QGridLayout(fraSetting);
    chkOnly_ = new QCheckBox(u8(t.onlyCaption), this);
    chkOnly_->setObjectName(QString::fromLatin1(t.onlyName));
    chkOnly_->setChecked(true);
    chkExclude_ = new QCheckBox(QStringLiteral("忽略已存在于库中的媒体"), this);
    chkExclude_->setObjectName(QStringLiteral("chkExclude"));
    chkExclude_->setChecked(true);
    chkClass_ = new QCheckBox(QStringLiteral("强制归类为："), this);
    chkClass_->setObjectName(QStringLiteral("chkClass"));
    chkClass_->setChecked(false);
    txtClass_ = new QLineEdit(this);
    txtClass_->setObjectName(QStringLiteral("txtClass"));
    gs->addWidget(chkOnly_, 0, 0, 1, 2);
    gs->addWidget(chkExclude_, 1, 0, 1, 2);
    gs->addWidget(chkClass_, 2, 0);
    gs->addWidget(txtClass_, 2, 1);
    lvwClass_ = new QTreeWidget(this);
    lvwClass_->setObjectName(QStringLiteral("lvwClass"));
    lvwClass_->setHeaderLabels({QStringLiteral("类名称")});
    lvwClass_->setRootIsDecorated(false);
    lvwClass_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gs->addWidget(lvwClass_, 3, 0, 1, 2);
    root->addWidget(fraSetting);

    auto* bar = new QHBoxLayout;
    auto button = [&](const char* name, const QString& caption, std::function<void()> f) {
        // The handler is moved into the inner lambda because it must outlive build; the int
        // argument of the button is dropped.
        return ui::addMouseUpButton(bar, this, name, caption, [f = std::move(f)](int) { f(); });
    };
    button("cmdOK", u8(t.caption), [this] { cmdOK(); });
    button("cmdDelete", QStringLiteral("删除本期媒体"), [this] { cmdDelete(); });
    button("cmdClear", QStringLiteral("删除全部媒体"), [this] { cmdClear(); });
    button("cmdCancel", QStringLiteral("取 消(&C)"), [this] { cmdCancel(); });
    root->addLayout(bar);

    connect(btnBrowse, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { cmdBrowse(); });
    // Fires for setText as well as for typing, so load and cmdBrowse fill the class list just by
    // setting the path. A change of txtTable_ alone does not reread the list.
    connect(txtDb_, &QLineEdit::textChanged, this, [this] { RefreshClassList(); });
    connect(lvwClass_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* it) { classClicked(it); });
}

void frmMedia2Table::load() {
    // The table name has to be in place before the path is set below, because that step reads the
    // classes of the table named in txtTable_.
    const QString table = settings::GetSetting(key("Table"));
    if (!table.isEmpty()) txtTable_->setText(table);
    // Only a stored "0" clears the box; a missing or different value leaves the tick set in build.
    // The suffix is "Only14" in both windows, so the second one uses "Media2Db9_Only14".
    if (settings::GetSetting(key("Only14")) == QLatin1String("0")) chkOnly_->setChecked(false);
    if (settings::GetSetting(key("Exclude")) == QLatin1String("0")) chkExclude_->setChecked(false);
    const QString cls = settings::GetSetting(key("ClassCheck"));
    if (cls == QLatin1String("0") || cls == QLatin1String("1"))
        chkClass_->setChecked(cls == QLatin1String("1"));
    // Setting the path fills the class list from an existing file.
    const QString path = settings::GetSetting(key("Name"));
    if (!path.isEmpty()) txtDb_->setText(path);
    // Must follow the path: RefreshClassList puts the first class into an empty txtClass_, and the
    // stored text, even an empty one, has to replace it.
    txtClass_->setText(settings::GetSetting(key("ClassName")));
    ui::RestoreWindowPosition(this, key("Position1"));
    titleBar_->Attach(this);
}

void frmMedia2Table::unload() {
    // closeEvent and the destructor both come here. The flag makes the second call do nothing, so
    // the settings are written and the title bar detached once per window.
    if (unloaded_) return;
    unloaded_ = true;
    settings::SaveSetting(key("Name"), txtDb_->text());
    settings::SaveSetting(key("Table"), txtTable_->text());
    settings::SaveSetting(key("Only14"), chkOnly_->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    settings::SaveSetting(key("Exclude"),
                          chkExclude_->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    settings::SaveSetting(key("ClassCheck"),
                          chkClass_->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    settings::SaveSetting(key("ClassName"), txtClass_->text());
    ui::SaveWindowPosition(this, key("Position1"));
    titleBar_->Detach();
}

void frmMedia2Table::closeEvent(QCloseEvent* e) {
    // A run in progress keeps the window (and its controls) alive.
    if (m_Busy) {
        sayBusy();
        e->ignore();
        return;
    }
    // The base class handler calls reject for a visible dialog; m_Busy is false at this point, so
    // that call goes through.
    unload();
    QDialog::closeEvent(e);
}

// Esc closes the dialog without a close event; during a run it is refused like the close box,
// so the window is not deleted under the run.
void frmMedia2Table::reject() {
    if (m_Busy) return;
    // This hides the dialog without calling unload; the settings are written later, by closeEvent
    // or the destructor.
    QDialog::reject();
}

void frmMedia2Table::cmdCancel() {
    if (m_Busy)
        sayBusy();
    else
        close();
}

void frmMedia2Table::classClicked(QTreeWidgetItem* item) {
    if (item) txtClass_->setText(item->text(0));
}

void frmMedia2Table::RefreshClassList() {
    const QString typed = txtDb_->text();
    // While a path is being typed it mostly names no file yet; the list then keeps its old rows
    // and the panel its text.
    if (typed.isEmpty() || !QFileInfo(typed).isFile()) return;
    const QString table = txtTable_->text().trimmed();
    QStringList names;
    if (table.isEmpty()) {
        say(QStringLiteral("库文件或表名称错误。"));
    } else {
        // The panel text is kept so that a successful read leaves no trace of the reading message;
        // after an error the error text stays instead.
        const QString saved = main_ ? main_->GetPanelText() : QString();
        say(QStringLiteral("读取媒体类名称 ..."));
        QString error;
        names = mediadb::GetClassNames(typed, table, &error);
        if (error.isEmpty())
            say(saved);
        else
            say(error);
    }
    // Reached after a failed read or an empty table name too, so classes of an earlier file do not
    // stay on show.
    lvwClass_->clear();
    if (names.isEmpty()) return;
    // Painting is held back while the rows are added. The return for an empty list stands before
    // this line, so updates cannot be left switched off.
    lvwClass_->setUpdatesEnabled(false);
    const QIcon icon = ClassIcon(this);
    for (const QString& n : names) {
        auto* it = new QTreeWidgetItem(lvwClass_, QStringList{n});
        it->setIcon(0, icon);
    }
    // Offers the first class only when the box is empty; a name typed or picked earlier is kept.
    if (txtClass_->text().isEmpty()) txtClass_->setText(names.first());
    lvwClass_->setUpdatesEnabled(true);
}

void frmMedia2Table::cmdBrowse() {
    if (m_Busy) return;
    BrowseMemory& mem = browseMemory(kind_);
    // A remembered file that has since gone is not offered again, but the remembered filter stays.
    if (!mem.fileName.isEmpty() && !QFileInfo::exists(mem.fileName)) mem.fileName.clear();
    if (mem.filterIndex == 0) mem.filterIndex = 1;
    ui::FileDialogRequest q;
    q.owner = this;
    q.title = QStringLiteral("请指定媒体数据库文件");
    q.fileName = mem.fileName;
    q.filters = {{QStringLiteral("媒体库文件(*.mdb)"), QStringLiteral("*.mdb")},
                 {QStringLiteral("所有文件 (*.*)"), QStringLiteral("*.*")}};
    // The memory counts filters from 1 and the request from 0: the first call sends 0, and
    // choosing the second filter returns 1, which is stored as 2.
    q.filterIndex = mem.filterIndex - 1;
    q.defaultExt = QStringLiteral("mdb");
    q.mustExist = true;
    const ui::FileDialogResult r = ui::dialogs().getOpenFileName(q);
    if (!r.accepted || r.files.isEmpty()) return;
    mem.fileName = r.files.first();
    mem.filterIndex = r.filterIndex + 1;
    // With a new path this also rereads the class list through textChanged; setting the same path
    // again emits no signal.
    if (QFileInfo(mem.fileName).isFile()) txtDb_->setText(mem.fileName);
}

void frmMedia2Table::cmdOK() {
    // A second call during a run ends at the next line. The guard is declared before the hold, so
    // on every return the hold is given up first and m_Busy after it.
    ui::BusyGuard busy(m_Busy);
    if (!busy) return;
    // Claims the shared media library for the whole run; if it is refused, the reason goes to the
    // panel and nothing is written.
    const kit::Hold writing(kit::Uses{kit::Shared::MediaDb}, windowTitle());
    if (!writing) {
        say(writing.refusal());
        return;
    }
    // Asked for at each press, so the run uses the working set of the moment and not the one
    // present when the window was opened.
    MediaWorkingSet* ws = workingSet_ ? workingSet_() : nullptr;
    if (!ws || ws->Count() == 0) {
        say(QStringLiteral("尚未导入媒体数据。"));
        return;
    }
    const QString path = txtDb_->text().trimmed();
    const QString table = txtTable_->text().trimmed();
    if (path.isEmpty() || table.isEmpty()) {
        say(QStringLiteral("库文件或表名称错误。"));
        return;
    }
    // A file that is not there yet is made with the two media tables.
    if (!QFileInfo::exists(path)) {
        QString error;
        if (!mediadb::EnsureOwnDb(path, &error)) {
            say(error);
            return;
        }
    }
    QString unreadable;
    // Read after a missing file has been made, so the check below also covers a new file: a table
    // name that was not created in it is still refused.
    const QStringList tables = mediadb::GetTableNames(path, &unreadable);
    if (!unreadable.isEmpty()) {
        say(unreadable);
        return;
    }
    // The comparison is case-sensitive: "Media14" does not match a table called "media14".
    if (!tables.contains(table)) {
        say(QStringLiteral("指定的库文件中不存在名称为") + table + QStringLiteral("的表。"));
        return;
    }

    const std::vector<mediadb::MediaDbItem> media = CollectMedia(*ws);
    mediadb::TableOptions o;
    // 14 or 9 by window, or 0 when the box is clear.
    o.onlyGames = chkOnly_->isChecked() ? texts(kind_).games : 0;
    o.exclude = chkExclude_->isChecked();
    // Stays empty when the box is clear, whatever txtClass_ holds.
    o.forcedClass = chkClass_->isChecked() ? txtClass_->text().trimmed() : QString();
    const int32_t issue = model::CurrentIssue();

    if (main_) main_->StartProgress(static_cast<int32_t>(media.size()), true, u8(texts(kind_).progress));
    const mediadb::DbResult r = mediadb::Media2Table(path, table, issue, media, o, RunProgress(main_));
    // Stopped before the result is looked at, so the progress ends after a failed store as well.
    if (main_) main_->StopProgress();
    if (r.ok)
        say(QStringLiteral("添加媒体数据：%1条。").arg(r.written));
    else
        say(r.message);
}

// Common body of both delete buttons. The guard and the hold are taken before the question is
// asked, so the window cannot be closed and no store can start from it while the question is open.
void frmMedia2Table::deleteRows(bool allIssues) {
    ui::BusyGuard busy(m_Busy);
    if (!busy) return;
    const kit::Hold writing(kit::Uses{kit::Shared::MediaDb}, windowTitle());
    if (!writing) {
        say(writing.refusal());
        return;
    }
    const QString path = txtDb_->text().trimmed();
    if (!DbFileExists(path)) {
        say(QStringLiteral("尚未指定库文件，或指定的库文件不存在。"));
        return;
    }
    const QString table = txtTable_->text().trimmed();
    if (table.isEmpty()) {
        say(QStringLiteral("尚未指定表名称。"));
        return;
    }
    if (allIssues) {
        // A refusal returns without a message and leaves the table as it is.
        if (!ConfirmDbOperation(this, QStringLiteral("确实要删除数据库中的全部媒体吗?"))) return;
        const bool ok = mediadb::DeleteFromTable(path, table, true).ok;
        say(ok ? QStringLiteral("数据库中的全部媒体已删除。") : QStringLiteral("媒体数据删除失败。"));
        return;
    }
    // Taken once from the main window's issue box, so the question, the delete and the final
    // message all speak of the same issue.
    const QString issue = main_ ? main_->IssueBoxText() : QString();
    if (!ConfirmDbOperation(this,
                            QStringLiteral("确实要从数据库中删除") + issue + QStringLiteral("期媒体吗?")))
        return;
    const int32_t n = IssueNumber(issue);
    // A text that gives no positive number skips the delete and is reported as a failure.
    const bool ok = n > 0 && mediadb::DeleteFromTable(path, table, false, n).ok;
    say(issue + (ok ? QStringLiteral("期媒体数据已删除。") : QStringLiteral("期媒体数据删除失败。")));
}

void frmMedia2Table::cmdDelete() { deleteRows(false); }
void frmMedia2Table::cmdClear() { deleteRows(true); }

}  // namespace mediadb_ui
