// Readers of outside text: the same content with CR LF, LF or mixed line ends reads the same.
#include <gtest/gtest.h>

#include <functional>

#include "VostridFixture.h"
#include "formats/MatchLines.h"
#include "formats/MediaListLoaders.h"
#include "formats/MediaLoaders.h"
#include "generate/IntTessupRun.h"
#include "platform/ui/KeyedListModel.h"
#include "tools/batchfilter/ConditionSchema.h"
#include "tools/batchgen/HarnelConditions.h"
#include "tools/convert/CorvelMergeEngine.h"
#include "tools/convert/StakeJoin.h"
#include "tools/convert/ZsmMergeEngine.h"
#include "tools/cover/GamesCover.h"
#include "tools/filter/FilterAEngine.h"
#include "tools/genvariants/DiffSameEval.h"
#include "tools/hithistory/vostrid/AuthorList.h"
#include "tools/hithistory/vostrid/HistoryScan.h"
#include "tools/hithistory/vostrid/HistorySummary.h"
#include "tools/hithistory/vostrid/HistoryTables.h"
#include "workset/export/BatchConvert.h"

namespace test_line_ends {

using namespace vostrid_fixture;

namespace {

// A copy of the file under the given name in a folder of its own.
QString CopyInto(const QTemporaryDir& dir, const QString& path, const QString& name) {
    const QString copy = dir.path() + QLatin1Char('/') + name;
    // QFile::copy neither creates folders nor overwrites, and its result is not looked at here. A
    // name with a subfolder needs that folder made first, or the returned path names no file.
    QFile::copy(path, copy);
    return copy;
}

// The three forms in which the test writes one and the same content.
enum class Ends { CrLf, Lf, Mixed };

// The lines, each ended as asked (mixed: LF and CR LF in turn).
QString Joined(const QStringList& lines, Ends ends) {
    QString t;
    // Even positions get LF and odd ones CR LF in the mixed form, so two lines a and b become
    // "a\nb\r\n". The last line is ended too, which is why some readers see an empty piece behind
    // it.
    for (qsizetype i = 0; i < lines.size(); ++i)
        t += lines[i] + (ends == Ends::CrLf || (ends == Ends::Mixed && i % 2) ? QStringLiteral("\r\n")
                                                                              : QStringLiteral("\n"));
    return t;
}

// Adds to the data fixture a writer that puts the lines into the issue folder, so that readers
// given a path and the scan that looks for files itself can share one input.
class LineEndsTest : public VostridDataTest {
protected:
    // A file of the lines in the issue folder of 2009001 (where the history scan looks).
    QString Write(const QString& name, const QStringList& lines, Ends ends) {
        const QString path = app::IssueFolder(2009001) + name;
        // The check is an EXPECT because gtest's ASSERT macros need a function returning void.
        // After a failed write the path is still returned and the reader's own comparison fails as
        // well.
        EXPECT_TRUE(text::writeTextAtomic(path, Joined(lines, ends)));
        return path;
    }
};

}  // namespace

// Runs a table of readers over the same lines in the three line-end forms. A reader turns its
// result into a short text, and that text must equal one expected value whatever the line ends
// were.
TEST_F(LineEndsTest, EveryReaderTakesLfCrLfAndMixedAlike) {
    // Three different authors, so a line that is lost, doubled or joined to its neighbour changes
    // either the list of names or the count.
    const QStringList media = {MediaLine(QStringLiteral("甲"), HitItems(kR1, 14)),
                               MediaLine(QStringLiteral("乙"), HitItems(kR1, 12)),
                               MediaLine(QStringLiteral("丙"), HitItems(kR1, 10))};
    // One row of the table. The read function reduces unlike results, such as groups, counts and
    // grids, to a string, so a single loop can compare them.
    struct Reader {
        const char* name;
        QStringList lines;
        QString want;  // what the reader gives for the CR LF file
        std::function<QString(const QString& path)> read;
    };
    // Generic over the group type, needing only Count and Author. Authors are numbered from 1
    // here, while the table of the history scan below starts at 0.
    auto groupNames = [](const auto& g) {
        QStringList names;
        for (int32_t i = 1; i <= g.Count(); ++i) names << g.Author(i);
        return names.join(QLatin1Char(','));
    };
    const std::vector<Reader> readers = {
        {"media group (one file)", media, QStringLiteral("甲,乙,丙"),
         [&](const QString& p) { return groupNames(formats::LoadMediaGroupA(p)); }},
        {"media group (many files)", media, QStringLiteral("甲,乙,丙"),
         [&](const QString& p) { return groupNames(formats::LoadMediaGroupAFiles({p})); }},
        {"plain media group", media, QStringLiteral("甲,乙,丙"),
         [&](const QString& p) { return groupNames(formats::LoadMediaGroup(p)); }},
        {"media list", media, QStringLiteral("3"),
         [](const QString& p) { return QString::number(formats::LoadMediaFileToList(p, false).size()); }},
        {"single-bet set", media, QStringLiteral("3"),
         [](const QString& p) { return QString::number(convert::LoadLiteSet(p).StakeCount()); }},
        {"bet join", media, QStringLiteral("3 lines"),
         [this](const QString& p) {
             // The joined file goes to the root folder and not the issue folder, so it never
             // becomes input of the scan. The rounds reuse its name.
             const convert::JoinResult r =
                 convert::JoinStakeFiles({p}, root_ + QStringLiteral("join.txt"), convert::JoinOutput::Full);
             return QStringLiteral("%1 lines").arg(r.lines);
         }},
        {"games cover rows",
         {kR1, kR2 + QStringLiteral("\t0"), kR3},
         QStringLiteral("1,0,1"),
         [](const QString& p) {
             // The second row's mark 0 is the last field before the line end, just where a CR left
             // behind would stick to it. Rows without a mark count as checked.
             QStringList checked;
             for (const cover::GamesRow& r : cover::ParseGamesText(text::readText(p)))
                 checked << QString::number(r.checked);
             return checked.join(QLatin1Char(','));
         }},
        {"history scan", media, QStringLiteral("甲,乙,丙"),
         [this](const QString&) {
             // The path is ignored: the scan finds the file by itself from the media root and the
             // issue number. This is why the loop at the end keeps a single file in that folder.
             hithistory::ScanSettings s;
             s.mediaRoot = root_;
             s.games = 14;
             hithistory::HistoryState state;
             const hithistory::AuthorHitTable t = hithistory::ScanIssueMedia(s, {2009001}, {}, state, {});
             QStringList authors;
             for (int32_t k = 0; k < t.size(); ++k) authors << t.keyAt(k);
             return authors.join(QLatin1Char(','));
         }},
        {"author list",
         {QStringLiteral("Alpha"), QStringLiteral("Beta\tx"), QStringLiteral("Gamma")},
         QStringLiteral("Alpha,Beta,Gamma"),
         [](const QString& p) {
             ui::KeyedListModel model;
             // The list works on the model it is given, so the result is read from the model
             // afterwards. Of the line with a tab only the part before it reaches column 0.
             hithistory::AuthorList list(&model);
             list.LoadAuthorList(p);
             return model.columnTexts(0).join(QLatin1Char(','));
         }},
        {"hit distribution import",
         {QStringLiteral("甲.txt\t1") + QString(18, QLatin1Char('\t')),
          QStringLiteral("乙.txt\t2") + QString(18, QLatin1Char('\t'))},
         QStringLiteral("2: 甲.txt,乙.txt,"),  // the piece after the last line end: an empty row
         [](const QString& p) {
             ui::KeyedListModel list;
             // The headers give the list its 20 columns before loading. The input lines fit that:
             // a name, a count and 18 tabs make 20 fields.
             list.setHeaders(hithistory::MediaSummaryHeaders());
             // The returned number counts the two file rows only, though the list holds a third,
             // empty one. That row shows as the trailing comma in the expected text.
             const int32_t n = hithistory::LoadListViewFile(list, p, 0);
             return QStringLiteral("%1: ").arg(n) + list.columnTexts(0).join(QLatin1Char(','));
         }},
        {"super-media merge",
         {QString(16, u'3'), QString(16, u'1')},
         QString(16, u'3') + QStringLiteral("\r\n") + QString(16, u'1') + QStringLiteral("\r\n"),
         [](const QString& p) {
             QTemporaryDir d;
             // The input folder must exist before the copy is made into it. The output is placed
             // beside it, outside the folder being merged.
             QDir().mkpath(d.path() + QStringLiteral("/in"));
             CopyInto(d, p, QStringLiteral("in/1.zsm"));
             const QString out = d.path() + QStringLiteral("/out01.zsm");
             convert::RunZsmMerge(d.path() + QStringLiteral("/in"), out, QStringLiteral("0"), QString(),
                                  QString());
             // The merged text is compared in full: whatever ends the input had, the output has CR
             // LF after both lines, and they keep their order.
             return text::readText(out);
         }},
        {"numbered conversion", media, QStringLiteral("3"),
         [](const QString& p) {
             // The conversion takes a whole folder, so the file is copied alone into a fresh one.
             // The count of written media is then that of this file only.
             QTemporaryDir d;
             CopyInto(d, p, QStringLiteral("a.txt"));
             return QString::number(
                 wsexport::ConvertMediaFolderPevrel(d.path(), QStringLiteral("MT"), false).written);
         }},
        {"generation plan",
         {QStringLiteral("1 100"), QStringLiteral("16384 1000")},
         QStringLiteral("2"),
         [](const QString& p) { return QString::number(generate::LoadIntPlan(p).size()); }},
        {"condition lines",
         {QStringLiteral("胜局\t5,13\t0"), QStringLiteral("复式匹配\t3-1\t精确匹配")},
         QStringLiteral("2"),
         [](const QString& p) {
             // Reading changes an existing set of values, so it starts from the schema's defaults.
             // The returned number tells how many of the two lines were recognised.
             batchfilter::ConditionValues v = batchfilter::DefaultValues(batchfilter::Gen13Schema());
             return QString::number(
                 batchfilter::ReadConditions(batchfilter::Gen13Schema(), text::readText(p), v));
         }},
        {"generation conditions",
         {QStringLiteral("每组条数\t5"), QStringLiteral("生成组数\t2")},
         QStringLiteral("5/2"),
         [this](const QString& p) {
             batchgen::HarnelGenValues v;
             batchgen::ReadGenConditionsEx(text::readText(p), v, root_ + QStringLiteral("r.issue"));
             // The two values are joined as the texts that were read, so a stray CR at the end of
             // either would show in the comparison with 5/2.
             return v.size + QLatin1Char('/') + v.group;
         }},
        {"filter condition file",
         {QStringLiteral("{保留}[胜]=5,8"), QStringLiteral("{滤除}[媒体注数]=1,3\t0")},
         QStringLiteral("2"),
         [](const QString& p) {
             filterwin::LoadedFile f;
             filterwin::ReadConditionFile(p, f);
             // The second condition ends in a further tabbed field and the first does not; both
             // have to be counted.
             return QString::number(f.conditions.size());
         }},
        {"match lines",
         {QStringLiteral("3-1-0-3-1-0-3-"), QStringLiteral("1-0-3-1-0-3-1 模糊"), QStringLiteral("-"),
          QStringLiteral("31031031031031 反向")},
         QStringLiteral("3-1-0-3-1-0-3-1-0-3-1-0-3-1/1,31031031031031/2 marked 1"),
         [](const QString& p) {
             // Four lines give two conditions. The first ends in a dash and is continued by the
             // second, 7 + 7 picks making 14, and the lone dash makes no condition of its own. The
             // words behind the items set the modes 1 and 2. The marked position is an output that
             // starts at -1 and comes back as 1.
             int32_t marked = -1;
             QStringList rows;
             for (const formats::MatchCondition& c : formats::ParseMatchLines(text::readText(p), marked))
                 rows << c.Items + QLatin1Char('/') + QString::number(c.Mode);
             return rows.join(QLatin1Char(',')) + QStringLiteral(" marked %1").arg(marked);
         }},
        {"pattern settings file",
         {QStringLiteral("x"), QStringLiteral("1-2"), QString(), QStringLiteral("E|0-3"),
          QStringLiteral("S|0-1")},
         QStringLiteral("E|0-3 S|0-1"),
         [](const QString& p) {
             genvariants::DiffSameInputs in;
             // A refusal gets a text of its own, so a failure shows whether the settings were
             // rejected or read wrongly.
             if (!genvariants::ApplyDiffSameSettings(text::readText(p), in)) return QStringLiteral("refused");
             return in.faultA + QLatin1Char(' ') + in.faultB;
         }},
        {"hit table text",
         {QStringLiteral("a\tb"), QStringLiteral("c\td")},
         QStringLiteral("2x2"),
         [](const QString& p) {
             const auto g = hithistory::TextToGrid(text::readText(p));
             // TextToGrid gives no grid when no line is usable, so the optional is tested before
             // its rows and columns are read.
             return g ? QStringLiteral("%1x%2").arg(g->rows).arg(g->cols) : QStringLiteral("none");
         }},
    };
    // Runs on over all readers and forms, so no two rounds share a file name and a reader cannot
    // pick up an earlier round's file by its path.
    int file = 0;
    for (const Reader& r : readers) {
        for (const Ends ends : {Ends::CrLf, Ends::Lf, Ends::Mixed}) {
            // Names the reader and the line-end form in a failure message, which the shared
            // comparison below could not tell by itself.
            SCOPED_TRACE(std::string(r.name) + (ends == Ends::CrLf ? " CR LF"
                                                : ends == Ends::Lf ? " LF"
                                                                   : " mixed"));
            // Each file alone in the folder, so the scan reads only it.
            for (const QString& f : QDir(app::IssueFolder(2009001)).entryList({QStringLiteral("m*.txt")}))
                QFile::remove(app::IssueFolder(2009001) + f);
            // The name has to fit the m*.txt pattern of the clean-up above, or the file would stay
            // behind and add its authors to the next history scan.
            const QString path = Write(QStringLiteral("m%1.txt").arg(++file), r.lines, ends);
            EXPECT_EQ(r.read(path), r.want);
        }
    }
}

}  // namespace test_line_ends
