// The pretreatment script: wrapping and checking QuarnelbyCenter.tms, running it for the
// lines the line parser does not read, and what happens when it is missing or broken.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "formats/MediaTextParser.h"
#include "script/MediaDispatch.h"
#include "script/Pretreatment.h"
#include "support/TestSupport.h"
#include "workset/import/FileImport.h"

namespace test_pretreatment {

using formats::ParseMediaText;
using model::cQuarnelby;
using namespace mediascript;

namespace {

const QString kItems = QStringLiteral("3-31-310-3-31-3-10-3-0-3-3-30-0-1");
const QString kHashItems = QStringLiteral("3-31-310-3-31-3-10-3-#-3-3-30-0-1");

class PretreatmentTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        folder_ = dir_.path() + QStringLiteral("/");
        formats::SetMediaPretreatment(nullptr);
    }
    void TearDown() override { formats::SetMediaPretreatment(nullptr); }

    // Puts a fixture script into the program folder (the name in another case on purpose).
    void install(const char* fixtureName) {
        ASSERT_TRUE(
            QFile::copy(testing_support::fixture(QStringLiteral("mediaparse/") + QLatin1String(fixtureName)),
                        folder_ + QStringLiteral("quarnelbycenter.TMS")));
    }
    std::shared_ptr<Pretreatment> init() {
        return InitPretreatment(
            folder_, nullptr, [this](const QString& s) { messages_ << s; }, QTime(14, 30, 5));
    }

    QTemporaryDir dir_;
    QString folder_;
    QStringList messages_;
};

TEST_F(PretreatmentTest, ScriptRewritesUnreadableLinesIntoMedia) {
    install("rewrite.tms");
    const auto p = init();
    ASSERT_TRUE(p);
    EXPECT_EQ(p->PretreatProc(), QStringLiteral("MediaPretreat143005"));
    EXPECT_TRUE(p->PretreatCode().startsWith(QStringLiteral("Sub MediaPretreat143005()\r\n")));
    EXPECT_TRUE(p->PretreatCode().endsWith(QStringLiteral("\r\nEnd Sub")));
    EXPECT_EQ(formats::CurrentMediaPretreatment(), p);

    const cQuarnelby m =
        ParseMediaText(QStringLiteral("作者:老王 推荐:3/31/310/3/31/3/10/3/0/3/3/30/0/1\r\n"));
    EXPECT_EQ(m.Name(), QStringLiteral("论坛推荐"));
    EXPECT_EQ(m.Author(), QStringLiteral("老王"));
    EXPECT_EQ(m.Combo(), kItems);
    EXPECT_EQ(m.Min1(), 9);  // set through the bare member name
    EXPECT_EQ(m.Max1(), 13);
    EXPECT_EQ(m.Source(), QStringLiteral("论坛推荐\t老王\t") + kItems);  // as Init sets it

    // lines the script leaves alone still reach the built-in layouts
    const cQuarnelby tab = ParseMediaText(QStringLiteral("体育时报\t老李\t") + kHashItems);
    EXPECT_EQ(tab.Name(), QStringLiteral("体育时报"));
    EXPECT_EQ(tab.Author(), QStringLiteral("老李"));
    // lines in the program's own formats never reach the script
    EXPECT_EQ(ParseMediaText(kItems).Name(), QStringLiteral("足彩复式"));
    EXPECT_TRUE(messages_.isEmpty());
}

TEST_F(PretreatmentTest, MissingScriptLeavesTheBuiltInSteps) {
    EXPECT_FALSE(init());
    EXPECT_FALSE(formats::CurrentMediaPretreatment());
    EXPECT_TRUE(messages_.isEmpty());
    EXPECT_EQ(ParseMediaText(kItems + QStringLiteral(" //某人")).Author(), QStringLiteral("某人"));
    EXPECT_EQ(ParseMediaText(QStringLiteral("作者:老王 推荐:3/31/310/3/31/3/10/3/0/3/3/30/0/1")).Amount(),
              -1);
}

TEST_F(PretreatmentTest, BrokenScriptIsReportedOnceAndStaysOff) {
    install("broken.tms");
    EXPECT_FALSE(init());
    EXPECT_FALSE(formats::CurrentMediaPretreatment());
    ASSERT_EQ(messages_.size(), 1);
    EXPECT_TRUE(messages_[0].contains(QStringLiteral("QuarnelbyCenter.tms"))) << messages_[0].toStdString();
    // the built-in layouts work as without a script, and nothing more is reported
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(ParseMediaText(QStringLiteral("#\t老王\t") + kHashItems).Author(), QStringLiteral("老王"));
    EXPECT_EQ(messages_.size(), 1);
}

// A script that fails on a line ends that line's recognition: the record Init makes from
// nothing (未知, 佚名, no items); the built-in layouts are not tried.
TEST_F(PretreatmentTest, ScriptErrorOnALineEndsThatLineUnread) {
    install("fails.tms");
    ASSERT_TRUE(init());
    for (const QString& line : {QStringLiteral("坏报\t老王\t") + kHashItems, QStringLiteral("坏了")}) {
        SCOPED_TRACE(line.toStdString());
        const cQuarnelby bad = ParseMediaText(line);
        EXPECT_EQ(bad.Name(), QStringLiteral("未知"));  // not the script's half-done "半途"
        EXPECT_EQ(bad.Author(), QStringLiteral("佚名"));
        EXPECT_EQ(bad.Amount(), -1);
        EXPECT_EQ(bad.Source(), QStringLiteral("未知\t佚名\t"));
    }
    // a run error shows no message
    EXPECT_TRUE(messages_.isEmpty()) << messages_.join(u'|').toStdString();
    // other lines are unaffected
    EXPECT_EQ(ParseMediaText(kItems + QStringLiteral(" //好报\t某人")).Name(), QStringLiteral("好报"));
    EXPECT_EQ(ParseMediaText(QStringLiteral("体育时报\t老李\t") + kHashItems).Name(),
              QStringLiteral("体育时报"));
}

TEST_F(PretreatmentTest, ScriptThatBuildsEveryLineHidesTheWordLayouts) {
    QFile f(folder_ + QStringLiteral("QuarnelbyCenter.tms"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("Media.Init \"all\", \"script\", \"3-3-3-3-3-3-3-3-3-3-3-3-3-3\"\r\n");
    f.close();
    ASSERT_TRUE(init());
    const cQuarnelby m = ParseMediaText(QStringLiteral("1 老王 3-1-0-3-1-0-3-1-0-3-1-0-3-1 2 3"));
    EXPECT_EQ(m.Name(), QStringLiteral("all"));
    EXPECT_EQ(m.Author(), QStringLiteral("script"));
}

TEST_F(PretreatmentTest, TimeOutSwitchesTheScriptOffForTheRestOfTheImport) {
    QFile f(folder_ + QStringLiteral("QuarnelbyCenter.tms"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(
        "If Media.Source = \"slow\" Then\r\n"
        "    Do\r\n"
        "    Loop\r\n"
        "End If\r\n"
        "If Media.Source = \"mine\" Then Media.Init \"m\", \"s\", \"3-3-3-3-3-3-3-3-3-3-3-3-3-3\"\r\n");
    f.close();
    auto host = std::make_shared<script::ScriptHost>();
    host->setTimeout(50);
    const auto p = InitPretreatment(
        folder_, host, [this](const QString& s) { messages_ << s; }, QTime(14, 30, 5));
    ASSERT_TRUE(p);
    const QString mine = QStringLiteral("mine");
    {
        const formats::ImportScope import;
        EXPECT_EQ(ParseMediaText(mine).Name(), QStringLiteral("m"));
        EXPECT_EQ(ParseMediaText(QStringLiteral("slow")).Amount(), -1);
        EXPECT_TRUE(p->SwitchedOff());
        // the rest of this import goes straight to the built-in layouts
        EXPECT_EQ(ParseMediaText(mine).Amount(), -1);
        EXPECT_EQ(ParseMediaText(QStringLiteral("体育时报\t老李\t") + kHashItems).Name(),
                  QStringLiteral("体育时报"));
    }
    EXPECT_TRUE(messages_.isEmpty());
    // the next import, and a line outside any import, run the script again
    EXPECT_FALSE(p->SwitchedOff());
    EXPECT_EQ(ParseMediaText(mine).Name(), QStringLiteral("m"));
    {
        const formats::ImportScope import;
        EXPECT_EQ(ParseMediaText(mine).Name(), QStringLiteral("m"));
    }
    // a file import is one import
    QFile lines(folder_ + QStringLiteral("lines.txt"));
    ASSERT_TRUE(lines.open(QIODevice::WriteOnly));
    lines.write("mine\r\nslow\r\nmine\r\n");
    lines.close();
    const wsimport::ImportResult r = wsimport::ImportFiles({folder_ + QStringLiteral("lines.txt")});
    EXPECT_EQ(r.Lines, 3);
    EXPECT_EQ(r.Media, 1);
    EXPECT_FALSE(p->SwitchedOff());
    EXPECT_TRUE(messages_.isEmpty());
}

TEST(MediaDispatch, ScriptSeesTheRecordMembers) {
    auto media = std::make_shared<cQuarnelby>();
    script::ScriptHost host;
    host.AddObject(QStringLiteral("Media"), std::make_shared<MediaDispatch>(media), true);
    host.ExecuteStatement(
        QStringLiteral("Media.Source = \"x\" : ComboStd = \"3-31-310-3-31-3-10-3-0-3-3-30-0-1\" : Name = "
                       "\"n\" : Author = \"冷2:3-1-12\""));
    EXPECT_EQ(media->Combo(), kItems);
    EXPECT_EQ(media->Source(), QStringLiteral("x"));
    EXPECT_EQ(media->TromselType(), 2);
    EXPECT_EQ(host.Eval(QStringLiteral("Amount")).toLong(), 48);
    EXPECT_EQ(host.Eval(QStringLiteral("Media.Games")).toLong(), 14);
    EXPECT_EQ(host.Eval(QStringLiteral("t3(1, \"2-3\")")).toLong(), 3);
    EXPECT_EQ(host.Eval(QStringLiteral("UBound(Media.Items)")).toLong(), 13);
    // ByRef arrays are written back
    host.ExecuteStatement(
        QStringLiteral("r = Array(3.2, 5) : ok = GetOffset(r, 0) : bad = GetOffset(Array(1, 2, 3), 0)"));
    EXPECT_TRUE(host.Eval(QStringLiteral("ok")).toBool());
    EXPECT_FALSE(host.Eval(QStringLiteral("bad")).toBool());
    EXPECT_EQ(host.Eval(QStringLiteral("r(0)")).toLong(), 3);
    host.ExecuteStatement(QStringLiteral("n = HitsArray(Array(0,0,0,0,0,0,0,0,0,0,0,0,0,0), h)"));
    EXPECT_EQ(host.Eval(QStringLiteral("IsArray(h)")).toBool(), true);
    host.ExecuteStatement(QStringLiteral("Suggestion = \"3(31)(310)3(31)3(10)3033(30)0#\""));
    EXPECT_EQ(media->Item(14), 0);
    host.ExecuteStatement(QStringLiteral("Stake = \"31031031031031\""));
    EXPECT_EQ(media->Amount(), 1);
    host.ExecuteStatement(QStringLiteral("ComboZsm = \"bad\""));
    EXPECT_EQ(host.Eval(QStringLiteral("UBound(Items)")).toLong(), -1);
    // a member that fails raises a script error
    EXPECT_THROW(host.ExecuteStatement(QStringLiteral("ComboStd = \"3-1\"")), vb::Error);
}

}  // namespace

}  // namespace test_pretreatment
