/*
 * Asks how the working set's media go into an outside media database, then writes them there; the
 * same dialog can delete an issue, all media or all codes from that file. Accepting the dialog
 * writes no media: it leaves the answers in one shared Media2DbValues, where an empty Media2DbName
 * means cancelled, and Media2OutsideDb reads them once the dialog is gone. The deletes run inside
 * the dialog under m_Busy, which blocks closing. Writes and deletes both hold
 * kit::Shared::MediaDb, so either is refused while another run has it. The dialog's choices are
 * kept in the settings.
 */
#include "tools/mediadb/frmMedia2Db.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "formats/MediaDb.h"
#include "model/IssueTable.h"
#include "platform/settings/Settings.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/MouseUpButton.h"
#include "platform/ui/UiYield.h"
#include "tools/kit/SharedHold.h"
#include "tools/mediadb/MediaDbCommon.h"
#include "uikit/MainServices.h"
#include "workset/MediaWorkingSet.h"

namespace mediadb_ui {

namespace {

// The browse dialog's last choice, kept while the program runs.
QString g_browseName;
int g_browseFilter = 0;  // 1-based; 0 before the first choice

enum Maintenance { kDeleteIssue, kDeleteAll, kClearCode };

QString bit(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }

// A path the run can use: an existing file, or a new one in an existing folder (the run
// creates it with the library's tables).
bool usablePath(const QString& path) {
    if (path.isEmpty()) return false;
    const QFileInfo fi(path);
    // A folder bearing the name is no database, so an existing path counts only as a file. A new
    // file name passes when its folder exists and fails when the folder is missing too.
    if (fi.exists()) return fi.isFile();
    return fi.absoluteDir().exists();
}

}  // namespace

// One instance serves the whole program, so the answers outlive the dialog that gave them. They
// also outlive the run, which is why the name is cleared before each dialog.
Media2DbValues& Media2DbHandover() {
    static Media2DbValues v;
    return v;
}

frmMedia2Db::frmMedia2Db(MainServices* services, QWidget* parent) : QDialog(parent), main_(services) {
    setObjectName(QStringLiteral("frmMedia2Db"));
    setWindowTitle(MediaDbHolder());
    setModal(true);
    // build() has to come first: load() writes into the widgets and relies on the textChanged
    // connection made there to fill the class list.
    build();
    load();
}

frmMedia2Db::~frmMedia2Db() { unload(); }

void frmMedia2Db::say(const QString& text) {
    if (main_) main_->SetPanelText(text);
}

void frmMedia2Db::sayBusy() {
    // Its database runs do not stop on Esc.
    if (main_) main_->ShowNotice(ui::BusyCloseWaitText(windowTitle()));
}

void frmMedia2Db::build() {
    auto* root = new QVBoxLayout(this);
    auto* fraDb = new QGroupBox(QStringLiteral(" 数据库 "), this);
    fraDb->setObjectName(QStringLiteral("fraDb"));
    auto* hd = new QHBoxLayout(fraDb);
    txtDb_ = new QLineEdit(this);
    txtDb_->setObjectName(QStringLiteral("txtDb"));
    auto* btnBrowse = new ui::MouseUpButton(QStringLiteral("..."), this);
    btnBrowse->setObjectName(QStringLiteral("cmdBrowse"));
    hd->addWidget(txtDb_);
    hd->addWidget(btnBrowse);
    root->addWidget(fraDb);

    auto* fraSetting = new QGroupBox(QStringLiteral(" 选  项 "), this);
    fraSetting->setObjectName(QStringLiteral("fraSetting"));
    auto* gs = new QGridLayout(fraSetting);
    auto check = [this](const char* name, const char* caption, bool on) {
        auto* c = new QCheckBox(QString::fromUtf8(caption), this);
        c->setObjectName(QString::fromLatin1(name));
        c->setChecked(on);
        return c;
    };
    // The states and the range text given here are the defaults that stay when load() finds no
    // usable saved value.
    chkRange_ = check("chkRange", "注数范围：", false);
    txtRange_ = new QLineEdit(QStringLiteral("128,2048"), this);
    txtRange_->setObjectName(QStringLiteral("txtRange"));
    chkFull_ = check("chkFull", "仅处理14场媒体", true);
    chkExclude_ = check("chkExclude", "忽略已存在于库中的媒体", true);
    chkClass_ = check("chkClass", "强制归类为：", true);
    txtClass_ = new QLineEdit(this);
    txtClass_->setObjectName(QStringLiteral("txtClass"));
    gs->addWidget(chkRange_, 0, 0);
    gs->addWidget(txtRange_, 0, 1);
    gs->addWidget(chkFull_, 1, 0, 1, 2);
    gs->addWidget(chkExclude_, 2, 0, 1, 2);
    gs->addWidget(chkClass_, 3, 0);
    gs->addWidget(txtClass_, 3, 1);
    lvwClass_ = new QTreeWidget(this);
    lvwClass_->setObjectName(QStringLiteral("lvwClass"));
    lvwClass_->setHeaderLabels({QStringLiteral("类代码"), QStringLiteral("类名称")});
    lvwClass_->setRootIsDecorated(false);
    lvwClass_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gs->addWidget(lvwClass_, 4, 0, 1, 2);
    root->addWidget(fraSetting);

    auto* bar = new QHBoxLayout;
    auto button = [&](const char* name, const char* caption, std::function<void(int)> f) {
        ui::addMouseUpButton(bar, this, name, QString::fromUtf8(caption), std::move(f));
    };
    button("cmdOK", "媒体→数据库", [this](int) { cmdOK(); });
    button("cmdDelete", "删除本期媒体", [this](int) { cmdDelete(); });
    button("cmdClear", "清除全部媒体", [this](int) { cmdClear(); });
    button("cmdClearCode", "清除code表", [this](int) { cmdClearCode(); });
    button("cmdCancel", "取 消(&C)", [this](int shift) { cmdCancel(shift); });
    root->addLayout(bar);

    connect(btnBrowse, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { cmdBrowse(); });
    // Fires for typed text as well as for text set by load() and cmdBrowse(), so neither of them
    // calls RefreshClassList() itself.
    connect(txtDb_, &QLineEdit::textChanged, this, [this] { RefreshClassList(); });
    connect(lvwClass_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* it) { classClicked(it); });
}

void frmMedia2Db::load() {
    using settings::GetSetting;
    // The range, full and exclude boxes react only to the value opposite to their default;
    // anything else read from the settings leaves the default standing.
    if (GetSetting(QStringLiteral("Media2Db_RangeCheck")) == QLatin1String("1")) chkRange_->setChecked(true);
    const QString range = GetSetting(QStringLiteral("Media2Db_RangeText"));
    if (!range.isEmpty()) txtRange_->setText(range);
    if (GetSetting(QStringLiteral("Media2Db_FullCheck")) == QLatin1String("0")) chkFull_->setChecked(false);
    if (GetSetting(QStringLiteral("Media2Db_ExcludeCheck")) == QLatin1String("0"))
        chkExclude_->setChecked(false);
    const QString cls = GetSetting(QStringLiteral("Media2Db_ClassCheck"));
    if (cls == QLatin1String("0") || cls == QLatin1String("1"))
        chkClass_->setChecked(cls == QLatin1String("1"));
    const QString path = GetSetting(QStringLiteral("Media2Db_Name"));
    if (!path.isEmpty()) txtDb_->setText(path);
    // Must follow the setText on txtDb_: that may load the class list and put its first name into
    // the empty txtClass_, and the saved name, even an empty one, has to win.
    txtClass_->setText(GetSetting(QStringLiteral("Media2Db_ClassName")));
}

void frmMedia2Db::unload() {
    // Called from done() and again from the destructor; the flag lets only the first call save.
    // The destructor's call covers a dialog destroyed without passing through done().
    if (unloaded_) return;
    unloaded_ = true;
    using settings::SaveSetting;
    SaveSetting(QStringLiteral("Media2Db_RangeCheck"), bit(chkRange_->isChecked()));
    SaveSetting(QStringLiteral("Media2Db_RangeText"), txtRange_->text());
    SaveSetting(QStringLiteral("Media2Db_FullCheck"), bit(chkFull_->isChecked()));
    SaveSetting(QStringLiteral("Media2Db_ExcludeCheck"), bit(chkExclude_->isChecked()));
    SaveSetting(QStringLiteral("Media2Db_ClassCheck"), bit(chkClass_->isChecked()));
    SaveSetting(QStringLiteral("Media2Db_Name"), txtDb_->text());
    SaveSetting(QStringLiteral("Media2Db_ClassName"), txtClass_->text());
}

// Ignoring the event keeps the window open while maintenance() is still using it. When idle,
// QDialog::closeEvent leads a visible dialog to reject(), so the close box counts as a cancel.
void frmMedia2Db::closeEvent(QCloseEvent* e) {
    if (m_Busy) {
        sayBusy();
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}

void frmMedia2Db::reject() {
    if (m_Busy) return;
    // Every way of closing other than accepting cancels the run.
    Media2DbHandover().Media2DbName.clear();
    QDialog::reject();
}

// accept() and reject() both end here, so the settings are saved after a cancel too. While busy
// the call is dropped, which also keeps an accept() from closing the dialog.
void frmMedia2Db::done(int r) {
    if (m_Busy) return;
    unload();
    QDialog::done(r);
}

void frmMedia2Db::classClicked(QTreeWidgetItem* item) {
    if (item) txtClass_->setText(item->text(1));
}

void frmMedia2Db::RefreshClassList() {
    const QString path = txtDb_->text();
    // This runs at each keystroke, so a half-typed path stops here without a message and the list
    // already shown stays.
    if (path.isEmpty() || !QFileInfo(path).isFile()) return;
    const auto classes = mediadb::GetClassList(path);
    lvwClass_->clear();
    if (classes.empty()) {
        say(QStringLiteral("数据库结构错误，或没有有效的分类数据。"));
        return;
    }
    lvwClass_->setUpdatesEnabled(false);
    const QIcon icon = ClassIcon(this);
    for (const auto& [code, name] : classes) {
        auto* it = new QTreeWidgetItem(lvwClass_, QStringList{code, name});
        it->setIcon(0, icon);
    }
    // Only an empty box takes the first class name; a name typed or restored earlier survives a
    // change of database.
    if (txtClass_->text().isEmpty()) txtClass_->setText(classes.front().second);
    lvwClass_->setUpdatesEnabled(true);
    say(QStringLiteral("载入类别信息：%1条。").arg(classes.size()));
}

void frmMedia2Db::cmdBrowse() {
    if (m_Busy) return;
    // A remembered file that has since gone is forgotten, so the file dialog does not open with a
    // dead name.
    if (!g_browseName.isEmpty() && !QFileInfo::exists(g_browseName)) g_browseName.clear();
    if (g_browseFilter == 0) g_browseFilter = 1;
    ui::FileDialogRequest q;
    q.owner = this;
    q.title = QStringLiteral("请指定媒体数据库文件");
    q.fileName = g_browseName;
    q.filters = {{QStringLiteral("媒体库文件(*.mdb)"), QStringLiteral("*.mdb")},
                 {QStringLiteral("所有文件 (*.*)"), QStringLiteral("*.*")}};
    // The dialog service counts filters from 0, the stored choice from 1: picking "all files"
    // returns 1, is kept as 2, and is passed as 1 next time.
    q.filterIndex = g_browseFilter - 1;
    q.defaultExt = QStringLiteral("mdb");
    q.mustExist = true;
    const ui::FileDialogResult r = ui::dialogs().getOpenFileName(q);
    if (!r.accepted || r.files.isEmpty()) return;
    g_browseName = r.files.first();
    g_browseFilter = r.filterIndex + 1;
    if (QFileInfo(g_browseName).isFile()) txtDb_->setText(g_browseName);
}

void frmMedia2Db::cmdOK() {
    if (m_Busy) return;
    Media2DbValues& v = Media2DbHandover();
    const QString path = txtDb_->text().trimmed();
    // An unusable path still closes the dialog, but the empty name makes Media2OutsideDb return
    // without writing.
    v.Media2DbName = usablePath(path) ? path : QString();
    // The hand-over may still carry the range of an earlier run; without the reset it would apply
    // again when the box is off or the text does not parse.
    v.Media2DbRange.reset();
    float lo = 0, hi = 0;
    if (chkRange_->isChecked() && mediadb::ParseCountRange(txtRange_->text(), lo, hi)) {
        // Whole numbers, halves to the even neighbour; the open ends stay within a Long. A bound
        // beyond a Long is held at the Long's end instead of overflowing.
        auto whole = [](float f) {
            // Done in double because a float cannot hold 2147483647 exactly. With the default
            // rounding mode 128.5 gives 128, 129.5 gives 130, and 3000000000 is held at
            // 2147483647.
            const double r = std::nearbyint(static_cast<double>(f));
            return static_cast<int32_t>(std::clamp(r, -2147483648.0, 2147483647.0));
        };
        v.Media2DbRange = std::make_pair(whole(lo), whole(hi));
    }
    v.Media2DbFull = chkFull_->isChecked();
    v.Media2DbExclude = chkExclude_->isChecked();
    v.Media2DbClassName =
        chkClass_->isChecked() && !txtClass_->text().isEmpty() ? txtClass_->text() : QString();
    // accept() reaches done() without passing reject(), so the name just stored is not cleared.
    accept();
}

void frmMedia2Db::cmdCancel(int shift) {
    if (m_Busy) {
        sayBusy();
        return;
    }
    if (shift == 0) {
        reject();
        return;
    }
    // With a modifier held: count the names of the class whose code stands in txtClass.
    const QStringList names = mediadb::GetClassMembers(txtDb_->text(), txtClass_->text());
    ui::dialogs().messageBox(this, QStringLiteral("记录总数：%1").arg(names.size()), ui::kOkOnly, QString());
}

// Common path of the three delete buttons: take the hold, ask, delete, then say the result. Every
// early return frees both the busy flag and the hold, since each is tied to a local object.
void frmMedia2Db::maintenance(int what) {
    ui::BusyGuard busy(m_Busy);
    if (!busy) return;
    // Taken before the question, so a refusal comes before the user is asked, and no other holder
    // can start writing between the Yes and the delete.
    const kit::Hold writing(kit::Uses{kit::Shared::MediaDb}, windowTitle());
    if (!writing) {
        say(writing.refusal());
        return;
    }
    const QString path = txtDb_->text().trimmed();
    // Read once: the question, the delete and the result text all use this same issue, whatever
    // the box shows by the time the user answers.
    const QString issue = main_ ? main_->IssueBoxText() : QString();
    QString question, done, failed;
    switch (what) {
        case kDeleteIssue:
            question = QStringLiteral("确实要从数据库中删除") + issue + QStringLiteral("期媒体吗?");
            done = issue + QStringLiteral("期媒体数据已删除。");
            failed = issue + QStringLiteral("期媒体数据删除失败。");
            break;
        case kDeleteAll:
            question = QStringLiteral("确实要从数据库中删除全部媒体吗?");
            done = QStringLiteral("全部媒体数据已从数据库中删除。");
            failed = QStringLiteral("媒体数据删除失败。");
            break;
        // kClearCode comes here, in this switch and in the one below.
        default:
            question = QStringLiteral("确实要删除code表中的全部记录吗?");
            done = QStringLiteral("code表中的全部记录已删除。");
            failed = QStringLiteral("删除操作失败。");
            break;
    }
    if (!ConfirmDbOperation(this, question)) return;
    // Checked after the answer, as the question may stay open for long. A missing file skips the
    // delete and gives the failure text.
    bool ok = DbFileExists(path);
    if (ok) {
        switch (what) {
            case kDeleteIssue: {
                const int32_t n = IssueNumber(issue);
                // An empty or non-numeric issue text gives n = 0, so the library is not called at
                // all and the failure text is shown.
                ok = n > 0 && mediadb::DeleteOutside(path, mediadb::OutsideDelete::Issue, n).ok;
                break;
            }
            case kDeleteAll:
                ok = mediadb::DeleteOutside(path, mediadb::OutsideDelete::AllMedia).ok;
                break;
            default:
                ok = mediadb::DeleteOutside(path, mediadb::OutsideDelete::AllCodes).ok;
                break;
        }
    }
    say(ok ? done : failed);
}

void frmMedia2Db::cmdDelete() { maintenance(kDeleteIssue); }
void frmMedia2Db::cmdClear() { maintenance(kDeleteAll); }
void frmMedia2Db::cmdClearCode() { maintenance(kClearCode); }

// Runs the dialog, then the write. When `answer` is given it takes the place of exec(): it gets
// the dialog unshown, and whatever it leaves in the hand-over decides the run.
int32_t Media2OutsideDb(MediaWorkingSet* ws, MainServices* services, QWidget* owner,
                        const std::function<void(frmMedia2Db&)>& answer) {
    // Shared by all callers, whatever their owner window: the dialog and the progress callback
    // both let the message loop run, so the command can arrive again, and that second call returns
    // 0.
    static bool running = false;
    ui::BusyGuard busy(running);
    if (!busy) return 0;
    const int32_t n = ws ? ws->Count() : 0;
    // A name left from an earlier run would otherwise start a write if this dialog ended without
    // setting one.
    Media2DbHandover().Media2DbName.clear();
    {
        frmMedia2Db dlg(services, owner);
        if (answer)
            answer(dlg);
        else
            dlg.exec();
    }
    // A copy, so that code running in the message-loop turns of the write cannot change the
    // options of this run.
    const Media2DbValues v = Media2DbHandover();
    // The path is tested again because `answer` may have set it directly, and because the folder
    // or file may have changed since cmdOK.
    if (v.Media2DbName.isEmpty() || n == 0 || !usablePath(v.Media2DbName)) return 0;
    // Lives to the end of the function, so it covers the whole write with every turn handed out by
    // RunProgress.
    const kit::Hold writing(kit::Uses{kit::Shared::MediaDb}, MediaDbHolder());
    if (!writing) {
        if (services) services->SetPanelText(writing.refusal());
        return 0;
    }

    // The working set as it stands when the dialog has closed.
    const std::vector<mediadb::MediaDbItem> media = CollectMedia(*ws);
    mediadb::OutsideOptions o;
    if (v.Media2DbRange) {
        o.hasRange = true;
        o.rangeLow = v.Media2DbRange->first;
        o.rangeHigh = v.Media2DbRange->second;
    }
    o.full = v.Media2DbFull;
    o.exclude = v.Media2DbExclude;
    o.className = v.Media2DbClassName;
    if (services)
        services->StartProgress(static_cast<int32_t>(media.size()), true, QStringLiteral("媒体→数据库"));
    const mediadb::DbResult r =
        mediadb::Media2OutsideDb(v.Media2DbName, model::CurrentIssue(), media, o, RunProgress(services));
    if (services) {
        services->StopProgress();
        if (r.ok)
            services->SetPanelText(QStringLiteral("添加媒体记录%1条，新增名称%2个，新增类别%3个。")
                                       .arg(r.written)
                                       .arg(r.newNames)
                                       .arg(r.newClasses) +
                                   mediadb::SkippedText(r));
        else
            services->SetPanelText(r.message);
    }
    // 0 stands for a cancelled, refused, empty or failed run alike; the caller cannot tell them
    // apart from the number.
    return r.ok ? r.written : 0;
}

}  // namespace mediadb_ui
