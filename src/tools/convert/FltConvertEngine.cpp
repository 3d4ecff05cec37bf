/*
 * Converts one hit-match plan at a time: the loader collects the media, the button picks a row of
 * the format table, and that row supplies both the extension of the name and the layout code of
 * the text. The name goes past the listed inputs before the single write, which raises an error
 * when it fails.
 */
#include "tools/convert/FltConvertEngine.h"

#include "formats/MediaLoaders.h"
#include "tools/convert/ConvertPaths.h"
#include "util/FileNames.h"
#include "util/ListedInputs.h"
#include "workset/save/OutputFormats.h"

namespace convert {

namespace FltConvertEngine_detail {

wssave::OutputFormat fltFormat(int32_t button) {
    return wssave::OutputFormatOrFirst(QStringLiteral("frmFlt"), button);
}

}  // namespace FltConvertEngine_detail

using namespace FltConvertEngine_detail;

QString FltOutputName(const QString& path, const QString& outputFolder, int32_t button) {
    QString folder, base, ext;
    util::ParseFileName(path, folder, base, ext);
    // The input's own extension is parsed but not used, since the format row decides it.
    return (outputFolder.isEmpty() ? folder : WithSeparator(outputFolder)) + base +
           fltFormat(button).extension;
}

FltFileResult ConvertFltFile(const QString& path, const QString& outputFolder, int32_t button,
                             const util::ListedInputs* listed) {
    FltFileResult r;
    const groups::cMediaGroupA group = formats::LoadCompactMediaFile(path);
    r.media = group.Count();
    // Leaving before a name is chosen keeps output empty and renamed false.
    if (r.media == 0) return r;
    const wssave::OutputFormat format = fltFormat(button);
    const QString name = FltOutputName(path, outputFolder, button);
    r.output = util::ListedInputs::Avoid(listed, name, path, &r.renamed);
    WriteOutputOrFail(r.output, group.MediaText(format.code, QString()),
                      QStringLiteral("QuarnelbyCenter.frmFlt"), QStringLiteral("媒体批量转换中止，"));
    return r;
}

QString FltDoneText(int32_t renamed) {
    return util::ListedInputs::WithRenamedNote(QStringLiteral("媒体批量转换完毕。"), renamed);
}

}  // namespace convert
