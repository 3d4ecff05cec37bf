#pragma once
// Driving every registered tool window as a user would: the window is opened over the example
// data, its folder and file boxes are pointed into the program folder, its run buttons are
// pressed (questions answered as the user who wants the run), and what the run wrote and
// said is gathered. Shared by the sweeps over all windows.
#include <QAbstractButton>
#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>

#include "MainwinFixture.h"
#include "support/ScriptedDialogService.h"

class frmMain;
class QLineEdit;

namespace window_sweep {

// Questions are answered as the user who wants the run: Yes or OK. An open dialog picks the
// sample media, a folder dialog the output folder, a save dialog a new file in it.
class SweepDialogs : public ui::ScriptedDialogService {
public:
    QString mediaFile, outFolder;
    int saves = 0;
    ui::FileDialogResult getOpenFileName(const ui::FileDialogRequest& request) override;
    ui::FileDialogResult getSaveFileName(const ui::FileDialogRequest& request) override;
    QString getFolder(QWidget* owner, const QString& title, const QString& start) override;
    int messageBox(QWidget* owner, const QString& text, int style, const QString& title) override;
};

// Buttons that are runs: not the ones that close, clear, delete, browse, pick, import or move
// entries of a list, or open a settings window.
bool isRunButton(const QAbstractButton* b);
// Words of an end text that says the run did its work.
bool saysDone(const QString& text);
// A command button acts on the release of the mouse (MouseUpButton) or on its click.
void pressButton(QAbstractButton* b);

// Every file below a folder with its inode, size and time; settings stay out.
using Snapshot = std::map<QString, QByteArray>;
Snapshot snapshot(const QString& root);
// The files of `after` that are new or changed against `before`.
QStringList writtenFiles(const Snapshot& before, const Snapshot& after);

// The widgets whose texts a window shows (labels, read-only boxes, text panes, status bars)
// and the text one shows.
QList<QPointer<QWidget>> textWidgets(QWidget* win);
QString shownText(const QWidget* c);

// The tool windows, as the main window registers them.
extern const char* const kWindows[];
extern const int kWindowCount;

class WindowSweepTest : public MainwinTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Loads the main window with the sample media in its working set, as the README's first
    // step has them.
    void loadWithSample(frmMain& main);

    // Folder and file boxes point into the program folder: output and folder boxes at out/,
    // file boxes at the sample media; a default below the user's home moves with HOME.
    void pointIntoFolder(QWidget* win);

    // Opens the registered window over `main` as the sweeps start it: its boxes pointed into
    // the program folder, then `prepare` given the window and each box's text as the window
    // opened with it, then its file lists given the sample media. Null when it did not open.
    using Prepare = std::function<void(QWidget* win, const std::map<QLineEdit*, QString>& defaults)>;
    QPointer<QWidget> openPointed(frmMain& main, const QString& name, const Prepare& prepare = {});
    // Closes the window (when it is still open) and ends the program as a user who says Yes.
    void closeAndExit(frmMain& main, const QString& name, QWidget* win, SweepDialogs& dialogs);

    struct Press {
        bool ended = true;
        bool stopped = false;  // Esc was pressed because the run took long
        qint64 ms = 0;         // how long the press took
        QString endText;
        Snapshot before, after;
    };
    // Presses the button, stopping the run (Esc) when it takes long (and again at every tick
    // after, with stopEveryTick_); a run that has not ended a while after the stop is
    // reported. The end text gathers the messages shown, the texts of the window that changed
    // and the main window's panel text.
    Press press(frmMain* main, QWidget* win, QAbstractButton* b, SweepDialogs& dialogs, const QString& what);

    QByteArray oldHome_;
    QString oldCurrent_;
    QString mediaFile_;
    SweepDialogs dialogs_;  // picks the sample media and the output folder out/
    QStringList stoppedRuns_;
    QList<QPointer<QWidget>> texts_;  // of the window swept
    bool stopEveryTick_ = false;
};

}  // namespace window_sweep
