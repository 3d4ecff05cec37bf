#pragma once
// Six issues 2026101 .. 2026106 in the issue table, records filled in memory (no files):
//   - 2026101 .. 2026103 results "3-1-0-..." without odds; 2026102 has no result;
//   - 2026104 (A) and 2026105 (B) carry odds whose favourite order runs from match 14 back to
//     match 1, the first choice of every match "3", then "1", then "0" (so a rank equals the
//     outcome index);
//   - 2026106 (the current issue, the target) carries odds whose favourite order is the ticket
//     order, the first choice "0", then "1", then "3"; it has no result.
// A = 3-1-0-3-1-0-3-1-0-3-1-0-3-1, B = 1-*-0-*-1-0-3-1-0-3-1-0-3-1 (B differs at matches 1, 2
// and 4).
#include <gtest/gtest.h>

#include <QStringList>
#include <QTemporaryDir>
#include <vector>

#include "model/IssueArrays.h"
#include "model/IssueTable.h"
#include "platform/settings/AppPaths.h"

namespace diff_same_fixture {

inline const std::vector<int32_t> kIssues = {2026101, 2026102, 2026103, 2026104, 2026105, 2026106};
inline const std::vector<int32_t> kResultA = {0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1};
inline const std::vector<int32_t> kResultB = {1, 3, 2, 3, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1};

class DiffSameIssuesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(data_.isValid());
        savedRoot_ = app::StoreRoot();
        app::SetStoreRoot(data_.path() + QLatin1Char('/'));
        model::ResetIssueTable();
        model::SetIssueList(kIssues);
        for (int32_t pos = 0; pos < int32_t(kIssues.size()); ++pos) {
            model::IssueRecord& r = model::IssueTable()[size_t(pos)];
            r.Issue = kIssues[size_t(pos)];
            if (pos <= 2 && pos != 1) r.Results = kResultA;
            if (pos == 3) r.Results = kResultA;
            if (pos == 4) r.Results = kResultB;
            if (pos >= 3) {
                r.Odds.dim(14);
                for (int m = 0; m < 14; ++m) {
                    const float fav = 1.10f + 0.1f * float(pos == 5 ? m : 13 - m);
                    r.Odds(pos == 5 ? 2 : 0, m) = fav;
                    r.Odds(1, m) = 3.5f;
                    r.Odds(pos == 5 ? 0 : 2, m) = 6.0f;
                }
            }
            model::CalcIssueArrays(pos);
        }
        model::setCurrentIssueIndex(5);
        model::setCurrentIssue(2026106);
    }
    void TearDown() override {
        model::ResetIssueTable();
        app::SetStoreRoot(savedRoot_);
    }
    static QStringList issueTexts() {
        QStringList t;
        for (int32_t i : kIssues) t << QString::number(i);
        return t;
    }

    QTemporaryDir data_;
    QString savedRoot_;
};

}  // namespace diff_same_fixture
