// The condition filter window's logic: composing lines, the checks and their messages, row
// texts, the condition file written and read back, and the immediate filter run.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include "model/cQuarnelby.h"
#include "platform/settings/AppPaths.h"
#include "platform/text/TextFile.h"
#include "support/RecordingMainServices.h"
#include "support/TestSupport.h"
#include "support/TurnInterference.h"
#include "support/WriteFaults.h"
#include "tools/filter/FilterAEngine.h"
#include "workset/MediaWorkingSet.h"

namespace test_filter_engine {

using namespace filterwin;

namespace {

// Builds the editor state for one condition index, with the name and range template taken from the
// window's own tables. An index outside the name list gets the name "xx", so the tests can pass -1
// for "nothing picked". Games start empty, so a test that wants an order tag has to set them.
EditorFields fields(int index) {
    EditorFields f;
    f.index = index;
    f.name = index >= 0 && index < ConditionNames().size() ? ConditionNames()[index] : QStringLiteral("xx");
    f.range = LayoutFor(index).templateRange;
    f.games.clear();
    f.combo = QStringLiteral("3-3-3-3-3-3-3-3-3-3-3-3-3-3");
    return f;
}

}  // namespace

// A test overrides only the fields it is about; the rest come from the defaults. The expected
// lines show those defaults: match 1 writes no tag, map is on, and a kept condition gets no
// prefix, while a removed one starts with {滤除}.
TEST(FilterAEditor, ComposesLines) {
    EditorFields a = fields(2);
    a.games = QStringLiteral(" 1-9 ");
    a.range = QStringLiteral("128,512");
    EXPECT_EQ(BuildConditionText(a).line, QStringLiteral("[媒体注数][赔率顺序][1-9]=128,512"));

    EditorFields b = fields(9);
    b.remove = true;
    b.match = 0;
    // The typed comma is the full-width one; the composed line must carry the ASCII comma, so 5，8
    // becomes 5,8.
    b.range = QStringLiteral("5，8");
    EXPECT_EQ(BuildConditionText(b).line, QStringLiteral("{滤除}[胜][精确]=5,8"));  // no games: no order tag

    EditorFields c = fields(24);
    c.range = QStringLiteral("6,10");
    EXPECT_EQ(BuildConditionText(c).line, QStringLiteral("3-3-3-3-3-3-3-3-3-3-3-3-3-3,6,10"));
    c.match = 0;  // any change of the three gives the bracketed form
    EXPECT_EQ(BuildConditionText(c).line, QStringLiteral("[3-3-3-3-3-3-3-3-3-3-3-3-3-3][映射][精确]=6,10"));
    // Match 1 and map off both write no tag, so the brackets and the equals sign are all that tell
    // this line from the short form.
    c.match = 1;
    c.map = false;
    EXPECT_EQ(BuildConditionText(c).line, QStringLiteral("[3-3-3-3-3-3-3-3-3-3-3-3-3-3]=6,10"));

    // One group short of the required fourteen and one too many. The line must stay empty beside
    // the error, so a caller cannot pick up half a condition.
    for (const char* combo : {"3-3-3-3-3-3-3-3-3-3-3-3-3", "3-3-3-3-3-3-3-3-3-3-3-3-3-3-3"}) {
        EditorFields d = fields(24);
        d.combo = QString::fromLatin1(combo);
        const ComposedLine l = BuildConditionText(d);
        EXPECT_EQ(l.error, QStringLiteral("复式格式错误。"));
        EXPECT_EQ(l.line, QString());
    }
    // Index 26 is the free expression: its trimmed text follows the style prefix directly, with no
    // brackets and no range.
    EditorFields e = fields(26);
    e.remove = true;
    e.express = QStringLiteral(" Media.Amount > 3 ");
    EXPECT_EQ(BuildConditionText(e).line, QStringLiteral("{滤除}Media.Amount > 3"));
    EditorFields none = fields(-1);
    EXPECT_EQ(BuildConditionText(none).line, QString());
}

// A pair of numbers is cut out of the text around it: "a -1.5,2 b" gives "-1.5,2". Text without
// such a pair comes back as typed, so "500wan*" is not shortened to 500 and can still serve as a
// text pattern.
TEST(FilterAEditor, RangeNormalizing) {
    EXPECT_EQ(GetRangeText(QStringLiteral(" 5，8 ")), QStringLiteral("5,8"));
    EXPECT_EQ(GetRangeText(QStringLiteral("a -1.5,2 b")), QStringLiteral("-1.5,2"));
    EXPECT_EQ(GetRangeText(QStringLiteral("1,2,3,4")), QStringLiteral("1,2,3,4"));
    EXPECT_EQ(GetRangeText(QStringLiteral("abc")), QStringLiteral("abc"));
    EXPECT_EQ(GetRangeText(QStringLiteral("500wan*")), QStringLiteral("500wan*"));
}

// CheckCondition answers with a message, and an empty one means accepted. The operation chooses
// the wording, 添加 or 过滤, and also how strict the check is: a value that is not a truth value is
// refused for adding but allowed for calculating.
TEST(FilterAEditor, FailureMessages) {
    std::shared_ptr<filter::cFilterA> c;
    EXPECT_EQ(CheckCondition(fields(-1), Operation::Add, c), QStringLiteral("过滤条件设置错误，无法添加。"));
    EXPECT_EQ(CheckCondition(fields(-1), Operation::FilterNow, c),
              QStringLiteral("过滤条件设置错误，无法过滤。"));
    // A refused check must leave the caller's pointer null, not set to a half-built condition.
    EXPECT_EQ(c, nullptr);

    EditorFields bad = fields(24);
    bad.combo = QStringLiteral("3-3");
    EXPECT_EQ(CheckCondition(bad, Operation::Calc, c), QStringLiteral("复式格式错误。"));

    // Without a range a computed number cannot be judged, so the line is refused for adding
    // although its main part is valid.
    EditorFields noRange = fields(9);
    noRange.range.clear();
    EXPECT_EQ(CheckCondition(noRange, Operation::Add, c),
              QStringLiteral("未设置匹配范围，该条件不能用于过滤。"));

    EditorFields number = fields(26);
    number.express = QStringLiteral("1 + 2");
    EXPECT_EQ(CheckCondition(number, Operation::Add, c),
              QStringLiteral("表达式返回结果不是逻辑值，不能用于过滤。"));
    EXPECT_EQ(CheckCondition(number, Operation::Calc, c), QString());  // 计 算 still shows the value
    ASSERT_NE(c, nullptr);

    EXPECT_EQ(CheckCondition(fields(9), Operation::Add, c), QString());
    ASSERT_NE(c, nullptr);
    // The key joins style, main part and range with bars. The 5,8 was not set here: it is the
    // range template of index 9.
    EXPECT_EQ(RowKey(*c), QStringLiteral("保留|[胜]|5,8"));
}

// Joins a row's three columns back into one condition line. A kept combination uses the short form
// with a comma, a bracketed condition takes a prefix and an equals sign, and an expression with an
// empty range ends after its text.
TEST(FilterAEditor, RowConditionTexts) {
    EXPECT_EQ(RowConditionText(QStringLiteral("保留"), QStringLiteral("3-1-0-3-3-3-3-3-3-3-3-3-3-3"),
                               QStringLiteral("10,14")),
              QStringLiteral("3-1-0-3-3-3-3-3-3-3-3-3-3-3,10,14"));
    EXPECT_EQ(RowConditionText(QStringLiteral("滤除"), QStringLiteral("[胜]"), QStringLiteral("5,8")),
              QStringLiteral("{滤除}[胜]=5,8"));
    EXPECT_EQ(RowConditionText(QStringLiteral("保留"), QStringLiteral("Media.Amount > 1"), QString()),
              QStringLiteral("{保留}Media.Amount > 1"));
    // "Of" appears only when the checked count differs from the total, so 3 of 3 is shown as plain
    // 3.
    EXPECT_EQ(CountText(3, 3), QStringLiteral("过滤条件：3"));
    EXPECT_EQ(CountText(1, 3), QStringLiteral("过滤条件：1 Of 3"));
}

TEST(FilterAConditionFile, WrittenAndReadBackByteExact) {
    const QString path = app::FilterFolder() + QStringLiteral("往返.txt");
    // The second row is unchecked, which the file marks with a tab and 0 at the end of its line;
    // checked rows get no mark.
    QList<ConditionRow> rows = {
        {QStringLiteral("保留"), QStringLiteral("[胜]"), QStringLiteral("5,8"), true},
        {QStringLiteral("滤除"), QStringLiteral("[媒体注数]"), QStringLiteral("1,3"), false},
        {QStringLiteral("保留"), QStringLiteral("3-1-0-3-3-3-3-3-3-3-3-3-3-3"), QStringLiteral("10,14"),
         true},
    };
    SortSelect s{true, QStringLiteral("[赔率期望]="), true, true, QStringLiteral("1"), QStringLiteral("100")};
    ASSERT_EQ(SaveConditionFile(path, rows, s), 3);
    // The comparison is made on GBK bytes with CRLF ends, so a change of encoding or line ends
    // fails here even if the decoded text would look the same.
    const QByteArray expected = text::toGbk(
        QStringLiteral("{保留}[胜]=5,8\r\n{滤除}[媒体注数]=1,3\t0\r\n3-1-0-3-3-3-3-3-3-3-3-3-3-3,10,14\r\n"
                       "\r\n排序：[赔率期望]=\t降序\r\n选取：1,100\r\n"));
    EXPECT_EQ(text::readBytes(path), expected);

    LoadedFile f;
    ASSERT_TRUE(ReadConditionFile(path, f));
    ASSERT_EQ(f.conditions.size(), 3);
    QList<ConditionRow> back;
    for (const auto& [c, checked] : f.conditions)
        back.append({c->StyleStr(), c->MainStr(), c->RangeStr(), checked});
    // The second save is built only from what the reader returned, so anything lost in reading
    // shows as a byte difference in the second file. The reader gives the direction as a number,
    // and non-zero stands for descending.
    SortSelect s2{f.sortSeen,
                  f.sortText,
                  f.direction != 0,
                  f.selectSeen,
                  QString::number(f.from),
                  QString::number(f.size)};
    const QString path2 = app::FilterFolder() + QStringLiteral("往返2.txt");
    ASSERT_EQ(SaveConditionFile(path2, back, s2), 3);
    EXPECT_EQ(text::readBytes(path2), expected);

    // Selecting on, sorting off: one empty line before the select line; a select text that is not
    // numeric writes no select line.
    SortSelect sel{false, QString(), false, true, QStringLiteral("0"), QStringLiteral("50")};
    EXPECT_TRUE(
        ConditionFileText(rows.mid(0, 1), sel).endsWith(QStringLiteral("=5,8\r\n\r\n选取：0,50\r\n")));
    // With sorting off and the select line dropped, the empty separator line must go as well,
    // leaving only the condition.
    sel.from = QStringLiteral("-1");
    EXPECT_EQ(ConditionFileText(rows.mid(0, 1), sel), QStringLiteral("{保留}[胜]=5,8\r\n"));

    // An empty list deletes the file.
    EXPECT_EQ(SaveConditionFile(path2, {}, s), 0);
    EXPECT_FALSE(QFile::exists(path2));
}

// A select line whose numbers do not fit a Long (found by fuzzing: it ended the program) is
// skipped; the conditions and the sort line around it are read.
TEST(FilterAConditionFile, OversizedSelectLineIsSkipped) {
    // A Long ends at 2147483647. The first select line overflows in its first number, the last one
    // by exactly one in its second, so both positions are tried. Valid lines stand between them to
    // show that reading goes on.
    const QString path = app::FilterFolder() + QStringLiteral("选取溢出.txt");
    ASSERT_TRUE(text::writeTextAtomic(
        path, QStringLiteral("{保留}[胜]=5,8\r\n选取：99999999999,1\r\n排序：[赔率期望]=\t降序\r\n"
                             "{滤除}[媒体注数]=1,3\r\n选取：2,2147483648\r\n")));
    LoadedFile f;
    ASSERT_TRUE(ReadConditionFile(path, f));
    EXPECT_EQ(f.conditions.size(), 2);
    EXPECT_TRUE(f.sortSeen);
    EXPECT_EQ(f.direction, 1);
    EXPECT_FALSE(f.selectSeen);

    // A select line that fits is still read after a skipped one.
    ASSERT_TRUE(text::writeTextAtomic(
        path, QStringLiteral("选取：99999999999,1\r\n选取：2147483647,5\r\n{保留}[胜]=5,8\r\n")));
    LoadedFile g;
    ASSERT_TRUE(ReadConditionFile(path, g));
    EXPECT_TRUE(g.selectSeen);
    // The largest value that fits has to be accepted unchanged, which pins the limit from the
    // other side.
    EXPECT_EQ(g.from, 2147483647);
    EXPECT_EQ(g.size, 5);
    EXPECT_EQ(g.conditions.size(), 1);
}

// The result of a save is the number of rows written, 0 for an empty list whose file was deleted,
// and -1 for a failure, so callers must test for a negative value and not for zero.
TEST(FilterAConditionFile, FailedSaveReportsFailure) {
    const QList<ConditionRow> one = {
        {QStringLiteral("保留"), QStringLiteral("[平]"), QStringLiteral("3,4"), true}};
    // A folder that does not exist, and a target that cannot be replaced (a folder holding a
    // file): both report -1, and the folder keeps its file.
    EXPECT_EQ(SaveConditionFile(app::FilterFolder() + QStringLiteral("无此目录/a.txt"), one, SortSelect{}),
              -1);
    const QString blocked = app::FilterFolder() + QStringLiteral("blocked.txt");
    QDir().mkpath(blocked);
    ASSERT_TRUE(text::writeTextAtomic(blocked + QStringLiteral("/keep"), QStringLiteral("x")));
    EXPECT_EQ(SaveConditionFile(blocked, one, SortSelect{}), -1);
    EXPECT_EQ(text::readText(blocked + QStringLiteral("/keep")), QStringLiteral("x"));

    // A failed save over an existing condition file keeps it whole.
    const QString path = app::FilterFolder() + QStringLiteral("条件.txt");
    // The second list differs from the first, so a target that was replaced or partly written
    // cannot pass for the untouched one.
    const QList<ConditionRow> two = {
        one.front(), {QStringLiteral("删除"), QStringLiteral("[胜]"), QStringLiteral("0-2"), true}};
    testing_support::expectFailedWritesKeepTarget(
        path, [&] { ASSERT_EQ(SaveConditionFile(path, one, SortSelect{}), 1); },
        [&] {
            // The helper needs to know whether the save claimed success; here that is any result
            // of zero or more.
            const int32_t r = SaveConditionFile(path, two, SortSelect{});
            EXPECT_EQ(r, -1);
            return r >= 0;
        });
}

// Each digit is a mask of outcomes for one game, and the bets are the product of the outcomes per
// game: 33 gives 2 x 2 = 4, 37 gives 2 x 3 = 6. The five media hold 4, 1, 6, 2 and 3 bets, so the
// range 1,3 removes the first and the third.
TEST(FilterANow, KillsMediaOutsideTheRange) {
    QLocale::setDefault(QLocale::c());
    RecordingMainServices rec;
    MediaWorkingSet ws;
    ws.setServices(&rec);
    ws.Yield = nullptr;
    for (const char* m :
         {"33111111111111", "11111111111111", "37111111111111", "31111111111111", "71111111111111"}) {
        model::cQuarnelby q;
        model::MaskItems items{};
        for (int i = 0; i < 14; ++i) items[size_t(i)] = uint8_t(m[i] - '0');
        q.setMasks(items);
        ws.AddMedia(q);
    }
    ws.Item(5).setKilled(true);  // already killed: neither tested nor counted
    filter::cFilterA c;
    c.setSource(QStringLiteral("[媒体注数]=1,3"));
    ASSERT_GT(c.Style(), 0);
    bool busy = false;
    // Both totals are read after the fifth medium was killed, so the differences checked below, 2
    // media and 4 + 6 = 10 bets, belong to the run alone.
    const int32_t countBefore = ws.MediaCount();
    const float stakesBefore = ws.MediaStakes();
    EXPECT_EQ(FilterNow(ws, c, &rec, busy, {}), 2);  // the media of 4 and 6 bets
    EXPECT_FALSE(busy);
    std::vector<bool> killed;
    for (int i = 1; i <= ws.Count(); ++i) killed.push_back(ws.Item(i).Killed());
    EXPECT_EQ(killed, (std::vector<bool>{true, false, true, false, true}));
    EXPECT_EQ(rec.panelText, QStringLiteral("媒体过滤完毕，总计滤掉：2条。"));
    EXPECT_EQ(rec.mediaText, MediaWorkingSet::RecountText(countBefore - 2, stakesBefore - 10));
    EXPECT_TRUE(rec.calls.contains(QStringLiteral("StartProgress:5:1:媒体过滤")));

    // A second start while one runs is refused.
    busy = true;
    // The refused call must leave the flag set, because it belongs to the run already in progress.
    EXPECT_EQ(FilterNow(ws, c, &rec, busy, {}), -1);
    EXPECT_TRUE(busy);

    // A set another run holds is not filtered: its refusal names that run.
    busy = false;
    // Restoring clears the earlier kill marks, including the one set by hand, so any mark found
    // after the refused run would be that run's doing.
    ws.MediaRestore();
    ASSERT_TRUE(testing_support::HoldWorkingSetElsewhere(ws, QStringLiteral("别的运行")));
    EXPECT_EQ(FilterNow(ws, c, &rec, busy, {}, QStringLiteral("足彩媒体过滤器")), -1);
    EXPECT_EQ(rec.panelText, QStringLiteral("「别的运行」正在使用媒体列表，请等它完成后再试。"));
    for (int i = 1; i <= ws.Count(); ++i) EXPECT_FALSE(ws.Item(i).Killed()) << i;
    EXPECT_FALSE(busy);
    ws.EndOuterRun();
}

}  // namespace test_filter_engine
