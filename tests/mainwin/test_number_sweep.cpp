// Numbers beyond their type, typed into every box of every tool window: each registered
// window is opened over the example data, its folder and file boxes are pointed into the
// program folder, and then each of its line edits in turn gets a value that no 32-bit (or
// 64-bit) number holds while the other boxes keep their defaults, and the window's run
// buttons are pressed. Whatever a run does with such a value, it must end, it must not change
// a file that was there before unless its end text says that it wrote, and it must not end on
// a success text when the same button wrote files with the defaults and now wrote nothing.
#include <QAbstractButton>
#include <QApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QTextEdit>
#include <QTimer>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <map>

#include "MainwinFixture.h"
#include "mainwin/frmMain.h"
#include "tools/batchgen/frmIntTessup.h"
#include "platform/ui/MouseUpButton.h"
#include "platform/ui/ToolWindow.h"
#include "platform/ui/ToolWindowRegistry.h"
#include "support/ScriptedDialogService.h"

namespace test_number_sweep {

// The values typed: beyond a Long, beyond a 64-bit integer, and below a Long.
const char* const kValues[] = {"99999999999", "99999999999999999999", "-99999999999"};

// Questions are answered as the user who wants the run: Yes or OK. An open dialog picks the
// sample media, a folder dialog the output folder, a save dialog a new file in it.
class SweepDialogs : public ui::ScriptedDialogService {
public:
    QString mediaFile, outFolder;
    int saves = 0;
    ui::FileDialogResult getOpenFileName(const ui::FileDialogRequest& request) override {
        ScriptedDialogService::getOpenFileName(request);
        return {true, {mediaFile}, 0};
    }
    ui::FileDialogResult getSaveFileName(const ui::FileDialogRequest& request) override {
        ScriptedDialogService::getSaveFileName(request);
        const QString ext = request.defaultExt.isEmpty() ? QStringLiteral("txt") : request.defaultExt;
        return {true, {outFolder + QStringLiteral("saved%1.").arg(++saves) + ext}, 0};
    }
    QString getFolder(QWidget* owner, const QString& title, const QString& start) override {
        ScriptedDialogService::getFolder(owner, title, start);
        return outFolder;
    }
    int messageBox(QWidget* owner, const QString& text, int style, const QString& title) override {
        ScriptedDialogService::messageBox(owner, text, style, title);
        switch (style & 7) {
            case ui::kOkCancel: return ui::kOK;
            case ui::kYesNoCancel:
            case ui::kYesNo: return ui::kYes;
            case ui::kAbortRetryIgnore: return ui::kAbort;
            case ui::kRetryCancel: return ui::kCancel;
            default: return ui::kOK;
        }
    }
};

// Buttons that are not runs: they close, clear, delete, browse, pick, import or move entries of
// a list, or open a settings window.
bool isRunButton(const QAbstractButton* b) {
    if (!qobject_cast<const QPushButton*>(b) || !b->isVisible() || !b->isEnabled()) return false;
    QString t = b->text();
    t.remove(QLatin1Char(' '));
    t.remove(QLatin1Char('&'));
    if (t.isEmpty() || t.startsWith(QLatin1String("...")) || t.size() == 1) return false;
    for (const char* word : {"取消", "关闭", "退出", "清", "删", "移除", "添加", "加入", "浏览", "全选", "反选",
                             "升序", "降序", "编辑", "打开", "查看", "选择期次", "<=", "选定", "确定", "->", "→",
                             "▼", "√", "×", "高级设置", "过滤条件", "设置", "描述表", "导入", "期次选择"})
        if (t.contains(QString::fromUtf8(word))) return false;
    return true;
}

// Words of an end text that says the run did its work.
bool saysDone(const QString& text) {
    for (const char* word : {"完毕", "完成", "成功", "已保存", "已写入", "已导出", "已生成"})
        if (text.contains(QString::fromUtf8(word))) return true;
    return false;
}

using Snapshot = std::map<QString, QByteArray>;

// Every file below the program folder with its inode, size and time; settings stay out.
Snapshot snapshot(const QString& root) {
    Snapshot s;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString rel = path.mid(root.size());
        if (rel.startsWith(QLatin1String(".config/")) || rel.endsWith(QLatin1String(".ini"))) continue;
        // A file replaced through a temporary gets a new inode, a rewritten one a new time.
        struct stat st {};
        ::stat(QFile::encodeName(path).constData(), &st);
        const QByteArray stamp = QByteArray::number(qulonglong(st.st_ino)) + ' ' +
                                 QByteArray::number(qlonglong(st.st_size)) + ' ' +
                                 QByteArray::number(qlonglong(st.st_mtim.tv_sec)) + '.' +
                                 QByteArray::number(qlonglong(st.st_mtim.tv_nsec));
        s[rel] = stamp;
    }
    return s;
}

// The widgets whose texts a window shows: its labels, read-only boxes, text panes and status
// bars, gathered once.
QList<QPointer<QWidget>> textWidgets(QWidget* win) {
    QList<QPointer<QWidget>> t;
    for (QWidget* c : win->findChildren<QWidget*>()) {
        auto* e = qobject_cast<QLineEdit*>(c);
        if (qobject_cast<QLabel*>(c) || (e && e->isReadOnly()) || qobject_cast<QPlainTextEdit*>(c) ||
            qobject_cast<QTextEdit*>(c) || qobject_cast<QStatusBar*>(c))
            t << c;
    }
    return t;
}

QString shownText(const QWidget* c) {
    if (!c) return {};
    if (auto* l = qobject_cast<const QLabel*>(c)) return l->text();
    if (auto* e = qobject_cast<const QLineEdit*>(c)) return e->text();
    if (auto* p = qobject_cast<const QPlainTextEdit*>(c)) return p->toPlainText();
    if (auto* x = qobject_cast<const QTextEdit*>(c)) return x->toPlainText();
    if (auto* s = qobject_cast<const QStatusBar*>(c)) return s->currentMessage();
    return {};
}

// A command button acts on the release of the mouse (MouseUpButton) or on its click.
void pressButton(QAbstractButton* b) {
    if (auto* m = qobject_cast<ui::MouseUpButton*>(b)) {
        Q_EMIT m->mouseUp(1, 0, QPoint(1, 1));
    } else {
        b->click();
    }
}

class NumberSweepTest : public MainwinTest {
protected:
    void SetUp() override {
        MainwinTest::SetUp();
        oldHome_ = qgetenv("HOME");
        // Defaults under the user's home ("~/足彩媒体/") stay inside the program folder.
        qputenv("HOME", home.chopped(1).toUtf8());
        QDir(home).mkpath(QStringLiteral("out"));
        // A number typed into a folder box is a relative folder: it lands in the program folder.
        oldCurrent_ = QDir::currentPath();
        QDir::setCurrent(home);
        mediaFile_ = home + QStringLiteral("sample-media.txt");
        ASSERT_TRUE(QFile::exists(mediaFile_));
    }
    void TearDown() override {
        qputenv("HOME", oldHome_);
        QDir::setCurrent(oldCurrent_);
        MainwinTest::TearDown();
    }

    // Folder and file boxes point into the program folder: output and folder boxes at out/,
    // file boxes at the sample media; a default below the user's home moves with HOME.
    void pointIntoFolder(QWidget* win) {
        const QString userHome = QString::fromLocal8Bit(oldHome_) + QLatin1Char('/');
        for (QLineEdit* e : win->findChildren<QLineEdit*>()) {
            if (e->isReadOnly() || qobject_cast<QComboBox*>(e->parentWidget())) continue;
            const QString n = e->objectName();
            const QString t = e->text();
            if (t.startsWith(userHome)) {
                e->setText(home + t.mid(userHome.size()));
            } else if (t.isEmpty() || t.startsWith(QLatin1Char('/'))) {
                if (t.startsWith(home)) continue;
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

    struct Press {
        bool ended = true;
        QString endText;
        Snapshot before, after;
    };

    // Presses the button, stopping the run (Esc) when it takes long; a run that has not ended
    // a while after the stop is reported.
    Press press(frmMain* main, QWidget* win, QAbstractButton* b, SweepDialogs& dialogs, const QString& what) {
        Press p;
        // A run that deletes its sources when done (a window's own option) leaves the next
        // runs their input.
        if (!QFile::exists(mediaFile_))
            QFile::copy(QStringLiteral(QC_EXAMPLES) + QStringLiteral("/sample-media.txt"), mediaFile_);
        p.before = snapshot(home);
        QStringList textsBefore;
        for (const auto& c : texts_) textsBefore << shownText(c);
        // The main window's panel starts empty, so an end text equal to the last one shows too.
        main->SetPanelText(QString());
        const QString panelBefore = main->GetPanelText();
        const qsizetype messagesBefore = dialogs.messages.size();
        QElapsedTimer clock;
        clock.start();
        QPointer<QWidget> guard(win);
        QTimer watch;
        watch.setInterval(20);
        bool stopped = false;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            // A window opened modally by the run (a child dialog) is closed unanswered.
            if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != win) modal->close();
            if (!stopped && clock.elapsed() > 3000) {
                stopped = true;
                if (auto* tw = qobject_cast<ui::ToolWindow*>(guard.data())) tw->requestStop();
            } else if (stopped && p.ended && clock.elapsed() > 15000) {
                std::fprintf(stderr, "still running after a stop: %s\n", qPrintable(what));
                p.ended = false;
            }
        });
        watch.start();
        pressButton(b);
        // A run may end on a queued close or a later turn.
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        watch.stop();
        if (stopped) stoppedRuns_ << what;
        for (qsizetype i = messagesBefore; i < dialogs.messages.size(); ++i)
            p.endText += dialogs.messages[i].text + QLatin1Char('\n');
        for (qsizetype i = 0; i < texts_.size(); ++i) {
            const QString now = shownText(texts_[i]);
            if (texts_[i] && now != textsBefore[i]) p.endText += now + QLatin1Char('\n');
        }
        if (main->GetPanelText() != panelBefore) p.endText += main->GetPanelText() + QLatin1Char('\n');
        p.after = snapshot(home);
        return p;
    }

    QByteArray oldHome_;
    QString oldCurrent_;
    QString mediaFile_;
    QStringList stoppedRuns_;
    QList<QPointer<QWidget>> texts_;  // of the window swept
};

// The tool windows, as the main window registers them.
const char* const kWindows[] = {
    "frmSort", "frmFilter", "frmFilterSetting", "frmPevrel", "frmZsmZcp", "frmExport", "frmBatch",
    "frmFilterBat", "frmFilterHarnel", "frmFilterCorvel", "frmSelectFix", "frmSelectIsu", "frmFilterB",
    "frmFilterA", "frmIssueSelect", "frmMedia2Db14", "frmMedia2Db9", "frmGroupCustom", "frmLRW",
    "frmDisperseBat", "frmCorvelFilter", "frmCorvelFilterCtn", "frmSortSelect", "frmCorvelFilterExp",
    "frmDisperseCompare", "frmInt", "frmIntBat", "frmSortBat", "frmCorvelGen", "frmCorvelSecond", "frmFlt",
    "frmReplaceBat", "frmSortStat", "frmAveStat", "frmGroupAve", "frmDist2Excel", "frmVostridDC",
    "frmOddsMatch", "frmOddsMatchPro", "frmOddsMatchAve", "frmIntBat9", "frmIntBatY", "frmIntBatX",
    "frmIntHarnel", "frmIntBatZ", "frmIntBatD", "frmIntCorvel", "frmIntTessup", "frmOmbrast", "frmDiffSame",
    "frmSkelvane", "frmIntBatM", "frmCorvelInt", "frmIntGorsk", "frmCorvelMerge", "frmJoint",
    "frmCorvelExtend", "frmOmbrast1", "frmMapX", "frmZsmMerge", "frmCorvelReverse", "frmCombo2Stakes",
    "frmCorvel925N", "frmCorvel925", "frmCover", "frmCoverEx", "frmCoverTool", "frmCorvel",
    "frmCorvelClassified", "frmWenlornClass", "frmCorvelStat", "frmPrelund", "frmPrelund2020",
    "frmTromselFilter", "frmTromselFiles", "frmScenery", "frmZcpBat", "frmWenlorn", "frmDaskeln",
    "frmAbout",
};

// Presses whose outcome the window's own rules give, matched as window, box, value (null:
// any) and button; a finding of one of them is shown but not counted.
struct Allowed {
    const char* window;
    const char* box;
    const char* value;
    const char* button;
};
const Allowed kOwnRule[] = {
    // The size is a share of the file's media below 1; a count beyond a Long fails inside the
    // per-file work, which ends that file quietly, and the run closes on its completion text.
    {"frmDisperseBat", "txtSize", "-99999999999", "cmdSort"},
    // A floor of 50% or more leaves no share to draw from: the run takes its error path with
    // the error's text, and the row collections, emptied when the run began, stay as far as
    // the run got.
    {"frmIntTessup", "txtLimit", nullptr, "cmdIntTessup"},
};

// Findings whose mends are under way on another branch, in the same form. Empty: none of
// those faults shows with the other boxes at their defaults.
const Allowed kPending[] = {
    {nullptr, nullptr, nullptr, nullptr},
};

bool listed(const QString& window, const QString& box, const char* value, const QString& button) {
    auto match = [&](const Allowed& a) {
        return a.window && window == QLatin1String(a.window) && box == QLatin1String(a.box) &&
               (!a.value || qstrcmp(a.value, value) == 0) && button == QLatin1String(a.button);
    };
    return std::any_of(std::begin(kOwnRule), std::end(kOwnRule), match) ||
           std::any_of(std::begin(kPending), std::end(kPending), match);
}

TEST_F(NumberSweepTest, TableCoversEveryRegisteredWindow) {
    ui::ScriptedDialogService dialogs;
    frmMain w;
    w.Load(QString());
    QStringList table;
    for (const char* n : kWindows) table << QString::fromLatin1(n);
    for (const QString& name : ui::ToolWindowRegistry::instance().names())
        EXPECT_TRUE(table.contains(name)) << name.toStdString() << " is not swept";
    dialogs.queueAnswer(ui::kYes);
    ASSERT_TRUE(w.ExitProgram());
}

class NumberSweepWindow : public NumberSweepTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(NumberSweepWindow, OverflowingNumbersInEveryBox) {
    const QString name = QString::fromLatin1(GetParam());
    SweepDialogs dialogs;
    dialogs.mediaFile = mediaFile_;
    dialogs.outFolder = home + QStringLiteral("out/");
    frmMain w;
    w.Load(QString());
    auto& registry = ui::ToolWindowRegistry::instance();
    if (!registry.contains(name)) GTEST_SKIP() << "not registered";
    QPointer<QWidget> win = registry.showModeless(name, &w);
    ASSERT_TRUE(win);
    QCoreApplication::processEvents();
    pointIntoFolder(win);
    texts_ = textWidgets(win);
    // The pause before a summary merge is only a wait; the sweep does without it.
    if (auto* tessup = dynamic_cast<batchgen::frmIntTessup*>(win.data())) tessup->settleMs = 0;

    // File lists get the sample media.
    for (QAbstractButton* b : win->findChildren<QAbstractButton*>(QStringLiteral("cmdFiles")))
        if (b->isVisible() && b->isEnabled()) pressButton(b);
    QCoreApplication::processEvents();

    QList<QPointer<QLineEdit>> boxes;
    QStringList defaults;
    QList<bool> pathBox;
    for (QLineEdit* e : win->findChildren<QLineEdit*>()) {
        if (e->isReadOnly() || !e->isVisible() || !e->isEnabled() || qobject_cast<QComboBox*>(e->parentWidget()))
            continue;
        boxes << e;
        defaults << e->text();
        pathBox << e->text().startsWith(QLatin1Char('/'));
    }
    QList<QPointer<QAbstractButton>> buttons;
    for (QAbstractButton* b : win->findChildren<QAbstractButton*>())
        if (isRunButton(b)) buttons << b;

    auto label = [&](QObject* o, int index) {
        const QString n = o->objectName();
        return n.isEmpty() ? QStringLiteral("#%1(%2)").arg(index).arg(defaults.value(index)) : n;
    };
    QStringList findings, shown;
    QList<bool> wroteWithDefaults;
    for (int bi = 0; bi < buttons.size(); ++bi) {
        if (!win || !buttons[bi]) break;
        const QString caption = buttons[bi]->text();
        const Press p = press(&w, win, buttons[bi], dialogs, name + QStringLiteral(" defaults"));
        wroteWithDefaults << (p.after != p.before);
        if (qEnvironmentVariableIsSet("QC_SWEEP_LOG")) {
            QStringList w;
            for (const auto& [file, stamp] : p.after)
                if (!p.before.count(file) || p.before.at(file) != stamp) w << file;
            for (const auto& [file, stamp] : p.before)
                if (!p.after.count(file)) w << QStringLiteral("-") + file;
            QString listed;
            if (win)
                for (QLabel* l : win->findChildren<QLabel*>(QStringLiteral("lblFiles"))) listed += l->text();
            std::fprintf(stderr, "DEFAULTS [%s] %s => %s {%s}\n", qPrintable(listed), qPrintable(caption),
                         qPrintable(p.endText.trimmed()), qPrintable(w.join(QLatin1Char(','))));
        }
    }
    for (int i = 0; i < boxes.size() && win; ++i) {
        for (const char* value : kValues) {
            if (!win || !boxes[i]) break;
            boxes[i]->setText(QString::fromLatin1(value));
            for (int bi = 0; bi < buttons.size(); ++bi) {
                if (!win || !buttons[bi] || !buttons[bi]->isEnabled() || !buttons[bi]->isVisible()) continue;
                const QString what = QStringLiteral("%1 %2 %3 %4[%5]")
                                         .arg(name, label(boxes[i], i), QString::fromLatin1(value),
                                              buttons[bi]->objectName(), buttons[bi]->text());
                const QString buttonName = buttons[bi]->objectName();
                const QString boxName = label(boxes[i], i);
                const Press p = press(&w, win, buttons[bi], dialogs, what);
                QStringList changed, written;
                for (const auto& [file, stamp] : p.before) {
                    auto it = p.after.find(file);
                    if (it == p.after.end() || it->second != stamp) changed << file;
                }
                for (const auto& [file, stamp] : p.after) {
                    auto it = p.before.find(file);
                    if (it == p.before.end() || it->second != stamp) written << file;
                }
                const QString end = p.endText.trimmed().replace(QLatin1Char('\n'), QLatin1String(" | "));
                QStringList faults;
                if (!p.ended) faults << QStringLiteral("did not end");
                // In a file or folder box a number is a name: writing under it is the run's work,
                // so only the end of the run is checked there.
                if (!changed.isEmpty() && !saysDone(p.endText) && !pathBox[i])
                    faults << QStringLiteral("changed %1 without saying so").arg(changed.join(QLatin1Char(',')));
                if (saysDone(p.endText) && written.isEmpty() && wroteWithDefaults.value(bi) && !pathBox[i])
                    faults << QStringLiteral("success text, nothing written");
                for (const QString& f : faults) {
                    const QString finding = what + QStringLiteral(": ") + f + QStringLiteral(" (end text: ") + end +
                                            QLatin1Char(')');
                    (listed(name, boxName, value, buttonName) ? shown : findings)
                        << finding;
                }
                if (qEnvironmentVariableIsSet("QC_SWEEP_LOG"))
                    std::fprintf(stderr, "PRESS %s => %s {w=%s c=%s}\n", qPrintable(what), qPrintable(end),
                                 qPrintable(written.join(QLatin1Char(','))), qPrintable(changed.join(QLatin1Char(','))));
            }
            if (boxes[i]) boxes[i]->setText(defaults[i]);
        }
    }
    for (const QString& s : shown) std::fprintf(stderr, "known: %s\n", qPrintable(s));
    for (const QString& s : stoppedRuns_) std::fprintf(stderr, "stopped by Esc after 3 s, then ended: %s\n", qPrintable(s));
    EXPECT_TRUE(findings.isEmpty()) << findings.join(QLatin1Char('\n')).toStdString();
    if (win) registry.close(name);
    QCoreApplication::processEvents();
    dialogs.queueAnswer(ui::kYes);
    w.ExitProgram();
}

INSTANTIATE_TEST_SUITE_P(Windows, NumberSweepWindow, ::testing::ValuesIn(kWindows),
                         [](const ::testing::TestParamInfo<const char*>& i) { return std::string(i.param); });

}  // namespace test_number_sweep
