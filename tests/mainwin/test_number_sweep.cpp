// Numbers beyond their type, typed into every box of every tool window: each registered
// window is opened over the example data, its folder and file boxes are pointed into the
// program folder, and then each of its line edits in turn gets a value that no 32-bit (or
// 64-bit) number holds while the other boxes keep their defaults, and the window's run
// buttons are pressed. Whatever a run does with such a value, it must end, it must not change
// a file that was there before unless its end text says that it wrote, and it must not end on
// a success text when the same button wrote files with the defaults and now wrote nothing.
#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <algorithm>
#include <cstdio>

#include "WindowSweep.h"
#include "mainwin/frmMain.h"
#include "platform/ui/ToolWindowRegistry.h"

namespace test_number_sweep {

// The values typed: beyond a Long, beyond a 64-bit integer, and below a Long.
const char* const kValues[] = {"99999999999", "99999999999999999999", "-99999999999"};

using namespace window_sweep;

class NumberSweepTest : public WindowSweepTest {};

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
    QPointer<QWidget> win = openPointed(w, name);
    ASSERT_TRUE(win);

    QList<QPointer<QLineEdit>> boxes;
    QStringList defaults;
    QList<bool> pathBox;
    for (QLineEdit* e : win->findChildren<QLineEdit*>()) {
        if (e->isReadOnly() || !e->isVisible() || !e->isEnabled() ||
            qobject_cast<QComboBox*>(e->parentWidget()))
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
                    faults
                        << QStringLiteral("changed %1 without saying so").arg(changed.join(QLatin1Char(',')));
                if (saysDone(p.endText) && written.isEmpty() && wroteWithDefaults.value(bi) && !pathBox[i])
                    faults << QStringLiteral("success text, nothing written");
                for (const QString& f : faults) {
                    const QString finding = what + QStringLiteral(": ") + f + QStringLiteral(" (end text: ") +
                                            end + QLatin1Char(')');
                    (listed(name, boxName, value, buttonName) ? shown : findings) << finding;
                }
                if (qEnvironmentVariableIsSet("QC_SWEEP_LOG"))
                    std::fprintf(stderr, "PRESS %s => %s {w=%s c=%s}\n", qPrintable(what), qPrintable(end),
                                 qPrintable(written.join(QLatin1Char(','))),
                                 qPrintable(changed.join(QLatin1Char(','))));
            }
            if (boxes[i]) boxes[i]->setText(defaults[i]);
        }
    }
    for (const QString& s : shown) std::fprintf(stderr, "known: %s\n", qPrintable(s));
    for (const QString& s : stoppedRuns_)
        std::fprintf(stderr, "stopped by Esc after 3 s, then ended: %s\n", qPrintable(s));
    EXPECT_TRUE(findings.isEmpty()) << findings.join(QLatin1Char('\n')).toStdString();
    closeAndExit(w, name, win, dialogs);
}

INSTANTIATE_TEST_SUITE_P(Windows, NumberSweepWindow, ::testing::ValuesIn(kWindows, kWindows + kWindowCount),
                         [](const ::testing::TestParamInfo<const char*>& i) { return std::string(i.param); });

}  // namespace test_number_sweep
