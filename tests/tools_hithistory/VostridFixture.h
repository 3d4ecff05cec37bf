#pragma once
// A small data root for the hit-history tests: issues 2009001..2009004 listed, each with an
// odds file and a folder; 2009001..2009003 drawn, 2009004 not (and current). Media lines are
// built from a result and the matches to get wrong, so every hit count is known by hand.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <vector>

#include "formats/IssueFiles.h"
#include "formats/IssueRefresh.h"
#include "model/GlobalTables.h"
#include "model/IssueTable.h"
#include "platform/settings/AppPaths.h"
#include "platform/text/TextFile.h"

namespace vostrid_fixture {

inline model::SingleTable VostridOdds(int shift) {
    model::SingleTable odds(14);
    for (int m = 0; m < 14; ++m) {
        const int fav = (m + shift) % 3;
        odds(fav, m) = 1.5f;
        odds((fav + 1) % 3, m) = 3.4f;
        odds((fav + 2) % 3, m) = 5.1f;
    }
    return odds;
}

inline std::vector<int32_t> VostridCodes(const QString& text) {
    std::vector<int32_t> out;
    for (const QChar c : text) out.push_back(c == u'3' ? 0 : c == u'1' ? 1 : c == u'0' ? 2 : 3);
    return out;
}

// Dash items of a single bet that hits `hits` of the result (the first 14 - hits matches
// wrong); with `picks` 9 only the first nine matches are picked ("#" for the others) and the
// misses fall among them.
inline QString HitItems(const QString& result, int hits, int picks = 14) {
    QStringList items;
    const int wrong = picks - hits;
    for (int m = 0; m < 14; ++m) {
        if (m >= picks) {
            items << QStringLiteral("#");
            continue;
        }
        QChar c = result[m];
        if (m < wrong) c = c == u'3' ? u'1' : c == u'1' ? u'0' : u'3';
        items << QString(c);
    }
    return items.join(QLatin1Char('-'));
}

// "author=items" (a layout that admits "#" for a match left out).
inline QString MediaLine(const QString& author, const QString& items) {
    return author + QLatin1Char('=') + items;
}

class VostridDataTest : public ::testing::Test {
protected:
    static inline const QString kR1 = QStringLiteral("31031031031031");
    static inline const QString kR2 = QStringLiteral("33311100033311");
    static inline const QString kR3 = QStringLiteral("10310310310310");

    void SetUp() override {
        ASSERT_TRUE(model::WriteGlobalDataFile(app::AppFolder() + QStringLiteral("QuarnelbyCenter.dat")));
        model::LoadGlobalData();
        ASSERT_TRUE(data_.isValid());
        savedRoot_ = app::StoreRoot();
        root_ = data_.path() + QLatin1Char('/');
        app::SetStoreRoot(root_);
        model::ResetIssueTable();
        model::SetIssueList({2009001, 2009002, 2009003, 2009004});
        int shift = 0;
        for (const int32_t issue : {2009001, 2009002, 2009003, 2009004}) {
            ASSERT_TRUE(QDir().mkpath(app::IssueFolder(issue)));
            ASSERT_EQ(formats::SaveOddsFile(issue, VostridOdds(shift++)), 0);
        }
        const std::vector<int32_t> prizes{1000000, 2, 5000000, 10, 80000, 30, 20000};
        ASSERT_EQ(formats::SaveResultFile(2009001, VostridCodes(kR1), prizes), 0);
        ASSERT_EQ(formats::SaveResultFile(2009002, VostridCodes(kR2), prizes), 0);
        ASSERT_EQ(formats::SaveResultFile(2009003, VostridCodes(kR3), prizes), 0);
        ASSERT_TRUE(formats::SelectIssue(3));
    }
    void TearDown() override {
        model::ResetIssueTable();
        app::SetStoreRoot(savedRoot_);
    }

    // Writes a media file of lines (each ended by CR LF) into an issue folder.
    QString Put(int32_t issue, const QString& name, const QStringList& lines) {
        QString t;
        for (const QString& l : lines) t += l + QStringLiteral("\r\n");
        const QString path = app::IssueFolder(issue) + name;
        EXPECT_TRUE(text::writeTextAtomic(path, t));
        return path;
    }

    QTemporaryDir data_;
    QString root_, savedRoot_;
};

}  // namespace vostrid_fixture
