// The batch reversal and the decomposition into single-bet sets without a window: the
// reversed layouts, the output names with and without a folder, which files are read as
// compact runs, outputs that would replace a listed input, the set files (records, order,
// names), stopping and outputs that cannot be written.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "platform/text/TextFile.h"
#include "platform/vb/VbError.h"
#include "support/TestSupport.h"
#include "support/WriteFaults.h"
#include "tools/convert/CorvelReverseEngine.h"

namespace test_corvel_reverse_engine {

using namespace convert;
using testing_support::fileBytes;
using testing_support::putBytes;

namespace {

// Fourteen matches that cover each possible pick once or more: the three singles, the three
// doubles, the full 310 and the open ?.
const char kExample[] = "3-1-0-31-30-10-310-?-3-1-0-3-1-0";

QStringList filesIn(const QString& dir) { return QDir(dir).entryList(QDir::Files, QDir::Name); }

}  // namespace

// Reversing a match replaces its picks by the ones it lacks: 3 becomes 10, 31 becomes 0. A full
// 310 and an open ? have no such counterpart and stay as they are.
TEST(CorvelReverse, FormatCodesAndReversedLayouts) {
    EXPECT_EQ(ReverseFormatCode(0), 0);
    EXPECT_EQ(ReverseFormatCode(1), 1);
    EXPECT_EQ(ReverseFormatCode(2), 4);  // 简约格式: items only, not author=items
    EXPECT_EQ(ReverseFormatCode(3), 3);

    QTemporaryDir tmp;
    const QString in = tmp.path() + "/m/week.txt";
    putBytes(in, text::toGbk(QStringLiteral("晨报\t老周\t") + QLatin1String(kExample) + "\r\n"));
    const QString out = tmp.path() + "/out/";
    QDir().mkpath(out);
    struct Case {
        int button;
        const char* name;
        QString line;
    };
    // The compact layouts bracket only groups of several picks and write the open match as #, so
    // 31-30-10 reversed reads 013 without brackets.
    const Case cases[] = {
        {0, "week.txt", QStringLiteral("晨报\t老周\t10-30-31-0-1-3-310-?-10-30-31-10-30-31")},
        {1, "week.zsm",
         QStringLiteral("Y|老周|(10)(30)(31)013(310)#(10)(30)(31)(10)(30)(31)|0-14|0-14|保留")},
        {2, "week.txt", QStringLiteral("10-30-31-0-1-3-310-?-10-30-31-10-30-31")},
        {3, "week.txt", QStringLiteral("(10)(30)(31)013(310)#(10)(30)(31)(10)(30)(31)")},
    };
    // The list holds only the input, which lies in another folder. Buttons 2 and 3 therefore
    // replace the week.txt of button 0 without renaming, and each result must be compared before
    // the next pass.
    const util::ListedInputs inputs({in});
    for (const Case& c : cases) {
        const ReverseFileResult r = ReverseFile(in, out, c.button, inputs);
        EXPECT_EQ(r.media, 1);
        EXPECT_EQ(r.output, out + c.name) << c.button;
        EXPECT_FALSE(r.renamed);
        EXPECT_EQ(fileBytes(r.output), text::toGbk(c.line + "\r\n")) << c.button;
    }
}

// The reversal is its own inverse: 3 becomes 10 and then 3 again. The items-only layout is used
// because its output can be read back and compared byte for byte with the input.
TEST(CorvelReverse, TwiceReversedGivesTheInput) {
    QTemporaryDir tmp;
    const QByteArray items = "3-1-0-3-1-0-3-1-0-3-1-0-3-1\r\n31-310-?-30-10-1-0-3-1-0-3-1-0-3\r\n";
    const QString in = tmp.path() + "/a.txt";
    putBytes(in, items);
    const ReverseFileResult once = ReverseFile(in, QString(), 2, util::ListedInputs({in}));
    EXPECT_EQ(fileBytes(once.output),
              "10-30-31-10-30-31-10-30-31-10-30-31-10-30\r\n"
              "0-310-?-1-3-30-31-10-30-31-10-30-31-10\r\n");
    const ReverseFileResult twice = ReverseFile(once.output, QString(), 2, util::ListedInputs({once.output}));
    // Each pass adds its suffix to the base name it is given, so the second result does not
    // replace the first.
    EXPECT_EQ(twice.output, tmp.path() + "/a_反转_反转.txt");
    EXPECT_EQ(fileBytes(twice.output), items);
}

TEST(CorvelReverse, OutputNamesBesideTheInputAndInAFolder) {
    struct Case {
        const char* input;
        const char* folder;
        int button;
        const char* output;
    };
    // Without a folder the result gets a suffix, and with one it keeps the base name. Button 3
    // changes its extension too: .zsm beside the input, .txt in a folder. The base name ends at
    // the first dot, and a folder given without a closing slash gets one.
    const Case cases[] = {
        {"/m/week.txt", "", 0, "/m/week_反转.txt"}, {"/m/week.txt", "", 1, "/m/week_反转.zsm"},
        {"/m/week.txt", "", 2, "/m/week_反转.txt"}, {"/m/week.txt", "", 3, "/m/week_反转.zsm"},
        {"/m/week.zsm", "/o/", 3, "/o/week.txt"},   {"/m/week.zsm", "/o/", 1, "/o/week.zsm"},
        {"/m/a.b.txt", "", 0, "/m/a_反转.txt"},     {"/m/a.b.txt", "/o", 0, "/o/a.txt"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReverseOutputName(QString::fromUtf8(c.input), QString::fromUtf8(c.folder), c.button),
                  QString::fromUtf8(c.output))
            << c.input << " " << c.button;
}

TEST(CorvelReverse, OnlyAWholeFltExtensionIsReadAsCompactRuns) {
    QTemporaryDir tmp;
    const QByteArray plan = "方案 3(31)0#3(310)1031(10)033 完\r\n";
    // Both files hold the same bytes, so only the name can explain a different count. The
    // upper-case .FLT is accepted, while x.b.flt is not read as a compact run.
    const QString flt = tmp.path() + "/e.FLT", notFlt = tmp.path() + "/x.b.flt";
    putBytes(flt, plan);
    putBytes(notFlt, plan);
    EXPECT_EQ(LoadReverseInput(flt).Count(), 1);
    EXPECT_EQ(LoadReverseInput(notFlt).Count(), 0);

    // Code 3 beside the input: the compact run, reversed.
    const ReverseFileResult r = ReverseFile(flt, QString(), 3, util::ListedInputs({flt, notFlt}));
    EXPECT_EQ(r.output, tmp.path() + "/e_反转.zsm");
    // The words around the run are dropped and only the reversed picks are written: 3(31)0# at the
    // start becomes (10)0(31)#.
    EXPECT_EQ(fileBytes(r.output), "(10)0(31)#(10)(310)(30)(31)(10)(30)3(31)(10)(10)\r\n");

    // A file without readable media (or none at all) writes nothing.
    const QString junk = tmp.path() + "/junk.txt";
    putBytes(junk, "no media here\r\n12345\r\n");
    // Covers a file whose runs are not looked for, one with no media and one that does not exist.
    // All three return an empty output name instead of raising.
    for (const QString& p : {notFlt, junk, tmp.path() + "/gone.txt"}) {
        const ReverseFileResult none = ReverseFile(p, QString(), 0, util::ListedInputs({p}));
        EXPECT_EQ(none.media, 0);
        EXPECT_TRUE(none.output.isEmpty());
    }
    // The one new file is the result for e.FLT, so the three empty runs left nothing behind.
    EXPECT_EQ(filesIn(tmp.path()), (QStringList{"e.FLT", "e_反转.zsm", "junk.txt", "x.b.flt"}));
}

TEST(CorvelReverse, AnOutputNeverReplacesAListedInput) {
    QTemporaryDir tmp;
    const QString dir = tmp.path() + "/m/";
    const QString a = dir + "a.txt", prior = dir + "a_反转.txt";
    putBytes(a, "3-1-0-3-1-0-3-1-0-3-1-0-3-1\r\n");
    putBytes(prior, "0-0-0-0-0-0-0-0-0-0-0-0-0-0\r\n");
    // Both files are listed, so neither name may be used for output, even though only the first is
    // reversed here. Writing over the second would destroy an input before its turn.
    const util::ListedInputs inputs({a, prior});
    // Into the input's own folder under its own name and extension.
    ReverseFileResult r = ReverseFile(a, dir, 2, inputs);
    EXPECT_TRUE(r.renamed);
    // The number goes before the extension, so the result keeps its file type.
    EXPECT_EQ(r.output, dir + "a(2).txt");
    EXPECT_EQ(fileBytes(a), "3-1-0-3-1-0-3-1-0-3-1-0-3-1\r\n");
    // Beside it, where another listed input (not read yet) has the output's name.
    r = ReverseFile(a, QString(), 2, inputs);
    EXPECT_TRUE(r.renamed);
    EXPECT_EQ(r.output, dir + "a_反转(2).txt");
    EXPECT_EQ(fileBytes(prior), "0-0-0-0-0-0-0-0-0-0-0-0-0-0\r\n");
    // A name that is taken by an unlisted file is replaced as before.
    r = ReverseFile(a, QString(), 2, util::ListedInputs({a}));
    EXPECT_FALSE(r.renamed);
    // Protection depends on the list and not on whether the file exists: with only the first file
    // listed, the same name is overwritten.
    EXPECT_EQ(r.output, prior);
    // The note about renamed files is added only when the count is above zero.
    EXPECT_EQ(ReverseDoneText(0), "足彩媒体批量反转完毕。");
    EXPECT_EQ(ReverseDoneText(2),
              "足彩媒体批量反转完毕，2 个输出文件与列表中的输入文件同名，另存为编号文件名。");
}

TEST(CorvelReverse, AReversalThatCannotBeWrittenRaises) {
    QTemporaryDir tmp;
    const QString in = tmp.path() + "/a.txt";
    putBytes(in, "3-1-0-3-1-0-3-1-0-3-1-0-3-1\r\n");
    // Unlike the merge, which reports a failure in its result, the reversal throws. The callback
    // turns that into false for the helper, and the target needs no old content here.
    testing_support::expectFailedWritesKeepTarget(
        tmp.path() + "/a_反转.txt", [] {},
        [&] {
            try {
                ReverseFile(in, QString(), 0, util::ListedInputs({in}));
            } catch (const vb::Error& e) {
                EXPECT_EQ(e.number, 75);
                // Only the start is compared, because the path of the file follows it.
                EXPECT_TRUE(e.description.startsWith("足彩媒体批量反转中止，无法写入文件："))
                    << e.description.toStdString();
                return false;
            }
            return true;
        });
}

TEST(CorvelDecompose, EachMediaBecomesItsSetFile) {
    QTemporaryDir tmp;
    const QString in = tmp.path() + "/m/week.txt";
    // The first and last media have equal picks under different names. The set file is named by
    // the picks alone, so both lead to the same file.
    putBytes(in,
             "a\tx\t31-3-3-3-3-3-3-3-3-3-3-3-3-10\r\n"
             "not a media\r\n"
             "b\tx\t3-?-1-0-3-1-0-3-1-0-3-1-0-30\r\n"
             "c\tx\t3-1-0-3-1-0-3-1-0-3-1-0-3-1\r\n"
             "d\ty\t31-3-3-3-3-3-3-3-3-3-3-3-3-10\r\n");
    std::vector<int64_t> steps;
    SetSplitHooks h;
    // The hook receives the running count of media, not a step size. The line that is no media and
    // the missing second file cause no call.
    h.progress = [&](int64_t k) { steps.push_back(k); };
    const SetSplitResult r = RunSetSplit({in, tmp.path() + "/m/gone.txt"}, QString(), h);
    EXPECT_EQ(r.written, 4);  // equal picks: one file, counted twice
    EXPECT_EQ(r.media, 4);
    EXPECT_FALSE(r.stopped);
    EXPECT_EQ(steps, (std::vector<int64_t>{1, 2, 3, 4}));
    EXPECT_EQ(SetSplitDoneText(r), "批量转换完毕，总计转换复式：4个。");
    const QString dir = tmp.path() + "/m/";
    // An open match is # in the file name, as Windows does not allow ? there, but * inside the
    // bets.
    EXPECT_EQ(filesIn(dir),
              (QStringList{"3-#-1-0-3-1-0-3-1-0-3-1-0-30.txt", "3-1-0-3-1-0-3-1-0-3-1-0-3-1.txt",
                           "31-3-3-3-3-3-3-3-3-3-3-3-3-10.txt", "week.txt"}));
    // The last match varies fastest and picks go in the order 3, 1, 0. Two doubles give 2 x 2 = 4
    // bets: 3..1, 3..0, 1..1, 1..0.
    EXPECT_EQ(fileBytes(dir + "31-3-3-3-3-3-3-3-3-3-3-3-3-10.txt"),
              "33333333333331\r\n33333333333330\r\n13333333333331\r\n13333333333330\r\n");
    EXPECT_EQ(fileBytes(dir + "3-#-1-0-3-1-0-3-1-0-3-1-0-30.txt"), "3*103103103103\r\n3*103103103100\r\n");
    // One bet of 14 characters and its CR LF make 16 bytes.
    EXPECT_EQ(fileBytes(dir + "3-1-0-3-1-0-3-1-0-3-1-0-3-1.txt").size(), 16);
}

TEST(CorvelDecompose, IntoAFolderStoppingAndFailing) {
    QTemporaryDir tmp;
    const QString in = tmp.path() + "/week.txt";
    putBytes(in, "31-3-3-3-3-3-3-3-3-3-3-3-3-10\r\n3-1-0-3-1-0-3-1-0-3-1-0-3-1\r\n");
    const QString out = tmp.path() + "/out";
    QDir().mkpath(out);

    // A stop request ends the run after the media in hand.
    SetSplitHooks h;
    // Always asks to stop, yet one file is written, because the question comes after a media is
    // finished and not before it.
    h.stopped = [] { return true; };
    SetSplitResult r = RunSetSplit({in}, out, h);
    EXPECT_TRUE(r.stopped);
    EXPECT_EQ(r.written, 1);
    EXPECT_EQ(filesIn(out), QStringList{"31-3-3-3-3-3-3-3-3-3-3-3-3-10.txt"});

    // An older, longer file of the same name keeps no byte of its own.
    putBytes(out + "/3-1-0-3-1-0-3-1-0-3-1-0-3-1.txt", QByteArray(100, 'x'));
    // The folder is given with a closing slash here and without one in the other runs; both forms
    // must lead to the same place.
    r = RunSetSplit({in}, out + "/");
    EXPECT_EQ(fileBytes(out + "/3-1-0-3-1-0-3-1-0-3-1-0-3-1.txt"), "31031031031031\r\n");

    // A set file that cannot be written ends the run with the count reached.
    testing_support::WriteFaultScope faults(text::WriteStage::HalfData, "3-1-0-3-1-0");
    // The fault applies only to names containing the given text, so the first media is still
    // written and the message reports one converted. Reaching the line after the call means
    // nothing was thrown, which is a failure in itself.
    try {
        RunSetSplit({in}, out);
        ADD_FAILURE() << "no error";
    } catch (const vb::Error& e) {
        EXPECT_EQ(e.number, 75);
        EXPECT_TRUE(e.description.startsWith("批量复式→单注集中止（已转换复式：1个），无法写入文件："))
            << e.description.toStdString();
    }
    EXPECT_EQ(faults.hits(), 1);
    // The result of the previous run must survive the failed write unchanged.
    EXPECT_EQ(fileBytes(out + "/3-1-0-3-1-0-3-1-0-3-1-0-3-1.txt"), "31031031031031\r\n");
}

TEST(CorvelDecompose, ASetFileNeverReplacesAListedInput) {
    QTemporaryDir tmp;
    // The input is named after its own picks, so its set file, placed beside it, would get exactly
    // the input's name. The number (2) keeps the source intact.
    const QString in = tmp.path() + "/3-1-0-3-1-0-3-1-0-3-1-0-3-1.txt";
    putBytes(in, "3-1-0-3-1-0-3-1-0-3-1-0-3-1\r\n");
    const SetSplitResult r = RunSetSplit({in}, QString());
    EXPECT_EQ(r.renamed, 1);
    EXPECT_EQ(fileBytes(in), "3-1-0-3-1-0-3-1-0-3-1-0-3-1\r\n");
    EXPECT_EQ(fileBytes(tmp.path() + "/3-1-0-3-1-0-3-1-0-3-1-0-3-1(2).txt"), "31031031031031\r\n");
    // A renamed file still counts as converted, and the note is added to the usual total.
    EXPECT_EQ(SetSplitDoneText(r),
              "批量转换完毕，总计转换复式：1个，1 个输出文件与列表中的输入文件同名，另存为编号文件名。");
}

}  // namespace test_corvel_reverse_engine
