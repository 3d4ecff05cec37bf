// Conversion of media files, tolerance lines, the merge and the folder conversions.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/text/TextFile.h"
#include "support/WriteFaults.h"
#include "workset/export/BatchConvert.h"

namespace BatchConvertTest_unit {

using namespace wsexport;

namespace {

const QString kItems = QStringLiteral("3-31-310-3-31-3-10-3-0-3-3-30-0-1");

// A media file of n items lines (one without picks after the first), CR LF ended.
void writeMedia(const QString& path, int n, bool withEmptyMedia = false) {
    QString t;
    for (int i = 0; i < n; ++i) {
        t += QStringLiteral("媒体%1\t作者%1\t").arg(i) + kItems + QStringLiteral("\r\n");
        if (i == 0 && withEmptyMedia) t += QStringLiteral("空\t无\t?-?-?-?-?-?-?-?-?-?-?-?-?-?\r\n");
    }
    ASSERT_TRUE(text::writeTextAtomic(path, t));
}

QStringList lines(const QString& path) {
    return text::fromGbk(text::readBytes(path)).split(QStringLiteral("\r\n"));
}

}  // namespace

TEST(Tolerance, RangeTexts) {
    struct Case {
        const char* text;
        int64_t n;
        bool usable;
        int64_t a, b;
    } cases[] = {
        {"5%,10%", 37, true, 1, 4},  // 1.85 -> 1, 3.7 -> 4
        {"10", 37, true, 0, 10},    {"5,2", 37, true, 2, 5},    {"5-2", 37, true, 2, 5},
        {"25%", 10, true, 0, 2},   // 2.5 to the even neighbour
        {"35％", 10, true, 0, 4},  // full-width sign, 3.5 -> 4
        {"word", 10, false, 0, 0},  {"1,2,3", 10, false, 0, 0}, {"", 10, false, 0, 0},
    };
    for (const Case& c : cases) {
        const auto v = ToleranceValues(QString::fromUtf8(c.text), c.n);
        ASSERT_EQ(v.has_value(), c.usable) << c.text;
        if (v) {
            EXPECT_EQ(v->first, c.a) << c.text;
            EXPECT_EQ(v->second, c.b) << c.text;
        }
    }
}

// A bound beyond a Long is no usable tolerance: never a wrapped or garbled count.
TEST(Tolerance, BoundsBeyondALongAreNoRange) {
    for (const auto& [text, n] : {std::pair{"0-99999999999999999999", 10}, std::pair{"99999999999", 10},
                                  std::pair{"1%-99999999999%", 40}}) {
        bool beyond = false;
        EXPECT_FALSE(ToleranceValues(QString::fromUtf8(text), n, &beyond).has_value()) << text;
        EXPECT_TRUE(beyond) << text;
    }
    bool beyond = true;
    EXPECT_TRUE(ToleranceValues(QStringLiteral("2147483520"), 10, &beyond).has_value());
    EXPECT_FALSE(beyond);
    EXPECT_FALSE(ToleranceValues(QStringLiteral("word"), 10, &beyond).has_value());
    EXPECT_FALSE(beyond);
}

TEST(BatchConvert, TargetsHeadersAndToleranceTrailers) {
    QTemporaryDir dir;
    const QString src = dir.filePath(QStringLiteral("a.txt"));
    writeMedia(src, 37, true);
    ExportOptions o;
    ToleranceOptions tol;
    tol.On = true;
    QString target;

    o.FormatIndex = FmtDyjSuper;
    ConvertResult r = ConvertMediaFile(src, o, ExportContext{}, tol, target);
    EXPECT_EQ(target, dir.filePath(QStringLiteral("超媒_a.zsm")));
    EXPECT_EQ(r.count, 37);
    QStringList l = lines(target);
    EXPECT_EQ(l[37], QString());
    EXPECT_EQ(l[38], QStringLiteral("E|1-4"));
    EXPECT_EQ(l[39], QStringLiteral("S|0-6"));  // 0.74 -> 0, 5.55 -> 6

    o.FormatIndex = FmtKelvaraCondition;
    ConvertMediaFile(src, o, ExportContext{}, tol, target);
    EXPECT_EQ(target, dir.filePath(QStringLiteral("条件_a.txt")));
    l = lines(target);
    EXPECT_EQ(l[38], QStringLiteral("容错：1,4"));

    o.FormatIndex = FmtKelvaraMedia;
    tol.On = false;
    ConvertMediaFile(src, o, ExportContext{}, tol, target);
    EXPECT_EQ(target, dir.filePath(QStringLiteral("转换_a.txt")));
    l = lines(target);
    EXPECT_TRUE(l[0].startsWith(QStringLiteral("媒体")));
    EXPECT_TRUE(l[1].isEmpty());
    EXPECT_EQ(l.size(), 2 + 37 + 1);

    // The media without picks takes no number.
    o.FormatIndex = FmtMardvik;
    ConvertMediaFile(src, o, ExportContext{}, tol, target);
    l = lines(target);
    EXPECT_TRUE(l[1].startsWith(QStringLiteral("行2=")));
    // Format 14 writes no line; format 11 fills to a multiple of ten.
    o.FormatIndex = FmtTemplate;
    EXPECT_EQ(ConvertMediaFile(src, o, ExportContext{}, tol, target).count, 0);
    o.FormatIndex = FmtQuenlor;
    ConvertMediaFile(src, o, ExportContext{}, tol, target);
    EXPECT_EQ(lines(target).size(), 37 + 3 + 1);

    EXPECT_EQ(ConvertMediaFile(dir.filePath(QStringLiteral("gone.txt")), o, {}, tol, target).count, 0);
    EXPECT_TRUE(target.isEmpty());

    // A target that cannot be written counts nothing as written, in the line formats and in
    // the single-text format alike.
    ASSERT_TRUE(QFile::remove(dir.filePath(QStringLiteral("转换_a.txt"))));
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("转换_a.txt"))));  // a folder in the output's place
    for (int format : {int(FmtQuenlor), int(FmtHappySuper)}) {
        o.FormatIndex = format;
        r = ConvertMediaFile(src, o, ExportContext{}, tol, target);
        EXPECT_FALSE(r.ok) << format;
        EXPECT_EQ(r.count, 0) << format;
    }
}

TEST(BatchConvert, MergeAndFolderRerun) {
    QTemporaryDir dir;
    const QString root = dir.filePath(QStringLiteral("媒体"));
    QDir().mkpath(root + QStringLiteral("/sub.txt"));
    writeMedia(root + QStringLiteral("/a.txt"), 3);
    writeMedia(root + QStringLiteral("/sub.txt/b.zsm"), 4);
    text::writeTextAtomic(root + QStringLiteral("/toto-2009069-game.txt"), QStringLiteral("x\r\n"));
    ExportOptions o;
    o.FormatIndex = FmtDyjSuper;
    ToleranceOptions tol;
    FolderConvertResult r = ConvertMediaFolderFiles(root, o, ExportContext{}, tol);
    EXPECT_EQ(r.files, 2);
    EXPECT_EQ(r.merged, root + QStringLiteral("/超媒合并_媒体.zsm"));
    QStringList l = lines(r.merged);
    ASSERT_EQ(l.size(), 7 + 2);  // 7 media lines, the empty line, and nothing after the last CR LF
    EXPECT_TRUE(l[0].startsWith(QStringLiteral("Y|作者0|")));
    EXPECT_TRUE(l[7].isEmpty());
    // A rerun converts the same two sources, not the outputs of the first run.
    r = ConvertMediaFolderFiles(root, o, ExportContext{}, tol);
    EXPECT_EQ(r.files, 2);
    EXPECT_FALSE(QFile::exists(root + QStringLiteral("/超媒_超媒_a.zsm")));
    tol.On = true;
    tol.First = QStringLiteral("10");
    tol.Second = QStringLiteral("word");
    ASSERT_TRUE(
        MergeMediaFiles({root + QStringLiteral("/超媒_a.zsm")}, dir.filePath(QStringLiteral("m.zsm")), tol));
    EXPECT_TRUE(text::fromGbk(text::readBytes(dir.filePath(QStringLiteral("m.zsm"))))
                    .endsWith(QStringLiteral("\r\n\r\nE|0-10\r\n\r\n")));
}

// A merged file holds the media of every converted file or is not written: when converted
// files cannot be written (a full disk), an earlier merged file stays as it was, and without
// one no file is left (not one holding a line end alone). A merge whose input cannot be read
// writes nothing either.
TEST(BatchConvert, AMergeThatCannotBeWholeIsNotWritten) {
    QTemporaryDir dir;
    const QString root = dir.filePath(QStringLiteral("媒体"));
    ASSERT_TRUE(QDir().mkpath(root));
    writeMedia(root + QStringLiteral("/a.txt"), 3);
    writeMedia(root + QStringLiteral("/b.txt"), 4);
    ExportOptions o;
    o.FormatIndex = FmtDyjSuper;
    const ToleranceOptions tol;
    FolderConvertResult r = ConvertMediaFolderFiles(root, o, ExportContext{}, tol);
    ASSERT_TRUE(r.mergedOk);
    const QByteArray earlier = text::readBytes(r.merged);
    ASSERT_EQ(lines(r.merged).size(), 7 + 2);
    struct Case {
        const char* failing;  // the converted files that cannot be written
        int failed;
        bool earlierMerge;
    };
    for (const Case& c : {Case{"超媒_", 2, true}, Case{"超媒_b", 1, true}, Case{"超媒_", 2, false}}) {
        SCOPED_TRACE(std::string(c.failing) + (c.earlierMerge ? " over an earlier merge" : " alone"));
        if (c.earlierMerge)
            ASSERT_TRUE(text::writeBytesAtomic(r.merged, earlier));
        else
            ASSERT_TRUE(QFile::remove(r.merged));
        {
            testing_support::WriteErrorScope full(text::WriteStage::HalfData, ENOSPC,
                                                  QString::fromUtf8(c.failing));
            r = ConvertMediaFolderFiles(root, o, ExportContext{}, tol);
        }
        EXPECT_EQ(r.failed, c.failed);
        EXPECT_EQ(r.converted, 2 - c.failed);
        EXPECT_FALSE(r.mergedOk);
        EXPECT_EQ(QFile::exists(r.merged), c.earlierMerge);
        if (c.earlierMerge) EXPECT_EQ(text::readBytes(r.merged), earlier);
    }
    const QString target = dir.filePath(QStringLiteral("m.zsm"));
    EXPECT_FALSE(MergeMediaFiles({root + QStringLiteral("/超媒_a.zsm"), root + QStringLiteral("/gone.zsm")},
                                 target, tol));
    EXPECT_FALSE(QFile::exists(target));
}

TEST(PevrelConvert, NumberingAndRerun) {
    QTemporaryDir dir;
    writeMedia(dir.filePath(QStringLiteral("a.txt")), 9);
    writeMedia(dir.filePath(QStringLiteral("b.txt")), 3, true);
    // Lines: a has 9, b 4 (three media and one without picks): total 13, two digits.
    PevrelResult r = ConvertMediaFolderPevrel(dir.path(), QStringLiteral("MT"), false);
    EXPECT_EQ(r.files, 2);
    EXPECT_EQ(r.written, 12);
    QStringList a = lines(dir.filePath(QStringLiteral("a.mt.txt")));
    EXPECT_EQ(a[0], QStringLiteral("MT01=3 31 310 3 31 3 10 3 0 3 3 30 0 1"));
    QStringList b = lines(dir.filePath(QStringLiteral("b.mt.txt")));
    EXPECT_TRUE(b[0].startsWith(QStringLiteral("MT10=")));
    EXPECT_TRUE(b[2].startsWith(QStringLiteral("MT12=")));
    // Per file, and the outputs of the first run are not listed again.
    r = ConvertMediaFolderPevrel(dir.path(), QStringLiteral("MT"), true);
    EXPECT_EQ(r.files, 2);
    a = lines(dir.filePath(QStringLiteral("a.mt.txt")));
    EXPECT_TRUE(a[0].startsWith(QStringLiteral("MT1=")));  // 9 lines: one digit
    EXPECT_TRUE(a[8].startsWith(QStringLiteral("MT9=")));
    b = lines(dir.filePath(QStringLiteral("b.mt.txt")));
    EXPECT_TRUE(b[0].startsWith(QStringLiteral("MT1=")));
    EXPECT_EQ(PevrelTargetName(QStringLiteral("/x.txt/m")), QStringLiteral("/x.txt/m.mt.txt"));
    QTemporaryDir none;
    EXPECT_EQ(ConvertMediaFolderPevrel(none.path(), QStringLiteral("MT"), false).total, 0);
}

TEST(BatchConvert, SourcesLeaveOutOnlyEarlierOutputs) {
    QTemporaryDir dir;
    const QString root = dir.filePath(QStringLiteral("root"));
    QDir().mkpath(root + QStringLiteral("/sub/deeper"));
    const char* names[] = {"a.txt",
                           "转换_a.txt",
                           "条件_a.txt",
                           "超媒_a.zsm",
                           "转换_b.txt",
                           "x.mt.txt",
                           "超媒合并_root.zsm",
                           "toto-2009069-game.txt",
                           "c.doc",
                           "sub/d.zsm",
                           "sub/超媒_d.zsm",
                           "sub/超媒合并_sub.zsm",
                           "sub/超媒合并_root.zsm",
                           "sub/deeper/e.txt"};
    for (const char* n : names)
        ASSERT_TRUE(text::writeTextAtomic(root + u'/' + QString::fromUtf8(n), QStringLiteral("x\r\n"))) << n;
    QStringList got = ListConvertSources(root);
    for (QString& f : got) f = QDir(root).relativeFilePath(f);
    got.sort();
    // A prefixed name without its source beside it is the user's own file and is converted;
    // a merged file counts as one only in the folder it is named after.
    QStringList want = {QStringLiteral("a.txt"), QStringLiteral("转换_b.txt"), QStringLiteral("x.mt.txt"),
                        QStringLiteral("sub/d.zsm"), QStringLiteral("sub/超媒合并_root.zsm")};
    want.sort();
    EXPECT_EQ(got, want);
}

}  // namespace BatchConvertTest_unit
