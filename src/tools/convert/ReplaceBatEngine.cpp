/*
 * Loads a media file, overwrites the masks of the chosen matches, optionally drops media that
 * became equal, and writes the rest in the layout of the chosen button. The two odds checks are
 * separate from the replacement, which does not call them itself. A caller can therefore ask first
 * whether a job needs odds and whether the current issue has them.
 */
#include "tools/convert/ReplaceBatEngine.h"

#include "formats/MediaLoaders.h"
#include "groups/GroupMap.h"
#include "platform/vb/VbError.h"
#include "tools/convert/ConvertPaths.h"
#include "util/FileNames.h"
#include "util/ListedInputs.h"
#include "workset/save/OutputFormats.h"

namespace convert {

namespace ReplaceBatEngine_detail {

wssave::OutputFormat replaceFormat(int32_t button) {
    return wssave::OutputFormatOrFirst(QStringLiteral("frmReplaceBat"), button);
}

}  // namespace ReplaceBatEngine_detail

using namespace ReplaceBatEngine_detail;

bool ReplaceNeedsOdds(const ReplaceJob& job) {
    if (job.games.empty()) return false;
    // With all three bits set, any reordering of the choices gives the same mask, so no odds are
    // read: under a result mapping alone, mask 7 gives false and mask 5 gives true.
    return job.gamesX || (job.resultX && (job.mask & 7) != 7);
}

bool CurrentIssueHasOddsOrder() {
    try {
        groups::OddsChoiceMap::Current();
        return true;
    } catch (const vb::Error&) {
        return false;
    }
}

QString ReplaceNoOddsText() { return QStringLiteral("当前期没有赔率数据，无法进行场次映射或彩果映射。"); }

QString ReplaceOutputName(const QString& path, const ReplaceJob& job) {
    QString folder, base, ext;
    util::ParseFileName(path, folder, base, ext);
    const QString extension = replaceFormat(job.button).extension;
    if (!job.outputFolder.isEmpty()) return WithSeparator(job.outputFolder) + base + extension;
    // The prefix keeps the result apart from the input when both have the same extension.
    return folder + QStringLiteral("[替换]") + base + extension;
}

ReplaceFileResult ReplaceMediaFile(const QString& path, const ReplaceJob& job,
                                   const util::ListedInputs* listed) {
    ReplaceFileResult r;
    groups::cMediaGroupA group = formats::LoadMediaGroupA(path);
    group.ReplaceX(job.games, uint8_t(job.mask & 7), job.gamesX, job.resultX);
    // Has to follow the replacement: two media that differ only in a chosen match become equal
    // there. The count below is taken after it, so it matches what is written.
    if (job.unique) group.Exclude();
    r.media = group.Count();
    const QString name = ReplaceOutputName(path, job);
    r.output = util::ListedInputs::Avoid(listed, name, path, &r.renamed);
    WriteOutputOrFail(r.output, group.MediaText(replaceFormat(job.button).code, QString()),
                      QStringLiteral("QuarnelbyCenter.frmReplaceBat"), QStringLiteral("批量媒体替换中止，"));
    return r;
}

QString ReplaceDoneText(int32_t renamed) {
    return util::ListedInputs::WithRenamedNote(QStringLiteral("批量媒体替换完毕。"), renamed);
}

}  // namespace convert
