#pragma once
// A data root in a temporary folder for the media hit statistics window: issues listed in
// the issue table, each with the data files a test asks for (odds, result line, prize line,
// game title) and media files; a recording main window with the issue box filled.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <optional>
#include <vector>

#include "formats/IssueFiles.h"
#include "formats/IssueRefresh.h"
#include "model/IssueTable.h"
#include "model/MediaCompare.h"
#include "platform/settings/AppPaths.h"
#include "platform/settings/Settings.h"
#include "platform/text/TextFile.h"
#include "support/RecordingMainServices.h"
#include "support/TestSupport.h"

namespace ombrast_fixture {

// Odds of a made-up issue: the favourite of match m is result (m + issue) % 3.
inline model::SingleTable OddsOf(int32_t issue) {
    model::SingleTable odds(14);
    for (int m = 0; m < 14; ++m) {
        const int fav = (m + issue) % 3;
        odds(fav, m) = 1.50f + 0.05f * float(m % 5);
        odds((fav + 1) % 3, m) = 3.40f;
        odds((fav + 2) % 3, m) = 5.20f;
    }
    return odds;
}

// What one issue's folder holds.
struct IssueData {
    bool odds = true;
    QString result = QStringLiteral("3-1-0-3-1-0-3-1-0-3-1-0-3-1");  // empty: no result line
    // The prize line (empty: none): sales14, first count, first amount, second count, second
    // amount, any-9 count, any-9 amount.
    QString prizes = QStringLiteral("30000000,5,1000000,60,20000,3000,4000");
    QString title = QStringLiteral("测试联赛");
};

// The window's settings keys.
inline const char* const kSettingKeys[] = {
    "X_Position6",       "X_txtMediaRoot",  "X_ComboMoney", "X_ComboSequ", "X_ComboMedia",
    "X_txtIssueLimit",   "X_txtLevelLimit", "X_txtFault",   "X_chkFault",  "X_opt14R9",
    "X_chkHits",         "X_txtHits",       "X_txtSingle",  "X_txtTotal",  "X_cmdMediaClass1",
    "X_cmdExpectClass1", "X_cmdFilter",     "X_txtRecent",  "X_txtOffset", "X_chkOffset"};

class OmbrastDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Every test starts from the window's first start.
        for (const char* k : kSettingKeys) settings::DeleteSetting(QString::fromLatin1(k));
        for (const char* f : {"Left.issue", "Right.issue", "mr", "sr", "sequ.txt", "mlist"})
            QFile::remove(app::SideFile(QString::fromLatin1(f)));
        ASSERT_TRUE(data_.isValid());
        savedRoot_ = app::StoreRoot();
        root_ = data_.path() + QStringLiteral("/Media/");
        app::SetStoreRoot(root_);
        model::ResetIssueTable();
        model::AmountClassTable.clear();
        model::ExpectClassTable.clear();
    }
    void TearDown() override {
        model::ResetIssueTable();
        model::AmountClassTable.clear();
        model::ExpectClassTable.clear();
        app::SetStoreRoot(savedRoot_);
    }

    // Writes the issue's folder.
    void writeIssue(int32_t issue, const IssueData& data = {}) {
        ASSERT_TRUE(QDir().mkpath(app::IssueFolder(issue)));
        if (data.odds) ASSERT_EQ(formats::SaveOddsFile(issue, OddsOf(issue)), 0);
        QString result;
        if (!data.result.isEmpty()) result += data.result + text::kCrLf;
        if (!data.prizes.isEmpty()) result += data.prizes + text::kCrLf;
        if (!result.isEmpty()) ASSERT_TRUE(text::writeTextAtomic(formats::IssueResultFile(issue), result));
        model::TeamNameTable teams(14);
        for (int m = 0; m < 14; ++m) {
            teams(0, m) = QStringLiteral("主%1").arg(m + 1);
            teams(1, m) = QStringLiteral("客%1").arg(m + 1);
        }
        ASSERT_EQ(formats::SaveGameFile(issue, teams, data.title, 0), 0);
    }
    // Lists the issues (in this order) in the issue table and the issue box; the last one is
    // current.
    void listIssues(const std::vector<int32_t>& issues) {
        model::SetIssueList(issues);
        main_.issues.clear();
        for (int32_t i : issues) main_.issues << QString::number(i);
        main_.issueIndex = int(issues.size()) - 1;
        ASSERT_TRUE(formats::SelectIssue(int32_t(issues.size()) - 1));
        model::setCurrentIssue(issues.back());
    }
    // A media file in an issue's folder.
    void writeMedia(int32_t issue, const QString& name, const QString& text) {
        ASSERT_TRUE(QDir().mkpath(app::IssueFolder(issue)));
        ASSERT_TRUE(text::writeTextAtomic(app::IssueFolder(issue) + name, text));
    }

    QTemporaryDir data_;
    QString root_, savedRoot_;
    RecordingMainServices main_;
};

}  // namespace ombrast_fixture
