#pragma once
// Options of the export of the working set and of the batch conversion of media files:
// the fifteen target formats, the two hit-range options, the fault-tolerance texts, the text
// of matches without a pick and the template prefix, as the dialog shows them, as the
// settings store keeps them and as they are handed to the writers. Widget-free.
#include <QList>
#include <QString>
#include <array>
#include <cstdint>

#include "platform/ui/DialogService.h"

namespace options {

struct ExportFormat {
    QString name;
    bool hits;        // first-level match frame enabled
    bool fault;       // second-level match frame enabled
    int filterEntry;  // 1-based entry of the save dialog's filter list
    QString ext;      // default extension of the save dialog
    QString sample;   // sample line shown for the format
};
extern const std::array<ExportFormat, 15> ExportFormatList;

struct ExportOptionsRecord {
    int32_t FormatCode = 0;
    float HitsMin = 0, HitsMax = 0;
    int32_t HitsType = 0;  // 0 绝对数值, 1 赔率偏差, 2 数学偏差, 3 注码分布偏差
    float FaultMin = 0, FaultMax = 0;
    int32_t FaultType = 0;
};

// What the dialog shows.
struct ExportState {
    int formatIndex = 0;
    int optionHits = 1;
    int optionFault = 1;
    std::array<QString, 4> range{QStringLiteral("-1.7"), QStringLiteral("+1.4"), QStringLiteral("-2.7"),
                                 QStringLiteral("+2.4")};  // txtHits 0, 1, txtFault 0, 1
    bool checkSelect = false;
    QString prefix = QStringLiteral("x");
    bool chkFault = false;
    QString fault1 = QStringLiteral("5%,10%");
    QString fault2 = QStringLiteral("2%,15%");
    int optChar = 0;  // 0 "*", 1 "#", 2 "?", 3 the text of txtChar
    QString txtChar;
};

// The handover values of the two commands (they outlive the dialog).
struct ExportHandover {
    bool ExportConvertMode = false;
    QString ExportFileName;  // export: the target file, "" when cancelled
    QString ConvertFolder;   // conversion: the source folder, "" when cancelled
    ExportOptionsRecord ExportOptions;
    QString ExportPrefix;
    QString UnpickedText;
    bool CheckExport = false;  // export: only the media selected in the main window's list
};
extern ExportHandover Export;

// Settings. A stored format index that is not a number, or not one of the fifteen formats,
// selects the first format.
ExportState LoadExportState();
void SaveExportState(const ExportState& s);
int FormatIndexFromSetting(const QString& stored);
// The last folder of a conversion ("MediaExportFolderName"); "" when it no longer exists.
QString LastConvertFolder();
void SaveConvertFolder(const QString& folder);

// The numeric value of a value box, 0 when the text is not a number. A number beyond the range
// of a Single raises the overflow error 6, whose description names the text.
float ValueBoxNumber(const QString& text);
// Whether each frame is enabled for the state's format.
bool HitsFrameEnabled(const ExportState& s);
bool FaultFrameEnabled(const ExportState& s);
// The status message when a stake-distribution kind is chosen in an enabled frame and no
// stake distribution exists; empty when the dialog may go on.
QString AcceptRefusal(const ExportState& s);
QString NoDistributionMessage();

// The record handed over; a value box beyond a Single raises as ValueBoxNumber does.
ExportOptionsRecord BuildExportOptions(const ExportState& s);
QString UnpickedTextOf(const ExportState& s);

// The save dialog's filter list of the export.
QList<ui::FileFilter> ExportSaveFilters();

// Key filters: the code that reaches the box (0 = dropped).
int16_t ValueBoxKey(int16_t code);   // txtHits, txtFault: "+-.0-9"
int16_t FaultTextKey(int16_t code);  // txtFault1, txtFault2: "%,-.0-9"

}  // namespace options
