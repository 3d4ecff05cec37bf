// The shared driving of tool windows for the sweeps over every registered window.
#include "WindowSweep.h"

#include <sys/stat.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTextEdit>
#include <QTimer>
#include <cstdio>

#include "mainwin/CommandDispatch.h"
#include "mainwin/MainMenus.h"
#include "mainwin/frmMain.h"
#include "platform/ui/MouseUpButton.h"
#include "platform/ui/ToolWindow.h"
#include "platform/ui/ToolWindowRegistry.h"
#include "tools/batchgen/frmIntTessup.h"
#include "support/TestSupport.h"

namespace window_sweep {

// Opens tool windows over sample data, presses their buttons and gathers what each press wrote to
// disk and put on screen. A test loads the main window, opens a window by name through
// openPointed, then hands buttons to press, which compares file stamps and shown texts from before
// and after the click. SweepDialogs answers the dialogs a run raises, so no press waits for a
// person. The fixture moves HOME and the current folder into the program folder for the length of
// a test. press reads the widget list in texts_, which openPointed fills, so the window has to be
// opened that way first.
ui::FileDialogResult SweepDialogs::getOpenFileName(const ui::FileDialogRequest& request) {
    ScriptedDialogService::getOpenFileName(request);
    return {true, {mediaFile}, 0};
}
ui::FileDialogResult SweepDialogs::getSaveFileName(const ui::FileDialogRequest& request) {
    ScriptedDialogService::getSaveFileName(request);
    // The counter gives every save a name of its own, so a second save shows up as a new file:
    // with no default extension the first two are saved1.txt and saved2.txt.
    const QString ext = request.defaultExt.isEmpty() ? QStringLiteral("txt") : request.defaultExt;
    return {true, {outFolder + QStringLiteral("saved%1.").arg(++saves) + ext}, 0};
}
QString SweepDialogs::getFolder(QWidget* owner, const QString& title, const QString& start) {
    ScriptedDialogService::getFolder(owner, title, start);
    return outFolder;
}
int SweepDialogs::messageBox(QWidget* owner, const QString& text, int style, const QString& title) {
    // The base call stays although its answer is dropped: press reads dialogs.messages, which this
    // class does not fill itself.
    ScriptedDialogService::messageBox(owner, text, style, title);
    // Only the low three bits choose the answer, so a flag of 8 or more added to the style does
    // not change it.
    switch (style & 7) {
        case ui::kOkCancel:
            return ui::kOK;
        case ui::kYesNoCancel:
        case ui::kYesNo:
            return ui::kYes;
        case ui::kAbortRetryIgnore:
            // Abort here and Cancel below end a failing step. The answer is the same every time,
            // so Retry could repeat the failure without end.
            return ui::kAbort;
        case ui::kRetryCancel:
            return ui::kCancel;
        default:
            return ui::kOK;
    }
}

bool isRunButton(const QAbstractButton* b) {
    if (!qobject_cast<const QPushButton*>(b) || !b->isVisible() || !b->isEnabled()) return false;
    // Spaces and mnemonic marks go first so that the words below match: "关 闭(&C)" becomes "关闭(C)"
    // and is turned down.
    QString t = b->text();
    t.remove(QLatin1Char(' '));
    t.remove(QLatin1Char('&'));
    if (t.isEmpty() || t.startsWith(QLatin1String("...")) || t.size() == 1) return false;
    // A word counts anywhere in the caption, so "清" covers both "清空" and "清除". A word added here
    // also drops every longer caption that contains it.
    for (const char* word : {"取消",     "关闭",     "退出",     "清",   "删",     "移除", "添加",    "加入",
                             "浏览",     "全选",     "反选",     "升序", "降序",   "编辑", "打开",    "查看",
                             "选择期次", "<=",       "选定",     "确定", "->",     "→",    "▼",       "√",
                             "×",        "高级设置", "过滤条件", "设置", "描述表", "导入", "期次选择"})
        if (t.contains(QString::fromUtf8(word))) return false;
    return true;
}

bool saysDone(const QString& text) {
    for (const char* word : {"完毕", "完成", "成功", "已保存", "已写入", "已导出", "已生成"})
        if (text.contains(QString::fromUtf8(word))) return true;
    // A run stopped by Esc says how many files it wrote ("（已停止：已写出20个文件）").
    static const QRegularExpression wrote(QStringLiteral("已写出[1-9]"));
    // The digit after the words must not be zero: "已写出20个文件" counts as done, "已写出0个文件" does not.
    return wrote.match(text).hasMatch();
}

Snapshot snapshot(const QString& root) {
    Snapshot s;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // The root has to end in a slash. With "/tmp/p/" the file "/tmp/p/out/a.txt" gets the key
        // "out/a.txt"; without the slash the key would start with one and the .config/ test would
        // miss.
        const QString rel = path.mid(root.size());
        if (rel.startsWith(QLatin1String(".config/")) || rel.endsWith(QLatin1String(".ini"))) continue;
        // A file replaced through a temporary gets a new inode, a rewritten one a new time.
        struct stat st {};
        ::stat(QFile::encodeName(path).constData(), &st);
        // The stamp is only compared for equality, so the nanoseconds need no padding. They tell
        // apart two writes of the same size within one second.
        const QByteArray stamp = QByteArray::number(qulonglong(st.st_ino)) + ' ' +
                                 QByteArray::number(qlonglong(st.st_size)) + ' ' +
                                 QByteArray::number(qlonglong(st.st_mtim.tv_sec)) + '.' +
                                 QByteArray::number(qlonglong(st.st_mtim.tv_nsec));
        s[rel] = stamp;
    }
    return s;
}

QStringList writtenFiles(const Snapshot& before, const Snapshot& after) {
    QStringList w;
    // Only the later snapshot is walked, so a deleted file is not reported. If a changed, b
    // vanished and c is new, the result is a and c.
    for (const auto& [file, stamp] : after) {
        auto it = before.find(file);
        if (it == before.end() || it->second != stamp) w << file;
    }
    return w;
}

QList<QPointer<QWidget>> textWidgets(QWidget* win) {
    QList<QPointer<QWidget>> t;
    // Editable line boxes stay out because they hold input. The pointers turn null when a run
    // destroys a widget, which keeps the list's positions valid for press.
    for (QWidget* c : win->findChildren<QWidget*>()) {
        auto* e = qobject_cast<QLineEdit*>(c);
        if (qobject_cast<QLabel*>(c) || (e && e->isReadOnly()) || qobject_cast<QPlainTextEdit*>(c) ||
            qobject_cast<QTextEdit*>(c) || qobject_cast<QStatusBar*>(c))
            t << c;
    }
    return t;
}

QString shownText(const QWidget* c) {
    // Null is expected here: press asks again after the run, when a widget may be gone.
    if (!c) return {};
    if (auto* l = qobject_cast<const QLabel*>(c)) return l->text();
    if (auto* e = qobject_cast<const QLineEdit*>(c)) return e->text();
    if (auto* p = qobject_cast<const QPlainTextEdit*>(c)) return p->toPlainText();
    if (auto* x = qobject_cast<const QTextEdit*>(c)) return x->toPlainText();
    if (auto* s = qobject_cast<const QStatusBar*>(c)) return s->currentMessage();
    return {};
}

void pressButton(QAbstractButton* b) {
    if (auto* m = qobject_cast<ui::MouseUpButton*>(b)) {
        // Emitting the signal skips the enabled check that click() makes, so a caller has to test
        // isEnabled itself, as openPointed does.
        Q_EMIT m->mouseUp(1, 0, QPoint(1, 1));
    } else {
        b->click();
    }
}

// The extern declaration in the header gives this const array external linkage; without it the
// array would be local to this file.
const char* const kWindows[] = {
    "frmSort",
    "frmFilter",
    "frmFilterSetting",
    "frmPevrel",
    "frmZsmZcp",
    "frmExport",
    "frmBatch",
    "frmFilterBat",
    "frmFilterHarnel",
    "frmFilterCorvel",
    "frmSelectFix",
    "frmSelectIsu",
    "frmFilterB",
    "frmFilterA",
    "frmIssueSelect",
    "frmMedia2Db14",
    "frmMedia2Db9",
    "frmGroupCustom",
    "frmLRW",
    "frmDisperseBat",
    "frmCorvelFilter",
    "frmCorvelFilterCtn",
    "frmSortSelect",
    "frmCorvelFilterExp",
    "frmDisperseCompare",
    "frmInt",
    "frmIntBat",
    "frmSortBat",
    "frmCorvelGen",
    "frmCorvelSecond",
    "frmFlt",
    "frmReplaceBat",
    "frmSortStat",
    "frmAveStat",
    "frmGroupAve",
    "frmDist2Excel",
    "frmVostridDC",
    "frmOddsMatch",
    "frmOddsMatchPro",
    "frmOddsMatchAve",
    "frmIntBat9",
    "frmIntBatY",
    "frmIntBatX",
    "frmIntHarnel",
    "frmIntBatZ",
    "frmIntBatD",
    "frmIntCorvel",
    "frmIntTessup",
    "frmOmbrast",
    "frmDiffSame",
    "frmSkelvane",
    "frmIntBatM",
    "frmCorvelInt",
    "frmIntGorsk",
    "frmCorvelMerge",
    "frmJoint",
    "frmCorvelExtend",
    "frmOmbrast1",
    "frmMapX",
    "frmZsmMerge",
    "frmCorvelReverse",
    "frmCombo2Stakes",
    "frmCorvel925N",
    "frmCorvel925",
    "frmCover",
    "frmCoverEx",
    "frmCoverTool",
    "frmCorvel",
    "frmCorvelClassified",
    "frmWenlornClass",
    "frmCorvelStat",
    "frmPrelund",
    "frmPrelund2020",
    "frmTromselFilter",
    "frmTromselFiles",
    "frmScenery",
    "frmZcpBat",
    "frmWenlorn",
    "frmDaskeln",
    "frmAbout",
};

// The header declares the array without its length, so other files need this count. It follows the
// list when an entry is added.
const int kWindowCount = int(std::size(kWindows));

void WindowSweepTest::SetUp() {
    MainwinTest::SetUp();
    // Kept before HOME is replaced: TearDown puts it back, and pointIntoFolder uses it to
    // recognise defaults below the real home.
    oldHome_ = qgetenv("HOME");
    // Defaults under the user's home ("~/足彩媒体/") stay inside the program folder.
    qputenv("HOME", home.chopped(1).toUtf8());
    QDir(home).mkpath(QStringLiteral("out"));
    // A number typed into a folder box is a relative folder: it lands in the program folder.
    oldCurrent_ = QDir::currentPath();
    QDir::setCurrent(home);
    mediaFile_ = home + QStringLiteral("sample-media.txt");
    // A failed ASSERT in the base SetUp returns only from that function, so this check is what
    // stops here when the sample was not copied.
    ASSERT_TRUE(QFile::exists(mediaFile_));
    dialogs_.mediaFile = mediaFile_;
    dialogs_.outFolder = home + QStringLiteral("out/");
}
void WindowSweepTest::TearDown() {
    // HOME and the current folder belong to the whole process, so a later test would inherit them
    // if they were not put back.
    qputenv("HOME", oldHome_);
    QDir::setCurrent(oldCurrent_);
    MainwinTest::TearDown();
}

void WindowSweepTest::pointIntoFolder(QWidget* win) {
    const QString userHome = QString::fromLocal8Bit(oldHome_) + QLatin1Char('/');
    for (QLineEdit* e : win->findChildren<QLineEdit*>()) {
        // The edit inside a combo box belongs to the combo's choice and is not a path box of its
        // own.
        if (e->isReadOnly() || qobject_cast<QComboBox*>(e->parentWidget())) continue;
        const QString n = e->objectName();
        const QString t = e->text();
        if (t.startsWith(userHome)) {
            // With a real home of /home/u, "/home/u/data/" becomes the program folder followed by
            // "data/".
            e->setText(home + t.mid(userHome.size()));
        } else if (t.isEmpty() || t.startsWith(QLatin1Char('/'))) {
            if (t.startsWith(home)) continue;
            // The folder words are tried before the file words, so a box named txtMediaFolder gets
            // out/ and not the sample file. A name with none of the words keeps its text.
            if (n.contains(QLatin1String("Output")) || n.contains(QLatin1String("Folder")) ||
                n.contains(QLatin1String("Root")) || n.contains(QLatin1String("Path")) ||
                n.contains(QLatin1String("Source")))
                e->setText(home + QStringLiteral("out/"));
            else if (n.contains(QLatin1String("File")) || n.contains(QLatin1String("Media")) ||
                     n.contains(QLatin1String("Input")) || n.contains(QLatin1String("Base")))
                e->setText(mediaFile_);
        }
    }
}

void WindowSweepTest::loadWithSample(frmMain& main) {
    main.Load(QString());
    dialogs_.queueOpen(QStringList{mediaFile_});
    main.Menus().Dispatch().ToolbarClick(0);
}

QPointer<QWidget> WindowSweepTest::openPointed(frmMain& main, const QString& name, const Prepare& prepare) {
    QPointer<QWidget> win = ui::ToolWindowRegistry::instance().showModeless(name, &main);
    if (!win) return win;
    QCoreApplication::processEvents();
    // Taken before pointIntoFolder overwrites the boxes, so that prepare can still see a window's
    // own default and put it back.
    std::map<QLineEdit*, QString> defaults;
    for (QLineEdit* e : win->findChildren<QLineEdit*>()) defaults[e] = e->text();
    pointIntoFolder(win);
    if (prepare) prepare(win, defaults);
    // Gathered anew for each window opened; from here on press reports on this window's texts and
    // no longer on an earlier one's.
    texts_ = textWidgets(win);
    // The pause before a summary merge is only a wait; the sweeps do without it.
    if (auto* tessup = dynamic_cast<batchgen::frmIntTessup*>(win.data())) tessup->settleMs = 0;
    // File lists get the sample media.
    for (QAbstractButton* b : win->findChildren<QAbstractButton*>(QStringLiteral("cmdFiles")))
        if (b->isVisible() && b->isEnabled()) pressButton(b);
    QCoreApplication::processEvents();
    return win;
}

void WindowSweepTest::closeAndExit(frmMain& main, const QString& name, QWidget* win, SweepDialogs& dialogs) {
    // A window that closed itself during a run arrives as null when the caller passes its
    // QPointer, and is then not closed again.
    if (win) ui::ToolWindowRegistry::instance().close(name);
    QCoreApplication::processEvents();
    // Queued ahead of ExitProgram, so the answer is ready if leaving asks a question.
    dialogs.queueAnswer(ui::kYes);
    main.ExitProgram();
}

WindowSweepTest::Press WindowSweepTest::press(frmMain* main, QWidget* win, QAbstractButton* b,
                                              SweepDialogs& dialogs, const QString& what) {
    Press p;
    // A run that deletes its sources when done (a window's own option) leaves the next
    // runs their input.
    if (!QFile::exists(mediaFile_))
        QFile::copy(testing_support::examplesPath(QStringLiteral("sample-media.txt")), mediaFile_);
    // Taken after the sample is restored, so that copy does not count as something the run wrote.
    p.before = snapshot(home);
    QStringList textsBefore;
    for (const auto& c : texts_) textsBefore << shownText(c);
    // The main window's panel starts empty, so an end text equal to the last one shows too.
    main->SetPanelText(QString());
    const QString panelBefore = main->GetPanelText();
    // Messages from earlier presses stay in the list; those from this index on belong to this run.
    const qsizetype messagesBefore = dialogs.messages.size();
    QElapsedTimer clock;
    clock.start();
    // The run may delete its window while the timer still ticks, so the stop goes through this
    // guard and not through win.
    QPointer<QWidget> guard(win);
    QTimer watch;
    watch.setInterval(20);
    bool stopped = false;
    // The press below blocks until the run returns, so these ticks come only while the run itself
    // serves events.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        // A window opened modally by the run (a child dialog) is closed unanswered.
        if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != win) modal->close();
        // With stopEveryTick_, Esc again at every tick after: a repeated run starts each
        // repetition with the stop cleared, and Esc ends only the repetition under way.
        if ((!stopped || stopEveryTick_) && clock.elapsed() > 3000) {
            stopped = true;
            if (auto* tw = qobject_cast<ui::ToolWindow*>(guard.data())) tw->requestStop();
        }
        // Both limits count from the press, so this is about 12 seconds after the first stop.
        // Clearing ended makes the report appear once, and it stays cleared even if the run
        // returns later; the wait itself is not cut short.
        if (stopped && p.ended && clock.elapsed() > 15000) {
            std::fprintf(stderr, "still running after a stop: %s\n", qPrintable(what));
            p.ended = false;
        }
    });
    watch.start();
    pressButton(b);
    // A run may end on a queued close or a later turn.
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    watch.stop();
    p.stopped = stopped;
    p.ms = clock.elapsed();
    if (stopped) stoppedRuns_ << what;
    for (qsizetype i = messagesBefore; i < dialogs.messages.size(); ++i)
        p.endText += dialogs.messages[i].text + QLatin1Char('\n');
    for (qsizetype i = 0; i < texts_.size(); ++i) {
        const QString now = shownText(texts_[i]);
        // A destroyed widget reads as empty and would look changed, so it is skipped. A label
        // going from "就绪" to "完成" adds "完成", which saysDone then recognises.
        if (texts_[i] && now != textsBefore[i]) p.endText += now + QLatin1Char('\n');
    }
    if (main->GetPanelText() != panelBefore) p.endText += main->GetPanelText() + QLatin1Char('\n');
    p.after = snapshot(home);
    return p;
}

}  // namespace window_sweep
