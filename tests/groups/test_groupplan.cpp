// Compact media group: the comparison plan text (.zcp) of the records left unmarked by the
// comparison discretization, in one string, in pieces and as a GBK file.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QTemporaryDir>

#include "groups/PlanTexts.h"
#include "groups/cMediaGroupA.h"
#include "platform/text/TextFile.h"
#include "support/WriteFaults.h"
#include "test_mediagroupa_data.h"

namespace test_groupplan {

using groups::cMediaGroupA;
using model::MaskItems;
using namespace mediagroupa_test;

namespace {

const QString kR1 = QStringLiteral("Desk|3(310)0(31)1(10)(30)3(31)0(10)1(310)(30)");
const QString kR2 = QStringLiteral("Lamp|11111111111111");
const QString kHead = QStringLiteral("[过滤]\r\n超级媒体对比过滤=");
const QString kTail = QStringLiteral("\r\n[容错]\r\n高级过滤=\r\n总容错=N|0-0\r\n");

// Desk, a record equal to the reference (marked), Lamp; compared with lDisp 1 against 14 "0"s.
cMediaGroupA workedGroup() {
    cMediaGroupA g;
    g.AddItems(kExample, 1536, QStringLiteral("Weekly"), QStringLiteral("Desk"));
    g.AddItems(fill(4), 1, QStringLiteral("Same"), QStringLiteral("Ref"));
    g.AddItems(fill(2), 1, QStringLiteral("Plain"), QStringLiteral("Lamp"));
    g.DisperseComp(fill(4), 1);
    return g;
}

QString item(const QString& a, const QString& b, const QString& range) {
    return a + u'-' + b + u':' + range + QStringLiteral(";\a");
}

}  // namespace

TEST(GroupPlan, WorkedExample) {
    const cMediaGroupA g = workedGroup();
    ASSERT_EQ(g.AfterCompare(), 2);
    const QString range = QStringLiteral("-2~2|-4~4");
    const QString want = kHead + QStringLiteral("E|0-22;\aS|0-10;\a|QuarnelbyCenter;") +
                         item(QStringLiteral("F"), kR1, range) + item(QStringLiteral("F"), kR2, range) +
                         item(kR1, kR2, range) + kTail;
    EXPECT_EQ(g.MediaZcpText(QStringLiteral("F"), range, QStringLiteral("0-22"), QStringLiteral("0-10")),
              want);
    // The literal form of line 2, character for character.
    EXPECT_TRUE(want.contains(QStringLiteral(
        "超级媒体对比过滤=E|0-22;\x07S|0-10;\x07|QuarnelbyCenter;F-Desk|3(310)0(31)1(10)(30)3(31)0(10)"
        "1(310)(30):-2~2|-4~4;\x07")));
}

// Counts the turns of the message loop: each turn delivers the one event posted before it,
// which posts the next.
class LoopTurns : public QObject {
public:
    int turns = 0;
    LoopTurns() { QCoreApplication::postEvent(this, new QEvent(QEvent::User)); }
    bool event(QEvent* e) override {
        if (e->type() != QEvent::User) return QObject::event(e);
        ++turns;
        QCoreApplication::postEvent(this, new QEvent(QEvent::User));
        return true;
    }
};

TEST(GroupPlan, MessageLoopRunsAfterItemsOneAndEveryFiveHundredTwelfth) {
    // Rows 0..34 give 595 pair items: the loop runs after items 1 and 513 only.
    cMediaGroupA g;
    for (int i = 0; i < 34; ++i) g.AddItems(fill(1), 1, QStringLiteral("m"), QStringLiteral("a%1").arg(i));
    g.setAfterCompare(34);
    LoopTurns loop;
    const QString t = g.MediaZcpText(QStringLiteral("F"), QStringLiteral("r"), QString(), QString());
    EXPECT_EQ(t.count(QStringLiteral(";\a")), 595);
    EXPECT_EQ(loop.turns, 2);
}

TEST(GroupPlan, MergedPlanYieldsAfterEachFirstMedia) {
    // Two lists of three keys: the items of keys 0 and 1 of each list, four turns in all.
    const QStringList a{QStringLiteral("a|3"), QStringLiteral("b|3"), QStringLiteral("c|3")};
    const QStringList b{QStringLiteral("d|1"), QStringLiteral("e|1"), QStringLiteral("f|1")};
    LoopTurns loop;
    int64_t pairs = 0;
    const QString t = groups::BuildMergedZcpText({a, b}, QStringLiteral("r"), {}, &pairs);
    EXPECT_EQ(pairs, 6);
    EXPECT_EQ(loop.turns, 4);
}

TEST(GroupPlan, HeadVariantsAndEmptyTexts) {
    const cMediaGroupA g = workedGroup();
    struct Case {
        QString basic, super, head;
    };
    const Case cases[] = {
        {QString(), QString(), QString()},
        {QString(), QStringLiteral("0-9"), QStringLiteral("S|0-9;\a|QuarnelbyCenter;")},
        {QStringLiteral("1-2"), QString(), QStringLiteral("E|1-2;\a|QuarnelbyCenter;")},
    };
    for (const Case& c : cases) {
        const QString want = kHead + c.head + item(QStringLiteral("F"), kR1, QStringLiteral("r")) +
                             item(QStringLiteral("F"), kR2, QStringLiteral("r")) +
                             item(kR1, kR2, QStringLiteral("r")) + kTail;
        EXPECT_EQ(g.MediaZcpText(QStringLiteral("F"), QStringLiteral("r"), c.basic, c.super), want)
            << c.head.toStdString();
    }
    // Empty first row and range: items begin with "-" and end with ":" and the terminator.
    const QString t = g.MediaZcpText(QString(), QString(), QString(), QString());
    EXPECT_EQ(t, kHead + item(QString(), kR1, QString()) + item(QString(), kR2, QString()) +
                     item(kR1, kR2, QString()) + kTail);
    EXPECT_TRUE(t.endsWith(QStringLiteral("\r\n")));
}

TEST(GroupPlan, CountsOfRows) {
    // No comparison yet, or all marked: an empty text.
    cMediaGroupA g;
    g.AddItems(kExample, 1, QStringLiteral("n"), QStringLiteral("Desk"));
    EXPECT_TRUE(g.MediaZcpText(QStringLiteral("F"), QStringLiteral("r"), QString(), QString()).isEmpty());
    g.DisperseComp(kExample, 1);
    EXPECT_EQ(g.AfterCompare(), 0);
    EXPECT_TRUE(g.MediaZcpText(QStringLiteral("F"), QStringLiteral("r"), QString(), QString()).isEmpty());

    // One row: exactly one pair item.
    g.DisperseComp(fill(4), 1);
    EXPECT_EQ(g.MediaZcpText(QStringLiteral("F"), QStringLiteral("r"), QString(), QString()),
              kHead + item(QStringLiteral("F"), kR1, QStringLiteral("r")) + kTail);

    // More unmarked records than AfterCompare says: error 9 and no text.
    g.AddItems(fill(2), 1, QStringLiteral("n"), QStringLiteral("Lamp"));
    EXPECT_EQ(errorOf([&] {
                  (void)g.MediaZcpText(QStringLiteral("F"), QStringLiteral("r"), QString(), QString());
              }),
              9);
    // Fewer: the rows left over are empty texts.
    g.setAfterCompare(3);
    EXPECT_EQ(g.MediaZcpText(QStringLiteral("F"), QStringLiteral("r"), QString(), QString()),
              kHead + item("F", kR1, "r") + item("F", kR2, "r") + item("F", QString(), "r") +
                  item(kR1, kR2, "r") + item(kR1, QString(), "r") + item(kR2, QString(), "r") + kTail);
    // A record without masks cannot be written as a row.
    cMediaGroupA bad;
    bad.AddMedia(model::cQuarnelby());
    bad.DisperseComp(fill(1), 0);
    EXPECT_EQ(errorOf([&] { (void)bad.MediaZcpText(QStringLiteral("F"), QString(), QString(), QString()); }),
              9);

    // Clear keeps AfterCompare: every row beyond the first is empty.
    g.Clear();
    g.setAfterCompare(1);
    EXPECT_EQ(g.MediaZcpText(QStringLiteral("F"), QStringLiteral("r"), QString(), QString()),
              kHead + item("F", QString(), "r") + kTail);
}

TEST(GroupPlan, StreamAndFileMatchTheText) {
    // 300 distinct rows: 45,150 pair items, several pieces.
    cMediaGroupA g;
    for (int i = 0; i < 300; ++i) {
        MaskItems m = fill(1);
        for (int j = 0; j < 6; ++j) m[j] = static_cast<uint8_t>(1 + (i >> (j * 1)) % 7);
        m[13] = static_cast<uint8_t>(i % 7 + 1);
        m[12] = static_cast<uint8_t>(i / 7 % 7 + 1);
        m[11] = static_cast<uint8_t>(i / 49 % 7 + 1);
        g.AddItems(m, 1, QString(), QStringLiteral("作者%1").arg(i));
    }
    g.DisperseComp(fill(0), 1);
    ASSERT_EQ(g.AfterCompare(), 300);
    const QString first = QStringLiteral("参考|3333333333333(31)");
    const QString text = g.MediaZcpText(first, QStringLiteral("-1~1"), QStringLiteral("0-9"), QString());
    EXPECT_EQ(text.count(QStringLiteral(";\a")), 1 + 301 * 300 / 2);

    QString joined;
    int pieces = 0;
    EXPECT_TRUE(g.MediaZcpStream(
        [&](QStringView piece) {
            joined += piece;
            ++pieces;
            return true;
        },
        first, QStringLiteral("-1~1"), QStringLiteral("0-9"), QString()));
    EXPECT_EQ(joined, text);
    EXPECT_GT(pieces, 1);

    // A sink that refuses stops the writing.
    int calls = 0;
    EXPECT_FALSE(g.MediaZcpStream([&](QStringView) { return ++calls < 2; }, first, QStringLiteral("-1~1"),
                                  QString(), QString()));
    EXPECT_EQ(calls, 2);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("plan.zcp"));
    QString error;
    ASSERT_TRUE(g.SaveZcpFile(path, first, QStringLiteral("-1~1"), QStringLiteral("0-9"), QString(), &error))
        << error.toStdString();
    const QByteArray bytes = text::readBytes(path);
    EXPECT_EQ(bytes, text::toGbk(text));
    EXPECT_TRUE(bytes.contains(";\x07"));
}

TEST(GroupPlan, FileFailuresLeaveNothingBehind) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("plan.zcp"));
    ASSERT_TRUE(text::writeTextAtomic(path, QStringLiteral("old")));

    // Nothing due: false, the old file stays.
    cMediaGroupA none;
    QString error;
    EXPECT_FALSE(none.SaveZcpFile(path, QStringLiteral("F"), QString(), QString(), QString(), &error));
    EXPECT_EQ(text::readText(path), QStringLiteral("old"));

    // A folder that does not exist: false, no file.
    const cMediaGroupA g = workedGroup();
    const QString missing = dir.filePath(QStringLiteral("no/such/plan.zcp"));
    EXPECT_FALSE(g.SaveZcpFile(missing, QStringLiteral("F"), QString(), QString(), QString(), &error));
    EXPECT_FALSE(QFile::exists(missing));
    EXPECT_FALSE(error.isEmpty());

    // Success replaces the old file.
    EXPECT_TRUE(g.SaveZcpFile(path, QStringLiteral("F"), QString(), QString(), QString()));
    EXPECT_EQ(text::readText(path), g.MediaZcpText(QStringLiteral("F"), QString(), QString(), QString()));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("plan.zcp")});

    // A write failing at any step keeps that file whole and says why.
    testing_support::expectFailedWritesKeepTarget(
        path, [] {},
        [&] {
            error.clear();
            const bool ok = g.SaveZcpFile(path, QStringLiteral("G"), QStringLiteral("-1~1"), QString(),
                                          QString(), &error);
            EXPECT_FALSE(error.isEmpty());
            return ok;
        });
    EXPECT_EQ(text::readText(path), g.MediaZcpText(QStringLiteral("F"), QString(), QString(), QString()));
}

}  // namespace test_groupplan
