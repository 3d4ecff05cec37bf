#pragma once
// The main window: the issue row (issue box, result box, prize box, odds view and
// expectation basis), three panes divided by two splitters (tree; job or basic-information
// list; media or stake list), the owner-drawn status bar with its progress bar, the saved
// layout and options, the current issue, the clipboard watch, the hand-off of later starts
// and the confirmed exit. Tools report through its MainServices.
#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

#include "mainwin/MainStartup.h"
#include "mainwin/MenuTables.h"
#include "model/IssueRecord.h"
#include "tools/kit/SharedHold.h"
#include "uikit/MainServices.h"
#include "uikit/StatusServices.h"
#include "uikit/cSplitter.h"
#include "web/PageFinish.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTreeView;
class QTreeWidget;
class QTreeWidgetItem;
class ClipboardWatch;
class PaneBox;
class cStatusHost;
class frmMini;
namespace mediascript {
class Pretreatment;
}
namespace web {
class MultiIssueCollection;
class IssueChannels;
}  // namespace web
namespace mainwin {
class BasicChartView;
class NavTreeView;
class TrayIcon;
}  // namespace mainwin
namespace wssave {
struct ClassifiedSaveOutcome;
}  // namespace wssave
namespace mainwin {
class MainMenus;
class MainCommandHost;
class MainCoverStats;
class JobListView;
}  // namespace mainwin

class frmMain : public QMainWindow, public MainServices {
    Q_OBJECT
public:
    explicit frmMain(QWidget* parent = nullptr);
    ~frmMain() override;

    // The first copy's start-up after the window is built: issue list, global tables, saved
    // options, ini options, showing the window, the saved issue, the clipboard watch, the
    // command line's import and the saved splitter positions.
    void Load(const QString& commandLine);
    // One hand-off message of a later start, decided: what taking it does, or nothing when it
    // is refused (empty, malformed, or naming neither a file that exists nor a link). Deciding
    // hands the message loop no turn and changes nothing; taking it wakes the window, or
    // queues an import, which joins the arrivals and runs from the message loop once no modal
    // dialog is open, no run holds anything or shows its progress bar and no import or command
    // is under way, in the order the messages came.
    std::function<void()> HandOff(const QString& message);
    // Decides and takes at once; false when refused.
    bool LinkExecute(const QString& message);
    // Arrivals (hand-offs, clipboard texts, drops) waiting to be imported.
    int PendingHandOffs() const { return int(pendingHandOffs_.size()); }
    // The exit command: asks "确实要退出吗？" when media are unsaved or downloads run, closes
    // the tool windows, saves the settings and releases what the window holds. False when
    // the exit did not happen (an answer other than Yes, or a tool window that stays open).
    bool ExitProgram();
    bool Unloaded() const { return unloaded_; }
    // Writes the main window's settings keys.
    void SaveMainSettings();
    // A mouse button released over the logo (shift mask: Shift 1, Ctrl 2, Alt 4). Ctrl alone
    // runs the hit statistics over past issues, keeps the text and puts it on the cleared
    // clipboard.
    void picLogo_MouseUp(int shift);
    // The text of the last hit statistics over past issues.
    const QString& PastHitStatsText() const { return pastHitStatsText_; }

    // ---- MainServices ----
    void SetPanelText(const QString& myStr) override;
    QString GetPanelText() const override;
    void SetMediaText(const QString& myStr) override;
    void ShowNotice(const QString& myStr) override;
    void StartProgress(int32_t pLen, bool showText, const QString& textStr) override;
    void SetProgress(int32_t pVal) override;
    void StopProgress() override;
    bool StopRequested() const override;
    int32_t MediaRestore() override;
    void AddMedia2ListView(const model::cQuarnelby& myMedia) override;
    void lvwMedia_AutoSize() override;
    int IssueBoxCount() const override;
    QString IssueBoxItem(int index) const override;
    int IssueBoxIndex() const override;
    QString IssueBoxText() const override;
    QString ResultBoxText() const override;
    void LoadBasicInfo(int32_t issueIndex) override { LoadIssueInfo(issueIndex); }
    void ShowBasicList() override { ShowJobList(false); }
    MediaWorkingSet* WorkingSet() override { return workingSet_.get(); }
    // The classified save of the working set by class `cls` into `folder` (asked for when it
    // names no folder), for the menus and the collection loop. The set and the current issue,
    // under which the measures of the classes are taken, are held for the whole save; another
    // run holding either refuses it, with the refusal as its failure.
    wssave::ClassifiedSaveOutcome SaveClassified(int32_t cls, const QString& folder);
    void MediaMatchPro() override;
    void MediaMatchAve() override;

    // ---- controls and state the later parts of the window use ----
    QComboBox* cboIssue() const { return cboIssue_; }
    QLineEdit* TextKai() const { return textKai_; }
    QLineEdit* TextAward() const { return textAward_; }
    QLabel* picLogo() const { return picLogo_; }  // built with the toolbar by Load
    QTreeWidget* tvwMain() const { return tvwMain_; }
    QTreeWidget* lvwBasic() const { return lvwBasic_; }
    QTreeWidget* lvwJob() const { return lvwJob_; }
    mainwin::JobListView* Jobs() const { return jobs_; }
    QTreeWidget* lvwMedia() const { return lvwMedia_; }
    // The working set's list, laid over lvwMedia and shown and hidden with it.
    QTreeView* MediaView() const { return mediaView_; }
    QTreeWidget* lvwStake() const { return lvwStake_; }
    PaneBox* picLeft() const { return picLeft_; }
    PaneBox* picRightTop() const { return picRightTop_; }
    PaneBox* picRightBottom() const { return picRightBottom_; }
    cStatusHost* picStatus() const { return picStatus_; }
    cSplitter& SplitMain() { return m_cSplitMain; }
    cSplitter& SplitRight() { return m_cSplitRight; }
    StatusServices& Status() { return *status_; }

    int OddsView() const { return oddsView_; }
    void setOddsView(int view);      // the OptionOdds buttons
    void setExpectBasis(int basis);  // the optExp buttons and model::ExpectBasis
    int ExpectBasisButton() const;   // the selected optExp index, -1 for none
    bool ClipboardMonitorOn() const { return clipboardMonitorOn_; }
    void SetClipboardViewer(bool startStop);  // joins or leaves the clipboard watch
    void Clipboard2Monitor();                 // joins again while the watch is on
    bool MiniFormOn() const { return miniFormOn_; }
    QString IntTextFolder() const { return intTextFolder_; }
    void setIntTextFolder(const QString& folder) { intTextFolder_ = folder; }
    // Shows the job list instead of the basic-information list (or back).
    void ShowJobList(bool on);
    // Shows the issue information (result box and basic list) of the issue at that position.
    void ShowIssueInfo(int index) { LoadIssueInfo(index); }
    // Writes the three shares ("00.0%") and the stake total of each match into the last four
    // columns of the issue list; empties them for the empty marker. The chart follows.
    void ShowMatchDistribution(const model::OutcomeShares& table);
    // Redraws the basic-information chart from the current issue's record and the stake
    // distribution in memory (an empty chart with a short text when no issue is current).
    void DrawBasicChart();
    // The chart over the basic-information list, and whether it is shown in place of the
    // list (the "图表" box of the issue row, kept as the setting "BasicChart").
    mainwin::BasicChartView* BasicChart() const { return basicChart_; }
    void setBasicChartMode(bool on);
    bool BasicChartMode() const;
    // Reloads the current issue from the issue files that changed and shows it again (tool
    // windows call it after writing odds files).
    void ReloadMatch() {
        if (ReloadMatchHandler) ReloadMatchHandler();
    }

    // ---- menus, toolbar and keyboard commands ----
    // The download-task lists the menu's collection sub-menu is built from (0 basic
    // information, 1 media); filled before Load builds the menus.
    mainwin::TaskGroupLists TaskGroups;
    mainwin::MainMenus& Menus() { return *menus_; }
    // The key-release command: virtual-key code and modifier mask (Shift 1, Ctrl 2, Alt 4).
    void Form_KeyUp(int keyCode, int shift);
    // Openers of tool windows that show each window once, owned by the main window.
    void ShowMediaFilterDialog();
    void ShowTromselFilter();
    void ShowDaskeln();
    void ShowGroupAve();
    bool IsFilterOpen();
    bool IsTromselFilterOpen();
    bool IsDaskelnOpen();
    bool IsSortOpen();

    // ---- links to the parts built elsewhere (working set, downloads, pop-up menus) ----
    std::function<bool()> MediaListDirty;  // unsaved changes in the working set
    std::function<int()> RunningJobs;      // downloads under way
    std::function<bool()> HasTrayIcon;     // the close box hides to the notification area
    std::function<void()> CopyCurrentMedia;
    std::function<int()> JobCount;  // jobs in the job queue
    std::function<void(const QPoint&global)> ShowBasicPopup, ShowJobPopup;
    std::function<int32_t()> MediaRestoreHandler;
    std::function<void(const model::cQuarnelby&)> AddMediaHandler;
    std::function<void()> ReloadMatchHandler;

    // ---- navigation tree, notification icon, mini window and about box ----
    mainwin::NavTreeView* NavTree() const { return navTree_; }
    // The cover statistics and their sets (the tree's cover branch and the stake list).
    mainwin::MainCoverStats& CoverStats() { return *coverStats_; }
    mainwin::TrayIcon* SysTray() const { return sysTray_; }
    frmMini* MiniForm() const { return miniForm_.get(); }
    // Creates the notification icon once; where the desktop has none, the close box closes.
    void SetSysTray(bool show);
    // Shows the mini window (created on first use) or hides it.
    void SetMiniForm(bool show);
    // One key of the notification icon's or the mini window's menu.
    void SystemPopMenuClick(int lIndex, const QString& sKey);
    // Text or files dropped on the mini window (format 1 text, 15 "f1|f2|...").
    void OleDropPick(const QString& data, int format);

Q_SIGNALS:
    // A command line, hand-off or clipboard text for the working set's import.
    void importRequested(const mainwin::ImportRequest& request);
    // The issue box chose another issue (after its record was refreshed and shown).
    void issueChanged(int position);
    // The exit went through; the owner of the window ends the program.
    void unloaded();

protected:
    void closeEvent(QCloseEvent* e) override;
    void changeEvent(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void buildFrame();
    void buildLogoBand();
    void buildStatusBar();
    void buildListViews();
    void BuildMainWindow();
    void restoreSplitters();
    void cboIssue_Click();
    // The readers of finished download pages, on this window's working set and issue box.
    web::PageFinishHooks PageReaders();
    void LoadIssueInfo(int index);
    // The distribution columns of the basic list, each match in the row of its key.
    void writeDistributionColumns(const model::OutcomeShares& table);
    void textKaiEdited();
    void textAwardEdited();
    void lvwBasicColumnClick(int column);
    void clipboardText(const QString& text);
    void waitForModalToClose(QWidget* modal);
    void runPendingHandOffs();
    void postPendingHandOffs();
    bool Unload();
    void releaseShared();

    // controls
    QComboBox* cboIssue_ = nullptr;
    QLineEdit* textKai_ = nullptr;
    QLineEdit* textAward_ = nullptr;
    QLabel* picLogo_ = nullptr;
    QRadioButton* optionOdds_[2] = {};
    QRadioButton* optExp_[3] = {};
    QCheckBox* chkBasicChart_ = nullptr;
    QButtonGroup* oddsGroup_ = nullptr;
    QButtonGroup* expGroup_ = nullptr;
    PaneBox* picSplitMain_ = nullptr;
    QHBoxLayout* splitRow_ = nullptr;  // holds picSplitMain with the maximized window's margins
    PaneBox* picLeft_ = nullptr;
    PaneBox* picSplitRight_ = nullptr;
    PaneBox* picRightTop_ = nullptr;
    PaneBox* picRightBottom_ = nullptr;
    QTreeWidget* tvwMain_ = nullptr;
    QTreeWidget* lvwJob_ = nullptr;
    mainwin::JobListView* jobs_ = nullptr;
    // The multi-issue collection and its 500 ms loop timer (Timer3).
    std::unique_ptr<web::MultiIssueCollection> collection_;
    QTimer* timer3_ = nullptr;
    void buildCollection();
    // The issue-data channels the results, vote and odds tasks start (made with the queue).
    std::unique_ptr<web::IssueChannels> channels_;
    QTreeWidget* lvwBasic_ = nullptr;
    mainwin::BasicChartView* basicChart_ = nullptr;  // a child of lvwBasic
    QTreeWidget* lvwMedia_ = nullptr;
    QTreeView* mediaView_ = nullptr;
    QTreeWidget* lvwStake_ = nullptr;
    cStatusHost* picStatus_ = nullptr;

    // shared objects of the window
    cSplitter m_cSplitMain;
    cSplitter m_cSplitRight;
    std::unique_ptr<StatusServices> status_;
    ClipboardWatch* clipboard_ = nullptr;
    std::shared_ptr<mediascript::Pretreatment> pretreatment_;
    std::unique_ptr<MediaWorkingSet> workingSet_;  // the media list's data
    std::unique_ptr<mainwin::MainCommandHost> commandHost_;
    mainwin::MainMenus* menus_ = nullptr;  // owned by the window

    int oddsView_ = 0;
    bool clipboardMonitorOn_ = true;
    bool miniFormOn_ = true;
    QString intTextFolder_;
    QString pastHitStatsText_;
    bool mainLoaded_ = false;
    bool exiting_ = false;
    bool unloaded_ = false;
    bool busyCursor_ = false;
    bool textKaiEdited_ = false;
    bool textAwardEdited_ = false;
    int basicSortColumn_ = -1;
    std::vector<int> basicSortOrders_;
    mainwin::NavTreeView* navTree_ = nullptr;  // owned by the window
    mainwin::TrayIcon* sysTray_ = nullptr;     // owned by the window
    std::unique_ptr<frmMini> miniForm_;        // a window of its own, not a child
    std::unique_ptr<mainwin::MainCoverStats> coverStats_;
    std::vector<mainwin::ImportRequest> pendingHandOffs_;
    QPointer<QWidget> handOffModal_;  // the modal dialog the queued hand-offs wait for
    // Arrivals (clipboard, drop, hand-off) and an issue-list rebuild wait while a run holds
    // the working set, the current issue or the issue list; the end of a hold lets them in.
    int releaseHook_ = 0;
    bool rebuildWaiting_ = false;
    void arrived(const mainwin::ImportRequest& request);
    void queueArrival(const mainwin::ImportRequest& request);
    bool takingArrivals_ = false;  // runPendingHandOffs is taking the queue
    bool arrivalsWaited_ = false;  // the waiting text was shown for the arrivals now queued
    QString arrivalsHeld() const;
    QString arrivalsWaitingText() const;
    QString waitingText_;  // the last waiting text shown for the arrivals
    void showArrivalsWaiting();
    QString issueChangeRefusal(kit::Shared states) const;
    void holdsReleased();
    void rebuildIssueBox();
};
