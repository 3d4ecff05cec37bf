/*
 * Screens media groups with a filter list and writes the survivors into one folder per issue; it
 * also keeps the pattern list file and words the labels and status texts. ScreenFixedMedia() tries
 * each file under each requested issue, while ScreenIssueMedia() tries it once under its own
 * issue. Both make the issue current through an IssueScope before filtering, then go through
 * screenAndWrite() and count into a ScreenSummary. One ListedInputs object, built from the input
 * files, serves the whole run and settles the output names.
 */
#include "tools/batchfilter/ScreenEngine.h"

#include <QFile>
#include <QSet>

#include "filter/FilterList.h"
#include "formats/MediaLoaders.h"
#include "generate/RunSupport.h"
#include "groups/cMediaGroupA.h"
#include "model/IssueTable.h"
#include "platform/settings/AppPaths.h"
#include "platform/text/TextFile.h"
#include "platform/vb/VbError.h"
#include "tools/kit/IssueScope.h"
#include "util/FileNames.h"
#include "util/FolderWalk.h"
#include "util/TextHelpers.h"

namespace batchfilter {

namespace ScreenEngine_detail {

// The lower limit for screening files by their own issue; the fixed media run does not apply it.
constexpr int32_t kFirstScreenIssue = 2004028;

bool endsWithCi(const QString& s, const char* tail) {
    return s.endsWith(QLatin1String(tail), Qt::CaseInsensitive);
}

}  // namespace ScreenEngine_detail

using namespace ScreenEngine_detail;

QString PatternHistoryPath() { return app::AppFolder() + QStringLiteral("QuarnelbyCenter.PtrnSelFix.txt"); }
QString PatternFallbackPath() { return app::AppFolder() + QStringLiteral("QuarnelbyCenter.Ptrn.txt"); }

// The fallback file also replaces a path given by the caller when that file does not exist. Blank
// lines are dropped and the first of equal lines keeps its place: a, b, a gives a, b.
QStringList LoadPatternList(const QString& path) {
    QString file = path.isEmpty() ? PatternHistoryPath() : path;
    if (!QFile::exists(file)) file = PatternFallbackPath();
    QStringList out;
    if (!QFile::exists(file)) return out;
    QSet<QString> seen;
    for (const QString& l : text::readLines(file)) {
        if (l.isEmpty() || seen.contains(l)) continue;
        seen.insert(l);
        out << l;
    }
    return out;
}

bool SavePatternList(const QStringList& entries, const QString& path) {
    const QString file = path.isEmpty() ? PatternHistoryPath() : path;
    // An empty list removes the file instead of writing an empty one, so the next
    // LoadPatternList() turns to the fallback file. A file that is already absent counts as
    // success.
    if (entries.isEmpty()) return !QFile::exists(file) || QFile::remove(file);
    return text::writeLinesAtomic(file, entries);
}

QString ResolveListName(const QString& text) {
    QString name = util::TrimBlanks(text);
    // Only a bare name is expanded: "abc" becomes "abc.txt" in the filter folder. An existing file
    // or text with a separator stays as typed, apart from the trimmed blanks.
    if (!name.isEmpty() && !QFile::exists(name) && !name.contains(QLatin1Char('\\')) &&
        !name.contains(QLatin1Char('/')))
        name = app::FilterFolder() + name + QStringLiteral(".txt");
    return name;
}

// A list without conditions is still of use when it sorts or cuts the media.
bool ScreenListUsable(const filter::cFilterList& list) {
    return list.Count() > 0 || !list.SortExpesss().isEmpty() || list.SelectSize() != 0;
}

ListLabels LabelsOfList(const filter::cFilterList& list) {
    ListLabels l;
    l.count = QString::number(list.Count());
    // Without conditions only the count is filled in; sort, direction and selection stay blank
    // even if the list has them.
    if (list.Count() == 0) return l;
    l.sort = list.SortExpesss();
    if (!l.sort.isEmpty()) l.direct = list.Direct() == 0 ? QStringLiteral("升序") : QStringLiteral("降序");
    l.select = list.SelectSize() != 0 ? QString::number(list.SelectFrom()) + QStringLiteral(" , ") +
                                            QString::number(list.SelectSize())
                                      : QStringLiteral("全部");
    return l;
}

QString ScreenResultName(const QString& inputPath, int32_t issue, int32_t count,
                         const wssave::OutputFormat& format, bool perIssue) {
    const QString input = util::FileNameOfPath(inputPath);
    QString name = input;
    // Takes off the outer ".txt" so that the loop can replace ".mt" as well: with ".txt" as the
    // format's extension, "x.mt.txt" becomes "x.txt". The break matters, since the new extension
    // could itself match a later entry.
    if (endsWithCi(name, ".mt.txt")) name.chop(4);
    for (const char* ext : {".txt", ".zsm", ".mt"}) {
        if (endsWithCi(name, ext)) {
            name = name.left(name.size() - int(qstrlen(ext))) + format.extension;
            break;
        }
    }
    name = util::NumberedFileName(name, count);
    const QString digits = QString::number(issue);
    // The name as it will be written decides: a bracketed number that held the issue is
    // replaced by the count above.
    if (perIssue && name.contains(digits)) return name;
    return digits + QLatin1Char('_') + name;
}

// Returns the path written, or an empty string when there was nothing to write; a failed write
// raises. The two tests come before the folder is created, so a group without media leaves no
// empty folder behind.
QString WriteMediaGroupFile(const groups::cMediaGroupA& group, const QString& outFolder,
                            const wssave::OutputFormat& format, bool perIssue, util::ListedInputs* listed) {
    if (group.Count() == 0) return {};
    if (perIssue && group.Issue() < kFirstScreenIssue) return {};
    // outFolder must already end with a separator: "D:/out/" and issue 2010005 give
    // "D:/out/toto-2010005/".
    const QString folder =
        outFolder + QStringLiteral("toto-") + QString::number(group.Issue()) + QLatin1Char('/');
    const QString path = util::ListedInputs::OutputName(
        listed, folder + ScreenResultName(group.Filename(), group.Issue(), group.Count(), format, perIssue));
    util::CreateFolderTree(folder);
    QString error;
    if (!text::writeTextAtomic(path, wssave::WithFirstLine(format, group.MediaText(format.code)), &error))
        throw vb::Error(75, QStringLiteral("WriteMediaGroupFile"),
                        text::failedWriteText(QStringLiteral("无法写入文件"), path, error));
    return path;
}

namespace ScreenEngine_detail {

// Screens one group under its issue and writes the survivors; a failing condition raises.
bool screenAndWrite(const groups::cMediaGroupA& group, const ScreenJob& job, bool perIssue,
                    util::ListedInputs& listed) {
    // The filter reports a failure through err, which is thrown before anything is written.
    // Neither run catches it, so one failing condition ends the whole run.
    vb::Error err;
    const groups::cMediaGroupA kept = filter::FilterMediaGroup(group, job.list, &err);
    if (err.number != 0) throw err;
    return !WriteMediaGroupFile(kept, job.outFolder, job.format, perIssue, &listed).isEmpty();
}

}  // namespace ScreenEngine_detail

ScreenSummary ScreenFixedMedia(const ScreenJob& job, const std::vector<int32_t>& issues,
                               const ScreenStep& step) {
    ScreenSummary s;
    std::vector<char> listed(issues.size());
    // The issues are looked up once before the files, so an unlisted issue counts once in
    // unmatched and skipped, not once per file.
    for (size_t k = 0; k < issues.size(); ++k) {
        listed[k] = model::IssuePosition(issues[k]) >= 0;
        if (!listed[k]) {
            ++s.unmatched;
            s.skipped.push_back(issues[k]);
        }
    }
    kit::IssueScope scope;  // the noted issue is current again on every way out
    util::ListedInputs inputs(job.files);
    for (const QString& file : job.files) {
        groups::cMediaGroupA group = formats::LoadMediaGroupA(file);
        for (size_t k = 0; k < issues.size(); ++k) {
            // Skipped pairs count as steps too, so 3 files and 4 issues make 12 steps whatever was
            // written.
            ++s.steps;
            // An issue the list does not hold has no data to judge the media by: skipped.
            if (listed[k] && scope.Switch(issues[k]) && group.Count() > 0) {
                // The group is loaded once per file and relabelled for each issue; the output
                // folder and name are built from this number, so it is set before the screening.
                group.setIssue(issues[k]);
                if (screenAndWrite(group, job, false, inputs)) ++s.written;
                // Copied after each group, so a run that is stopped early still returns the figure
                // reached so far.
                s.renamed = inputs.renamed();
            }
            if (step && !step(s.steps)) {
                s.stopped = true;
                return s;
            }
        }
    }
    return s;
}

ScreenSummary ScreenIssueMedia(const ScreenJob& job, const ScreenStep& step) {
    ScreenSummary s;
    kit::IssueScope scope;
    util::ListedInputs inputs(job.files);
    for (const QString& file : job.files) {
        const groups::cMediaGroupA group = formats::LoadMediaGroupA(file);
        ++s.steps;
        // The issue comes from the loaded group. Here unmatched counts files, while in
        // ScreenFixedMedia() it counts issues.
        const int32_t issue = group.Issue();
        // A file without a listed issue is not judged under a foreign issue's data.
        if (issue < kFirstScreenIssue || model::IssuePosition(issue) < 0 || !scope.Switch(issue)) {
            ++s.unmatched;
        } else if (group.Count() > 0) {
            // A listed issue whose group is empty is neither unmatched nor written, only a step.
            if (screenAndWrite(group, job, true, inputs)) ++s.written;
            s.renamed = inputs.renamed();
        }
        if (step && !step(s.steps)) {
            s.stopped = true;
            return s;
        }
    }
    return s;
}

// Names the skipped issues one by one, where IssueScreenStatus() gives just the number of
// unmatched files.
QString FixedScreenStatus(const ScreenSummary& s) {
    QString t = QStringLiteral("固定媒体筛选并保存完毕。");
    // Worded as the other runs over issue sets name the issues they skipped.
    if (!s.skipped.empty())
        t += QStringLiteral("以下期次不在期次列表中，已跳过：") + generate::RunSkippedIssuesText(s.skipped) +
             QStringLiteral("。");
    return util::ListedInputs::WithRenamedNote(t, s.renamed);
}

QString IssueScreenStatus(const ScreenSummary& s) {
    QString t = QStringLiteral("分期媒体筛选并保存完毕。");
    if (s.unmatched != 0)
        t += QStringLiteral("共有") + QString::number(s.unmatched) +
             QStringLiteral("个媒体文件未找到对应期次。");
    return util::ListedInputs::WithRenamedNote(t, s.renamed);
}

}  // namespace batchfilter
