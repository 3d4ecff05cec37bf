/*
 * Selects media issue by issue and writes one result file for each issue that yields any.
 * CheckSortSelect or CheckAuthorSelect turns the window's input into a request or returns a
 * refusal text. RunSortBat then walks the issues, makes each one current, loads its media files
 * into one group, narrows the group in SelectGroup and writes it. Errors of type vb::Error leave
 * the checks as exceptions, while the run reports them in its result.
 */
#include "tools/select/SortBatEngine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <exception>

#include "formats/MediaLoaders.h"
#include "groups/cMediaGroupA.h"
#include "model/IssueTable.h"
#include "platform/settings/AppPaths.h"
#include "platform/text/Paths.h"
#include "platform/text/TextFile.h"
#include "platform/vb/VbError.h"
#include "platform/vb/VbMath.h"
#include "platform/vb/VbNumeric.h"
#include "tools/kit/IssueScope.h"
#include "util/FolderWalk.h"
#include "util/RangeTexts.h"
#include "util/TextHelpers.h"
#include "workset/save/OutputFormats.h"

namespace sortbat {

namespace SortBatEngine_detail {

// FormatCodeOf and ResultFileName both look up the format under this name, so the text code and
// the extension come from the same entry.
const QString kWindow = QStringLiteral("frmSortBat");

// The output folder of a command: the text without its blanks, ending in "/", its path
// created; empty when the folder does not exist afterwards.
QString outputFolder(const QString& text) { return util::PrepareOutputFolder(text, true); }

// A box's whole number when it is numeric, else 0; too large for a Long raises error 6.
int32_t boxNumber(const QString& text) {
    const std::optional<double> v = vb::parseNumber(text);
    return v ? vb::CLng(*v) : 0;
}

}  // namespace SortBatEngine_detail

using namespace SortBatEngine_detail;

QString SortSelectDoneText() { return QStringLiteral("批量媒体排序选取完毕。"); }
QString AuthorSelectDoneText() { return QStringLiteral("批量按作者选取媒体完毕。"); }

QStringList DefaultMediaKinds() {
    return {QStringLiteral("500wan2048比拼"), QStringLiteral("500wan128比拼"), QStringLiteral(".*")};
}

QString MediaKindFile() { return app::SideFile(QStringLiteral("media5.lst")); }

// Empty lines and repeats are dropped, the first occurrence keeping its place. A file that is
// missing, unreadable or without a usable line gives the defaults, so the returned list is never
// empty.
QStringList LoadMediaKinds(const QString& path) {
    QStringList kinds;
    QSet<QString> seen;
    if (QFileInfo::exists(path)) {
        bool ok = false;
        const QStringList lines = text::readLines(path, &ok);
        if (ok)
            for (const QString& l : lines)
                if (!l.isEmpty() && !seen.contains(l)) {
                    seen.insert(l);
                    kinds << l;
                }
    }
    if (kinds.isEmpty()) kinds = DefaultMediaKinds();
    return kinds;
}

bool SaveMediaKinds(const QStringList& kinds, const QString& path) {
    // An empty list deletes the file, after which LoadMediaKinds returns the defaults; a file that
    // is already missing counts as success.
    if (kinds.isEmpty()) return !QFileInfo::exists(path) || QFile::remove(path);
    return text::writeLinesAtomic(path, kinds);
}

// With sorting on, no selection gives 1, list item 0 gives 2 and item 3 gives 5; 0 is left for
// sorting switched off.
int32_t SortKeyCode(bool sortOn, int index) {
    if (!sortOn) return 0;
    return index < 0 ? 1 : index + 2;
}

QString KindOf(const QString& comboText) {
    const QString k = comboText.trimmed();
    return k.isEmpty() ? QStringLiteral(".*") : k;
}

QStringList SplitAuthors(const QString& text) {
    QString t = util::TrimBlanks(text);
    // The pair is replaced first; otherwise its two characters would each become a comma with an
    // empty name between them. Empty entries are not removed: "A, B" gives A, an empty text and B.
    t.replace(QStringLiteral("\r\n"), QStringLiteral(","));
    t.replace(QLatin1Char('\r'), QLatin1Char(','));
    t.replace(QLatin1Char('\n'), QLatin1Char(','));
    t.replace(QLatin1Char(' '), QLatin1Char(','));
    return t.split(QLatin1Char(','));
}

// The list is taken by value, so the caller's own stays unchanged. The current issue goes to the
// end and is therefore run last.
std::vector<int32_t> WithCurrentIssue(std::vector<int32_t> issues, bool withCurrent) {
    if (withCurrent) issues.push_back(model::CurrentIssue());
    return issues;
}

int32_t FormatCodeOf(int32_t formatButton) {
    const std::optional<wssave::OutputFormat> f = wssave::OutputFormatOf(kWindow, formatButton);
    return f ? f->code : 0;
}

QString ResultFileName(int32_t issue, const QString& kind, int32_t count, int32_t formatButton) {
    const std::optional<wssave::OutputFormat> f = wssave::OutputFormatOf(kWindow, formatButton);
    QString name = QString::number(issue);
    // The kind ".*" adds nothing to the name; any other goes through safeFileName first, since it
    // comes from a text box.
    if (kind != QStringLiteral(".*")) name += QLatin1Char('-') + text::safeFileName(kind);
    wssave::OutputFormat plain;
    plain.extension = QStringLiteral(".txt");
    return wssave::CountedOutputName(name, count, f ? *f : plain);
}

QString CheckSortSelect(const SortSelectInput& in, SortBatRequest& out) {
    out = SortBatRequest{};
    // This step also creates the folder, so the folder can exist even when a later check refuses
    // the input.
    out.folder = outputFolder(in.outputText);
    if (out.folder.isEmpty())
        return QStringLiteral("排序选取结果输出目录设置错误。") + util::FolderFailureText(in.outputText);
    out.direction = in.descending ? 1 : 0;
    out.keyCode = SortKeyCode(in.sortOn, in.sortIndex);
    // An error met while the issues were read is held in the input and thrown only here, so an
    // unusable folder is reported before it.
    if (in.issuesError) throw *in.issuesError;
    out.issues = in.issues;
    if (out.issues.empty()) return util::NoIssueSetText();
    out.kind = KindOf(in.kindText);
    out.front = in.frontOn ? boxNumber(in.frontText) : 0;
    out.behind = in.behindOn ? boxNumber(in.behindText) : 0;
    // Added in 64 bits because two large box values, such as 2147483647 and 1, would overflow a
    // 32-bit sum.
    if (int64_t(out.front) + out.behind == 0) return QStringLiteral("媒体选取方式设置有误。");
    out.formatButton = in.formatButton;
    out.unique = in.unique;
    const int k = in.disperseIndex + 1;
    // List index 0 stands for k = 1. An index outside 0 to 12 leaves disperse at 0 and the unique
    // setting as chosen.
    if (in.disperseOn && k >= 1 && k <= 13) {
        out.disperse = k;
        // Thinning takes the place of the unique setting: SelectGroup then calls Disperse without
        // Exclude.
        out.unique = false;
    }
    return QString();
}

QString CheckAuthorSelect(const AuthorSelectInput& in, SortBatRequest& out) {
    out = SortBatRequest{};
    out.byAuthor = true;
    out.folder = outputFolder(in.outputText);
    if (out.folder.isEmpty())
        return QStringLiteral("选取结果输出目录设置错误。") + util::FolderFailureText(in.outputText);
    const std::optional<double> v = vb::parseNumber(in.countText);
    if (!v) return QStringLiteral("媒体选取条数设置错误。");
    out.count = vb::CLng(*v);
    // Tested after rounding, so a count typed as "0.4" becomes 0 and is refused.
    if (out.count <= 0) return QStringLiteral("媒体选取条数设置错误。");
    if (util::TrimBlanks(in.authorText).isEmpty()) return QStringLiteral("尚未设置媒体作者。");
    out.authors = SplitAuthors(in.authorText);
    // The count and the authors are checked first, so their refusals come before a stored issue
    // error.
    if (in.issuesError) throw *in.issuesError;
    out.issues = in.issues;
    if (out.issues.empty()) return util::NoIssueSetText();
    out.formatButton = in.formatButton;
    out.kind = KindOf(in.kindText);
    out.unique = in.unique;
    return QString();
}

// The order matters: duplicates and near media go first, so front and behind count places in the
// reduced group. The author path returns early, without thinning or sorting, and its result is the
// count that MediaSelectByAuthor gives.
int32_t SelectGroup(groups::cMediaGroupA& group, const SortBatRequest& r) {
    if (r.unique) group.Exclude();
    if (r.byAuthor) return group.MediaSelectByAuthor(r.authors, r.count);
    if (r.disperse > 0) group.Disperse(r.disperse);
    group.MediaSortSelect(r.keyCode, r.direction, r.front, r.behind);
    return group.Count();
}

SortBatResult RunSortBat(const SortBatRequest& r, const SortBatHooks& hooks) {
    SortBatResult res;
    kit::IssueScope scope;  // the issue current before the run is current after it
    try {
        const int32_t code = FormatCodeOf(r.formatButton);
        int32_t done = 0;
        for (const int32_t issue : r.issues) {
            if (hooks.issueStarted) hooks.issueStarted(issue);
            // An issue that cannot be made current is passed over without a message but still
            // counts as done below.
            if (scope.Switch(issue)) {
                QStringList files;
                util::ListMediaFilesNoData(app::IssueFolder(issue), files);
                groups::cMediaGroupA group = formats::LoadMediaGroupABatch(files, r.kind);
                const int32_t n = group.Count() > 0 ? SelectGroup(group, r) : 0;
                if (n > 0) {
                    const QString path = r.folder + ResultFileName(issue, r.kind, n, r.formatButton);
                    QString error;
                    // A failed write ends the whole run through the handler below; files of
                    // earlier issues stay, and filesWritten tells how many there are.
                    if (!text::writeTextAtomic(path, group.MediaText(code), &error))
                        throw vb::Error(75, QString(),
                                        text::failedWriteText(QStringLiteral("无法写入文件"), path, error));
                    ++res.filesWritten;
                }
                group.Clear();
            }
            ++done;
            // Set before the stop test, so a stopped run includes the issue just finished,
            // although the progress hook is not called for it.
            res.issuesDone = done;
            if (hooks.yield) hooks.yield();
            // Read after the yield, so a stop requested while the hook ran takes effect before the
            // next issue starts.
            if (hooks.stop && *hooks.stop) {
                res.stopped = true;
                break;
            }
            if (hooks.progress) hooks.progress(done);
        }
        // A stopped run gets the same text as a complete one; only the stopped flag tells them
        // apart.
        res.status = r.byAuthor ? AuthorSelectDoneText() : SortSelectDoneText();
    } catch (const vb::Error& e) {
        res.failed = true;
        // An error without its own description is shown with the standard text of its number, so
        // the status is not left blank for it.
        res.status = e.description.isEmpty() ? vb::standardDescription(e.number) : e.description;
    } catch (const std::exception& e) {
        res.failed = true;
        res.status = QString::fromLocal8Bit(e.what());
    }
    return res;
}

}  // namespace sortbat
