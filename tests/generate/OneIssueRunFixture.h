#pragma once
// The ground of the tests of the condition-filtered media runs: the program's global tables,
// one issue (2008001 unless a test names another) with its odds (and votes) in a private data
// store, loaded and current,
// the bet-count index, an output folder, and a reader of the media a run writes. Each run's
// fixture derives from it with its own odds and votes.
#include <gtest/gtest.h>

#include <QDir>
#include <QString>
#include <QTemporaryDir>
#include <vector>

#include "formats/IssueRefresh.h"
#include "formats/MediaLineParser.h"
#include "generate/BetCountIndex.h"
#include "model/GlobalTables.h"
#include "model/IssueTable.h"
#include "model/OutcomeTable.h"
#include "platform/settings/AppPaths.h"
#include "platform/text/TextFile.h"

namespace one_issue_run_fixture {

class OneIssueRunFixture : public ::testing::Test {
protected:
    // `odds` and `votes` (may be null) of the issue, which becomes the current issue.
    void SetUpIssue(const char* odds, const char* votes, int32_t issue = 2008001) {
        ASSERT_TRUE(model::WriteGlobalDataFile(app::AppFolder() + QStringLiteral("QuarnelbyCenter.dat")));
        model::LoadGlobalData();
        ASSERT_TRUE(root_.isValid() && out_.isValid());
        const QString data = root_.path() + QStringLiteral("/Media/");
        const QString stem = QStringLiteral("toto-%1").arg(issue);
        const QString dir = data + stem + QLatin1Char('/');
        ASSERT_TRUE(QDir().mkpath(dir));
        ASSERT_TRUE(
            text::writeTextAtomic(dir + stem + QStringLiteral("-odds.txt"), QString::fromLatin1(odds)));
        if (votes)
            ASSERT_TRUE(
                text::writeTextAtomic(dir + stem + QStringLiteral("-vote.txt"), QString::fromLatin1(votes)));
        savedRoot_ = app::StoreRoot();
        app::SetStoreRoot(data);
        model::ResetIssueTable();
        model::SetIssueList({issue});
        const int32_t pos = model::IssuePosition(issue);
        ASSERT_TRUE(formats::EnsureIssueLoaded(pos));
        model::setCurrentIssueIndex(pos);
        generate::BetCountIndex();
    }
    void TearDown() override {
        model::ResetIssueTable();
        app::SetStoreRoot(savedRoot_);
        model::IntEnhanced = false;
    }
    static std::vector<model::cQuarnelby> media(const QString& path) {
        bool ok = false;
        const QString t = text::readText(path, &ok);
        EXPECT_TRUE(ok) << path.toStdString();
        std::vector<model::cQuarnelby> out;
        for (const QString& l : t.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
            out.push_back(formats::ParseMediaTextLine(l));
        return out;
    }

    QTemporaryDir root_, out_;
    QString savedRoot_;
};

}  // namespace one_issue_run_fixture
