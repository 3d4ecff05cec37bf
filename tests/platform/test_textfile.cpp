#include <gtest/gtest.h>
#include <iconv.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <random>

#include "platform/text/Paths.h"
#include "platform/text/TextFile.h"
#include "platform/text/TextPieces.h"
#include "support/WriteFaults.h"

namespace test_textfile {

TEST(TextFile, GbkRoundTripIsByteExact) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("媒体.txt"));
    const QString body = QStringLiteral("第一行 310\r\n佚名\t未知\r\n");
    ASSERT_TRUE(text::writeTextAtomic(path, body));
    bool ok = false;
    QByteArray raw = text::readBytes(path, &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(raw, text::toGbk(body));
    EXPECT_EQ(raw.size(), text::gbkWidth(body));
    EXPECT_EQ(text::readText(path), body);
    EXPECT_EQ(text::readLines(path),
              (QStringList{QStringLiteral("第一行 310"), QStringLiteral("佚名\t未知")}));
}

TEST(TextFile, ReadersAcceptLfAndUtf8Bom) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.txt"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("\xEF\xBB\xBF" + QStringLiteral("甲\n乙").toUtf8());
    f.close();
    EXPECT_EQ(text::readLines(path), (QStringList{QStringLiteral("甲"), QStringLiteral("乙")}));
}

// One decoding for every text that comes in: UTF-8 (with or without a byte-order mark) when
// the bytes are valid UTF-8 with a character beyond U+07FF, GBK for everything else.
TEST(TextFile, DecodesUtf8WhenValidElseGbk) {
    const QString chinese = QStringLiteral("体育时报\t专家\t3-1-0");
    const QByteArray gbk = text::toGbk(chinese);
    const QByteArray utf8 = chinese.toUtf8();
    struct Case {
        const char* what;
        QByteArray bytes;
        QString expected;
    };
    const Case cases[] = {
        {"GBK", gbk, chinese},
        {"UTF-8 without mark", utf8, chinese},
        {"UTF-8 with mark", "\xEF\xBB\xBF" + utf8, chinese},
        {"mark alone", "\xEF\xBB\xBF", QString()},
        {"ASCII", "3-1-0\r\n", QStringLiteral("3-1-0\r\n")},
        {"empty", QByteArray(), QString()},
        // valid UTF-8 followed by a GBK character: not UTF-8 as a whole, so all of it is GBK
        {"mixed junk", utf8 + text::toGbk(QStringLiteral("佚名")),
         text::fromGbk(utf8) + QStringLiteral("佚名")},
        // a UTF-8 character cut at the end, an overlong slash, an encoded surrogate, a lone
        // continuation byte: none of them is UTF-8
        {"cut at the end", utf8 + QByteArray("\xE4\xBD"), text::fromGbk(utf8 + QByteArray("\xE4\xBD"))},
        {"overlong", QByteArray("a\xC0\xAF"), text::fromGbk(QByteArray("a\xC0\xAF"))},
        // well-formed three- and four-byte sequences that encode a character needing fewer
        // bytes: GBK "鄲丂" (E0 90 81 40) and "饛靠" (F0 8F BF BF) stay GBK
        {"three-byte overlong", QByteArray("\xE0\x90\x81\x40"), QStringLiteral("鄲丂")},
        {"four-byte overlong", QByteArray("\xF0\x8F\xBF\xBF"), QStringLiteral("饛靠")},
        {"surrogate", QByteArray("\xED\xA0\x80"), text::fromGbk(QByteArray("\xED\xA0\x80"))},
        {"lone continuation", QByteArray("\x80"), text::fromGbk(QByteArray("\x80"))},
        // GBK characters whose bytes are also well-formed two-byte UTF-8 stay GBK, and so
        // does UTF-8 text without any character beyond U+07FF
        {"GBK that looks like UTF-8", text::toGbk(QStringLiteral("[平]=")), QStringLiteral("[平]=")},
        {"two-byte UTF-8 only", QByteArray("caf\xC3\xA9"), text::fromGbk(QByteArray("caf\xC3\xA9"))},
        {"four-byte character", QByteArray("x\xF0\x9F\x98\x80"), QString::fromUtf8("x\xF0\x9F\x98\x80")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(text::decodeFileBytes(c.bytes), c.expected) << c.what;
        // Long runs of ASCII before the first wide character go through the fast scan.
        const QByteArray padded = QByteArray(37, 'a') + c.bytes;
        if (!c.bytes.startsWith("\xEF\xBB\xBF"))
            EXPECT_EQ(text::decodeFileBytes(padded), QString(37, u'a') + c.expected) << c.what;
    }
    // The GBK bytes of the common characters are never valid UTF-8 by chance.
    EXPECT_FALSE(text::isUtf8Text(gbk.constData(), gbk.size()));
    EXPECT_TRUE(text::isUtf8Text(utf8.constData(), utf8.size()));
}

// The system converter read byte by byte: what it gives, "?" for a byte it refuses.
QString gbkByConverter(const QByteArray& in) {
    iconv_t cd = iconv_open("UTF-16LE", "GBK");
    QByteArray out(in.size() * 2 + 16, 0);
    char* inp = const_cast<char*>(in.constData());
    size_t inLeft = size_t(in.size());
    char* outp = out.data();
    size_t outLeft = size_t(out.size());
    while (inLeft > 0) {
        if (iconv(cd, &inp, &inLeft, &outp, &outLeft) != size_t(-1)) break;
        *outp++ = '?';
        *outp++ = 0;
        outLeft -= 2;
        ++inp;
        --inLeft;
    }
    iconv_close(cd);
    return QString(reinterpret_cast<const QChar*>(out.constData()), (outp - out.data()) / 2);
}

TEST(TextFile, GbkDecodingMatchesTheSystemConverter) {
    std::mt19937 gen(7);
    for (int round = 0; round < 300; ++round) {
        QByteArray b;
        const int n = int(gen() % 64);
        for (int i = 0; i < n; ++i) {
            // mostly high bytes, so that pairs, broken pairs and lone lead bytes all occur
            const uint32_t r = gen();
            b += char(r % 4 == 0 ? r >> 8 & 0x7F : 0x80 | (r >> 8 & 0x7F));
        }
        EXPECT_EQ(text::fromGbk(b), gbkByConverter(b)) << b.toHex().constData();
    }
    const QByteArray all = text::toGbk(QStringLiteral("体育时报，专家：３－１－０【平】"));
    EXPECT_EQ(text::fromGbk(all), QStringLiteral("体育时报，专家：３－１－０【平】"));
}

TEST(TextFile, Utf8FilesReadAsTextAndWriteBackAsGbkCrLf) {
    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("utf8.txt"));
    QFile f(in);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QStringLiteral("甲\t乙\n丙\n").toUtf8());
    f.close();
    const QStringList lines = text::readLines(in);
    EXPECT_EQ(lines, (QStringList{QStringLiteral("甲\t乙"), QStringLiteral("丙")}));
    const QString out = dir.filePath(QStringLiteral("out.txt"));
    ASSERT_TRUE(text::writeLinesAtomic(out, lines));
    EXPECT_EQ(text::readBytes(out), text::toGbk(QStringLiteral("甲\t乙\r\n丙\r\n")));
    // Bytes kept as they are (joined files): GBK stays byte for byte, UTF-8 becomes GBK.
    const QByteArray junk("\xB2\xE2\xFF\xFE");
    EXPECT_EQ(text::toGbkBytes(junk), junk);
    EXPECT_EQ(text::toGbkBytes("\xEF\xBB\xBF" + QStringLiteral("丙").toUtf8()),
              text::toGbk(QStringLiteral("丙")));
}

TEST(TextFile, BinaryHeadsAreNotText) {
    struct Case {
        const char* what;
        QByteArray head;
        bool binary;
    };
    QByteArray controls(100, '\x01');
    controls += QByteArray(90, 'a');
    QByteArray fewControls(40, '\x02');
    fewControls += QByteArray(200, 'a');
    const Case cases[] = {
        {"text", text::toGbk(QStringLiteral("体育时报\t专家\t3-1-0\r\n\f\x1b")), false},
        {"empty", QByteArray(), false},
        {"a NUL", QByteArray("ELF\x7f\0\x01", 6), true},
        {"UTF-16", QByteArray("a\0b\0", 4), true},
        {"mostly controls", controls, true},
        {"some controls", fewControls, false},
        // the limit: control bytes make up exactly half (text) or one more (binary)
        {"half controls", QByteArray(100, '\x03') + QByteArray(100, 'a'), false},
        {"just over half", QByteArray(101, '\x03') + QByteArray(99, 'a'), true},
        // a NUL after the first 64 KB is not looked at
        {"late NUL", QByteArray(text::kTextProbeBytes, 'a') + QByteArray(1, '\0'), false},
    };
    for (const Case& c : cases) EXPECT_EQ(text::looksBinary(c.head), c.binary) << c.what;
}

TEST(TextFile, FailedWriteKeepsOldFileAndReportsFailure) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("keep.txt"));
    const QByteArray old = text::toGbk(QStringLiteral("旧的内容\r\n310\r\n"));
    const auto putOld = [&] { ASSERT_TRUE(text::writeBytesAtomic(path, old)); };
    // A new text long enough that half of it is a real piece of data.
    const QString fresh = QStringLiteral("新的内容 3101\r\n").repeated(200);
    QString err;
    testing_support::expectFailedWritesKeepTarget(path, putOld, [&] {
        err.clear();
        const bool ok = text::writeBytesAtomic(path, text::toGbk(fresh), &err);
        EXPECT_FALSE(err.isEmpty());
        return ok;
    });
    testing_support::expectFailedWritesKeepTarget(path, putOld,
                                                  [&] { return text::writeTextAtomic(path, fresh); });
    testing_support::expectFailedWritesKeepTarget(path, putOld, [&] {
        return text::writeLinesAtomic(path, {fresh, QStringLiteral("x")});
    });
    // An empty text fails the same way, and a first write leaves no file at all.
    testing_support::expectFailedWritesKeepTarget(path, putOld,
                                                  [&] { return text::writeBytesAtomic(path, {}); });
    const QString fresh2 = dir.filePath(QStringLiteral("new.txt"));
    testing_support::expectFailedWritesKeepTarget(
        fresh2, [] {}, [&] { return text::writeTextAtomic(fresh2, fresh); });
    // Without a fault the same write goes through.
    ASSERT_TRUE(text::writeTextAtomic(path, fresh));
    EXPECT_EQ(text::readText(path), fresh);

    // A target whose folder is missing, or which is a folder, fails and is reported.
    EXPECT_FALSE(
        text::writeTextAtomic(dir.filePath(QStringLiteral("no/such/folder.txt")), QStringLiteral("x")));
    QDir(dir.path()).mkpath(QStringLiteral("adir/inner"));
    EXPECT_FALSE(text::writeTextAtomic(dir.filePath(QStringLiteral("adir")), QStringLiteral("x")));
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("adir/inner"))).isDir());
}

TEST(TextFile, AtomicFileInPiecesReplacesOnlyWhenCommitted) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.txt"));
    const QByteArray old("old\r\n");
    const auto putOld = [&] { ASSERT_TRUE(text::writeBytesAtomic(path, old)); };
    const auto writeInPieces = [&] {
        text::AtomicFileWriter f(path);
        if (!f.open()) return false;
        for (int i = 0; i < 10; ++i)
            if (!f.write(QByteArray(1000, char('0' + i)))) return false;
        return f.commit();
    };
    testing_support::expectFailedWritesKeepTarget(path, putOld, writeInPieces);
    // A file dropped part-way leaves the old one and no temporary.
    putOld();
    {
        text::AtomicFileWriter f(path);
        ASSERT_TRUE(f.open());
        ASSERT_TRUE(f.write(QByteArray(5000, 'x')));
        f.cancel();
        EXPECT_FALSE(f.commit());
    }
    EXPECT_EQ(text::readBytes(path), old);
    EXPECT_EQ(testing_support::folderListing(dir.path()), QStringList{QStringLiteral("big.txt")});
    ASSERT_TRUE(writeInPieces());
    EXPECT_EQ(text::readBytes(path).size(), 10000);
    EXPECT_EQ(text::readBytes(path).right(3), QByteArray("999"));
}

TEST(TextFile, MissingFileReadsEmptyWithStatus) {
    bool ok = true;
    EXPECT_TRUE(text::readLines(QStringLiteral("/nonexistent/x.txt"), &ok).isEmpty());
    EXPECT_FALSE(ok);
}

TEST(TextFile, ReadInPiecesGivesTheWholeReadsText) {
    QTemporaryDir dir;
    const QByteArray gbkLines =
        text::toGbk(QStringLiteral("东陆晨报\t老周\t3-31-310\r\n星湖体育|阿湖|3-1-0\r\n"));
    const QByteArray utf8Lines = QStringLiteral("东陆晨报\t老周\t3-31-310\n星湖\n").toUtf8();
    QByteArray late = QByteArray(300, 'a') + "\n";  // ASCII, then one Chinese UTF-8 line far on
    late = late.repeated(20) + QStringLiteral("晨报\n").toUtf8();
    QByteArray badLate = utf8Lines.repeated(30) + "\xE6\x9D\n" + utf8Lines;     // cut UTF-8: GBK
    const QByteArray gbkCutLead = gbkLines.repeated(10) + "\xB6\n" + gbkLines;  // a lead byte before LF
    struct Case {
        const char* what;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"empty", QByteArray()},
        {"GBK CRLF", gbkLines.repeated(40)},
        {"GBK without a final line end", gbkLines.repeated(40) + "3-1"},
        {"UTF-8", utf8Lines.repeated(40)},
        {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF" + utf8Lines.repeated(40)},
        {"the only wide character in the last piece", late},
        {"broken UTF-8 in a later piece", badLate},
        {"GBK lead byte before a line feed", gbkCutLead},
        {"one long line", QByteArray(5000, 'x')},
    };
    const QString path = dir.filePath(QStringLiteral("m.txt"));
    for (const Case& c : cases)
        for (const qsizetype block : {qsizetype(7), qsizetype(64), qsizetype(1) << 20}) {
            SCOPED_TRACE(std::string(c.what) + " block " + std::to_string(block));
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(c.bytes);
            f.close();
            int turns = 0;
            bool ok = false;
            const QString got = text::readTextInPieces(
                path, &ok, [&turns] { ++turns; }, block);
            EXPECT_TRUE(ok);
            EXPECT_EQ(got, text::readText(path));
            if (c.bytes.size() > 4 * block) EXPECT_GT(turns, 4);
        }
    bool ok = true;
    EXPECT_TRUE(text::readTextInPieces(dir.filePath(QStringLiteral("none.txt")), &ok, {}).isEmpty());
    EXPECT_FALSE(ok);
}

TEST(Paths, ResolveCiAndSortedListing) {
    QTemporaryDir dir;
    QDir d(dir.path());
    d.mkpath(QStringLiteral("toto-2009069"));
    text::writeTextAtomic(dir.filePath(QStringLiteral("toto-2009069/toto-2009069-odds.txt")),
                          QStringLiteral("x"));
    text::writeTextAtomic(dir.filePath(QStringLiteral("b.txt")), QStringLiteral("x"));
    text::writeTextAtomic(dir.filePath(QStringLiteral("A.txt")), QStringLiteral("x"));
    text::writeTextAtomic(dir.filePath(QStringLiteral("c.txt")), QStringLiteral("x"));
    EXPECT_EQ(text::resolveCi(dir.path(), QStringLiteral("TOTO-2009069\\toto-2009069-Odds.TXT")),
              dir.path() + QStringLiteral("/toto-2009069/toto-2009069-odds.txt"));
    EXPECT_TRUE(text::fileExistsCi(dir.path() + QStringLiteral("/B.TXT")));
    QStringList files = text::listFolder(dir.path());
    ASSERT_EQ(files.size(), 3);
    EXPECT_TRUE(files[0].endsWith(QStringLiteral("/A.txt")));
    EXPECT_TRUE(files[1].endsWith(QStringLiteral("/b.txt")));
    EXPECT_EQ(text::listFolder(dir.path(), text::ListKind::Folders).size(), 1);
}

TEST(Paths, SafeFileName) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"名字", "名字"}, {"../etc/passwd", "__etc_passwd"}, {"a:b*c?", "a_b_c_"}, {"", "_"}, {"..", "_"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(text::safeFileName(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

}  // namespace test_textfile
