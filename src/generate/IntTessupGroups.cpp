// The multi-group runs of the distribution generation and the root-folder walks.
#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <map>

#include "generate/IntTessupRun.h"
#include "groups/GroupDistribution.h"
#include "platform/text/ReadableNames.h"
#include "util/FolderWalk.h"

namespace generate {

namespace tessup_groups_detail {

// Gives the form the folder joins below rely on: forward slashes and one at the end. An empty path
// becomes "/", so callers test for emptiness first where it matters.
QString slashed(QString p) {
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!p.endsWith(QLatin1Char('/'))) p += QLatin1Char('/');
    return p;
}

}  // namespace tessup_groups_detail

namespace tgd = tessup_groups_detail;

QString FileName2IssueStr(const QString& path, int depth) {
    if (depth < 1 || depth > 3) return {};
    QString p = path;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QStringList parts = p.split(QLatin1Char('/'));
    // parts: [..., folder..., name]; the folders before the name
    if (parts.size() < depth + 1) return {};
    QStringList key;
    // Takes the `depth` folders directly above the file name. For "D:\a\2024\031\x.txt" and depth
    // 2 there are five parts, i runs over 2 and 3, and the key is "2024/031". An empty part, as
    // from a doubled slash, gives no key at all.
    for (int i = int(parts.size()) - 1 - depth; i < parts.size() - 1; ++i) {
        if (parts[i].isEmpty()) return {};
        key << parts[i];
    }
    return key.join(QLatin1Char('/'));
}

QStringList GetSubFolderFiles(const QString& root, const QString& pattern, int depth,
                              const std::function<void()>& yield) {
    QStringList out;
    if (root.isEmpty() || !QFileInfo(root).isDir()) return out;
    QStringList folders;
    if (depth == 1)
        folders = util::ListFolderFilesB(root, QStringLiteral(".*"));
    else if (depth == 2)
        folders = util::ListSubFolders(root);
    else if (depth == 3)
        folders = util::ListSubFoldersDeep(root);
    for (const QString& f : folders) {
        // Names that are not text come through their readable names, tested by what they show.
        for (const QString& path : text::listFolderReadable(tgd::slashed(f), text::ListKind::Files))
            if (util::AcceptFileName(text::shownPath(path), pattern)) out << path;
        if (depth > 1 && yield) yield();
    }
    return out;
}

IntTessupGroupsResult RunIntTessupGroups(const QStringList& files, int depth, const QString& limitText,
                                         const QString& planPath, bool toNewFolder, const QString& outputText,
                                         const IntTessupOptions& options, const IntTessupHooks& hooks) {
    IntTessupGroupsResult result;
    auto say = [&](const QString& s) {
        result.status = s;
        if (hooks.status) hooks.status(s);
    };
    // The floor is a global of the group code and has to be set before any group is generated,
    // because IntTessupFile does not set it. The same holds for the plan check below.
    groups::DistZFloor = IntTessupFloor(limitText);
    std::vector<IntPlanRow> plan = LoadIntPlan(planPath);
    if (plan.empty()) plan = DefaultIntPlan();
    if (files.isEmpty()) {
        say(QStringLiteral("尚未添加媒体文件。"));
        return result;
    }
    if (const QString why = IntTessupRefusal(plan); !why.isEmpty()) {
        say(why);
        return result;
    }
    // The run holds the busy flag from start to end, not only while a group is generated.
    struct BusyHold {
        // Releasing in the destructor covers each return below, including the refusals for a bad
        // output folder and an empty scan. A null flag is allowed.
        bool* b;
        explicit BusyHold(bool* f) : b(f) {
            if (b) *b = true;
        }
        ~BusyHold() {
            if (b) *b = false;
        }
    } hold(hooks.busy);
    say(QStringLiteral("准备生成 ...请稍候。"));
    const QString firstFolder = tgd::slashed(QFileInfo(text::shownPath(files.first())).absolutePath());
    QString root;
    if (toNewFolder) {
        root = outputText.trimmed();
        if (!root.isEmpty()) util::CreateFolderTree(root);
        if (root.isEmpty() || !QFileInfo(root).isDir()) {
            say(QStringLiteral("指定的输出文件夹不存在，且无法被创建。") + util::FolderFailureText(root));
            return result;
        }
        root = tgd::slashed(root);
    } else {
        QStringList parts = firstFolder.split(QLatin1Char('/'));
        parts.removeLast();  // the empty part after the trailing "/"
        // Cuts the key's folders off the first file's folder, so that root plus key leads back to
        // it. "D:/a/2024/031/" with depth 2 has four parts and keeps two, giving "D:/a/". When too
        // few parts are left the files' own folder serves as root.
        if (parts.size() >= depth + 1)
            root = parts.mid(0, parts.size() - depth).join(QLatin1Char('/')) + QLatin1Char('/');
        else
            root = firstFolder;
    }

    std::vector<std::pair<QString, QStringList>> groupList;
    // Maps a key to its index in groupList. The vector keeps the groups in the order their first
    // file was listed, and an index stays right when the vector grows. Files without a key are
    // dropped.
    std::map<QString, size_t> at;
    if (hooks.startProgress) hooks.startProgress(int32_t(files.size()), QStringLiteral("扫描数据"));
    for (int i = 0; i < files.size(); ++i) {
        const QString key = FileName2IssueStr(files[i], depth);
        if (!key.isEmpty()) {
            auto it = at.find(key);
            if (it == at.end()) {
                at.emplace(key, groupList.size());
                groupList.emplace_back(key, QStringList{files[i]});
            } else {
                groupList[it->second].second << files[i];
            }
        }
        if (hooks.setProgress) hooks.setProgress(i + 1);
        if (hooks.yield) hooks.yield();
    }
    if (hooks.stopProgress) hooks.stopProgress();
    if (groupList.empty()) {
        say(QStringLiteral("没有检索到符合条件的文件。"));
        return result;
    }
    if (hooks.startProgress) hooks.startProgress(int32_t(groupList.size()), QStringLiteral("多期生成"));
    if (hooks.stop) *hooks.stop = false;
    IntTessupHooks groupHooks = hooks;
    // runFiles clears the busy flag when it ends. With the flag passed on, the first finished
    // group would release it while the others still wait.
    groupHooks.busy = nullptr;  // held here for the whole run
    // One object built from the full list serves all groups, so an output is checked against the
    // inputs of every group and the renamed count is reported once at the end.
    util::ListedInputs listed(files);
    QString firstFailure;      // the status the first failed group ended on
    QStringList skippedFiles;  // what the files that gave no media said, in every group
    for (size_t j = 0; j < groupList.size(); ++j) {
        if (hooks.progressText) hooks.progressText(QStringLiteral("正在生成：") + groupList[j].first);
        if (hooks.setProgress) hooks.setProgress(int32_t(j + 1));
        const IntTessupResult r =
            IntTessupFile(groupList[j].second, root + groupList[j].first + QLatin1Char('/'), plan, options,
                          groupHooks, &listed);
        ++result.groups;
        // A failed group does not end the run; the next one is still tried. Only the first
        // failure's text is kept for the final status, along with the number of failures.
        if (r.failed && ++result.failedGroups == 1) firstFailure = r.status;
        skippedFiles << r.fileMessages;
        // Read directly after the group, before the yield. Every group clears the flag when it
        // starts, so a later test would miss a stop set during this one.
        if (hooks.stop && *hooks.stop) {
            result.stopped = true;
            break;
        }
        // An Esc taken while yielding here is cleared by the next group's start.
        if (hooks.yield) hooks.yield();
    }
    if (hooks.stopProgress) hooks.stopProgress();
    if (hooks.progressText) hooks.progressText(QString());
    QString done = depth == 1   ? QStringLiteral("多期批量生成完毕。")
                   : depth == 2 ? QStringLiteral("高级多期批量生成完毕。")
                                : QStringLiteral("超级多期批量生成完毕。");
    // The skipped files go in first because that text replaces the closing "。" of the sentence.
    // The failed groups follow in brackets, for example "（2 组生成失败）" and the first failure's
    // status.
    done = IntTessupSkippedText(done, skippedFiles);
    if (result.failedGroups > 0)
        done += QStringLiteral("（%1 组生成失败）").arg(result.failedGroups) + firstFailure;
    say(util::ListedInputs::WithRenamedNote(done, listed.renamed()));
    return result;
}

}  // namespace generate
