#pragma once
// The fifteen media export formats: their names, the line of one media, the header and
// trailer lines, and the writer of a list of media into one file.
//
// The engine takes the media as a list of pointers, so any owner of media (the working set,
// a file being converted) can hand them in. Texts are written in GBK with CR LF line ends
// into a temporary file that replaces the target at the end.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "model/cQuarnelby.h"

namespace wsexport {

// Positions in ExportFormatList().
enum ExportFormat : int32_t {
    FmtKelvaraMedia = 0,
    FmtKelvaraCondition = 1,
    FmtDyjMedia = 2,
    FmtDyjSuper = 3,
    FmtHappyMedia = 4,
    FmtHappySuper = 5,
    FmtSmartMedia = 6,
    FmtFeihuoCondition = 7,  // FeihuoConditionFile
    FmtPlainCombo = 8,
    FmtDetailed = 9,
    FmtKelvara2004 = 10,
    FmtQuenlor = 11,
    FmtTarsick = 12,
    FmtMardvik = 13,
    FmtTemplate = 14,
    ExportFormatCount = 15
};

// The names shown in the format list, in list order.
const QStringList& ExportFormatList();

struct ExportOptions {
    int32_t FormatIndex = 0;
    float FirstLow = 0, FirstHigh = 0;
    int32_t FirstKind = 0;  // 0 absolute, 1 odds, 2 mathematical, 3 stake distribution
    float SecondLow = 0, SecondHigh = 0;
    int32_t SecondKind = 0;
};

// What the lines need beyond the media and the options.
struct ExportContext {
    QString MissText = QStringLiteral("?");        // the text of an unpicked match in Combo and layout 2
    QString TemplatePrefix = QStringLiteral("x");  // ExportTemplatePrefix (format 14)
    std::vector<int32_t> Result;                   // the current issue's result (14 codes) or empty
    int32_t SetSize = 0;                           // all media of the list, skipped ones included
};

// The context of the current issue: its result when it has one.
ExportContext CurrentExportContext(int32_t setSize);

// Whole hit bounds of one media for a range pair and its kind, limited to 0..14; false when
// the range cannot be read.
bool HitBounds(const model::cQuarnelby& media, float low, float high, int32_t kind, int32_t& lo, int32_t& hi);

// Combo with the unpicked-match text of the context.
QString ExportCombo(const model::cQuarnelby& media, const QString& missText);

// The line of one media (without line end); empty when the format skips it. Format 5 gives
// its entry; position is 1-based in the list (formats 13 and 14).
QString ExportMediaLine(const model::cQuarnelby& media, const ExportOptions& options,
                        const ExportContext& ctx, int32_t position);

// The header lines (each ended by CR LF; format 5: "{超级媒体过滤}" without line end).
QString ExportHeader(int32_t format, bool hasResult);
// The trailer; for format 11, `count` is the number its comma lines fill up to a multiple of 10.
QString ExportTrailer(int32_t format, int32_t count);

struct ExportRunHooks {
    std::function<void(int32_t position)> progress;
    std::function<void()> yield;
    std::function<bool()> stopRequested;
};

struct ExportResult {
    int32_t count = 0;  // media written
    bool ok = true;     // false when the file could not be written (the target is left as it was)
    QString error;      // why not, when ok is false
};

// Writes the media into path in the chosen format. Killed media are skipped, and with
// `selected` given (one flag per media) those without a flag. An empty list writes nothing.
ExportResult ExportMediaToFile(const QString& path, std::span<const model::cQuarnelby* const> media,
                               const ExportOptions& options, const ExportContext& ctx,
                               const std::vector<bool>* selected = nullptr, const ExportRunHooks& hooks = {});

}  // namespace wsexport
