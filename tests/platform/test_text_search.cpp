// The search of a long text for a short one.
#include <gtest/gtest.h>

#include "platform/text/TextSearch.h"

namespace test_text_search {

TEST(TextSearch, AnswersAsContainsDoesOverEveryPlaceOfThePart) {
    // Texts over a small alphabet, so that first characters repeat and parts occur at the
    // start, the end, overlapping and not at all.
    const QString letters = QStringLiteral("ab|新");
    uint32_t seed = 3;
    auto next = [&seed](uint32_t n) { return ((seed = seed * 1103515245u + 12345u) >> 16) % n; };
    int found = 0;
    for (int round = 0; round < 3000; ++round) {
        QString t, p;
        for (uint32_t k = next(12); k > 0; --k) t += letters[qsizetype(next(4))];
        for (uint32_t k = 1 + next(4); k > 0; --k) p += letters[qsizetype(next(4))];
        const bool want = QStringView(t).contains(p);
        found += want;
        ASSERT_EQ(text::containsText(t, p), want) << t.toStdString() << " / " << p.toStdString();
    }
    EXPECT_GT(found, 300);
    EXPECT_TRUE(text::containsText(u"abc", u""));
    EXPECT_TRUE(text::containsText(u"x|||", u"|||"));
    EXPECT_FALSE(text::containsText(u"x||", u"|||"));
    EXPECT_FALSE(text::containsText(u"", u"a"));
}

}  // namespace test_text_search
