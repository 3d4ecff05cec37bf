#pragma once
// A MainServices stand-in for tests: keeps the panel texts, records the calls in order
// ("SetPanelText:...", "StartProgress:n:1:caption", "StopProgress", ...; SetProgress is not
// logged, it moves progressValue and counts progressMoves with the main window's step rule)
// and serves an issue box and a result box that the test fills.
#include <QList>
#include <QString>
#include <QStringList>

#include "uikit/MainServices.h"
#include "uikit/StatusServices.h"

class RecordingMainServices : public MainServices {
public:
    QStringList calls;
    QString panelText, mediaText;
    QStringList panelHistory;  // every text the Main panel showed
    QStringList notices;       // the words given to ShowNotice (also on the Main panel)
    // Progress as the bar would show it.
    int32_t progressMax = 0, progressValue = 0, progressStep = 1;
    bool progressRunning = false, progressShowText = false;
    QString progressCaption;
    int progressMoves = 0;  // SetProgress calls that moved the bar
    int columnFits = 0;     // lvwMedia_AutoSize calls (not logged in `calls`)
    bool stopRequested = false;
    QList<const model::cQuarnelby*> addedMedia;
    int32_t restoreResult = 0;
    QStringList issues;
    int issueIndex = -1;
    QString resultText;
    MediaWorkingSet* workingSet = nullptr;

    void SetPanelText(const QString& s) override {
        panelText = s;
        panelHistory << s;
        calls << QStringLiteral("SetPanelText:") + s;
    }
    QString GetPanelText() const override { return panelText; }
    void ShowNotice(const QString& s) override {
        notices << s;
        SetPanelText(s);
    }
    void SetMediaText(const QString& s) override {
        mediaText = s;
        calls << QStringLiteral("SetMediaText:") + s;
    }
    void StartProgress(int32_t pLen, bool showText, const QString& textStr) override {
        progressMax = pLen;
        progressValue = 0;
        progressStep = StatusServices::stepFor(pLen);
        progressRunning = true;
        progressShowText = showText;
        progressCaption = textStr;
        stopRequested = false;
        calls << QStringLiteral("StartProgress:%1:%2:%3").arg(pLen).arg(showText ? 1 : 0).arg(textStr);
    }
    void SetProgress(int32_t pVal) override {
        if (pVal % progressStep != 0) return;
        progressValue = pVal;
        ++progressMoves;
    }
    void StopProgress() override {
        progressValue = progressMax;
        progressRunning = false;
        calls << QStringLiteral("StopProgress");
    }
    bool StopRequested() const override { return stopRequested; }
    int32_t MediaRestore() override {
        calls << QStringLiteral("MediaRestore");
        return restoreResult;
    }
    void AddMedia2ListView(const model::cQuarnelby& m) override {
        addedMedia << &m;
        calls << QStringLiteral("AddMedia2ListView");
    }
    int IssueBoxCount() const override { return int(issues.size()); }
    QString IssueBoxItem(int i) const override { return issues.value(i); }
    int IssueBoxIndex() const override { return issueIndex; }
    QString IssueBoxText() const override { return issues.value(issueIndex); }
    QString ResultBoxText() const override { return resultText; }
    void LoadBasicInfo(int32_t issueIndex) override {
        calls << QStringLiteral("LoadBasicInfo:%1").arg(issueIndex);
    }
    void ShowBasicList() override { calls << QStringLiteral("ShowBasicList"); }
    MediaWorkingSet* WorkingSet() override { return workingSet; }
    void lvwMedia_AutoSize() override { ++columnFits; }
};
