// Every export format written over a varied list of media, byte for byte against the files
// kept in tests/fixtures/workset_export/golden (written by the export as it stood when the
// files were made): Chinese, long, empty and unmappable names and authors, super media with
// their ranges, unpicked matches, media without picks, killed and unselected media, with and
// without a current issue. The same files are also rebuilt line by line from
// ExportMediaLine, ExportHeader and ExportTrailer, so the writer and the line texts agree.
//
// QC_WRITE_EXPORT_GOLDEN=1 writes the files anew instead of comparing (only after a change
// to the formats that is meant to show in the files).
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "model/IssueTable.h"
#include "model/MediaMeasures.h"
#include "platform/text/TextFile.h"
#include "workset/export/ExportFormats.h"
#include "support/TestSupport.h"

namespace ExportGoldenTest_unit {

using namespace wsexport;

namespace {

QString goldenDir() { return testing_support::fixture(QStringLiteral("workset_export/golden")); }

// A small generator of its own, so the media stay the same on every platform.
struct Lcg {
    uint32_t s;
    uint32_t next() {
        s = s * 1664525u + 1013904223u;
        return s >> 8;
    }
};

QString itemsText(Lcg& g, bool allowUnpicked) {
    static const char* const texts[8] = {"", "3", "1", "31", "0", "30", "10", "310"};
    QString out;
    for (int i = 0; i < model::kMatches; ++i) {
        int m = 1 + int(g.next() % 7);
        if (allowUnpicked && g.next() % 9 == 0) m = 0;
        if (i) out += u'-';
        out += m == 0 ? QStringLiteral("?") : QString::fromLatin1(texts[m]);
    }
    return out;
}

std::vector<model::cQuarnelby> variedMedia() {
    const QString lone = QString(QChar(0xD83D));  // half of a surrogate pair
    const QStringList names = {
        QStringLiteral("体育时报3"),
        QStringLiteral("东陆晨报"),
        QStringLiteral("abc"),
        QStringLiteral("一个名字很长很长的媒体超过了宽度"),  // beyond 23 bytes
        QStringLiteral("星😀湖"),                             // outside GBK
        QStringLiteral("Mix混合Name"),
        QStringLiteral("exactly23bytes_________"),
        QStringLiteral("尾") + lone,
        QStringLiteral("欧元€"),
    };
    const QStringList authors = {
        QStringLiteral("专家7"),       QStringLiteral("老周"),
        QStringLiteral("x"),           QStringLiteral("作者的名字也可以非常非常长而且超过三十一字节"),
        QStringLiteral("青石投注"),    QStringLiteral("《东陆周刊》"),
        QStringLiteral("tab\tinside"), lone + QStringLiteral("头"),
    };
    std::vector<model::cQuarnelby> out;
    Lcg g{7};
    for (int i = 0; i < 137; ++i) {
        model::cQuarnelby m;
        const QString name = names[i % names.size()];
        const QString author = authors[(i * 5 + i / 9) % authors.size()];
        switch (i % 11) {
            case 3:  // a super media with its two hit ranges
                m.Init(QStringLiteral("大赢家超级媒体"), author,
                       QStringLiteral("3(31)(310)3(31)3(10)3033(30)01"));
                m.Range1(QStringLiteral("4-9"));
                m.Range2(QStringLiteral("5-10"));
                break;
            case 5:  // one bet
                m.Init(name, author, QStringLiteral("31031031031031"));
                break;
            case 7: {  // unpicked matches
                m.Init(name, author, itemsText(g, false));
                auto masks = m.masks();
                masks[size_t(g.next() % 14)] = 0;
                masks[size_t(g.next() % 14)] = 0;
                m.setMasks(masks);
                break;
            }
            case 9:  // every result at every match
                m.Init(name, author,
                       QStringLiteral("310-310-310-310-310-310-310-310-310-310-310-310-310-310"));
                break;
            case 10:
                if (i % 2) {  // no picks at all
                    m.Init(name, author, itemsText(g, false));
                    m.clearItems();
                    break;
                }
                [[fallthrough]];
            default:
                m.Init(name, author, itemsText(g, false));
                break;
        }
        if (i % 13 == 4) m.setKilled(true);
        out.push_back(std::move(m));
    }
    return out;
}

struct Variant {
    const char* tag;
    ExportOptions options;
    QString missText, prefix;
    bool withIssue, withSelection;
};

// A current issue with probabilities, odds choices in a mixed order and a result.
void setUpIssue() {
    model::ResetIssueTable();
    model::SetIssueList({2026005});
    model::setCurrentIssueIndex(0);
    model::IssueRecord& r = *model::CurrentRecord();
    r.Probs.dim(14);
    r.OddsChoices.dim(14);
    r.Results.clear();
    for (int m = 0; m < 14; ++m) {
        const float a = float(3 + m % 5) / 20, b = float(2 + m % 4) / 20;
        r.Probs(0, m) = a;
        r.Probs(1, m) = b;
        r.Probs(2, m) = 1 - a - b;
        for (int k = 0; k < 3; ++k) r.OddsChoices(k, m) = (k + m) % 3;
        r.Results.push_back(m % 3);
    }
    model::StakeDistribution.dim(14);
    for (int m = 0; m < 14; ++m) {
        model::StakeDistribution(0, m) = float(1 + m % 3) / 6;
        model::StakeDistribution(1, m) = float(2 + m % 2) / 9;
        model::StakeDistribution(2, m) = 1 - model::StakeDistribution(0, m) - model::StakeDistribution(1, m);
    }
}

void tearDownIssue() {
    model::ResetIssueTable();
    model::StakeDistribution = model::OutcomeShares();
}

std::vector<Variant> variants() {
    Variant plain{"plain", {}, QStringLiteral("?"), QStringLiteral("x"), false, false};
    plain.options.FirstLow = 4, plain.options.FirstHigh = 9, plain.options.FirstKind = 0;
    plain.options.SecondLow = -1.4f, plain.options.SecondHigh = 2.6f, plain.options.SecondKind = 2;
    Variant issue{"issue", {}, QStringLiteral("#"), QStringLiteral("pre"), true, true};
    issue.options.FirstLow = -1.7f, issue.options.FirstHigh = 1.4f, issue.options.FirstKind = 1;
    issue.options.SecondLow = -2.7f, issue.options.SecondHigh = 2.4f, issue.options.SecondKind = 3;
    return {plain, issue};
}

QString fileName(const Variant& v, int format) {
    return QStringLiteral("%1_%2.txt").arg(QString::fromLatin1(v.tag)).arg(format, 2, 10, QLatin1Char('0'));
}

// The file as the line texts make it: header, each line, trailer, converted once.
QByteArray fromLines(std::span<const model::cQuarnelby* const> media, const ExportOptions& o,
                     const ExportContext& ctx, const std::vector<bool>* selected, int32_t& count) {
    count = 0;
    ExportContext c = ctx;
    c.SetSize = int32_t(media.size());
    QString t = ExportHeader(o.FormatIndex, !c.Result.empty());
    for (size_t i = 0; i < media.size(); ++i) {
        const model::cQuarnelby& m = *media[i];
        if (m.Killed() || (selected && !(*selected)[i])) continue;
        const QString line = ExportMediaLine(m, o, c, int32_t(i + 1));
        if (o.FormatIndex == FmtHappySuper) {
            t += line;
            ++count;
        } else if (!line.isEmpty()) {
            t += line + text::kCrLf;
            ++count;
        }
    }
    t += ExportTrailer(o.FormatIndex, c.SetSize);
    return text::toGbk(t);
}

}  // namespace

TEST(ExportGolden, EveryFormatWritesTheKeptFilesByteForByte) {
    const bool write = qEnvironmentVariableIntValue("QC_WRITE_EXPORT_GOLDEN") == 1;
    if (write) QDir().mkpath(goldenDir());
    const std::vector<model::cQuarnelby> store = variedMedia();
    std::vector<const model::cQuarnelby*> media;
    for (const auto& m : store) media.push_back(&m);
    std::vector<bool> selected(media.size());
    for (size_t i = 0; i < selected.size(); ++i) selected[i] = i % 3 != 1;
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("out.txt"));
    for (const Variant& v : variants()) {
        if (v.withIssue)
            setUpIssue();
        else
            tearDownIssue();
        ExportContext ctx = CurrentExportContext(int32_t(media.size()));
        ASSERT_EQ(ctx.Result.empty(), !v.withIssue);
        ctx.MissText = v.missText;
        ctx.TemplatePrefix = v.prefix;
        for (int f = 0; f < ExportFormatCount; ++f) {
            ExportOptions o = v.options;
            o.FormatIndex = f;
            const QString golden = goldenDir() + u'/' + fileName(v, f);
            const ExportResult r =
                ExportMediaToFile(out, media, o, ctx, v.withSelection ? &selected : nullptr);
            ASSERT_TRUE(r.ok) << fileName(v, f).toStdString();
            const QByteArray written = text::readBytes(out);
            if (write) {
                QFile g(golden);
                ASSERT_TRUE(g.open(QIODevice::WriteOnly));
                g.write(written);
                continue;
            }
            bool ok = false;
            const QByteArray kept = text::readBytes(golden, &ok);
            ASSERT_TRUE(ok) << "missing " << golden.toStdString();
            EXPECT_EQ(written, kept) << fileName(v, f).toStdString();
            int32_t count = 0;
            EXPECT_EQ(fromLines(media, o, ctx, v.withSelection ? &selected : nullptr, count), kept)
                << "from the lines: " << fileName(v, f).toStdString();
            EXPECT_EQ(r.count, count) << fileName(v, f).toStdString();
        }
    }
    tearDownIssue();
}

}  // namespace ExportGoldenTest_unit
