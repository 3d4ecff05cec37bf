#pragma once
// A data root in a temporary folder with issues 2004028, 2009069 and 2013017 listed, each with
// an odds file and an issue folder, 2013017 current, and an output folder; media files are
// written into an issue folder from (masks, name, author) rows.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <vector>

#include "formats/IssueFiles.h"
#include "formats/IssueRefresh.h"
#include "formats/MediaLoaders.h"
#include "groups/cMediaGroupA.h"
#include "model/GlobalTables.h"
#include "model/IssueTable.h"
#include "platform/settings/AppPaths.h"
#include "platform/text/TextFile.h"

namespace sortbat_fixture {

inline model::SingleTable OddsFor(int32_t issue) {
    model::SingleTable odds(14);
    for (int m = 0; m < 14; ++m) {
        const int shift = (m + issue) % 3;
        odds(shift, m) = 1.5f;
        odds((shift + 1) % 3, m) = 3.40f;
        odds((shift + 2) % 3, m) = 5.10f;
    }
    return odds;
}

// Masks of media number i (0..511): match p < 9 takes "3" when bit p of i is set, else "1";
// the other matches "0". Every i gives other masks; its "胜局" count is the bits set.
inline std::vector<uint8_t> MasksOf(int i) {
    std::vector<uint8_t> m(14, 4);
    for (int p = 0; p < 9; ++p) m[size_t(p)] = ((i >> p) & 1) ? 1 : 2;
    return m;
}

inline int WinsOf(const std::vector<uint8_t>& masks) {
    int n = 0;
    for (uint8_t b : masks) n += (b & 1) ? 1 : 0;
    return n;
}

struct Row {
    std::vector<uint8_t> masks;
    QString name;
    QString author;
};

class SortBatDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(model::WriteGlobalDataFile(app::AppFolder() + QStringLiteral("QuarnelbyCenter.dat")));
        model::LoadGlobalData();
        ASSERT_TRUE(data_.isValid());
        ASSERT_TRUE(out_.isValid());
        savedRoot_ = app::StoreRoot();
        app::SetStoreRoot(data_.path() + QLatin1Char('/'));
        outDir_ = out_.path() + QLatin1Char('/');
        model::ResetIssueTable();
        model::SetIssueList({2004028, 2009069, 2013017});
        for (const int32_t issue : {2004028, 2009069, 2013017}) {
            ASSERT_TRUE(QDir().mkpath(app::IssueFolder(issue)));
            ASSERT_EQ(formats::SaveOddsFile(issue, OddsFor(issue)), 0);
        }
        ASSERT_TRUE(formats::SelectIssue(2));
    }
    void TearDown() override {
        model::ResetIssueTable();
        app::SetStoreRoot(savedRoot_);
    }

    // Writes the rows as a media file (name TAB author TAB items) in the issue's folder.
    static void WriteMedia(int32_t issue, const QString& file, const std::vector<Row>& rows) {
        groups::cMediaGroupA g;
        for (const Row& r : rows) g.AddItems(r.masks, 1, r.name, r.author);
        QString t = g.MediaText(0);
        ASSERT_TRUE(text::writeTextAtomic(app::IssueFolder(issue) + file, t));
    }
    static std::vector<Row> Numbered(int n, const QString& name, int first = 0) {
        std::vector<Row> rows;
        for (int i = first; i < first + n; ++i)
            rows.push_back({MasksOf(i), name, QStringLiteral("a%1").arg(i)});
        return rows;
    }
    // The media of a written file, in file order.
    static groups::cMediaGroupA Read(const QString& path) {
        return formats::LoadMediaGroupABatch({path}, QStringLiteral(".*"));
    }
    QStringList OutputFiles() const { return QDir(outDir_).entryList(QDir::Files, QDir::Name); }

    QTemporaryDir data_, out_;
    QString outDir_, savedRoot_;
};

}  // namespace sortbat_fixture
