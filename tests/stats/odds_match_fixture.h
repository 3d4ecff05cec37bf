#pragma once
// A small data root for the odds-match run, written by the tests:
//   2025001  odds 3 first, 1 second, 0 third; results all "3"; first prize 1,234,567;
//            a second odds file (willhill) with the order reversed;
//            a.zsm (甲, 乙 and a line that is no media), B.Zsm (甲 again, 丙*?)
//   2025002  odds 0 first, 1 second, 3 third; results 3-1-0 repeated; first prize 0;
//            a.zsm (甲, 乙), c.zsm (丁, 甲 again)
//   2025003  odds as 2025001, no result file; a.zsm (甲), d.ZSM (丙*?)
//   2025004  odds as 2025001, results all "3"; cur.zsm (甲, 戊, 乙)
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "formats/IssueRefresh.h"
#include "mainwin/MainStartup.h"
#include "model/IssueTable.h"
#include "platform/settings/AppPaths.h"
#include "platform/text/TextFile.h"

namespace odds_match_fixture {

inline QString oddsText(const char* row) {
    QString s;
    for (int i = 0; i < 14; ++i) s += QString::fromLatin1(row) + QStringLiteral("\r\n");
    return s;
}

inline const QString kForward = oddsText("1.50\t3.00\t5.00");
inline const QString kReverse = oddsText("5.00\t3.00\t1.50");

// Media lines of the fixture (super-media lines as .zsm files hold them).
inline QString zsm(const QString& author, const QString& items) {
    return QStringLiteral("Y|") + author + u'|' + items + QStringLiteral("|0-14|0-14|保留");
}
inline const QString kAll3 = QStringLiteral("33333333333333");
inline const QString kAll1 = QStringLiteral("11111111111111");
inline const QString kAll0 = QStringLiteral("00000000000000");
inline const QString kMixed = QStringLiteral("(31)(31)111111111111");
inline const QString kDoubles10 = QStringLiteral("(10)(10)(10)(10)(10)(10)(10)(10)(10)(10)(10)(10)(10)(10)");

class OddsMatchData : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tmp_.isValid());
        root_ = tmp_.path() + QStringLiteral("/Media/");
        out_ = tmp_.path() + QStringLiteral("/out/");
        ASSERT_TRUE(QDir().mkpath(out_));
        const QString r3 = QStringLiteral("3-3-3-3-3-3-3-3-3-3-3-3-3-3\r\n");
        const QString r310 = QStringLiteral("3-1-0-3-1-0-3-1-0-3-1-0-3-1\r\n");

        issue(2025001, kForward, r3 + QStringLiteral("1000,500,2,1234567,10,20000,100,300\r\n"));
        put(2025001, QStringLiteral("toto-2025001-willhill.txt"), kReverse);
        put(2025001, QStringLiteral("a.zsm"),
            zsm(QStringLiteral("甲"), kAll3) + QStringLiteral("\r\n垃圾\r\n") +
                zsm(QStringLiteral("乙"), kMixed));
        put(2025001, QStringLiteral("B.Zsm"),
            zsm(QStringLiteral("甲"), kAll1) + QStringLiteral("\r\n") + zsm(QStringLiteral("丙*?"), kAll0));

        issue(2025002, kReverse, r310 + QStringLiteral("1000,500,0,0,10,20000,100,300\r\n"));
        put(2025002, QStringLiteral("a.zsm"),
            zsm(QStringLiteral("甲"), kAll3) + QStringLiteral("\r\n") + zsm(QStringLiteral("乙"), kMixed));
        put(2025002, QStringLiteral("c.zsm"),
            zsm(QStringLiteral("丁"), kDoubles10) + QStringLiteral("\r\n") +
                zsm(QStringLiteral("甲"), kAll0));

        issue(2025003, kForward, QString());
        put(2025003, QStringLiteral("a.zsm"), zsm(QStringLiteral("甲"), kAll3));
        put(2025003, QStringLiteral("d.ZSM"), zsm(QStringLiteral("丙*?"), kMixed));

        issue(2025004, kForward, r3);
        put(2025004, QStringLiteral("cur.zsm"),
            zsm(QStringLiteral("甲"), kAll3) + QStringLiteral("\r\n") + zsm(QStringLiteral("戊"), kAll1) +
                QStringLiteral("\r\n") + zsm(QStringLiteral("乙"), kAll3));

        app::SetStoreRoot(root_);
        model::ResetIssueTable();
        model::SetIssueList(mainwin::ListIssueNumbers(app::StoreRoot()));
        ASSERT_EQ(model::IssueList().size(), 4u);
    }
    void TearDown() override {
        model::ResetIssueTable();
        app::SetStoreRoot(QString());
    }

    void issue(int32_t n, const QString& odds, const QString& result) {
        ASSERT_TRUE(QDir().mkpath(root_ + QStringLiteral("toto-%1").arg(n)));
        put(n, QStringLiteral("toto-%1-odds.txt").arg(n), odds);
        if (!result.isEmpty()) put(n, QStringLiteral("toto-%1-result.txt").arg(n), result);
    }
    void put(int32_t n, const QString& name, const QString& text) {
        ASSERT_TRUE(text::writeTextAtomic(root_ + QStringLiteral("toto-%1/").arg(n) + name, text));
    }
    // Makes the issue at a position the current one, as the main window's selection does.
    static void select(int32_t position) { ASSERT_TRUE(formats::SelectIssue(position)); }

    // The bytes of a written file decoded, or "<missing>".
    static QString content(const QString& path) {
        if (!QFile::exists(path)) return QStringLiteral("<missing>");
        return text::fromGbk(text::readBytes(path));
    }

    QTemporaryDir tmp_;
    QString root_;
    QString out_;
};

}  // namespace odds_match_fixture
