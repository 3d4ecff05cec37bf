/*
 * Joins files into groups and writes each group to a file named from a template. GroupFilesByTasks
 * drives the run: for each task TaskIndexes picks positions in the file list, and WriteGroupFile
 * joins those files, writes the result and returns a log entry. The entries are gathered and
 * written as one log at the end. A group that fails is counted and the run goes on. Apart from
 * that, SaveFileList and LoadFileList keep a list of paths and line counts as TAB-separated text.
 */
#include "workset/grouptask/CustomGroupEngine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cerrno>
#include <cmath>

#include "platform/regexp/VbRegExp.h"
#include "platform/text/Paths.h"
#include "platform/text/TextFile.h"
#include "platform/vb/VbError.h"
#include "platform/vb/VbMath.h"
#include "platform/vb/VbNumeric.h"
#include "uikit/MainServices.h"
#include "util/FileNames.h"
#include "util/FolderWalk.h"

namespace grouptask {

namespace {

QString folderOf(const QString& path) {
    QString folder, base, ext;
    util::ParseFileName(path, folder, base, ext);
    return folder;
}

// The line ends of the group's text: a CR LF and a bare LF count alike.
int32_t countLineEnds(const QByteArray& bytes) {
    const qsizetype n = bytes.count('\n');
    // Held at the int32_t limit instead of wrapping to a negative count.
    return n > INT32_MAX ? INT32_MAX : int32_t(n);
}

}  // namespace

int32_t SaveFileList(const std::vector<FileRow>& rows, const QString& path) {
    if (rows.empty()) {
        // An empty list is stored as no file at all, so a later load returns false rather than
        // finding old rows.
        if (QFile::exists(path)) QFile::remove(path);
        return 0;
    }
    QString text;
    for (const FileRow& r : rows) text += r.Path + QLatin1Char('\t') + r.Lines + QStringLiteral("\r\n");
    // The result is the number of rows stored; 0 stands for a failed write as well as for an empty
    // list.
    return text::writeTextAtomic(path, text) ? int32_t(rows.size()) : 0;
}

bool LoadFileList(const QString& path, std::vector<FileRow>& rows, int64_t& totalLines,
                  const std::function<void()>& yield) {
    if (!QFile::exists(path)) return false;
    bool ok = false;
    const QString all = text::readText(path, &ok);
    if (!ok || all.isEmpty()) return false;
    static const QRegularExpression ends(QStringLiteral("\r?\n"));
    // Cleared only once the text has been read, so a return of false leaves the caller's rows and
    // total as they were.
    rows.clear();
    totalLines = 0;
    int32_t n = 0;
    for (const QString& line : all.split(ends)) {
        if (++n % 81 == 0 && yield) yield();
        if (line.isEmpty()) continue;
        const QStringList f = line.split(QLatin1Char('\t'));
        // A row needs exactly one TAB; other lines are skipped without failing the load.
        if (f.size() != 2) continue;
        const auto lines = vb::parseNumber(f[1]);
        if (!lines) continue;
        rows.push_back({f[0], f[1]});
        // The total takes whole lines only, so "12.7" adds 12, while the row keeps its text as
        // read.
        totalLines += int64_t(std::trunc(*lines));
    }
    return true;
}

// The log goes into the template's folder. The time is written with full-width colons, since
// Windows doesn't allow ':' in file names.
QString GroupLogPath(const QString& templ, const QDateTime& now) {
    return text::normalizeSeparators(folderOf(templ)) + QStringLiteral("log-") +
           now.toString(QStringLiteral("yyyy-MM-dd HH：mm：ss")) + QStringLiteral(".log");
}

// `start` counts from 1, the returned positions from 0: n = 10, step 3 and start 2 give 1, 4, 7.
std::vector<int32_t> TaskIndexes(int32_t n, int32_t step, int32_t start) {
    std::vector<int32_t> out;
    // 64-bit, so that adding a large step near the int32_t limit can't overflow.
    const int64_t last = int64_t(n) - 1;
    int64_t i = int64_t(start) - 1;
    if (step == 0) {
        // Never advances: its start position, once.
        if (i >= 0 && i <= last) out.push_back(int32_t(i));
        return out;
    }
    // With step 3 and start -4 the walk begins at -5; the jump adds (5 + 2) / 3 * 3 = 6 and lands
    // on 1, where single steps would also have entered the range. A negative step can only hit the
    // last item: for n = 10, step -2 and start 14 it passes 13, 11, 9 and gives 9, while start 13
    // passes 12, 10, 8 and gives nothing.
    if (step > 0) {
        // Positions before the first item are skipped by jumping to the first one in range.
        if (i < 0) i += ((-i + step - 1) / step) * step;
        for (; i <= last; i += step) out.push_back(int32_t(i));
    } else {
        // Walking down while not below the last index: at most the last item, when met.
        if (i >= last && last >= 0 && (i - last) % (-int64_t(step)) == 0) out.push_back(int32_t(last));
    }
    return out;
}

QString WriteGroupFile(const QStringList& group, const QString& templ, int32_t issue, int32_t groupNumber,
                       int32_t step, int32_t start, const GroupRunContext& context, QString* failure) {
    QByteArray body;
    QString inputs;
    QString ext;
    bool extFound = false;
    for (const QString& file : group) {
        // A path that is no file is passed over and doesn't appear in the log entry either.
        if (QFileInfo(file).isFile()) {
            bool ok = false;
            // Contents are joined as they are, with no line end put between two files.
            body += text::toGbkBytes(text::readBytes(file, &ok));
            inputs += QStringLiteral("    ") + file + QStringLiteral("\r\n");
            if (!extFound) {
                QString folder, base, e;
                util::ParseFileName(file, folder, base, e);
                if (!e.isEmpty()) {
                    // The first file that has an extension decides it for the group; it is handed
                    // on without its dot.
                    ext = e.remove(QLatin1Char('.'));
                    extFound = true;
                }
            }
        }
        if (context.yield) context.yield();
    }
    // Has to wait until all files are joined, because the count is one of the values the output
    // name is made from.
    const int32_t count = countLineEnds(body);
    // Either separator is read as one, as in the working set's grouped save, so a template
    // written with backslashes names folders rather than file names holding backslashes.
    const QString path = text::normalizeSeparators(
        wssave::FileName2ConvertReg(templ, issue, groupNumber, step, start, count, ext, context.clock));
    const QString folder = folderOf(path);
    if (!folder.isEmpty() && !QFileInfo(folder).isDir()) util::CreateFolderTree(folder);
    QString why;
    if (!text::writeBytesAtomic(path, body, &why)) {
        if (failure) *failure = text::failedWriteText(QStringLiteral("无法写入文件"), path, why);
        // An empty string marks the failure; a success always returns at least the path line.
        return QString();
    }
    return path + QStringLiteral("\r\n") + inputs;
}

GroupRunResult GroupFilesByTasks(const QStringList& files, const std::vector<wssave::GroupTaskSpec>& tasks,
                                 const QString& templ, bool log, const QString& issueText,
                                 const GroupRunContext& context) {
    GroupRunResult result;
    int32_t issue = 0;
    try {
        const auto number = vb::parseNumber(issueText);
        // 13 is VB's "Type mismatch". It ends in the same handler as an error from CLng, so a bad
        // issue number stops the run before any file is written.
        if (!number) vb::raise(13);
        issue = vb::CLng(*number);
    } catch (const vb::Error& e) {
        result.failure = e.description.isEmpty() ? vb::standardDescription(e.number) : e.description;
        return result;
    }
    const int32_t F = int32_t(files.size());
    const int32_t T = int32_t(tasks.size());
    // Returns ahead of StartProgress(), so the progress display is never left open; no log is
    // written either.
    if (F == 0 || T == 0) return result;
    MainServices* s = context.services;
    if (s) s->StartProgress(T, true, QStringLiteral("媒体分组"));
    QString logText;
    for (int32_t k = 0; k < T; ++k) {
        const wssave::GroupTaskSpec& task = tasks[size_t(k)];
        QStringList group;
        // Each task picks from the full list, so one file may land in several groups.
        for (const int32_t i : TaskIndexes(F, task.Step, task.Start)) group << files[i];
        if (!group.isEmpty()) {
            // Numbers only tasks that picked something: if the second of three picks nothing, the
            // others become groups 1 and 2. A group whose write fails still uses up its number.
            ++result.groups;
            QString failure;
            const QString entry =
                WriteGroupFile(group, templ, issue, result.groups, task.Step, task.Start, context, &failure);
            if (entry.isEmpty()) {
                // The group still counts and the run goes on; the failure is kept to be said.
                ++result.failedGroups;
                // Only the first failure's text is kept; failedGroups tells how many there were.
                if (result.groupFailure.isEmpty()) result.groupFailure = failure;
            }
            if (log && !entry.isEmpty()) logText += entry + QStringLiteral("\r\n");
        }
        if (context.yield) context.yield();
        if (s) s->SetProgress(k + 1);
    }
    if (log) {
        const QDateTime now = context.clock ? context.clock() : QDateTime::currentDateTime();
        const QString path = GroupLogPath(templ, now);
        result.logPath = path;
        // The log's folder is not created: a folder that is missing (or still holds a token)
        // means no log.
        QString why;
        // An empty folder means the current directory, which is tested as ".".
        if (!QFileInfo(folderOf(path).isEmpty() ? QStringLiteral(".") : folderOf(path)).isDir())
            why = text::writeErrorReason(ENOENT, path);
        else if (text::writeTextAtomic(path, logText, &why))
            result.logFile = path;
        // A lost log is reported in its own fields and leaves the group results untouched.
        if (result.logFile.isEmpty()) {
            result.logFailed = true;
            result.logFailure = text::failedWriteText(QStringLiteral("日志文件未能写入"), path, why);
        }
    }
    if (s) s->StopProgress();
    return result;
}

}  // namespace grouptask
