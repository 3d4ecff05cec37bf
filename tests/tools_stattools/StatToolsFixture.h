#pragma once
// A data root in a temporary folder with the issues 2009001, 2009002 and 2009003 listed, each
// with an odds file and an issue folder; 2009001 and 2009002 drawn (result files), 2009003
// not; 2009003 current. Media files are written from dash item texts.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <vector>

#include "formats/IssueFiles.h"
#include "formats/IssueRefresh.h"
#include "model/BetCodes.h"
#include "model/GlobalTables.h"
#include "model/IssueTable.h"
#include "platform/settings/AppPaths.h"
#include "platform/text/TextFile.h"

namespace stattools_fixture {

// Odds where match m's favourite is result (m + shift) % 3.
inline model::SingleTable StatOdds(int shift) {
    model::SingleTable odds(14);
    for (int m = 0; m < 14; ++m) {
        const int fav = (m + shift) % 3;
        odds(fav, m) = 1.5f;
        odds((fav + 1) % 3, m) = 3.4f;
        odds((fav + 2) % 3, m) = 5.1f;
    }
    return odds;
}

// 14 outcome codes of a text of "3", "1", "0".
inline std::vector<int32_t> Codes(const QString& text) {
    std::vector<int32_t> out;
    for (const QChar c : text) out.push_back(c == u'3' ? 0 : c == u'1' ? 1 : c == u'0' ? 2 : 3);
    return out;
}

// A media line of bare dash items from 14 item texts run together by "-" ("31-0-...").
inline QString DashLine(const QString& compactResults) {
    QStringList items;
    for (const QChar c : compactResults) items << QString(c);
    return items.join(QLatin1Char('-'));
}

class StatDataTest : public ::testing::Test {
protected:
    static inline const QString kResult1 = QStringLiteral("31031031031031");
    static inline const QString kResult2 = QStringLiteral("33311100033311");

    void SetUp() override {
        ASSERT_TRUE(model::WriteGlobalDataFile(app::AppFolder() + QStringLiteral("QuarnelbyCenter.dat")));
        model::LoadGlobalData();
        ASSERT_TRUE(data_.isValid());
        ASSERT_TRUE(out_.isValid());
        savedRoot_ = app::StoreRoot();
        app::SetStoreRoot(data_.path() + QLatin1Char('/'));
        outDir_ = out_.path() + QLatin1Char('/');
        model::ResetIssueTable();
        model::SetIssueList({2009001, 2009002, 2009003});
        int shift = 0;
        for (const int32_t issue : {2009001, 2009002, 2009003}) {
            ASSERT_TRUE(QDir().mkpath(app::IssueFolder(issue)));
            ASSERT_EQ(formats::SaveOddsFile(issue, StatOdds(shift++)), 0);
        }
        ASSERT_EQ(
            formats::SaveResultFile(2009001, Codes(kResult1), {1000000, 2, 5000000, 10, 80000, 30, 20000}),
            0);
        ASSERT_EQ(formats::SaveResultFile(2009002, Codes(kResult2), {1000000, 0, 0, 10, 80000, 30, 20000}),
                  0);
        ASSERT_TRUE(formats::SelectIssue(2));
    }
    void TearDown() override {
        model::ResetIssueTable();
        app::SetStoreRoot(savedRoot_);
    }

    // Writes lines, each ended by CR LF.
    static QString WriteLines(const QString& path, const QStringList& lines) {
        QString t;
        for (const QString& l : lines) t += l + QStringLiteral("\r\n");
        QDir().mkpath(path.left(path.lastIndexOf(QLatin1Char('/'))));
        EXPECT_TRUE(text::writeTextAtomic(path, t));
        return path;
    }

    QTemporaryDir data_, out_;
    QString outDir_, savedRoot_;
};

}  // namespace stattools_fixture
