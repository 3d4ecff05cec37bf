/*
 * Reads each listed file once as odds patterns of the starting issue, then switches the current
 * issue and writes those patterns out for each chosen issue. The current issue is global state
 * that both the reading and the writing depend on, so it is put back before the next file is read.
 * Outputs go through a shared list of the inputs, which also counts the names it had to change.
 */
#include "tools/convert/MapXEngine.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include "formats/MediaLoaders.h"
#include "groups/GroupMap.h"
#include "groups/cMediaGroupA.h"
#include "model/IssueTable.h"
#include "platform/text/Paths.h"
#include "platform/text/TextFile.h"
#include "platform/vb/VbError.h"
#include "tools/kit/IssueScope.h"
#include "util/FileNames.h"
#include "util/FolderWalk.h"
#include "util/ListedInputs.h"
#include "util/RangeTexts.h"

namespace convert {

namespace MapXEngine_detail {

// Whether the current issue's record holds the odds orders the mapping reads.
bool mxCurrentHasOdds() {
    // The odds map is built only to see whether it can be: the constructor function throws when
    // the record lacks usable odds, and the map itself is discarded.
    const model::IssueRecord* rec = model::CurrentRecord();
    if (!rec) return false;
    try {
        groups::OddsChoiceMap::FromRecord(*rec);
        return true;
    } catch (const vb::Error&) {
        return false;
    }
}

}  // namespace MapXEngine_detail

using namespace MapXEngine_detail;

QString RunMediaMapX(const QStringList& files, const std::vector<int32_t>& issues, const QString& outputText,
                     bool unique, const MapXHooks& hooks, MapXSummary* summary) {
    MapXSummary local;
    MapXSummary& s = summary ? *summary : local;
    s = MapXSummary{};
    const QString out = util::PrepareOutputFolder(outputText);
    if (out.isEmpty())
        return QStringLiteral("媒体输出文件夹设置错误。") + util::FolderFailureText(outputText);
    if (issues.empty()) return util::NoIssueSetText();
    if (files.isEmpty()) return QStringLiteral("尚未添加媒体集文件。");
    // The patterns are read under the current issue: without its odds there is no pattern.
    if (!mxCurrentHasOdds()) return QStringLiteral("当前期次没有赔率数据，无法映射。");

    // The product is taken in 64 bits and capped, because the hook receives a 32-bit count.
    const int64_t steps = int64_t(issues.size()) * files.size();
    if (hooks.start) hooks.start(int32_t(std::min<int64_t>(steps, INT32_MAX)));
    // A set, because every file meets the same issues again: three files and two issues without
    // odds count as 2, not 6.
    QSet<int32_t> withoutOdds;
    int32_t step = 0;
    kit::IssueScope scope;
    util::ListedInputs listed(files);
    for (const QString& file : files) {
        QString folder, base, ext;
        util::ParseFileName(file, folder, base, ext);
        groups::cMediaGroupA g = formats::LoadMediaGroupA(text::normalizeSeparators(file));
        // Must run while the starting issue is current, since the patterns are taken from its
        // odds. Uniqueness then works on the patterns, once per file and before any issue is laid
        // on.
        g.Map2X();
        if (unique) g.Exclude();
        for (const int32_t issue : issues) {
            if (scope.Switch(issue)) {
                // Tested again after the switch, because the check before the loops covered the
                // starting issue only. A pair that writes nothing still counts as a progress step.
                if (!mxCurrentHasOdds()) {
                    withoutOdds.insert(issue);
                } else {
                    const QString dir =
                        out + QStringLiteral("toto-") + QString::number(issue) + QLatin1Char('/');
                    util::CreateFolderTree(dir);
                    const QString target = listed.outputName(dir + base + ext);
                    QString why;
                    if (!text::writeTextAtomic(target, g.MediaTextG(0), &why)) {
                        // A file that cannot be written ends the run at once.
                        s.failed = 1;
                        s.firstFailure = text::failedWriteText(QStringLiteral("无法写入文件"), target, why);
                        break;
                    }
                    ++s.written;
                }
            }
            if (hooks.progress) hooks.progress(++step);
            if (hooks.yield) hooks.yield();
            if (hooks.stopped && hooks.stopped()) {
                s.stopped = true;
                break;
            }
        }
        // The next file is read under the issue that was current when the run started.
        model::setCurrentIssueIndex(scope.SavedIndex());
        // The breaks above leave only the issue loop; this one ends the file loop, after the
        // current issue has been put back.
        if (s.stopped || s.failed > 0) break;
    }
    s.noOdds = int32_t(withoutOdds.size());
    s.renamed = listed.renamed();
    // A failure outranks the closing text. A stopped run gets the same text as a completed one, so
    // only the summary tells them apart.
    if (s.failed > 0) return QStringLiteral("媒体批量映射中止，") + s.firstFailure;
    QString done = QStringLiteral("媒体批量映射完毕。");
    if (s.noOdds > 0)
        done += QStringLiteral("没有赔率数据的期次：") + QString::number(s.noOdds) + QStringLiteral("期。");
    return listed.doneText(done);
}

}  // namespace convert
