#include "tools/convert/FltConvertEngine.h"

#include "formats/MediaLoaders.h"
#include "tools/convert/ConvertPaths.h"
#include "util/FileNames.h"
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
    return (outputFolder.isEmpty() ? folder : WithSeparator(outputFolder)) + base +
           fltFormat(button).extension;
}

FltFileResult ConvertFltFile(const QString& path, const QString& outputFolder, int32_t button) {
    FltFileResult r;
    const groups::cMediaGroupA group = formats::LoadCompactMediaFile(path);
    r.media = group.Count();
    if (r.media == 0) return r;
    const wssave::OutputFormat format = fltFormat(button);
    r.output = AvoidInput(FltOutputName(path, outputFolder, button), path, &r.renamed);
    WriteOutputOrFail(r.output, group.MediaText(format.code, QString()),
                      QStringLiteral("QuarnelbyCenter.frmFlt"), QStringLiteral("媒体批量转换中止，"));
    return r;
}

QString FltDoneText(int32_t renamed) {
    if (renamed <= 0) return QStringLiteral("媒体批量转换完毕。");
    return QStringLiteral("媒体批量转换完毕，%1 个输出文件与其输入文件同名，另存为编号文件名。").arg(renamed);
}

}  // namespace convert
