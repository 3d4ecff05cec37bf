#pragma once
// The ground of the distribution-hit statistics tests: a synthetic distribution table (for
// 14 matches the hits of a pattern are its set bits; segments 2, runs of misses 3, runs of
// hits 4, intervals between misses 5 and between hits 6, so every column shows which
// measure it took) and media files written from outcome rows.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <bit>
#include <vector>

#include "groups/cMediaGroup.h"
#include "platform/text/TextFile.h"

namespace corvel_stat_fixture {

// The result the tests compare with, as the main window's result box holds it.
inline const QString kResult = QStringLiteral("3-1-0-3-1-0-3-1-0-3-1-0-3-1");
inline const char kResultDigits[] = "31031031031031";

// The table described above.
inline std::vector<uint8_t> SyntheticDistTable() {
    std::vector<uint8_t> t(size_t(groups::kDistTableBytes), 0);
    for (int pattern = 0; pattern < groups::kDistPatterns; ++pattern) {
        const size_t at = size_t(6) * (size_t(pattern) + size_t(16384) * 13);
        t[at + 0] = uint8_t(std::popcount(unsigned(pattern)));
        for (int type = 1; type < 6; ++type) t[at + size_t(type)] = uint8_t(type + 1);
    }
    return t;
}

// A media line of single results that hits the result at exactly `hits` matches (the first
// ones), as items joined by "-".
inline QString MediaHitting(int hits) {
    QStringList items;
    for (int k = 0; k < 14; ++k) {
        const QChar right = QLatin1Char(kResultDigits[k]);
        const QChar wrong = right == QLatin1Char('3') ? QLatin1Char('1') : QLatin1Char('3');
        items << QString(k < hits ? right : wrong);
    }
    return items.join(QLatin1Char('-'));
}

class CorvelStatFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        ASSERT_TRUE(groups::SetDistTable(SyntheticDistTable()));
    }
    void TearDown() override { groups::UnloadDistTable(); }
    // A media file of one line per entry (each ended by CR LF).
    QString mediaFile(const QString& name, const QStringList& lines) const {
        const QString path = dir_.filePath(name);
        QString body;
        for (const QString& l : lines) body += l + QStringLiteral("\r\n");
        EXPECT_TRUE(text::writeTextAtomic(path, body));
        return path;
    }
    QTemporaryDir dir_;
};

}  // namespace corvel_stat_fixture
