/*
 * Turns listed media files into new files in two ways, both reading through LoadReverseInput.
 * ReverseFile handles one input per call: it loads the group, builds the whole reversed text in
 * memory and writes it under the name from ReverseOutputName. RunSetSplit walks the entire list
 * itself and streams each media into its own file. Both pass their target through
 * ListedInputs::avoid before writing, so the ListedInputs must cover the whole run. Write failures
 * leave as exceptions, while the renamed counts feed the closing texts.
 */
#include "tools/convert/CorvelReverseEngine.h"

#include "formats/MediaLoaders.h"
#include "model/cQuarnelby.h"
#include "platform/text/TextFile.h"
#include "platform/vb/VbError.h"
#include "tools/cover/StakeSplit.h"
#include "util/FileNames.h"
#include "workset/save/OutputFormats.h"

namespace convert {

namespace CorvelReverseEngine_detail {

const QString kWindow = QStringLiteral("frmCorvelReverse");
const QString kSource = QStringLiteral("QuarnelbyCenter.frmCorvelReverse");

wssave::OutputFormat reverseFormat(int32_t button) { return wssave::OutputFormatOrFirst(kWindow, button); }

}  // namespace CorvelReverseEngine_detail

using namespace CorvelReverseEngine_detail;

int32_t ReverseFormatCode(int32_t button) { return reverseFormat(button).code; }

groups::cMediaGroupA LoadReverseInput(const QString& path) {
    QString folder, base, ext;
    util::ParseFileName(path, folder, base, ext);
    // The whole extension has to match: with the extension taken from the first dot, "a.FLT" is
    // read as compact runs but "a.1.flt" as media lines.
    if (ext.compare(QStringLiteral(".flt"), Qt::CaseInsensitive) == 0)
        return formats::LoadCompactMediaFile(path);
    return formats::LoadMediaGroupA(path);
}

QString ReverseOutputName(const QString& path, const QString& outputFolder, int32_t button) {
    QString folder, base, ext;
    util::ParseFileName(path, folder, base, ext);
    const wssave::OutputFormat format = reverseFormat(button);
    if (!outputFolder.isEmpty()) return WithSeparator(outputFolder) + base + format.extension;
    // Beside the input the extension follows the code, not the format row: button 2 has code 4, so
    // "a.zsm" gives "a_反转.txt". The suffix keeps the result's name apart from its input's.
    const bool txt = format.code == 0 || format.code == 4;
    return folder + base + QStringLiteral("_反转") + (txt ? QStringLiteral(".txt") : QStringLiteral(".zsm"));
}

ReverseFileResult ReverseFile(const QString& path, const QString& outputFolder, int32_t button,
                              const util::ListedInputs& inputs) {
    ReverseFileResult r;
    const groups::cMediaGroupA group = LoadReverseInput(path);
    r.media = group.Count();
    // Leaves before a name is chosen, so output stays empty and an older result is untouched.
    if (r.media == 0) return r;
    const QString text = group.MediaTextRev1(reverseFormat(button).code);
    r.output = inputs.avoid(ReverseOutputName(path, outputFolder, button), &r.renamed);
    WriteOutputOrFail(r.output, text, kSource, QStringLiteral("足彩媒体批量反转中止，"));
    return r;
}

QString ReverseDoneText(int32_t renamed) {
    return util::ListedInputs::WithRenamedNote(QStringLiteral("足彩媒体批量反转完毕。"), renamed);
}

QString SetFileName(const QString& folder, const QString& picks) {
    QString name = picks;
    // Windows forbids "?" in file names, so unpicked matches need another character.
    name.replace(QLatin1Char('?'), QLatin1Char('#'));
    return folder + name + QStringLiteral(".txt");
}

SetSplitResult RunSetSplit(const QStringList& files, const QString& outputFolder,
                           const SetSplitHooks& hooks) {
    SetSplitResult r;
    const util::ListedInputs inputs(files);
    const QString out = WithSeparator(outputFolder);
    for (const QString& file : files) {
        QString folder, base, ext;
        util::ParseFileName(file, folder, base, ext);
        const groups::cMediaGroupA group = LoadReverseInput(file);
        // Media positions count from 1, hence the inclusive bound.
        for (int32_t i = 1; i <= group.Count(); ++i) {
            const model::cQuarnelby media = group.Media(i);
            // A media without bets gets no file but still counts in r.media and the progress.
            if (media.Amount() >= 1) {
                bool renamed = false;
                const QString target = inputs.avoid(
                    SetFileName(out.isEmpty() ? folder : out, group.MediaString(i, 4)), &renamed);
                const cover::SplitFileResult w = cover::WriteMediaStakes(media, target);
                // r.written is not yet raised here, so the message counts only the files finished
                // before this one.
                if (!w.ok)
                    throw vb::Error(75, kSource,
                                    QStringLiteral("批量复式→单注集中止（已转换复式：%1个），无法写入文件：")
                                            .arg(r.written) +
                                        text::fileAndReason(target, w.error));
                ++r.written;
                if (renamed) ++r.renamed;
            }
            ++r.media;
            if (hooks.progress) hooks.progress(r.media);
            if (hooks.yield) hooks.yield();
            // Polled after the write and the count, so a stop never cuts a set file short.
            if (hooks.stopped && hooks.stopped()) {
                r.stopped = true;
                return r;
            }
        }
    }
    return r;
}

QString SetSplitDoneText(const SetSplitResult& r) {
    QString t = QStringLiteral("批量转换完毕，总计转换复式：%1个。").arg(r.written);
    return util::ListedInputs::WithRenamedNote(t, r.renamed);
}

}  // namespace convert
