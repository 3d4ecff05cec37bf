/*
 * Gives each test its own issue store on disk and puts the old one back afterwards. SetUp saves
 * the previous store root and switches to data_ before any issue folder or odds file is made.
 * TearDown empties the issue table and restores that root. Tests write below root_, a separate
 * temporary folder, so listings there show generated output and no input data.
 */
#pragma once
// A data root in a temporary folder with issues 2009001 .. 2009003 listed, each with an odds
// file (2009002 optionally without), the bet-count layouts loaded and 2009003 current.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <vector>

#include "formats/IssueFiles.h"
#include "formats/IssueRefresh.h"
#include "model/GlobalTables.h"
#include "model/IssueTable.h"
#include "platform/settings/AppPaths.h"

namespace coldhot_fixture {

inline model::SingleTable OddsOf(int32_t issue) {
    model::SingleTable odds(14);
    for (int m = 0; m < 14; ++m) {
        const int shift = (m + issue) % 3;
        // As 5 and 14 share no factor, the 14 favourite odds all differ, from 1.20 to 1.85. Issue
        // 2009001 gets 1.25 at m = 0 and 1.50 at m = 1.
        const float fav = 1.20f + 0.05f * float((m * 5 + issue) % 14);
        odds(shift, m) = fav;
        odds((shift + 1) % 3, m) = 3.40f;
        odds((shift + 2) % 3, m) = 5.10f;
    }
    return odds;
}

class ColdHotDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(model::WriteGlobalDataFile(app::AppFolder() + QStringLiteral("QuarnelbyCenter.dat")));
        model::LoadGlobalData();
        ASSERT_TRUE(data_.isValid());
        ASSERT_TRUE(out_.isValid());
        savedRoot_ = app::StoreRoot();
        app::SetStoreRoot(data_.path() + QLatin1Char('/'));
        root_ = out_.path() + QLatin1Char('/');
        model::ResetIssueTable();
        model::SetIssueList({2009001, 2009002, 2009003});
        for (const int32_t issue : {2009001, 2009002, 2009003}) {
            ASSERT_TRUE(QDir().mkpath(app::IssueFolder(issue)));
            if (issue == 2009002 && !secondHasOdds_) continue;
            ASSERT_EQ(formats::SaveOddsFile(issue, OddsOf(issue)), 0);
        }
        ASSERT_TRUE(formats::SelectIssue(2));
    }
    void TearDown() override {
        model::ResetIssueTable();
        app::SetStoreRoot(savedRoot_);
    }

    // SetUp reads this, so a derived fixture has to set it in its constructor.
    bool secondHasOdds_ = true;
    QTemporaryDir data_, out_;
    QString root_, savedRoot_;
};

}  // namespace coldhot_fixture
