// Numbers beyond their type, typed into every box of every tool window: each registered
// window is opened over the example data, its folder and file boxes are pointed into the
// program folder, and then each of its line edits in turn gets a value that no 32-bit (or
// 64-bit) number holds while the other boxes keep their defaults, and the window's run
// buttons are pressed. Whatever a run does with such a value, it must end, it must not change
// a file that was there before unless its end text says that it wrote, and it must not end on
// a success text when the same button wrote files with the defaults and now wrote nothing.
//
// A number beyond its type is never taken as an empty box, as the box's default, or as a box
// whose condition is not ticked: a run with such a number whose outcome (what the window shows,
// the files it wrote with their bytes, and the rows of the window's lists and grids) equals the
// outcome with the box empty or at its default is a fault, where a large number that fits
// (32767) comes to another outcome (also a run that goes on until Esc), that is where the box
// is read and takes a number as a number. The same holds with each check box of the window ticked (or
// cleared) and each option chosen in turn, for the boxes that played no part without the tick; there it is
// also a fault when the tick changes the outcome with the defaults but no longer does with the number typed.
// Outcomes are compared only between presses of one button, each from the files the window
// started with, and only for a button that comes to the same outcome each time it is pressed
// with the defaults, or (against the empty box) where the empty box does so.
#include <sys/stat.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSet>
#include <QStatusBar>
#include <QTextEdit>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>

#include "MainwinFixture.h"
#include "mainwin/frmMain.h"
#include "platform/ui/MouseUpButton.h"
#include "platform/ui/ToolWindow.h"
#include "platform/ui/ToolWindowRegistry.h"
#include "support/ScriptedDialogService.h"
#include "tools/batchgen/frmIntTessup.h"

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
            case ui::kOkCancel:
                return ui::kOK;
            case ui::kYesNoCancel:
            case ui::kYesNo:
                return ui::kYes;
            case ui::kAbortRetryIgnore:
                return ui::kAbort;
            case ui::kRetryCancel:
                return ui::kCancel;
            default:
                return ui::kOK;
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
    for (const char* word : {"取消",     "关闭",     "退出",     "清",   "删",     "移除", "添加",    "加入",
                             "浏览",     "全选",     "反选",     "升序", "降序",   "编辑", "打开",    "查看",
                             "选择期次", "<=",       "选定",     "确定", "->",     "→",    "▼",       "√",
                             "×",        "高级设置", "过滤条件", "设置", "描述表", "导入", "期次选择"})
        if (t.contains(QString::fromUtf8(word))) return false;
    return true;
}

// Words of an end text that says the run did its work.
bool saysDone(const QString& text) {
    for (const char* word : {"完毕", "完成", "成功", "已保存", "已写入", "已导出", "已生成"})
        if (text.contains(QString::fromUtf8(word))) return true;
    // A run stopped by Esc says how many files it wrote ("（已停止：已写出20个文件）").
    static const QRegularExpression wrote(QStringLiteral("已写出[1-9]"));
    return wrote.match(text).hasMatch();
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

// What a press came to: its end text, the files it wrote with a digest of their bytes, and
// the rows of the window's lists and grids. Names that the sweep's own dialogs number
// ("saved3.txt") are read without their number.
struct Outcome {
    QString text;
    QStringList files;
    QByteArray lists;
    bool operator==(const Outcome&) const = default;
};

QString withoutSaveNumbers(QString t) {
    static const QRegularExpression saved(QStringLiteral("saved\\d+"));
    return t.replace(saved, QStringLiteral("saved#"));
}

// A digest of the rows of every list and grid of the window.
QByteArray listsDigest(QWidget* win) {
    QCryptographicHash h(QCryptographicHash::Md5);
    if (!win) return {};
    for (QAbstractItemView* v : win->findChildren<QAbstractItemView*>()) {
        const QAbstractItemModel* m = v->model();
        if (!m) continue;
        const int rows = std::min(m->rowCount(), 2000), cols = m->columnCount();
        h.addData(QByteArray::number(rows) + ' ' + QByteArray::number(cols) + '\n');
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c) {
                h.addData(m->index(r, c).data().toString().toUtf8());
                h.addData(QByteArrayView("\t"));
            }
    }
    return h.result();
}

// The window's check boxes and option buttons that the user can change, with what each had.
struct Toggle {
    QPointer<QAbstractButton> button;
    Qt::CheckState was = Qt::Unchecked;  // a check box
    QPointer<QAbstractButton> chosen;    // an option: the option of its group chosen before
    QString label;
};

// Of a row of check boxes named alike ("chkGame0" .. "chkGame13") the first stands for the row:
// they share their code, and the sweep's run time stays modest. Every option is chosen.
QList<Toggle> togglesOf(QWidget* win) {
    QList<Toggle> out;
    QSet<QString> rows;
    static const QRegularExpression numbered(QStringLiteral("^(.*\\D)_?\\d+$"));
    for (QAbstractButton* b : win->findChildren<QAbstractButton*>()) {
        if (!b->isVisible() || !b->isEnabled()) continue;
        if (const QRegularExpressionMatch m = numbered.match(b->objectName());
            qobject_cast<QCheckBox*>(b) && m.hasMatch()) {
            if (rows.contains(m.captured(1))) continue;
            rows.insert(m.captured(1));
        }
        Toggle t;
        t.button = b;
        t.label = b->objectName().isEmpty() ? b->text() : b->objectName();
        if (auto* c = qobject_cast<QCheckBox*>(b)) {
            t.was = c->checkState();
            out << t;
        } else if (auto* r = qobject_cast<QRadioButton*>(b); r && !r->isChecked()) {
            QList<QAbstractButton*> group;
            if (r->group())
                group = r->group()->buttons();
            else if (r->autoExclusive() && r->parentWidget())
                for (QRadioButton* o :
                     r->parentWidget()->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly))
                    if (o->autoExclusive()) group << o;
            for (QAbstractButton* o : group)
                if (o->isChecked()) t.chosen = o;
            out << t;
        }
    }
    return out;
}

// Runs `act` while modal windows it opens are closed unanswered.
void closingModals(QWidget* win, const std::function<void()>& act) {
    QTimer watch;
    watch.setInterval(20);
    QObject::connect(&watch, &QTimer::timeout, [win] {
        if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != win) modal->close();
    });
    watch.start();
    act();
    QCoreApplication::processEvents();
}

// Ticks (or clears) a check box, or chooses an option, as the user's click does.
void applyToggle(QWidget* win, const Toggle& t) {
    if (t.button) closingModals(win, [&] { t.button->click(); });
}

// Gives the check box its state back, or chooses its group's option again.
void undoToggle(QWidget* win, const Toggle& t) {
    if (!t.button) return;
    if (auto* c = qobject_cast<QCheckBox*>(t.button.data())) {
        for (int i = 0; i < 3 && c->checkState() != t.was; ++i) closingModals(win, [&] { c->click(); });
    } else if (t.chosen) {
        closingModals(win, [&] { t.chosen->click(); });
    } else {
        closingModals(win, [&] {
            t.button->setAutoExclusive(false);
            t.button->setChecked(false);
            t.button->setAutoExclusive(true);
        });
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
        // The issues keep media, so that the tools that read them per issue have work to do.
        for (const char* issue : {"2026001", "2026002", "2026003", "2026004"})
            ASSERT_TRUE(QFile::copy(mediaFile_, home + QStringLiteral("Media/toto-%1/media.txt").arg(issue)));
    }
    void TearDown() override {
        qputenv("HOME", oldHome_);
        QDir::setCurrent(oldCurrent_);
        MainwinTest::TearDown();
    }

    // Folder and file boxes point into the program folder: output and folder boxes at out/,
    // file boxes at the sample media; a default below the user's home moves with HOME. An
    // issue range covers the example issues.
    void pointIntoFolder(QWidget* win) {
        const QString userHome = QString::fromLocal8Bit(oldHome_) + QLatin1Char('/');
        static const QRegularExpression issueRange(QStringLiteral("^\\d{7}-\\d{7}$"));
        for (QLineEdit* e : win->findChildren<QLineEdit*>()) {
            if (e->isReadOnly() || qobject_cast<QComboBox*>(e->parentWidget())) continue;
            const QString n = e->objectName();
            const QString t = e->text();
            if (issueRange.match(t).hasMatch()) {
                e->setText(QStringLiteral("2026001-2026002"));
            } else if (t.startsWith(userHome)) {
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
        bool stopped = false;
        qint64 ms = 0;  // how long the press took
        QString endText;
        Snapshot before, after;
        QStringList changed, written;  // files there before and changed; files new or changed
        // What the window shows at the end: its changed texts, or, when no text changed (it
        // said again what it said at the press before), all of them.
        QString said;
        Outcome outcome;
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
            // Esc, and again at every tick after: a repeated run starts each repetition with
            // the stop cleared, and Esc ends only the repetition under way.
            if (clock.elapsed() > 3000) {
                stopped = true;
                if (auto* tw = qobject_cast<ui::ToolWindow*>(guard.data())) tw->requestStop();
            }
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
        ++presses_;
        p.stopped = stopped;
        p.ms = clock.elapsed();
        if (stopped) stoppedRuns_ << what;
        for (qsizetype i = messagesBefore; i < dialogs.messages.size(); ++i)
            p.endText += dialogs.messages[i].text + QLatin1Char('\n');
        for (qsizetype i = 0; i < texts_.size(); ++i) {
            const QString now = shownText(texts_[i]);
            if (texts_[i] && now != textsBefore[i]) p.endText += now + QLatin1Char('\n');
        }
        if (main->GetPanelText() != panelBefore) p.endText += main->GetPanelText() + QLatin1Char('\n');
        p.after = snapshot(home);
        for (const auto& [file, stamp] : p.before) {
            auto it = p.after.find(file);
            if (it == p.after.end() || it->second != stamp) p.changed << file;
        }
        for (const auto& [file, stamp] : p.after) {
            auto it = p.before.find(file);
            if (it != p.before.end() && it->second == stamp) continue;
            p.written << file;
            QFile f(home + file);
            const QByteArray bytes = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
            p.outcome.files << withoutSaveNumbers(file) + QLatin1Char(' ') +
                                   QString::fromLatin1(
                                       QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
        }
        p.outcome.files.sort();
        // What the window shows when the run is over (not only what changed: a text left by an
        // earlier press is part of this press's outcome too), its messages and the main panel.
        QString shownNow;
        for (qsizetype i = messagesBefore; i < dialogs.messages.size(); ++i)
            shownNow += dialogs.messages[i].text + QLatin1Char('\n');
        for (const auto& c : texts_) shownNow += shownText(c) + QLatin1Char('\n');
        shownNow += main->GetPanelText();
        p.outcome.text = withoutSaveNumbers(shownNow);
        p.said = p.endText.trimmed().isEmpty() ? shownNow : p.endText;
        p.outcome.lists = listsDigest(guard.data());  // a run may close its window
        return p;
    }

    // Deletes what the runs wrote since `kept` was taken, so that outcomes to be compared start
    // from the same files (numbered output names begin again).
    void resetFiles(const Snapshot& kept) {
        for (const auto& [file, stamp] : snapshot(home))
            if (!kept.count(file)) QFile::remove(home + file);
    }

    QByteArray oldHome_;
    QString oldCurrent_;
    QString mediaFile_;
    QStringList stoppedRuns_;
    QList<QPointer<QWidget>> texts_;  // of the window swept
    int presses_ = 0;
};
// The tool windows, as the main window registers them.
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

// Presses whose outcome the window's own rules give, matched as window, box, value, button
// and the check box or option changed (null: any); a finding of one of them is shown but not
// counted.
struct Allowed {
    const char* window;
    const char* box;
    const char* value;
    const char* button;
    const char* toggle = nullptr;
};
const Allowed kOwnRule[] = {
    // The size is a share of the file's media below 1; a count beyond a Long fails inside the
    // per-file work, which ends that file quietly, and the run closes on its completion text.
    {"frmDisperseBat", "txtSize", "-99999999999", "cmdSort"},
    // A floor of 50% or more leaves no share to draw from: the run takes its error path with
    // the error's text, and the row collections, emptied when the run began, stay as far as
    // the run got.
    {"frmIntTessup", "txtLimit", nullptr, "cmdIntTessup"},
    // The repeated run closes on "批量智能媒体生成完毕，总计执行：n次。", also when every repetition
    // failed; it says how many did not finish and why (here the overflow or the refusal).
    {"frmIntBat9", "txtCount", nullptr, "cmdGen"},
    {"frmIntBat9", "txtGroup", nullptr, "cmdGen"},
    {"frmIntBat9", "txtIssue", nullptr, "cmdGen"},
    // The window's own invalid-range message for a start beyond a Long; a size beyond a Long
    // fails inside each file's work, which the end text counts ("1 个文件处理失败").
    {"frmSortStat", "txtFrom", nullptr, "cmdSort"},
    {"frmSortStat", "txtSize", nullptr, "cmdSort"},
    // How the single-bet filter treats a hit range beyond a Long is the implementer's: it is
    // an unusable range, refused with that message.
    {"frmFilterB", "txtHits", nullptr, "cmdFilter"},
    // ParseRange gives False for a number too large for a Long, and never raises: the window
    // then says the range is unusable, or takes its stated fall-back (the Scenery split range
    // 0 to 999999999), or leaves the criterion line or the fault line out of the super-media.
    {"frmCorvelClassified", "txtSlaRange", nullptr, "cmdClass"},
    {"frmScenery", "txtSplitRange", nullptr, "cmdTromsel"},
    {"frmZcpBat", "txtBasic", nullptr, "cmdGen"},
    {"frmDiffSame", "txtFaultA", nullptr, nullptr},
    {"frmDiffSame", "txtFaultB", nullptr, nullptr},
    {"frmDiffSame", "txtRangeA*", nullptr, nullptr},
    {"frmDiffSame", "txtRangeB*", nullptr, nullptr},
    // A whole-number setting of the Scenery selection beyond a Long fails the selection of
    // every set, which then yields nothing: the sets are listed without files, as sets whose
    // selection is empty are.
    {"frmScenery", "txtFirstSla", nullptr, "cmdTromsel"},
    {"frmScenery", "txtSecond*", nullptr, "cmdTromsel"},
    {"frmScenery", "txtThird*", nullptr, "cmdTromsel"},
    // What the selection buttons of the cover windows do with a range beyond a Long is the
    // implementer's: an unusable range, refused with the window's message.
    {"frmCover", "txtMoney", nullptr, "cmdMoney"},
    {"frmCover", "txtRange*", nullptr, "cmdRange*"},
    {"frmCoverEx", "txtMoney", nullptr, "cmdMoney"},
    {"frmCoverEx", "txtRange*", nullptr, "cmdRange*"},
};

// Findings whose mends are under way, in the same form. Empty: none.
const Allowed kPending[] = {
    {nullptr, nullptr, nullptr, nullptr},
};

bool listed(const QString& window, const QString& box, const char* value, const QString& button,
            const QString& toggle) {
    // A name ending in "*" stands for every name it begins ("txtRange*": txtRange0 ...).
    auto named = [](const QString& name, const char* pattern) {
        const QString p = QString::fromUtf8(pattern);
        return p.endsWith(QLatin1Char('*')) ? name.startsWith(p.chopped(1)) : name == p;
    };
    auto match = [&](const Allowed& a) {
        return a.window && window == QLatin1String(a.window) && named(box, a.box) &&
               (!a.value || qstrcmp(a.value, value) == 0) && (!a.button || named(button, a.button)) &&
               (!a.toggle || named(toggle, a.toggle));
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
    const Snapshot start = snapshot(home);

    auto isBox = [](const QLineEdit* e) {
        return !e->isReadOnly() && e->isVisible() && e->isEnabled() &&
               !qobject_cast<QComboBox*>(e->parentWidget());
    };
    QList<QPointer<QLineEdit>> boxes;
    QStringList defaults;
    QList<bool> pathBox;
    for (QLineEdit* e : win->findChildren<QLineEdit*>()) {
        if (!isBox(e)) continue;
        boxes << e;
        defaults << e->text();
        pathBox << e->text().startsWith(QLatin1Char('/'));
    }
    // Every box but `except` shows its default again (a run may have changed one).
    auto boxesAtDefaults = [&](const QLineEdit* except) {
        for (int i = 0; i < boxes.size(); ++i)
            if (boxes[i] && boxes[i] != except && boxes[i]->text() != defaults[i])
                boxes[i]->setText(defaults[i]);
    };
    QList<QPointer<QAbstractButton>> buttons;
    for (QAbstractButton* b : win->findChildren<QAbstractButton*>())
        if (isRunButton(b)) buttons << b;
    const QList<Toggle> toggles = togglesOf(win);
    const auto boxLabel = [&](QLineEdit* e) {
        const int i = int(boxes.indexOf(e));
        if (!e->objectName().isEmpty()) return e->objectName();
        return QStringLiteral("#%1(%2)").arg(i).arg(i >= 0 ? defaults[i] : e->text());
    };

    QStringList findings, shown;
    // Findings that hold only when the button's outcome with the defaults stays the same.
    QStringList ifSteady, shownIfSteady;
    bool deferring = false;
    auto report = [&](const QString& what, const QString& fault, const Press& p, const QString& box,
                      const char* value, const QString& button, const QString& toggle) {
        const QString end = p.endText.trimmed().replace(QLatin1Char('\n'), QLatin1String(" | "));
        const QString finding =
            what + QStringLiteral(": ") + fault + QStringLiteral(" (end text: ") + end + QLatin1Char(')');
        const bool known = listed(name, box, value, button, toggle);
        (deferring ? (known ? shownIfSteady : ifSteady) : (known ? shown : findings)) << finding;
    };
    // The checks of every press with a number typed: it ends, it changes no file that was
    // there unless it says it wrote, and it does not say it did its work when it wrote nothing
    // where the defaults wrote.
    auto checkPress = [&](const Press& p, bool wroteWithDefaults, bool pathValue,
                          const std::function<bool()>& numberRead, const QString& what, const QString& box,
                          const char* value, const QString& button, const QString& toggle) {
        if (!p.ended) report(what, QStringLiteral("did not end"), p, box, value, button, toggle);
        // In a file or folder box a number is a name: writing under it is the run's work,
        // so only the end of the run is checked there.
        if (pathValue) return;
        if (!p.changed.isEmpty() && !saysDone(p.said))
            report(what, QStringLiteral("changed %1 without saying so").arg(p.changed.join(QLatin1Char(','))),
                   p, box, value, button, toggle);
        if (saysDone(p.endText) && p.written.isEmpty() && wroteWithDefaults && (!numberRead || numberRead()))
            report(what, QStringLiteral("success text, nothing written"), p, box, value, button, toggle);
    };
    // A number beyond its type must not come to the outcome of the box empty or at its default,
    // where a large number that fits (`fitting`, asked only then) comes to another outcome (so
    // the box is read, and a number there is taken as a number).
    // Whether the press with the number that fits came to another outcome than `typed`: a run
    // that goes on until Esc has, when the typed press ended by itself at once writing nothing
    // (a refusal), so that a slow machine does not make a short run look like a long one.
    auto fitsElsewhere = [](const Press& f, const Press& typed) {
        if (f.stopped) return !typed.stopped && typed.written.isEmpty() && typed.ms < 1000;
        return f.outcome != typed.outcome;
    };
    // A finding against the empty box also holds for a button whose outcome with the defaults
    // differs from press to press (a generator's random draws), when the empty box comes to
    // the same outcome pressed twice more in a row (`emptyAgain`).
    auto checkTaken = [&](const Press& typed, const std::function<Press()>& empty,
                          const std::function<Press()>& fitting, const Press& atDefault, const QString& what,
                          const QString& box, const char* value, const QString& button, const QString& toggle,
                          const std::function<Press()>& emptyAgain = {}) {
        if (typed.stopped) return;
        const Press e = empty();
        const bool asEmpty = !e.stopped && typed.outcome == e.outcome;
        const bool asDefault = !atDefault.stopped && typed.outcome == atDefault.outcome;
        if (!asEmpty && !asDefault) return;
        const Press f = fitting();
        if (!fitsElsewhere(f, typed)) return;
        // Two presses in a row, so that a button that alternates (a sort that turns its
        // direction) is never taken as settled.
        const auto settledEmpty = [&] {
            const Press a = emptyAgain(), b = emptyAgain();
            return !a.stopped && a.outcome == b.outcome && a.outcome == typed.outcome;
        };
        const bool settled = asEmpty && emptyAgain && settledEmpty();
        const bool wasDeferring = deferring;
        if (settled) deferring = false;
        report(what,
               asEmpty ? QStringLiteral("outcome of the empty box")
                       : QStringLiteral("outcome of the box's default"),
               typed, box, value, button, toggle);
        deferring = wasDeferring;
    };
    auto log = [](const char* kind, const QString& what, const Press& p) {
        if (!qEnvironmentVariableIsSet("QC_SWEEP_LOG")) return;
        std::fprintf(stderr, "%s %s => %s {w=%s c=%s}\n", kind, qPrintable(what),
                     qPrintable(p.endText.trimmed().replace(QLatin1Char('\n'), QLatin1String(" | "))),
                     qPrintable(p.written.join(QLatin1Char(','))),
                     qPrintable(p.changed.join(QLatin1Char(','))));
    };
    // A large number that an Integer holds: what the box does with a number that fits.
    const QString fittingNumber = QStringLiteral("32767");
    // The values compared with it: those above it.
    const auto comparedValue = [](const char* value) { return value[0] != '-'; };

    // Button by button (a run may leave state that another button reads: the outcomes compared
    // come from presses of one button, one after the other, from the files the window started
    // with; a button whose outcome with the defaults does not stay the same is not compared).
    for (int bi = 0; bi < buttons.size() && win; ++bi) {
        auto usable = [&] {
            return win && buttons[bi] && buttons[bi]->isEnabled() && buttons[bi]->isVisible();
        };
        if (!usable()) continue;
        const QString buttonName = buttons[bi]->objectName();
        const QString buttonText = buttons[bi]->text();
        auto pressClean = [&](const QString& what) {
            resetFiles(start);
            return press(&w, win, buttons[bi], dialogs, what);
        };
        // Presses the button with `text` in the box, the other boxes at their defaults.
        auto pressWith = [&](QLineEdit* e, const QString& text, const QString& what) {
            const QPointer<QLineEdit> guard(e);
            boxesAtDefaults(e);
            const QString kept = e->text();
            e->setText(text);
            Press p = pressClean(what);
            if (guard) guard->setText(kept);  // a run may close its window
            return p;
        };
        boxesAtDefaults(nullptr);
        const Press atDefaults = pressClean(name + QStringLiteral(" defaults ") + buttonName);
        log("DEFAULTS", name + QLatin1Char(' ') + buttonName, atDefaults);
        const bool wroteWithDefaults = !atDefaults.written.isEmpty();
        // A button that changes what it does from one press to the next (a sort that turns
        // its direction, a counter) is not compared: pressed twice, it must come to one outcome.
        bool steadyAtOnce = false;
        if (usable())
            steadyAtOnce = pressClean(name + QStringLiteral(" defaults twice ") + buttonName).outcome ==
                           atDefaults.outcome;

        // Each box in turn, the other boxes at their defaults and no box ticked.
        std::map<const QLineEdit*, Outcome> typedFirst;  // the first value's outcome
        for (int i = 0; i < boxes.size() && usable(); ++i) {
            if (!boxes[i]) continue;
            QLineEdit* box = boxes[i];
            const QString boxName = boxLabel(box);
            std::vector<Press> byValue;
            for (const char* value : kValues) {
                if (!usable() || !boxes[i]) break;
                boxesAtDefaults(box);
                box->setText(QString::fromLatin1(value));
                const QString what =
                    QStringLiteral("%1 %2 %3 %4[%5]")
                        .arg(name, boxName, QString::fromLatin1(value), buttonName, buttonText);
                // The first value starts from the files the window started with, as the
                // outcomes it is compared with do; the others meet what the runs before wrote.
                Press p = value == kValues[0] ? pressClean(what) : press(&w, win, buttons[bi], dialogs, what);
                log("PRESS", what, p);
                checkPress(p, wroteWithDefaults, pathBox[i], {}, what, boxName, value, buttonName, {});
                if (value == kValues[0]) typedFirst[box] = p.outcome;
                byValue.push_back(std::move(p));
            }
            if (!usable() || !boxes[i]) break;
            box->setText(defaults[i]);
            if (pathBox[i]) continue;
            std::optional<Press> empty, fitting;
            const auto emptyPress = [&] {
                if (!empty) empty = pressWith(box, QString(), name + QStringLiteral(" empty ") + boxName);
                return *empty;
            };
            const auto fittingPress = [&] {
                if (!fitting)
                    fitting = pressWith(box, fittingNumber, name + QStringLiteral(" fitting ") + boxName);
                return *fitting;
            };
            deferring = true;
            for (size_t v = 0; v < byValue.size(); ++v)
                if (comparedValue(kValues[v]))
                    checkTaken(
                        byValue[v], emptyPress, fittingPress, atDefaults,
                        QStringLiteral("%1 %2 %3 %4[%5]")
                            .arg(name, boxName, QString::fromLatin1(kValues[v]), buttonName, buttonText),
                        boxName, kValues[v], buttonName, {}, [&] {
                            return pressWith(box, QString(),
                                             name + QStringLiteral(" empty again ") + boxName);
                        });
            deferring = false;
        }
        if (!usable()) continue;
        boxesAtDefaults(nullptr);
        const Press again = pressClean(name + QStringLiteral(" defaults again ") + buttonName);
        const bool steady = steadyAtOnce && !atDefaults.stopped && again.outcome == atDefaults.outcome;
        if (steady) {
            findings << ifSteady;
            shown << shownIfSteady;
        }
        ifSteady.clear();
        shownIfSteady.clear();
        if (!steady) {
            if (qEnvironmentVariableIsSet("QC_SWEEP_LOG"))
                std::fprintf(stderr, "UNSTEADY %s %s\n", qPrintable(name), qPrintable(buttonName));
            continue;
        }

        // Each check box ticked (or cleared) and each option chosen in turn. Where the tick
        // changes what the button does with the defaults, a box that played no part without
        // it (its number came to the defaults' outcome) is typed into: where the number's
        // outcome differs from the largest Long's, it must neither lose the tick's effect nor
        // come to the outcome of the box empty or at its default.
        for (const Toggle& t : toggles) {
            if (!usable() || !t.button || !t.button->isVisible() || !t.button->isEnabled()) continue;
            applyToggle(win, t);
            boxesAtDefaults(nullptr);
            const Press ticked = usable() ? pressClean(name + QStringLiteral(" ticked ") + t.label) : Press{};
            if (usable() && !ticked.stopped && ticked.outcome != atDefaults.outcome) {
                const QList<QLineEdit*> open = win->findChildren<QLineEdit*>();
                for (QLineEdit* e : open) {
                    if (!usable() || !t.button) break;
                    if (!isBox(e) || e->text().startsWith(QLatin1Char('/'))) continue;
                    const auto was = typedFirst.find(e);
                    if (was != typedFirst.end() && was->second != atDefaults.outcome) continue;
                    const QString boxName = boxLabel(e);
                    const char* value = kValues[0];
                    const QString what =
                        QStringLiteral("%1 %2 ticked, %3 %4 %5[%6]")
                            .arg(name, t.label, boxName, QString::fromLatin1(value), buttonName, buttonText);
                    const Press p = pressWith(e, QString::fromLatin1(value), what);
                    log("TICKED", what, p);
                    if (!usable()) break;
                    std::optional<Press> fitting;
                    const auto fittingPress = [&] {
                        if (!fitting)
                            fitting = pressWith(e, fittingNumber, what + QStringLiteral(" fitting"));
                        return *fitting;
                    };
                    // The number is read where a number that fits comes to another outcome.
                    const auto numberRead = [&] {
                        const Press f = fittingPress();
                        return !p.stopped && fitsElsewhere(f, p);
                    };
                    checkPress(p, !ticked.written.isEmpty(), false, numberRead, what, boxName, value,
                               buttonName, t.label);
                    if (!p.stopped && p.outcome == atDefaults.outcome) {
                        if (numberRead())
                            report(what, QStringLiteral("the tick plays no part with the number"), p, boxName,
                                   value, buttonName, t.label);
                    } else {
                        checkTaken(
                            p, [&] { return pressWith(e, QString(), what + QStringLiteral(" empty")); },
                            fittingPress, ticked, what, boxName, value, buttonName, t.label);
                    }
                }
            }
            if (win) undoToggle(win, t);
        }
        if (win) boxesAtDefaults(nullptr);
    }

    for (const QString& s : shown) std::fprintf(stderr, "known: %s\n", qPrintable(s));
    for (const QString& s : stoppedRuns_)
        std::fprintf(stderr, "stopped by Esc after 3 s, then ended: %s\n", qPrintable(s));
    if (qEnvironmentVariableIsSet("QC_SWEEP_LOG"))
        std::fprintf(stderr, "PRESSES %s %d\n", qPrintable(name), presses_);
    EXPECT_TRUE(findings.isEmpty()) << findings.join(QLatin1Char('\n')).toStdString();
    if (win) registry.close(name);
    QCoreApplication::processEvents();
    dialogs.queueAnswer(ui::kYes);
    w.ExitProgram();
}

INSTANTIATE_TEST_SUITE_P(Windows, NumberSweepWindow, ::testing::ValuesIn(kWindows),
                         [](const ::testing::TestParamInfo<const char*>& i) { return std::string(i.param); });

}  // namespace test_number_sweep
