/*
 * Checks the table that maps a window name and a format button index to an output code, a file
 * extension, an optional heading line and whether the button is shown. A strict lookup gives
 * nothing for input it does not know, while a second one falls back to the first button. The
 * format found this way is then passed to the helpers that build file names and put the heading
 * before the text.
 */
#include <gtest/gtest.h>

#include "workset/save/OutputFormats.h"

namespace OutputFormatsTest {

using wssave::OutputFormat;
using wssave::OutputFormatOf;

TEST(OutputFormats, ButtonsGiveCodeExtensionAndHeading) {
    struct Case {
        const char* window;
        int32_t button;
        int32_t code;
        const char* ext;
        const char* first;
    };
    // Neither the button nor the code alone decides the result. Button 2 is code 4 in frmIntBatX
    // but code 2 in frmSortBat, and code 3 writes ".zsm" in frmIntBatX but ".txt" in frmIntHarnel.
    const Case cases[] = {
        {"frmIntBatX", 0, 0, ".txt", ""},
        {"frmIntBatX", 1, 1, ".zsm", ""},
        {"frmIntBatX", 2, 4, ".txt", ""},
        {"frmIntBatX", 3, 3, ".zsm", ""},
        {"frmSortBat", 2, 2, ".zsm", ""},
        {"frmSortBat", 3, 3, ".zsm", ""},
        {"frmIntHarnel", 2, 4, ".txt", ""},
        {"frmIntHarnel", 3, 3, ".txt", ""},
        {"frmSelectFix", 2, 2, ".mt.txt", "[媒体投注]"},
        {"frmSelectIsu", 3, 3, ".zsm", ""},
        {"frmIntBat", 2, 2, ".mt.txt", ""},
        {"frmBatch", 2, 4, ".txt", ""},
        {"frmCorvelGen", 1, 1, ".zsm", ""},
    };
    for (const Case& c : cases) {
        // Names the window and button in a failure message, since the rows share the same checks.
        SCOPED_TRACE(std::string(c.window) + " " + std::to_string(c.button));
        const std::optional<OutputFormat> f = OutputFormatOf(QString::fromUtf8(c.window), c.button);
        ASSERT_TRUE(f.has_value());
        EXPECT_EQ(f->code, c.code);
        EXPECT_EQ(f->extension, QString::fromUtf8(c.ext));
        EXPECT_EQ(f->firstLine, QString::fromUtf8(c.first));
    }
    // Unknown windows and indexes outside the row give nothing.
    EXPECT_FALSE(OutputFormatOf(QStringLiteral("frmNone"), 0));
    // frmIntBatX has buttons 0 to 3, so 4 is the first index past its row.
    EXPECT_FALSE(OutputFormatOf(QStringLiteral("frmIntBatX"), 4));
    EXPECT_FALSE(OutputFormatOf(QStringLiteral("frmIntBatX"), -1));
    EXPECT_EQ(wssave::FindFormatWindow(QStringLiteral("frmIntBatX"))->captions.at(2),
              QStringLiteral("简约格式"));
}

TEST(OutputFormats, AButtonOutsideTheRowFallsBackToTheFirst) {
    for (const char* w : {"frmFlt", "frmReplaceBat", "frmCorvelReverse", "frmIntBatX"}) {
        SCOPED_TRACE(w);
        const QString window = QString::fromUtf8(w);
        const int32_t n = int32_t(wssave::FindFormatWindow(window)->buttons.size());
        // With at least two buttons, 0 and n - 1 below are different ends of the row.
        ASSERT_GE(n, 2);
        for (int32_t b : {0, n - 1})
            EXPECT_EQ(wssave::OutputFormatOrFirst(window, b).code, OutputFormatOf(window, b)->code);
        // One below the row, one past it and one far outside it all have to act like button 0.
        for (int32_t b : {-1, n, 99}) {
            const OutputFormat f = wssave::OutputFormatOrFirst(window, b);
            EXPECT_EQ(f.code, OutputFormatOf(window, 0)->code) << b;
            EXPECT_EQ(f.extension, OutputFormatOf(window, 0)->extension) << b;
        }
    }
}

TEST(OutputFormats, HiddenButtonsStillWriteAndDesignChoices) {
    // A set-A window that hides button 2 still writes code 2 as ".mt.txt" for a stored 2.
    for (const char* w : {"frmIntBat9", "frmIntBatD", "frmIntCorvel"}) {
        SCOPED_TRACE(w);
        const std::optional<OutputFormat> f = OutputFormatOf(QString::fromUtf8(w), 2);
        ASSERT_TRUE(f.has_value());
        EXPECT_EQ(f->code, 2);
        EXPECT_EQ(f->extension, QStringLiteral(".mt.txt"));
        // A hidden button keeps its entry in the table; only the shown flag tells it apart.
        EXPECT_FALSE(f->shown);
        EXPECT_TRUE(OutputFormatOf(QString::fromUtf8(w), 1)->shown);
    }
    EXPECT_EQ(wssave::FindFormatWindow(QStringLiteral("frmIntBat9"))->captions.at(2),
              QStringLiteral("欢乐足彩"));
    // Sets C, C' and D have three buttons; C' chooses its third at design.
    const wssave::FormatWindow* m = wssave::FindFormatWindow(QStringLiteral("frmIntBatM"));
    // Stops the test here on a missing window, because the next lines read through the pointer.
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->captions.size(), 3);
    EXPECT_EQ(m->defaultButton, 2);
    EXPECT_EQ(OutputFormatOf(QStringLiteral("frmIntBatM"), 2)->code, 2);
    EXPECT_EQ(wssave::FindFormatWindow(QStringLiteral("frmGroup"))->defaultButton, 0);
    EXPECT_EQ(wssave::FindFormatWindow(QStringLiteral("frmMediaMapX"))->captions.at(0),
              QStringLiteral("Quarnelby"));
    // Three buttons mean indexes 0 to 2, so 3 is already outside.
    EXPECT_FALSE(OutputFormatOf(QStringLiteral("frmGroupPro"), 3));
    // Windows of set B that remap button 2.
    for (const char* w : {"frmCorvelReverse", "frmDisperseCompare", "frmIntBatY"}) {
        SCOPED_TRACE(w);
        EXPECT_EQ(OutputFormatOf(QString::fromUtf8(w), 2)->code, 4);
    }
    EXPECT_FALSE(OutputFormatOf(QStringLiteral("frmIntBatY"), 0)->shown);
}

TEST(OutputFormats, NamesFromWindowButtonAndCount) {
    const OutputFormat happy = *OutputFormatOf(QStringLiteral("frmSelectFix"), 2);
    EXPECT_EQ(wssave::CountedOutputName(QStringLiteral("2009069_a"), 12, happy),
              QStringLiteral("2009069_a(12).mt.txt"));
    // The heading becomes a line of its own, ended by "\r\n" like the lines after it.
    EXPECT_EQ(wssave::WithFirstLine(happy, QStringLiteral("a=3-1\r\n")),
              QStringLiteral("[媒体投注]\r\na=3-1\r\n"));

    const OutputFormat plain = *OutputFormatOf(QStringLiteral("frmIntBatX"), 0);
    QStringList names;
    // Numbers are padded to the digits of the group count: 10 groups give two digits, so "01.txt"
    // sorts before "10.txt".
    for (int g = 1; g <= 10; ++g) names << wssave::GroupOutputName(g, 10, plain);
    EXPECT_EQ(names.join(u','),
              QStringLiteral("01.txt,02.txt,03.txt,04.txt,05.txt,06.txt,07.txt,08.txt,09.txt,10.txt"));
    EXPECT_EQ(wssave::GroupOutputName(3, 3, plain), QStringLiteral("3.txt"));
    // 1200 has four digits, so group 7 becomes "0007"; with 3 groups there is no padding.
    EXPECT_EQ(wssave::GroupOutputName(7, 1200, *OutputFormatOf(QStringLiteral("frmIntBatX"), 3)),
              QStringLiteral("0007.zsm"));
    // A format without a heading leaves the text as it is, with no empty line in front.
    EXPECT_EQ(wssave::WithFirstLine(plain, QStringLiteral("x\r\n")), QStringLiteral("x\r\n"));
}

}  // namespace OutputFormatsTest
