/*
 * Stands in for the main window behind the command dispatch, so a test can check decisions without
 * any widgets. Queries answer from public fields that the test sets beforehand, while actions
 * append a line to one shared log in the order they happen. A few actions also change what later
 * queries return, so a sequence of commands sees its own effects.
 */
#pragma once
// A CommandHost that records what the dispatch asks for: "modal:frmX", "owned:frmX",
// "op:Name(arg,arg2)", "panel:text", "media:text", "jobs:1", "exit", "open:target",
// "rejoin", "stop", "issue:n", "dropdown:n". Windows and operations are all there unless the test limits
// them; operation results are set per name.
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>

#include "mainwin/CommandDispatch.h"

class RecordingCommandHost : public mainwin::CommandHost {
public:
    QStringList calls;
    int32_t mask = 0;
    // While a flag is true its set is ignored; names put in tools or ops count only once the flag
    // is false.
    bool allTools = true, allOps = true;
    QSet<QString> tools, ops, openTools;
    QMap<QString, mainwin::OpResult> results;
    QMap<QString, std::function<mainwin::OpResult(const mainwin::OpArgs&)>> behaviours;
    // Gets one entry for each "op:" line in calls, in the same order, and keeps the whole argument
    // struct where the log shows only two of its fields.
    QList<mainwin::OpArgs> opArgs;
    int32_t media = 5;
    int32_t issue = 3;
    int32_t basis = 0;
    bool collecting = false;
    std::vector<std::vector<int32_t>> groups = {{0, 1}, {4, 5, 6}};
    QString wordSetting, wordChoice;
    QSet<QString> existing = {QStringLiteral("/p/QuarnelbyCenter.chm")};  // files that exist

    int32_t modifiers() override { return mask; }
    bool hasTool(const QString& n) override { return allTools || tools.contains(n); }
    bool isToolOpen(const QString& n) override { return openTools.contains(n); }
    void showModal(const QString& n) override { calls << QStringLiteral("modal:") + n; }
    void showOwned(const QString& n) override {
        calls << QStringLiteral("owned:") + n;
        // From here on isToolOpen(n) is true, and nothing in this class takes the name out again;
        // a modal window is never marked open.
        openTools.insert(n);
    }
    bool hasOperation(const QString& n) override { return allOps || ops.contains(n); }
    mainwin::OpResult run(const QString& n, const mainwin::OpArgs& a) override {
        // Logged before the behaviour runs, so anything that behaviour triggers on this host
        // appears after its own operation.
        calls << QStringLiteral("op:%1(%2,%3)").arg(n).arg(a.arg).arg(a.arg2);
        opArgs << a;
        // A behaviour wins over a fixed result for the same name; with neither, the caller gets a
        // default-constructed OpResult.
        if (behaviours.contains(n)) return behaviours[n](a);
        return results.value(n);
    }
    int32_t mediaCount() override { return media; }
    bool busy = false;  // a run or an import holds the working set
    bool workingSetBusy() override { return busy; }
    QString workingSetBusyText() override { return QStringLiteral("<busy>"); }
    int32_t currentIssueIndex() override { return issue; }
    int32_t expectBasis() override { return basis; }
    std::vector<int32_t> taskGroup(int list) override {
        // The sign is tested before the cast to size_t. With the default groups, list 1 gives {4,
        // 5, 6}, while -1 and 2 give an empty group.
        return list >= 0 && list < int(groups.size()) ? groups[size_t(list)] : std::vector<int32_t>{};
    }
    bool collectionRunning() override { return collecting; }
    void selectIssue(int32_t p) override { calls << QStringLiteral("issue:%1").arg(p); }
    void setPanelText(const QString& t) override { calls << QStringLiteral("panel:") + t; }
    void setMediaText(const QString& t) override { calls << QStringLiteral("media:") + t; }
    void showJobList(bool on) override { calls << QStringLiteral("jobs:%1").arg(on ? 1 : 0); }
    void requestStop() override { calls << QStringLiteral("stop"); }
    void clipboardRejoin() override { calls << QStringLiteral("rejoin"); }
    void exitProgram() override { calls << QStringLiteral("exit"); }
    void openExternal(const QString& t) override { calls << QStringLiteral("open:") + t; }
    QString homePageAddress() override { return QStringLiteral("http://home:500"); }
    QString helpFile() override { return QStringLiteral("/p/QuarnelbyCenter.chm"); }
    void showDropDown(int i) override { calls << QStringLiteral("dropdown:%1").arg(i); }
    QString chooseWordFile(const QString& pre) override {
        calls << QStringLiteral("wordDialog:") + pre;
        return wordChoice;
    }
    QString wordFileSetting() override { return wordSetting; }
    void saveWordFileSetting(const QString& p) override {
        // The next wordFileSetting() returns this path, as a stored setting would.
        wordSetting = p;
        calls << QStringLiteral("saveWord:") + p;
    }
    bool fileExists(const QString& p) override { return existing.contains(p); }

    // Only the named windows and operations are there.
    void limitTo(const QStringList& windows, const QStringList& operations) {
        // Both flags drop together, so an empty list means none of that kind exist. Only the
        // has... queries change: run() and the show calls still record a name left out.
        allTools = allOps = false;
        tools = QSet<QString>(windows.begin(), windows.end());
        ops = QSet<QString>(operations.begin(), operations.end());
    }
};
