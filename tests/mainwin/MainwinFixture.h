#pragma once
// A program folder holding the example data (issues 2026001..2026004), an empty issue table
// and no main-window settings.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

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
        QDir(home + QStringLiteral("Media")).removeRecursively();
        QDir(home + QStringLiteral("Other")).removeRecursively();
        QFile::remove(app::IniFile());
        QFile::remove(home + QStringLiteral("QuarnelbyCenter.tms"));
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
