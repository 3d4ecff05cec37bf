#pragma once
// Media files converted into the export formats, the merge of converted files into one
// super-media file with its tolerance lines, and the two folder conversions (into the export
// formats, and into the numbered ".mt.txt" layout).
//
// Outputs are written into a temporary file that replaces the target at the end. The folder
// conversions leave out their own earlier outputs, so a second run over the same folder
// converts the same sources again and nothing more.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>

#include "workset/export/ExportFormats.h"

namespace wsexport {

// The tolerance lines: on/off and the two range texts (settings frmExport_chkFault,
// frmExport_txtFault1, frmExport_txtFault2).
struct ToleranceOptions {
    bool On = false;
    QString First = QStringLiteral("5%,10%");
    QString Second = QStringLiteral("2%,15%");
};
ToleranceOptions ReadToleranceOptions();

// The two written values of a tolerance range text for N media lines; nothing when the range
// is unusable or has a negative bound. The text is read from zero (wsimport::ParsePercentRange):
// "%" or "％" make it a percentage, "-" counts as ",", one number v gives 0..v, two numbers
// their smaller and larger one. A value beyond a Long is no usable range either; `beyondLong`
// (when given) then says so, for a caller that ends its run with the overflow. `decimalOnly`
// reads the numbers as decimal numbers only.
std::optional<std::pair<int64_t, int64_t>> ToleranceValues(const QString& text, int64_t n,
                                                           bool* beyondLong = nullptr,
                                                           bool decimalOnly = false);

// The target a conversion writes beside its source.
QString ConvertTargetName(const QString& source, int32_t format);

struct ConvertResult {
    int32_t count = 0;  // media lines written (format 5: media read)
    bool ok = true;     // false when the target could not be written (count is then 0)
};
// Converts one media file. Target receives the output path (also when the source is missing:
// then it is left empty and nothing is written).
ConvertResult ConvertMediaFile(const QString& source, const ExportOptions& options, const ExportContext& ctx,
                               const ToleranceOptions& tolerance, QString& target,
                               const std::function<void()>& yield = {});

// Joins the media lines (CR LF-ended lines that read as a media with bets) of the files into
// target, then the tolerance lines and one CR LF. False, with nothing written, when one of the
// files cannot be read (or is missing); false when the target could not be written.
bool MergeMediaFiles(const QStringList& files, const QString& target, const ToleranceOptions& tolerance,
                     const std::function<void()>& yield = {});

// The media files (.txt, .zsm) of a folder and its direct subfolders (wsimport::ListTreeFiles),
// without the outputs an earlier conversion wrote there: a prefixed copy of a source that is
// listed beside it, and the merged file of its own folder.
QStringList ListConvertSources(const QString& folder);
// The merged file of a folder conversion: folder + "超媒合并_" + the folder's own name + ".zsm".
QString MergedFileName(const QString& folder);

struct FolderConvertHooks {
    std::function<void(int32_t done, int32_t total)> progress;
    std::function<void()> yield;
};
struct FolderConvertResult {
    int32_t files = 0;      // source files found
    int32_t converted = 0;  // conversions that wrote their target
    int32_t failed = 0;     // conversions that could not write their target
    QString merged;         // the merged file ("" when no file was found)
    bool mergedOk = true;   // false also when a failed conversion left the merge unwritten
};
// Converts every source of the folder and merges the results. The run does not look at the
// stop request (Esc): it always converts the whole folder.
FolderConvertResult ConvertMediaFolderFiles(const QString& folder, const ExportOptions& options,
                                            const ExportContext& ctx, const ToleranceOptions& tolerance,
                                            const FolderConvertHooks& hooks = {});

// ---- the numbered ".mt.txt" layout ----
struct LineCountEntry {
    QString path;
    int32_t lines = 0;
};
// The files directly in the folder with their line counts (the lines a text reader sees: a
// last line end opens no further line), hidden files, files without lines and the ".mt.txt"
// outputs of this conversion left out, and the total. A file whose name is not text is listed
// through its readable name.
std::vector<LineCountEntry> ListFolderLineCounts(const QString& folder, int64_t& total);
// The output of a source: ".txt" in the file name replaced by ".mt.txt", or ".mt.txt" appended.
QString PevrelTargetName(const QString& source);
// One line: prefix, number zero-padded to width, "=", the 14 mask texts separated by blanks.
QString PevrelLine(const model::cQuarnelby& media, const QString& prefix, int64_t number, int32_t width);

struct PevrelResult {
    int32_t files = 0;      // files listed
    int32_t converted = 0;  // files whose output was written
    int64_t written = 0;    // media lines written into those outputs
    int64_t total = 0;      // total line count (0: nothing to convert)
    bool ok = true;         // false when a file could not be read or written (the run ended there)
    QString failure;  // then: that file and the reason, "无法读取文件：..." or "无法写入文件：..."
};
PevrelResult ConvertMediaFolderPevrel(const QString& folder, const QString& prefix, bool perFile,
                                      const FolderConvertHooks& hooks = {});

}  // namespace wsexport
