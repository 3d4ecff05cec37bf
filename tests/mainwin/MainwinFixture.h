#pragma once
// A program folder holding the example data (issues 2026001..2026004), an empty issue table
// and no main-window settings.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "mainwin/MainStartup.h"
#include "model/IssueTable.h"
#include "model/MediaMeasures.h"
#include "platform/settings/AppPaths.h"
#include "platform/settings/Settings.h"
#include "support/TestSupport.h"

class MainwinTest : public ::testing::Test {
protected:
    void SetUp() override {
        home = testing_support::programFolder();
        app::SetAppFolder(home);
        // The program folder is the process's own: empty it but for the settings and home
        // folders, so that no side file, list or output an earlier test left is read.
        for (const QFileInfo& e : QDir(home).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot |
                                                           QDir::Hidden | QDir::System)) {
            if (e.fileName() == QLatin1String(".config") || e.fileName() == QLatin1String("home")) continue;
            if (e.isDir() && !e.isSymLink())
                QDir(e.filePath()).removeRecursively();
            else
                QFile::remove(e.filePath());
        }
        ASSERT_TRUE(testing_support::copyExamples(home));
        model::ResetIssueTable();
        model::ExpectBasis = 0;
        app::SetStoreRoot(QString());
        using namespace mainwin::keys;
        for (const QString& k :
             {MainPosition, FormState, LeftPosition, RightPosition, CurrentIssue, ClipboardMonitor,
              MiniFormShow, OptionOdds, OptionExp, BasicChart, IntTextFolder, gAppPath, MediaColumnWidths})
            settings::DeleteSetting(k);
    }
    void TearDown() override {
        model::ResetIssueTable();
        app::SetStoreRoot(QString());
    }

    QString home;
};
