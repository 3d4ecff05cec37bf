// The table that lets equal names and authors share one copy.
#include <gtest/gtest.h>

#include "formats/SharedTexts.h"

namespace test_shared_texts {

TEST(SharedTexts, EqualTextsShareOneCopyAcrossGrowthAndNewTextsStopAtTheBound) {
    formats::SharedTexts share(5000);
    // Many texts, so the table grows several times: each comes back equal, and a second
    // look-up of an equal text gives the kept copy.
    std::vector<QString> kept;
    for (int i = 0; i < 5000; ++i) {
        const QString t = QStringLiteral("专家%1").arg(i);
        const QString got = share.text(QStringView(t));
        ASSERT_EQ(got, t) << i;
        kept.push_back(got);
    }
    EXPECT_EQ(share.size(), 5000);
    for (int i = 0; i < 5000; ++i) {
        const QString again = QStringLiteral("专家%1").arg(i);
        const QString got = share.text(again);
        ASSERT_EQ(got, again) << i;
        EXPECT_EQ(got.constData(), kept[size_t(i)].constData()) << i;
    }
    // At the bound a new text is copied but not kept; an empty text is a text too.
    const QString extra = QStringLiteral("新作者");
    EXPECT_EQ(share.text(extra), extra);
    EXPECT_EQ(share.text(extra).constData(), extra.constData());
    EXPECT_EQ(share.size(), 5000);
    formats::SharedTexts small;
    EXPECT_EQ(small.text(QStringView()), QString());
    EXPECT_EQ(small.text(QStringLiteral("a")), QStringLiteral("a"));
    EXPECT_NE(small.text(QStringLiteral("a")), QStringLiteral("b"));
    EXPECT_EQ(small.size(), 2);
}

}  // namespace test_shared_texts
