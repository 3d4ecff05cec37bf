// GBK decoding against the byte-at-a-time decoder it replaced: the same text for a table of
// awkward inputs, for every two-byte sequence alone and between ASCII runs of every length
// around the block size, and for seeded random bytes of several mixtures; the block-wise
// reading of a file (readTextInPieces) gives the same text too.
#include <gtest/gtest.h>
#include <iconv.h>

#include <QFile>
#include <QTemporaryDir>
#include <array>
#include <random>
#include <vector>

#include "platform/text/TextFile.h"
#include "platform/text/TextPieces.h"

namespace test_gbk_decoding {

namespace {

// ---- the decoder as it stood before: a table made from the system converter, read one
// byte at a time --------------------------------------------------------------------------
namespace reference {

struct GbkTable {
    std::array<char16_t, 128> single{};
    std::vector<char16_t> pair = std::vector<char16_t>(128 * 256, 0);
    bool asciiSame = true;
};

const GbkTable& gbkTable() {
    static const GbkTable table = [] {
        GbkTable t;
        iconv_t cd = iconv_open("UTF-16LE", "GBK");
        if (cd == reinterpret_cast<iconv_t>(-1)) {
            t.asciiSame = false;
            return t;
        }
        auto one = [&](const char* in, size_t n) -> char16_t {
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            char out[8];
            char* inp = const_cast<char*>(in);
            size_t inLeft = n;
            char* outp = out;
            size_t outLeft = sizeof out;
            if (iconv(cd, &inp, &inLeft, &outp, &outLeft) == static_cast<size_t>(-1) || inLeft != 0 ||
                outp - out != 2)
                return 0;
            return char16_t(uint8_t(out[0]) | uint8_t(out[1]) << 8);
        };
        for (int b = 0; b < 128; ++b) {
            const char c = char(b);
            if (b && one(&c, 1) != char16_t(b)) t.asciiSame = false;
        }
        for (int b = 128; b < 256; ++b) {
            const char c = char(b);
            t.single[size_t(b - 128)] = one(&c, 1);
            for (int x = 0; x < 256; ++x) {
                const char p[2] = {char(b), char(x)};
                t.pair[size_t(b - 128) * 256 + size_t(x)] = one(p, 2);
            }
        }
        iconv_close(cd);
        return t;
    }();
    return table;
}

char16_t* gbkByTable(const GbkTable& t, const uint8_t* p, qsizetype n, char16_t* o) {
    for (qsizetype i = 0; i < n;) {
        const uint8_t b = p[i];
        if (b < 0x80) {
            *o++ = b;
            ++i;
            continue;
        }
        if (i + 1 < n) {
            const char16_t c = t.pair[size_t(b - 128) * 256 + p[i + 1]];
            if (c) {
                *o++ = c;
                i += 2;
                continue;
            }
        }
        const char16_t c = t.single[size_t(b - 128)];
        *o++ = c ? c : u'?';
        ++i;
    }
    return o;
}

bool isAscii(const QByteArray& b) {
    for (char c : b)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

QString fromGbk(const QByteArray& bytes) {
    if (isAscii(bytes)) return QString::fromLatin1(bytes);
    const GbkTable& t = gbkTable();
    const qsizetype n = bytes.size();
    QString out(n, Qt::Uninitialized);
    char16_t* const first = reinterpret_cast<char16_t*>(out.data());
    char16_t* const end = gbkByTable(t, reinterpret_cast<const uint8_t*>(bytes.constData()), n, first);
    out.truncate(end - first);
    return out;
}

}  // namespace reference

QByteArray ascii(int n, char from = 'a') {
    QByteArray b;
    for (int i = 0; i < n; ++i) b += char(from + i % 26);
    return b;
}

// The first difference, shown as the input bytes and both texts around it.
::testing::AssertionResult sameAsBefore(const QByteArray& in) {
    const QString want = reference::fromGbk(in);
    const QString got = text::fromGbk(in);
    if (got == want) return ::testing::AssertionSuccess();
    qsizetype at = 0;
    while (at < got.size() && at < want.size() && got[at] == want[at]) ++at;
    auto units = [at](const QString& t) {
        QString h;
        for (QChar c : t.mid(at, 6)) h += QString::number(c.unicode(), 16) + u' ';
        return h.toStdString();
    };
    return ::testing::AssertionFailure()
           << "input " << in.toHex(' ').constData() << "\n  differs at unit " << at << ": got " << units(got)
           << "| before " << units(want) << "(sizes " << got.size() << " / " << want.size() << ")";
}

}  // namespace

TEST(GbkDecoding, TableOfAwkwardInputsAsBefore) {
    ASSERT_TRUE(reference::gbkTable().asciiSame) << "the system converter has no GBK";
    const QByteArray chinese = text::toGbk(QStringLiteral("体育时报，专家：３－１－０【平】"));
    const QByteArray cases[] = {
        QByteArray(),
        QByteArray("a"),
        ascii(15),
        ascii(16),
        ascii(17),
        ascii(100),
        chinese,
        QByteArray("\x80"),                            // a byte no pair starts and none stands for
        QByteArray("\xFF"),                            // the same at the top
        QByteArray("\xB2"),                            // a lead byte at the very end
        ascii(16) + "\xB2",                            // ... after a whole block of ASCII
        ascii(31) + "\xB2",                            // ... at the last place of a second block
        QByteArray("\xB2\xE2\xFF\xFE"),                // a pair, then two bytes that are none
        QByteArray("\x81\x40") + ascii(20),            // a pair whose second byte is ASCII
        QByteArray("\x81\x7F") + ascii(20),            // not a pair: lead alone, DEL as ASCII
        QByteArray("\xA1\x0A\xA1\x0D\x0A"),            // a lead byte before a line end
        QByteArray("\xFE\xFE\xAA\xA1\xA1\xA1"),        // user-defined areas
        QByteArray("\x80\x80\xFF\xFF\xA0\xA0"),        // pairs that are not
        QByteArray("\xA3\xA0\xA3\xA1"),                // the edge of the full-width area
        ascii(7) + chinese + ascii(40) + chinese,      // names between runs of items
        QByteArray(40, '\0') + chinese,                // NUL bytes are ASCII too
        ascii(5) + "\xB2" + ascii(16) + "\xE2",        // lone lead bytes inside and after runs
        chinese.left(chinese.size() - 1) + ascii(30),  // a name cut inside its last character
    };
    for (const QByteArray& c : cases) EXPECT_TRUE(sameAsBefore(c));
}

// Every lead byte with every second byte, alone, at the end of the input, and after and
// before ASCII runs of every length from 0 to 40 (the decoder copies ASCII in blocks of 16).
TEST(GbkDecoding, WholeTwoByteRangeAsBefore) {
    QByteArray all;
    for (int lead = 0x80; lead <= 0xFF; ++lead)
        for (int trail = 0; trail <= 0xFF; ++trail) {
            const QByteArray pair{char(lead), char(trail)};
            ASSERT_TRUE(sameAsBefore(pair));
            ASSERT_TRUE(sameAsBefore(pair + ascii(17)));
            all += pair;
        }
    EXPECT_TRUE(sameAsBefore(all));
    // Runs around the block size before and after a sample of pairs (every lead, a spread of
    // second bytes across ASCII, the gap and the high half).
    for (int before = 0; before <= 40; ++before)
        for (int lead = 0x80; lead <= 0xFF; ++lead)
            for (int trail : {0x00, 0x0A, 0x40, 0x7E, 0x7F, 0x80, 0xA0, 0xA1, 0xD6, 0xFE, 0xFF}) {
                const QByteArray in = ascii(before) + char(lead) + char(trail) + ascii(40 - before, 'A');
                ASSERT_TRUE(sameAsBefore(in));
            }
}

TEST(GbkDecoding, SeededRandomBytesAsBefore) {
    std::mt19937 gen(154);
    // Shares of ASCII out of 16: mostly high bytes (pairs, broken pairs, lone leads), half and
    // half, and mostly ASCII as media files are.
    for (const uint32_t asciiShare : {2u, 8u, 15u}) {
        for (int round = 0; round < 400; ++round) {
            QByteArray b;
            const int n = int(gen() % 300);
            for (int i = 0; i < n; ++i) {
                const uint32_t r = gen();
                b += char(r % 16 < asciiShare ? r >> 8 & 0x7F : 0x80 | (r >> 8 & 0x7F));
            }
            ASSERT_TRUE(sameAsBefore(b));
        }
    }
    // One large input of every kind of byte.
    QByteArray big;
    for (int i = 0; i < 1 << 20; ++i) big += char(gen() >> 3);
    EXPECT_TRUE(sameAsBefore(big));
}

// The import's block-wise reader decodes with the same routine: a file of names between
// ASCII runs, read in blocks small enough to cut it in many places, gives the text before.
TEST(GbkDecoding, FileReadInBlocksAsBefore) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("m.txt"));
    QByteArray bytes;
    std::mt19937 gen(9);
    for (int line = 0; line < 2000; ++line) {
        bytes += text::toGbk(QStringLiteral("体育时报%1\t专家%2\t").arg(line % 40).arg(gen() % 997));
        bytes += ascii(int(gen() % 40), '0');
        if (line % 7 == 0) bytes += char(0x80 | (gen() & 0x7F));  // stray high bytes
        bytes += "\r\n";
    }
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    bool ok = false;
    EXPECT_EQ(text::readTextInPieces(path, &ok, {}, 997), reference::fromGbk(bytes));
    EXPECT_TRUE(ok);
    EXPECT_EQ(text::readText(path), reference::fromGbk(bytes));
}

}  // namespace test_gbk_decoding
