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
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCryptographicHash>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSet>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>

#include "WindowSweep.h"
#include "mainwin/frmMain.h"
#include "platform/ui/ToolWindowRegistry.h"

namespace test_number_sweep {

using namespace window_sweep;

// The values typed: beyond a Long, beyond a 64-bit integer, and below a Long.
const char* const kValues[] = {"99999999999", "99999999999999999999", "-99999999999"};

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

class NumberSweepTest : public WindowSweepTest {
protected:
    void SetUp() override {
        WindowSweepTest::SetUp();
        stopEveryTick_ = true;
        // The issues keep media, so that the tools that read them per issue have work to do.
        for (const char* issue : {"2026001", "2026002", "2026003", "2026004"})
            ASSERT_TRUE(QFile::copy(mediaFile_, home + QStringLiteral("Media/toto-%1/media.txt").arg(issue)));
    }

    // A press with what it came to: the files there before that it changed, the files it
    // wrote, and its outcome.
    struct NumberPress : Press {
        QStringList changed, written;  // files there before and changed; files new or changed
        // What the window shows at the end: its changed texts, or, when no text changed (it
        // said again what it said at the press before), all of them.
        QString said;
        Outcome outcome;
    };

    NumberPress pressFor(frmMain* main, QWidget* win, QAbstractButton* b, SweepDialogs& dialogs,
                         const QString& what) {
        const qsizetype messagesBefore = dialogs.messages.size();
        const QPointer<QWidget> guard(win);
        NumberPress p;
        static_cast<Press&>(p) = press(main, win, b, dialogs, what);
        ++presses_;
        for (const auto& [file, stamp] : p.before) {
            auto it = p.after.find(file);
            if (it == p.after.end() || it->second != stamp) p.changed << file;
        }
        p.written = writtenFiles(p.before, p.after);
        for (const QString& file : p.written) {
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

    int presses_ = 0;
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
    // failed, and says how many did not finish and why (here the overflow); when a check refused
    // every repetition, nothing ran and it says only why.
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
    // The same for the combination cover's two ranges, reached once a cover has been counted
    // (as an earlier test in the same process may have done).
    {"frmCoverEx", "txtRange*", nullptr, "cmdCombo"},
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
    for (int i = 0; i < kWindowCount; ++i) table << QString::fromLatin1(kWindows[i]);
    for (const QString& name : ui::ToolWindowRegistry::instance().names())
        EXPECT_TRUE(table.contains(name)) << name.toStdString() << " is not swept";
    dialogs.queueAnswer(ui::kYes);
    ASSERT_TRUE(w.ExitProgram());
}

class NumberSweepWindow : public NumberSweepTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(NumberSweepWindow, OverflowingNumbersInEveryBox) {
    const QString name = QString::fromLatin1(GetParam());
    SweepDialogs& dialogs = dialogs_;
    frmMain w;
    w.Load(QString());
    auto& registry = ui::ToolWindowRegistry::instance();
    if (!registry.contains(name)) GTEST_SKIP() << "not registered";
    // An issue range covers the example issues.
    static const QRegularExpression issueRange(QStringLiteral("^\\d{7}-\\d{7}$"));
    QPointer<QWidget> win = openPointed(w, name, [](QWidget* window, const std::map<QLineEdit*, QString>&) {
        for (QLineEdit* e : window->findChildren<QLineEdit*>())
            if (!e->isReadOnly() && !qobject_cast<QComboBox*>(e->parentWidget()) &&
                issueRange.match(e->text()).hasMatch())
                e->setText(QStringLiteral("2026001-2026002"));
    });
    ASSERT_TRUE(win);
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
    auto report = [&](const QString& what, const QString& fault, const NumberPress& p, const QString& box,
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
    auto checkPress = [&](const NumberPress& p, bool wroteWithDefaults, bool pathValue,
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
    auto fitsElsewhere = [](const NumberPress& f, const NumberPress& typed) {
        if (f.stopped) return !typed.stopped && typed.written.isEmpty() && typed.ms < 1000;
        return f.outcome != typed.outcome;
    };
    // A finding against the empty box also holds for a button whose outcome with the defaults
    // differs from press to press (a generator's random draws), when the empty box comes to
    // the same outcome pressed twice more in a row (`emptyAgain`).
    auto checkTaken = [&](const NumberPress& typed, const std::function<NumberPress()>& empty,
                          const std::function<NumberPress()>& fitting, const NumberPress& atDefault, const QString& what,
                          const QString& box, const char* value, const QString& button, const QString& toggle,
                          const std::function<NumberPress()>& emptyAgain = {}) {
        if (typed.stopped) return;
        const NumberPress e = empty();
        const bool asEmpty = !e.stopped && typed.outcome == e.outcome;
        const bool asDefault = !atDefault.stopped && typed.outcome == atDefault.outcome;
        if (!asEmpty && !asDefault) return;
        const NumberPress f = fitting();
        if (!fitsElsewhere(f, typed)) return;
        // Two presses in a row, so that a button that alternates (a sort that turns its
        // direction) is never taken as settled.
        const auto settledEmpty = [&] {
            const NumberPress a = emptyAgain(), b = emptyAgain();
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
    auto log = [](const char* kind, const QString& what, const NumberPress& p) {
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
            return pressFor(&w, win, buttons[bi], dialogs, what);
        };
        // Presses the button with `text` in the box, the other boxes at their defaults.
        auto pressWith = [&](QLineEdit* e, const QString& text, const QString& what) {
            const QPointer<QLineEdit> guard(e);
            boxesAtDefaults(e);
            const QString kept = e->text();
            e->setText(text);
            NumberPress p = pressClean(what);
            if (guard) guard->setText(kept);  // a run may close its window
            return p;
        };
        boxesAtDefaults(nullptr);
        const NumberPress atDefaults = pressClean(name + QStringLiteral(" defaults ") + buttonName);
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
            std::vector<NumberPress> byValue;
            for (const char* value : kValues) {
                if (!usable() || !boxes[i]) break;
                boxesAtDefaults(box);
                box->setText(QString::fromLatin1(value));
                const QString what =
                    QStringLiteral("%1 %2 %3 %4[%5]")
                        .arg(name, boxName, QString::fromLatin1(value), buttonName, buttonText);
                // The first value starts from the files the window started with, as the
                // outcomes it is compared with do; the others meet what the runs before wrote.
                NumberPress p =
                    value == kValues[0] ? pressClean(what) : pressFor(&w, win, buttons[bi], dialogs, what);
                log("PRESS", what, p);
                checkPress(p, wroteWithDefaults, pathBox[i], {}, what, boxName, value, buttonName, {});
                if (value == kValues[0]) typedFirst[box] = p.outcome;
                byValue.push_back(std::move(p));
            }
            if (!usable() || !boxes[i]) break;
            box->setText(defaults[i]);
            if (pathBox[i]) continue;
            std::optional<NumberPress> empty, fitting;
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
        const NumberPress again = pressClean(name + QStringLiteral(" defaults again ") + buttonName);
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
            const NumberPress ticked =
                usable() ? pressClean(name + QStringLiteral(" ticked ") + t.label) : NumberPress{};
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
                    const NumberPress p = pressWith(e, QString::fromLatin1(value), what);
                    log("TICKED", what, p);
                    if (!usable()) break;
                    std::optional<NumberPress> fitting;
                    const auto fittingPress = [&] {
                        if (!fitting)
                            fitting = pressWith(e, fittingNumber, what + QStringLiteral(" fitting"));
                        return *fitting;
                    };
                    // The number is read where a number that fits comes to another outcome.
                    const auto numberRead = [&] {
                        const NumberPress f = fittingPress();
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
    closeAndExit(w, name, win, dialogs);
}

INSTANTIATE_TEST_SUITE_P(Windows, NumberSweepWindow, ::testing::ValuesIn(kWindows, kWindows + kWindowCount),
                         [](const ::testing::TestParamInfo<const char*>& i) { return std::string(i.param); });

}  // namespace test_number_sweep
