#pragma once
// What the tools, the working set and the statistics may ask of the main window. The main
// window implements it; tests pass a recording stand-in.
#include <QString>
#include <QStringList>
#include <cstdint>

namespace model {
class cQuarnelby;
}
class MediaWorkingSet;

class MainServices {
public:
    virtual ~MainServices() = default;

    // Status line: the "Main" panel (every message) and the "Media" panel (the working
    // set's count line).
    virtual void SetPanelText(const QString& myStr) = 0;
    virtual QString GetPanelText() const = 0;
    virtual void SetMediaText(const QString& myStr) = 0;
    // A word the user must see now (a refused close, a waiting note): on the Main panel, and
    // while a run's progress bar covers that panel, in a note just above the status line for
    // a few seconds.
    virtual void ShowNotice(const QString& myStr) { SetPanelText(myStr); }

    // One long run: StartProgress, SetProgress per item (the bar moves every hundredth),
    // StopProgress at the end, also when the run stops early.
    virtual void StartProgress(int32_t pLen, bool showText, const QString& textStr) = 0;
    virtual void SetProgress(int32_t pVal) = 0;
    virtual void StopProgress() = 0;
    // The stop request of the main window's runs: Esc sets it, StartProgress clears it.
    virtual bool StopRequested() const = 0;

    // Working-set refreshes of the main window's media list.
    virtual int32_t MediaRestore() = 0;  // revives the killed media; the number revived
    virtual void AddMedia2ListView(const model::cQuarnelby& myMedia) = 0;
    // Fits the columns of the media list to their contents (after a tool added media). A
    // no-op where there is no media list.
    virtual void lvwMedia_AutoSize() {}

    // The issue box: entry i is the issue at position i of the issue table; its text (and
    // item data) the seven-digit issue number. IssueBoxIndex is the current position.
    virtual int IssueBoxCount() const = 0;
    virtual QString IssueBoxItem(int index) const = 0;
    virtual int IssueBoxIndex() const = 0;
    virtual QString IssueBoxText() const = 0;

    // The result box: the current issue's 14 results as typed or loaded.
    virtual QString ResultBoxText() const = 0;

    // The issue information view: shows the record at that position of the issue table
    // again (result box and basic list), and puts the basic list in place of the job list
    // in their shared pane. No-ops where there is no such view.
    virtual void LoadBasicInfo(int32_t issueIndex) { (void)issueIndex; }
    virtual void ShowBasicList() {}

    // The runs of the combined and the average matching tools: they read the tools' matching
    // options and fill ProMatchTable / AveMatchTable (stats/MatchRuns.h). No-ops where there
    // is no main window.
    virtual void MediaMatchPro() {}
    virtual void MediaMatchAve() {}

    // The working set (null where none is attached).
    virtual MediaWorkingSet* WorkingSet() { return nullptr; }
};
