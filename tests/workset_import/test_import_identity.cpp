// What an import leaves in the working set, in full: every media's name, author, source,
// masks, counts, author class and hit ranges, and every cell of its list row, after importing
// the fixtures' media files and generated files of every line layout. The dumps are compared
// with recorded ones (tests/fixtures/workset_import/identity_*.txt), so that any change of a
// media, its order or a cell shows here. A large generated file (past the read and decode
// blocks and past the bound of the shared name table) is compared by the SHA-256 of its dump.
//
// After a deliberate change of what the import gives, write the recordings again with
// QC_WRITE_IMPORT_DUMPS=1 and look at the difference before committing them.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>
#include <cstring>

#include "model/IssueTable.h"
#include "platform/text/TextFile.h"
#include "support/TestSupport.h"
#include "workset/MediaListModel.h"
#include "workset/MediaWorkingSet.h"
#include "workset/WorksetCommands.h"
#include "workset/import/ImportCommands.h"

namespace test_import_identity {

namespace {

// A current issue with its own probabilities, votes, choice order and results, so that the
// degree, expectation, choice counts and hits cells all depend on the masks.
void setUpIssue() {
    model::ResetIssueTable();
    model::SetIssueList({2009069});
    model::setCurrentIssueIndex(0);
    model::IssueRecord& r = *model::CurrentRecord();
    r.Probs.dim(14);
    r.Votes.dim(14);
    r.OddsChoices.dim(14);
    r.ChoiceOrder.resize(14);
    uint32_t s = 7;
    auto next = [&s] {
        s = s * 1103515245u + 12345u;
        return float((s >> 16) % 1000) / 1000.0f;
    };
    for (int m = 0; m < 14; ++m) {
        const float a = 0.1f + 0.5f * next(), b = (1 - a) * (0.1f + 0.8f * next());
        r.Probs(0, m) = a;
        r.Probs(1, m) = b;
        r.Probs(2, m) = 1 - a - b;
        r.Votes(0, m) = b;
        r.Votes(1, m) = 1 - a - b;
        r.Votes(2, m) = a;
        for (int k = 0; k < 3; ++k) r.OddsChoices(k, m) = (k + m) % 3;
        r.ChoiceOrder[size_t(m)] = (m * 5) % 14;
    }
    r.Results = {3, 1, 0, 3, 3, 1, 0, 0, 1, 3, 1, 0, 3, 1};
}

QString dashGroups(uint32_t seed) {
    static const char* groups[] = {"3", "1", "0", "31", "30", "10", "310"};
    QString s;
    for (int i = 0; i < 14; ++i) {
        seed = seed * 1103515245u + 12345u;
        if (i) s += u'-';
        s += QLatin1String(groups[(seed >> 16) % 7]);
    }
    return s;
}

QString compactGroups(uint32_t seed) {
    QString out;
    for (const QString& g : dashGroups(seed).split(u'-')) out += g.size() == 1 ? g : u'(' + g + u')';
    return out;
}

QString singleBet(uint32_t seed) {
    QString out;
    for (int i = 0; i < 14; ++i) {
        seed = seed * 1103515245u + 12345u;
        out += QLatin1Char("310#"[(seed >> 16) % (i == 5 ? 4 : 3)]);
    }
    return out;
}

// Line `i` of a generated media file: the layouts the benchmark's file has (most lines) and
// the others users collect, with lines that are no media between. From line `uniqueFrom` on,
// the tabbed lines have names and authors of their own.
QString generatedLine(int i, int uniqueFrom) {
    const uint32_t s = uint32_t(i) * 2654435761u;
    const bool unique = i >= uniqueFrom;
    const QString name = unique ? QStringLiteral("时报%1").arg(i) : QStringLiteral("体育时报%1").arg(i % 40);
    const QString author = unique ? QStringLiteral("作者%1").arg(i) : QStringLiteral("专家%1").arg(i % 997);
    switch (i % 24) {
        case 5:
        case 13:
            return dashGroups(s);
        case 6:
        case 14:
            return compactGroups(s);
        case 7:
        case 15:
            return QStringLiteral("某报%1=").arg(i % 50) + dashGroups(s).replace(u'-', u' ');
        case 8:  // bars and a double bar as separators
            return name + u'|' + author + QChar(0x2016) + dashGroups(s);
        case 9:  // author classes
            return name + u'\t' +
                   QStringLiteral("%1:%2-%3-%4")
                       .arg(i % 3 ? QStringLiteral("冷1") : QStringLiteral("温3"))
                       .arg(i % 7)
                       .arg(i % 5)
                       .arg(i % 11) +
                   u'\t' + dashGroups(s);
        case 10:
            return QStringLiteral("Y|投注%1|").arg(i % 30) + compactGroups(s) +
                   QStringLiteral("|%1-9|5-1%2").arg(i % 5).arg(i % 4);
        case 11:
            return dashGroups(s) + QStringLiteral(",%1,13").arg(i % 14);
        case 12:
            return singleBet(s);
        case 16:
            return QStringLiteral("<<作者%1>>@").arg(i % 20) + dashGroups(s);
        case 17:  // blanks inside a tabbed line, and text after the items
            return QStringLiteral("晚 报\t") + author + QStringLiteral("\t") +
                   dashGroups(s).replace(u'-', QStringLiteral(" - ")) + QStringLiteral("\t备注");
        case 18:  // items with a comma between groups, and a dash items text after blanks
            return i % 48 == 18 ? dashGroups(s).replace(u'-', u',')
                                : QStringLiteral("  ") + dashGroups(s) + u' ';
        case 19:  // items written as words
            return QStringLiteral("推荐人%1 ").arg(i % 9) + dashGroups(s).replace(u'-', u' ');
        case 20:
            return i % 48 == 20 ? QStringLiteral("今天的比赛很精彩") : QString();
        case 21:  // a tab layout of five fields
            return QStringLiteral("1\t") + name + u'\t' + author + QStringLiteral("\t10\t") + dashGroups(s);
        case 22:  // the same media twice over the line: not a media line
            return name + u'\t' + author;
        default:
            return name + u'\t' + author + u'\t' + dashGroups(s);
    }
}

// The file of `lines` generated lines, GBK; CR LF ends, with a few LF ends between.
QByteArray generatedFile(int lines, int uniqueFrom) {
    QByteArray out;
    QString chunk;
    for (int i = 0; i < lines; ++i) {
        chunk += generatedLine(i, uniqueFrom);
        chunk += i % 101 == 50 ? QStringLiteral("\n") : QStringLiteral("\r\n");
        if (i % 10000 == 9999) {
            out += text::toGbk(chunk);
            chunk.clear();
        }
    }
    return out + text::toGbk(chunk);
}

QString escaped(QString s) {
    s.replace(u'\\', QStringLiteral("\\\\"));
    s.replace(u'\t', QStringLiteral("\\t"));
    s.replace(u'\r', QStringLiteral("\\r"));
    s.replace(u'\n', QStringLiteral("\\n"));
    return s;
}

QString floatBits(float v) {
    uint32_t b = 0;
    std::memcpy(&b, &v, sizeof b);
    return QString::number(b, 16);
}

// One line per media (and a closing line with the import's counts).
QString dump(const MediaWorkingSet& ws, const wsimport::ImportResult& r) {
    QString out;
    for (int32_t i = 0; i < ws.Count(); ++i) {
        const MediaWorkingSet::Entry& e = ws.at0(size_t(i));
        const model::cQuarnelby& m = e.media;
        QString masks;
        for (uint8_t k : m.masks()) masks += QChar(u'0' + k);
        QStringList f;
        f << QString::number(i + 1) << escaped(m.Name()) << escaped(m.Author()) << escaped(m.Source())
          << (m.hasItems() ? masks : QStringLiteral("-"))
          << QStringLiteral("%1,%2,%3").arg(m.Amount()).arg(m.Length()).arg(m.Games())
          << QString::number(int(m.Killed()))
          << QStringLiteral("%1:%2,%3,%4")
                 .arg(m.TromselType())
                 .arg(m.Tromsel1())
                 .arg(m.Tromsel2())
                 .arg(m.Tromsel3())
          << QStringLiteral("%1-%2,%3-%4").arg(m.Min1()).arg(m.Max1()).arg(m.Min2()).arg(m.Max2())
          << escaped(m.TromselKey()) << floatBits(e.cells.degree) << floatBits(e.cells.expect);
        for (int c = 0; c < ws.VisibleColumnCount(); ++c) f << escaped(MediaWorkingSet::CellText(e, c));
        out += f.join(u'\t') + u'\n';
    }
    out += QStringLiteral("files %1 lines %2 media %3 stakes %4 count %5 stakes %6 failed %7 message %8\n")
               .arg(r.Files)
               .arg(r.Lines)
               .arg(r.Media)
               .arg(floatBits(r.Stakes))
               .arg(ws.MediaCount())
               .arg(floatBits(ws.MediaStakes()))
               .arg(int(r.failed))
               .arg(escaped(wsimport::ImportMessage(r)));
    return out;
}

// The files imported (as the menu does, into a working set under a list model) and dumped.
QString importAndDump(const QStringList& files) {
    MediaWorkingSet ws;
    ws.Yield = nullptr;
    MediaListModel model(ws);
    workset::WorksetContext c;
    c.workingSet = [&ws] { return &ws; };
    const wsimport::ImportResult r = wsimport::ImportFilesToWorkingSet(files, c, {});
    return dump(ws, r);
}

bool writeDumps() { return qEnvironmentVariableIsSet("QC_WRITE_IMPORT_DUMPS"); }

// The recorded dump `name` against `actual`: the first line that differs is named.
void expectRecorded(const QString& name, const QString& actual) {
    const QString path = testing_support::fixture(QStringLiteral("workset_import/") + name);
    if (writeDumps()) testing_support::putBytes(path, actual.toUtf8());
    const QByteArray recorded = testing_support::fileBytes(path);
    ASSERT_NE(recorded, QByteArray("<missing>")) << path.toStdString();
    const QStringList want = QString::fromUtf8(recorded).split(u'\n');
    const QStringList got = actual.split(u'\n');
    for (qsizetype i = 0; i < std::min(want.size(), got.size()); ++i)
        ASSERT_EQ(got[i].toStdString(), want[i].toStdString()) << name.toStdString() << " line " << i + 1;
    EXPECT_EQ(got.size(), want.size()) << name.toStdString();
}

class ImportIdentity : public ::testing::Test {
protected:
    void SetUp() override { setUpIssue(); }
    void TearDown() override { model::ResetIssueTable(); }
    QTemporaryDir dir;
    QString put(const QString& name, const QByteArray& bytes) {
        const QString path = dir.path() + u'/' + name;
        testing_support::putBytes(path, bytes);
        return path;
    }
};

}  // namespace

TEST_F(ImportIdentity, TheFixturesMediaFilesGiveTheRecordedSet) {
    QStringList files;
    for (const char* f :
         {"import/media_a.txt", "import/media_b.txt", "loaders/compact.txt", "loaders/dups.txt",
          "loaders/empty.txt", "loaders/lf-only.txt", "loaders/list-2026003.txt", "loaders/mixed-2009069.txt",
          "loaders/names-a.txt", "loaders/names-b.txt", "loaders/old-2004027.txt",
          "loaders/single-2026003.txt", "workset_webdoc/media_lines.txt"})
        files << testing_support::fixture(QString::fromLatin1(f));
    files << testing_support::examplesPath(QStringLiteral("sample-media.txt"));
    expectRecorded(QStringLiteral("identity_fixtures.txt"), importAndDump(files));
    // Each file alone as well (a single file is also looked at as a saved data page).
    QString alone;
    for (const QString& f : files) alone += importAndDump({f});
    expectRecorded(QStringLiteral("identity_fixtures_alone.txt"), alone);
}

TEST_F(ImportIdentity, AGeneratedFileOfEveryLayoutGivesTheRecordedSet) {
    const QString path = put(QStringLiteral("media.txt"), generatedFile(960, 480));
    expectRecorded(QStringLiteral("identity_generated.txt"), importAndDump({path}));
}

TEST_F(ImportIdentity, ALargeGeneratedFileGivesTheRecordedDigest) {
    // About 5 MB: more than one block of the reading and the line split, and more distinct
    // names and authors than the shared table keeps.
    const QString path = put(QStringLiteral("large.txt"), generatedFile(120000, 10000));
    const QString d = importAndDump({path});
    const QByteArray digest = QCryptographicHash::hash(d.toUtf8(), QCryptographicHash::Sha256).toHex();
    const QString digestPath =
        testing_support::fixture(QStringLiteral("workset_import/identity_large.sha256"));
    if (writeDumps()) testing_support::putBytes(digestPath, digest);
    if (const QByteArray dumpDir = qgetenv("QC_IMPORT_DUMP_DIR"); !dumpDir.isEmpty())
        testing_support::putBytes(QString::fromLocal8Bit(dumpDir) + QStringLiteral("/identity_large.txt"),
                                  d.toUtf8());
    EXPECT_EQ(digest, testing_support::fileBytes(digestPath).trimmed())
        << "set QC_IMPORT_DUMP_DIR to a folder to keep the dump and compare it with one of the old code";
}

}  // namespace test_import_identity
