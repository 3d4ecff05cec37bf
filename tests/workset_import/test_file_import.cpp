#include <gtest/gtest.h>
#include <zip.h>
#include <zlib.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/text/TextFile.h"
#include "support/TestSupport.h"
#include "workset/MediaWorkingSet.h"
#include "workset/import/DocxReader.h"
#include "workset/import/FileImport.h"
#include "workset/import/ImportHandOver.h"
#include "workset/import/TextImport.h"
#include "workset_import/DocxFixture.h"

namespace test_file_import {

using namespace wsimport;
using namespace docx_fixture;

namespace {

QString fx(const char* name) { return testing_support::fixture(QStringLiteral("import/") + name); }

// A title row merged over the three columns, the tipster names, then `rows` match rows; row
// `mergedAt` (1-based among the match rows, 0 for none) has its last two cells merged.
QByteArray table(int rows, int mergedAt = 0) {
    QByteArray t = "<w:tbl><w:tblGrid><w:gridCol/><w:gridCol/><w:gridCol/></w:tblGrid>";
    t += row(cell(QStringLiteral("第09069期 专家推荐"), 3));
    t += row(cell(QStringLiteral("甲")) + cell(QStringLiteral("乙")) + cell(QString()));
    for (int r = 1; r <= rows; ++r) {
        if (r == mergedAt)
            t += row(cell("3") + cell("31", 2));
        else
            t += row(cell(r % 2 ? "3" : "1") + cell(r == 1 ? "310" : "0") + cell(QString()));
    }
    return t + "</w:tbl>";
}

}  // namespace

TEST(ImportFiles, CountsFilesLinesAndMedia) {
    const auto r = ImportFiles({fx("media_a.txt"), fx("media_b.txt"), fx("missing.txt")});
    EXPECT_EQ(r.Files, 3);
    EXPECT_EQ(r.Lines, 7);
    EXPECT_EQ(r.Media, 5);
    ASSERT_EQ(r.media.size(), 5u);
    EXPECT_EQ(r.media[0].Author(), QStringLiteral("zhang"));
    EXPECT_EQ(r.media[4].Author(), QStringLiteral("qian"));
    float stakes = 0;
    for (const auto& m : r.media) stakes += float(m.Amount());
    EXPECT_FLOAT_EQ(r.Stakes, stakes);
    EXPECT_FLOAT_EQ(r.Stakes, 6 + 1 + 4 + 1 + 2);

    // The same file twice adds its media twice; an empty list gives all zero.
    EXPECT_EQ(ImportFiles({fx("media_b.txt"), fx("media_b.txt")}).Media, 4);
    const auto none = ImportFiles({});
    EXPECT_EQ(none.Files + none.Lines + none.Media, 0);

    auto o = ImportMediaPaths({fx("media_a.txt")});
    EXPECT_FALSE(o.failed);
    EXPECT_EQ(o.message, QStringLiteral("导入文件：1个，5行；媒体：3条，11注。"));
    EXPECT_TRUE(ImportMediaPaths({}).failed);
}

TEST(ImportFiles, RoutingByTheFirstExtension) {
    struct Case {
        const char* path;
        bool word;
    };
    const Case cases[] = {{"/x/a.doc", true},  {"/x/A.DOCX", true},     {"/x/a.b.doc", false},
                          {"/x/a.txt", false}, {"/x/a.docs.txt", true}, {"/x/a.zsm", false}};
    for (const auto& c : cases) EXPECT_EQ(IsWordRoute(c.path), c.word) << c.path;

    // A pick led by a text file reads the Word file as text too (no media in it).
    QTemporaryDir dir;
    const QString docx = dir.path() + "/t.docx";
    ASSERT_TRUE(writeDocx(docx, table(14)));
    const auto o = ImportMediaPaths({fx("media_b.txt"), docx});
    EXPECT_EQ(o.result.Files, 2);
    EXPECT_EQ(o.result.Media, 2);
    // Led by the Word file, both go to the table import.
    const auto w = ImportMediaPaths({docx, docx});
    EXPECT_EQ(w.result.Media, 4);
    EXPECT_EQ(w.message, QStringLiteral("导入文件：2个，媒体：4条。"));
}

TEST(ImportFiles, FolderListsOnlyMediaFiles) {
    QTemporaryDir dir;
    QDir(dir.path()).mkpath("sub/deeper");
    QFile::copy(fx("media_a.txt"), dir.path() + "/a.txt");
    QFile::copy(fx("media_b.txt"), dir.path() + "/sub/b.txt");
    QFile::copy(fx("media_b.txt"), dir.path() + "/sub/deeper/c.txt");
    const auto o = ImportMediaFolderPaths(dir.path() + "/");
    EXPECT_EQ(o.result.Files, 1);
    EXPECT_EQ(o.result.Media, 3);
    EXPECT_EQ(ImportMediaFolderPaths(dir.path() + "/sub/deeper/x").message, QString());
    QTemporaryDir empty;
    EXPECT_EQ(ImportMediaFolderPaths(empty.path()).message,
              QStringLiteral("指定的文件夹下没有有效的媒体文件。"));

    const QStringList tree = ListTreeFiles(dir.path(), QString());
    EXPECT_EQ(tree.size(), 2);  // not the file two levels down
}

TEST(ImportWord, DocxTableWithMergedTitleRow) {
    QTemporaryDir dir;
    const QString docx = dir.path() + "/w.docx";
    ASSERT_TRUE(writeDocx(docx, table(16) + table(13)));
    std::vector<WordTable> tables;
    QString error;
    ASSERT_TRUE(ReadWordTables(docx, tables, error)) << error.toStdString();
    ASSERT_EQ(tables.size(), 2u);
    EXPECT_EQ(tables[0].columns, 3);
    EXPECT_EQ(tables[0].rows[0].size(), 1);  // the merged title is one cell
    EXPECT_EQ(tables[0].rows.size(), 18u);

    const auto r = ImportWordTables(docx);
    EXPECT_FALSE(r.failed);
    // The title row is skipped, the names row is the header; the empty-headed column and the
    // 13-row table add nothing; rows past the 14th are ignored.
    ASSERT_EQ(r.media.size(), 2u);
    EXPECT_EQ(r.media[0].Name(), QStringLiteral("足彩310"));
    EXPECT_EQ(r.media[0].Author(), QStringLiteral("甲"));
    EXPECT_EQ(r.media[1].Author(), QStringLiteral("乙"));
    EXPECT_EQ(r.media[0].Amount(), 1);
    EXPECT_EQ(r.media[1].Amount(), 3);
}

TEST(ImportWord, MergedRowInTheMiddleFailsAfterEarlierTables) {
    QTemporaryDir dir;
    const QString docx = dir.path() + "/m.docx";
    ASSERT_TRUE(writeDocx(docx, table(14) + table(14, 7)));
    const auto r = ImportWordTables(docx);
    EXPECT_TRUE(r.failed);
    EXPECT_FALSE(r.error.isEmpty());
    // The first table's two media stay, and so do the second table's first two columns: the
    // merged row has their cells; its missing third cell ends the import.
    ASSERT_EQ(r.media.size(), 4u);
    EXPECT_EQ(r.media[3].Author(), QStringLiteral("乙"));
    EXPECT_EQ(r.media[3].Amount(), 6);  // "310" in row 1 and the merged "31" in row 7

    const auto o = ImportMediaPaths({docx});
    EXPECT_TRUE(o.failed);
    EXPECT_TRUE(o.message.startsWith(QStringLiteral("导入媒体失败。")));
    EXPECT_EQ(o.result.Media, 4);
}

TEST(ImportWord, DocNamedFilesReadAsWhatTheyAre) {
    QTemporaryDir dir;
    QString html =
        "<html><body><table><tr><td colspan=3>title</td></tr><tr><td>A</td><td>B</td><td>C</td></tr>";
    for (int i = 0; i < 14; ++i) html += "<tr><td>3</td><td>1</td><td>10</td></tr>";
    html += "</table></body></html>";
    ASSERT_TRUE(text::writeTextAtomic(dir.path() + "/h.doc", html));
    auto r = ImportWordTables(dir.path() + "/h.doc");
    EXPECT_FALSE(r.failed);
    ASSERT_EQ(r.media.size(), 3u);
    EXPECT_EQ(r.media[2].Author(), "C");
    EXPECT_EQ(r.media[2].Amount(), 1 << 14);

    QString rtf = "{\\rtf1\\ansi {\\fonttbl} \\trowd A\\cell B\\cell\\row ";
    for (int i = 0; i < 14; ++i) rtf += "\\trowd 3\\cell 31\\cell\\row ";
    rtf += "}";
    ASSERT_TRUE(text::writeTextAtomic(dir.path() + "/r.doc", rtf));
    r = ImportWordTables(dir.path() + "/r.doc");
    ASSERT_EQ(r.media.size(), 2u);
    EXPECT_EQ(r.media[1].Amount(), 1 << 14);

    EXPECT_TRUE(ImportWordTables(dir.path() + "/none.docx").failed);
}

TEST(ImportOdds, FileOfFiveRows) {
    model::IssueRecord rec;
    rec.OddsDate = 5;
    EXPECT_TRUE(ImportOddsFile(fx("odds5.txt"), false, 2009069, rec));
    ASSERT_EQ(rec.Odds.Matches(), 14);
    EXPECT_FLOAT_EQ(rec.Odds(0, 0), 2.10f);
    EXPECT_FLOAT_EQ(rec.Odds(2, 4), 2.20f);
    EXPECT_FLOAT_EQ(rec.Odds(1, 5), 2.7f);
    EXPECT_FLOAT_EQ(rec.Odds(0, 13), 2.7f);
    EXPECT_EQ(rec.OddsDate, -1);

    // Saving to an issue without folder fails quietly; the record keeps the table.
    model::IssueRecord saved;
    int32_t code = 0;
    EXPECT_TRUE(ImportOddsFile(fx("odds5.txt"), true, 2009069, saved, &code));
    EXPECT_NE(code, 0);
    EXPECT_EQ(saved.OddsDate, 0);

    model::IssueRecord untouched;
    EXPECT_FALSE(ImportOddsFile(fx("odds_none.txt"), false, 2009069, untouched));
    EXPECT_FALSE(ImportOddsFile(fx("missing.txt"), false, 2009069, untouched));
    EXPECT_TRUE(untouched.Odds.isEmpty());
    EXPECT_EQ(untouched.OddsDate, 0);
}

TEST(ImportNames, MediaNamesAndPercentRanges) {
    EXPECT_EQ(FileName2MediaName(QStringLiteral("/m/足彩-媒体数据-2009069-新浪擂台(1).txt")),
              QStringLiteral("新浪擂台"));
    EXPECT_EQ(FileName2MediaName(QStringLiteral("足彩-媒体数据-新浪.zsm")), QStringLiteral("新浪"));
    EXPECT_EQ(FileName2MediaName(QStringLiteral("C:\\m\\_abc.TXT")), QStringLiteral("abc"));
    EXPECT_EQ(FileName2MediaName(QStringLiteral("2009069.txt")), QString());
    EXPECT_EQ(FileName2MediaName(QString()), QString());

    struct Case {
        const char* text;
        bool fromZero;
        bool pct;
        float min, max;
    };
    const Case cases[] = {{"10-20%", false, true, 10, 20}, {"20-10", false, false, 10, 20},
                          {"15", false, false, 15, 15},    {"15", true, false, 0, 15},
                          {"-5", false, false, -1, -1},    {"a-b", false, false, -1, -1},
                          {"1,2,3", false, false, -1, -1}, {"％", false, true, -1, -1}};
    for (const auto& c : cases) {
        float lo = 0, hi = 0;
        EXPECT_EQ(ParsePercentRange(QString::fromUtf8(c.text), lo, hi, c.fromZero), c.pct) << c.text;
        EXPECT_FLOAT_EQ(lo, c.min) << c.text;
        EXPECT_FLOAT_EQ(hi, c.max) << c.text;
    }
}

TEST(ImportNames, TeamCodes) {
    const auto& codes = TeamCodes();
    EXPECT_EQ(codes.size(), 336);
    EXPECT_EQ(LeagueKeys().size(), 16);
    EXPECT_EQ(LeagueKeys().value(15), QStringLiteral("AmericaCup"));
    EXPECT_EQ(codes.value(QStringLiteral("桑德兰")), 10015);
    EXPECT_EQ(codes.value(QStringLiteral("西班牙")), 40026);
    EXPECT_EQ(codes.value(QStringLiteral("日尔曼")), 30013);
    EXPECT_EQ(codes.value(QStringLiteral("日耳曼")), 30013);
    EXPECT_EQ(codes.value(QStringLiteral("桑德菲")), 60016);
    EXPECT_EQ(codes.value(QStringLiteral("TP47  ")), 50012);
    EXPECT_EQ(codes.value(QStringLiteral("曼  联")), 10001);
    EXPECT_FALSE(codes.contains(QStringLiteral("曼联")));
}

namespace {
QByteArray sheetTable(int rows) {
    QByteArray t = "<w:tbl><w:tblGrid>" + QByteArray("<w:gridCol/>").repeated(6) + "</w:tblGrid>";
    t += row(cell(QStringLiteral("场次")) + cell(QStringLiteral("主队")) + cell(QStringLiteral("客队")) +
             cell(QStringLiteral("01博网甲")) + cell(QStringLiteral("无名")) + cell(QStringLiteral("说明")));
    for (int r = 1; r <= rows; ++r)
        t += row(cell(QString::number(r)) + cell("H") + cell("A") + cell(r == 1 ? "31" : "3") +
                 cell(r == 2 ? "" : "1") + cell("0"));
    return t + "</w:tbl>";
}
}  // namespace

TEST(ImportWord, ExtractionWritesOneFilePerTipster) {
    QTemporaryDir dir;
    const QString docx = dir.path() + "/s.docx";
    ASSERT_TRUE(writeDocx(docx, sheetTable(14)));
    const QString out = dir.path() + "/out";
    const auto r = ExtractWordMedia(docx, out);
    EXPECT_FALSE(r.failed) << r.message.toStdString();
    EXPECT_EQ(r.message, QStringLiteral("媒体数据提取并转换完毕。保存媒体文件：") +
                             QString::number(r.written) + QStringLiteral("个。"));
    ASSERT_GE(r.written, 2);
    EXPECT_TRUE(text::readText(SheetFilePath(out, 1)).startsWith(QStringLiteral("网络媒体\t博网甲\t")));
    EXPECT_TRUE(text::readText(SheetFilePath(out, 3)).startsWith(QStringLiteral("网络媒体\t佚名\t")));

    QStringList authors, lines;
    QString sheet = QStringLiteral("场次\t主\t客\t01博网甲\t02买网乙\t\r");
    for (int i = 1; i <= 14; ++i) sheet += QString("%1\tH\tA\t3\t%2\r").arg(i).arg(i == 5 ? "" : "1");
    ASSERT_EQ(ParseWordMediaTable(sheet, authors, lines), 2);
    EXPECT_EQ(authors, (QStringList{QStringLiteral("博网甲"), QStringLiteral("买网乙")}));
    EXPECT_EQ(lines[1], QStringLiteral("1-1-1-1-?-1-1-1-1-1-1-1-1-1"));

    const QString short13 = dir.path() + "/s13.docx";
    ASSERT_TRUE(writeDocx(short13, sheetTable(13)));
    const auto none = ExtractWordMedia(short13, dir.path() + "/out13");
    EXPECT_EQ(none.written, 0);
    EXPECT_EQ(none.message, QStringLiteral("媒体数据提取并转换完毕。保存媒体文件：0个。"));
    EXPECT_EQ(ExtractWordMedia(dir.path() + "/missing.docx").message, QString());
}

namespace {

// A container of one stored entry, word/document.xml holding `xml`, whose records claim
// `claimed` bytes for it: in the 32-bit size fields, or in a zip64 extra field when the claim
// does not fit them.
QByteArray claimingDocx(const QByteArray& xml, quint64 claimed) {
    auto le = [](QByteArray& b, quint64 v, int bytes) {
        for (int i = 0; i < bytes; ++i) b += char((v >> (8 * i)) & 0xFF);
    };
    const QByteArray name = "word/document.xml";
    const bool zip64 = claimed >= 0xFFFFFFFFull;
    QByteArray extra;
    if (zip64) {
        le(extra, 0x0001, 2);
        le(extra, 16, 2);
        le(extra, claimed, 8);
        le(extra, quint64(xml.size()), 8);
    }
    const quint64 crc = crc32(0, reinterpret_cast<const Bytef*>(xml.constData()), uInt(xml.size()));
    auto fields = [&](QByteArray& b) {  // version, flags, method, time, date, crc, sizes, name
        le(b, zip64 ? 45 : 20, 2);
        le(b, 0, 2);
        le(b, 0, 2);
        le(b, 0, 2);
        le(b, 0x21, 2);
        le(b, crc, 4);
        le(b, zip64 ? 0xFFFFFFFFull : quint64(xml.size()), 4);
        le(b, zip64 ? 0xFFFFFFFFull : claimed, 4);
        le(b, quint64(name.size()), 2);
        le(b, quint64(extra.size()), 2);
    };
    QByteArray local;
    le(local, 0x04034b50, 4);
    fields(local);
    local += name + extra + xml;
    QByteArray central;
    le(central, 0x02014b50, 4);
    le(central, zip64 ? 45 : 20, 2);  // made by
    fields(central);
    le(central, 0, 2);  // comment
    le(central, 0, 2);  // disk
    le(central, 0, 2);  // internal attributes
    le(central, 0, 4);  // external attributes
    le(central, 0, 4);  // offset of the local record
    central += name + extra;
    QByteArray end;
    le(end, 0x06054b50, 4);
    le(end, 0, 4);
    le(end, 1, 2);
    le(end, 1, 2);
    le(end, quint64(central.size()), 4);
    le(end, quint64(local.size()), 4);
    le(end, 0, 2);
    return local + central + end;
}

}  // namespace

// An entry that claims more than a Word document's text can hold (4 GB; 2^40 bytes in a zip64
// field) is refused by its claim, before anything is held for it, with a text that names the
// file, through the table import and through the sheet extraction alike.
TEST(ImportWord, AnEntryClaimingAHugeSizeIsRefusedNamingTheFile) {
    QTemporaryDir dir;
    const QByteArray xml =
        "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
        "<w:body><w:p><w:r><w:t>x</w:t></w:r></w:p></w:body></w:document>";
    int n = 0;
    for (const quint64 claimed : {quint64(0xFFFFFFFEull), quint64(1) << 40}) {
        const QString path = dir.path() + QStringLiteral("/大小%1.docx").arg(++n);
        testing_support::putBytes(path, claimingDocx(xml, claimed));
        const QString refusal = QStringLiteral("Word文件的正文超过256 MB，不能读取：") + path;
        std::vector<WordTable> tables;
        QString error;
        EXPECT_FALSE(ReadWordTables(path, tables, error)) << claimed;
        EXPECT_EQ(error, refusal);
        const FileImportOutcome o = ImportMediaPaths({path});
        EXPECT_TRUE(o.failed);
        EXPECT_TRUE(o.message.startsWith(QStringLiteral("导入媒体失败。") + refusal))
            << o.message.toStdString();
        const WordExtractResult x = ExtractWordMedia(path, dir.path() + "/out");
        EXPECT_TRUE(x.failed);
        EXPECT_EQ(x.message, refusal);
    }
    // The same container claiming its true size reads as a document without tables.
    const QString fine = dir.path() + "/fine.docx";
    testing_support::putBytes(fine, claimingDocx(xml, quint64(xml.size())));
    std::vector<WordTable> tables;
    QString error;
    EXPECT_TRUE(ReadWordTables(fine, tables, error)) << error.toStdString();
    // One that claims less than it holds is read no further than its claim, and is no document.
    const QString small = dir.path() + "/small.docx";
    testing_support::putBytes(small, claimingDocx(xml, 10));
    EXPECT_FALSE(ReadWordTables(small, tables, error));
    EXPECT_EQ(error, QStringLiteral("不是有效的Word文件：") + small);
}

TEST(ImportHandOver, FilesReachTheWorkingSetMarkedChanged) {
    MediaWorkingSet set;
    auto r = ImportFiles({fx("media_a.txt")});
    EXPECT_EQ(AddImportedMedia(set, std::move(r.media)), 3);
    EXPECT_EQ(set.MediaCount(), 3);
    EXPECT_FLOAT_EQ(set.MediaStakes(), 11);
    EXPECT_TRUE(set.MediaListDirty());
    // A failing import adds nothing and leaves the mark as it was.
    auto failed = ImportMediaPaths({});
    EXPECT_TRUE(failed.failed);
    EXPECT_EQ(AddImportedMedia(set, std::move(failed.result.media)), 0);
    EXPECT_TRUE(set.MediaListDirty());
    EXPECT_EQ(set.MediaCount(), 3);
}

TEST(ImportFiles, PanelTextGroupsTheWholeStakeSum) {
    struct Case {
        int32_t files, lines, media;
        float stakes;
        const char* text;
    };
    const Case cases[] = {
        {2, 130, 41, 1296.0f, "导入文件：2个，130行；媒体：41条，1,296注。"},
        {1, 1, 0, 0.0f, "导入文件：1个，1行；媒体：0条，0注。"},
        // Sums past 2^23 are whole floats; the odd ones must not move to the next even number.
        {3, 9, 3, 14348907.0f, "导入文件：3个，9行；媒体：3条，14,348,907注。"},
        {9, 9, 9, 8388609.0f, "导入文件：9个，9行；媒体：9条，8,388,609注。"},
    };
    for (const Case& c : cases) {
        ImportResult r;
        r.Files = c.files;
        r.Lines = c.lines;
        r.Media = c.media;
        r.Stakes = c.stakes;
        EXPECT_EQ(ImportMessage(r), QString::fromUtf8(c.text));
    }
}

}  // namespace test_file_import
