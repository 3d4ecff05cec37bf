#pragma once
// The runs of the distribution-ratio window (frmDist2Excel) without widgets: the inputs read
// once from the window, the choice of media files in an issue folder, and the plain ratio run
// (one workbook for all chosen issues). The classification and merging runs are in
// Dist2ExcelClassify.h.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

namespace stattools {

// What the runs read of the window, once, when they start.
struct Dist2ExcelInputs {
    QString mediaRoot;  // txtMediaRoot as typed
    QString pattern;    // the text of cboPattern
    QString exclusion;  // txtExclude when 不包含 is ticked, else empty
    QString output;     // txtOutput as typed
    bool excelOn = true;
    QString excelFolder;  // txtExcel
    bool mediaOn = true;
    QString mediaFolder;  // txtMedia
    int32_t format = 0;   // optFormat index
    QString amount;       // txtAmount
    // The issues of the run (GetIssueSet), asked for after the checks that come before it.
    std::function<std::vector<int32_t>()> issues;
};

struct Dist2ExcelHooks {
    std::function<void(int32_t max, const QString& caption)> startProgress;
    std::function<void(int32_t value)> progress;
    std::function<void()> stopProgress;
    std::function<void()> yield;                     // once per issue (and per workbook)
    std::function<void(const QString& text)> label;  // lblProgress's text
    std::function<void(bool visible)> labelVisible;  // lblProgress shown or hidden
};

// The accepted files of a folder's own files, full paths in the folder's listing order: never
// the four issue data files; an empty pattern or ".*" takes every other name, else the pattern
// must match somewhere in the name (case ignored); a non-empty exclusion rejects the names it
// matches. Empty for a missing folder, or when a pattern is no valid regular expression.
QStringList ListMatchedFiles(const QString& folder, const QString& pattern, const QString& exclusion);

// The message of a pattern or exclusion that is no valid regular expression; empty when both
// are usable.
QString Dist2ExcelPatternFault(const QString& pattern, const QString& exclusion);

// The media root trimmed, with "/" at its end, or the message of a root that is not set or not
// a folder (`message` not empty then).
QString Dist2ExcelRoot(const QString& typed, QString& message);

// The ratio run: one workbook for the chosen issues. Returns the status text it ends with.
QString RunDistWorkbook(const Dist2ExcelInputs& in, const Dist2ExcelHooks& hooks = {});

}  // namespace stattools
