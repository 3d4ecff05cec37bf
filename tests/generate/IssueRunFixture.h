#pragma once
// The ground the tests of the any-N generation runs stand on: the program's global tables,
// odds (and votes) of two issues in a private data store that is the issue list, an output
// folder, the window flags and the status text the hooks report, and readers of the files a
// run writes. Each run's fixture derives from it with its own odds, votes and seed.
#include <gtest/gtest.h>

#include <QDir>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include "model/GlobalTables.h"
#include "model/IssueTable.h"
#include "model/OutcomeTable.h"
#include "platform/settings/AppPaths.h"
#include "platform/text/TextFile.h"
#include "platform/vb/VbRnd.h"
#include "support/TestSupport.h"

namespace issue_run_fixture {

constexpr int32_t kRunIssueA = 2009069;
constexpr int32_t kRunIssueB = 2009070;

class IssueRunFixture : public ::testing::Test {
protected:
    // `odds` of issues A and B, `votesA` (may be null) of issue A; the random source at `seed`.
    void SetUpIssues(const char* const odds[2], const char* votesA, uint32_t seed) {
        ASSERT_TRUE(model::WriteGlobalDataFile(app::AppFolder() + QStringLiteral("QuarnelbyCenter.dat")));
        model::LoadGlobalData();
        ASSERT_TRUE(root_.isValid());
        ASSERT_TRUE(out_.isValid());
        const QString data = root_.path() + QStringLiteral("/Media/");
        const int32_t issues[2] = {kRunIssueA, kRunIssueB};
        for (int i = 0; i < 2; ++i)
            ASSERT_TRUE(testing_support::writeIssueData(data, issues[i], odds[i], i == 0 ? votesA : nullptr));
        savedRoot_ = app::StoreRoot();
        app::SetStoreRoot(data);
        model::ResetIssueTable();
        model::SetIssueList({kRunIssueA, kRunIssueB});
        model::setCurrentIssueIndex(1);
        model::IntReverse = false;
        model::IntEnhanced = false;
        vb::globalRnd().setSeed(seed);
    }
    void TearDown() override {
        model::ResetIssueTable();
        app::SetStoreRoot(savedRoot_);
        model::IntReverse = false;
        model::IntEnhanced = false;
    }
    QStringList lines(const QString& path) const {
        bool ok = false;
        const QString t = text::readText(path, &ok);
        EXPECT_TRUE(ok) << path.toStdString();
        return t.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }
    // The folder toto-<issue>/ under the output folder.
    QString issueDir(int32_t issue) const {
        return out_.path() + QStringLiteral("/toto-") + QString::number(issue) + QLatin1Char('/');
    }

    QTemporaryDir root_, out_;
    QString savedRoot_, panel_;
    bool stop_ = false, busy_ = false;
};

}  // namespace issue_run_fixture
