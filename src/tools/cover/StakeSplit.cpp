/*
 * Writes each media of the listed files as a bet file of its own, passing bets one by one to a
 * record writer. RunBatchSplit picks and creates the folder, loads the file's group and hands each
 * media to WriteMediaStakes. The set of used folders and the listed names live for the whole run,
 * so a later file can be steered away from names already taken. A failed write or a stop request
 * returns early with the totals reached so far.
 */
#include "tools/cover/StakeSplit.h"

#include <QDir>
#include <QSet>

#include "formats/MediaLoaders.h"
#include "groups/cMediaGroupA.h"
#include "model/cQuarnelby.h"
#include "platform/text/Paths.h"
#include "platform/text/TextFile.h"
#include "util/FileNames.h"
#include "util/FolderWalk.h"
#include "util/ListedInputs.h"
#include "workset/export/StakeExport.h"

namespace cover {

SplitFileResult WriteMediaStakes(const model::cQuarnelby& media, const QString& path) {
    // The code of a bet runs over the picked matches only; the others are written open.
    wsexport::BetRecordLayout layout;
    layout.open = '*';
    const model::MaskItems& masks = media.masks();
    // A media without items leaves the list of matches empty, so the enumeration below is skipped
    // and no record is added.
    for (int32_t m = 0; m < model::kMatches; ++m)
        if (media.hasItems() && masks[size_t(m)] != 0) layout.matches.push_back(m);
    wsexport::BetRecordWriter out(path, layout);
    SplitFileResult r;
    if (out.ok() && !layout.matches.empty()) {
        const std::vector<int32_t>& picked = layout.matches;
        media.forEachStake([&](const uint8_t* o) {
            model::StakeCode code = 0;
            // Builds a base-3 number with the first picked match as the highest digit: results 2,
            // 0, 1 give (2·3 + 0)·3 + 1 = 19. The digits must follow the order of layout.matches,
            // which the writer was given.
            for (const int32_t m : picked) code = code * 3 + o[m];
            out.add(code);
        });
    }
    if (!out.commit()) {
        r.ok = false;
        r.error = out.errorString();
        if (r.error.isEmpty()) r.error = QStringLiteral("写入文件失败。");
        return r;
    }
    r.written = out.records();
    return r;
}

QString SplitTargetFolder(const QString& mediaFile, const QString& root) {
    QString folder, base, ext;
    util::ParseFileName(mediaFile, folder, base, ext);
    // The parts are simply joined, so a root "out" without its separator and the base "a" would
    // give "outa".
    return (root.isEmpty() ? folder : root) + base;
}

QString SplitFileName(const QString& folder, const QString& mediaFile, int64_t index, int32_t amount) {
    QString f, base, ext;
    util::ParseFileName(mediaFile, f, base, ext);
    // For base "a", index 3 and amount 12 the name is "a_3(12).txt".
    return folder + QLatin1Char('/') + base + QLatin1Char('_') + QString::number(index) + QLatin1Char('(') +
           QString::number(amount) + QStringLiteral(").txt");
}

BatchSplitResult RunBatchSplit(const QStringList& mediaFiles, const QString& root,
                               const BatchSplitHooks& hooks, SameBase sameBase) {
    BatchSplitResult r;
    int64_t position = 0;
    // The folders the run has written into, compared without regard to case and separator.
    QSet<QString> used;
    util::ListedInputs listed(mediaFiles);
    // Different spellings of one folder must meet in one key; cleanPath also drops doubled and
    // trailing separators.
    auto key = [](const QString& path) {
        return QDir::cleanPath(text::normalizeSeparators(path)).toCaseFolded();
    };
    for (const QString& file : mediaFiles) {
        QString folder = SplitTargetFolder(file, root);
        if (sameBase == SameBase::NumberedFolder) {
            // Only folders used by this run count as taken; one left on disk by an earlier run is
            // used again without a number.
            if (used.contains(key(folder))) {
                folder =
                    util::NextFreeFileName(folder, 50000, util::FreeName::CopyNumber,
                                           [&](const QString& name) { return used.contains(key(name)); });
                r.renumbered << folder;
            }
            // The key is taken after any renumbering, so a third file with the same base finds
            // both "a" and "a(2)" in use.
            used.insert(key(folder));
        }
        util::CreateFolderTree(folder);
        const groups::cMediaGroupA group = formats::LoadMediaGroupA(file);
        for (int32_t i = 1; i <= group.Count(); ++i) {
            if (hooks.progress) hooks.progress(++position);
            const model::cQuarnelby media = group.Media(i);
            const QString path = listed.outputName(SplitFileName(folder, file, i, media.Amount()));
            const SplitFileResult w = WriteMediaStakes(media, path);
            if (!w.ok) {
                r.failed = true;
                r.error = text::fileAndReason(path, w.error);
                return r;
            }
            ++r.media;
            r.records += w.written;
            // Assigned rather than added, because listed spans the whole run and not one file.
            r.renamed = listed.renamed();
            // Polled after the totals are updated, so the file just written is included in a
            // stopped result.
            if (hooks.stopped && hooks.stopped()) {
                r.stopped = true;
                return r;
            }
            if (hooks.yield) hooks.yield();
        }
    }
    return r;
}

QString BatchSplitFailureText(const BatchSplitResult& r) {
    return QStringLiteral("拆分单注失败：") + r.error;
}

}  // namespace cover
