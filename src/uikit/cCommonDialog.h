#pragma once
// The open and save file dialogs behind calls whose arguments are plain texts, numbers and
// flags passed by reference, as the windows use them. The dialogs themselves come from the
// DialogService in use (scripted in tests).
//
// Filter text: description and pattern pairs, each part separated from the next by "|" (a
// ":" separates as well), e.g. "期号文件(*.issue)|*.issue|所有文件 (*.*)|*.*". Entries are
// numbered from 1. With several files chosen, Filename holds the folder and the names
// separated by NUL characters; Files() gives them as full paths.
#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>

#include "platform/ui/DialogService.h"
#include "platform/ui/PrintDialogs.h"

class QPrinter;
class QWidget;

class cCommonDialog {
public:
    // Flags of the file dialogs.
    enum : int32_t {
        OFN_READONLY = 0x1,
        OFN_OVERWRITEPROMPT = 0x2,
        OFN_HIDEREADONLY = 0x4,
        OFN_ENABLEHOOK = 0x20,
        OFN_ENABLETEMPLATE = 0x40,
        OFN_ALLOWMULTISELECT = 0x200,
        OFN_PATHMUSTEXIST = 0x800,
        OFN_FILEMUSTEXIST = 0x1000,
        OFN_EXPLORER = 0x80000,
    };
    // Flags of the font dialog.
    enum : int32_t {
        CF_SCREENFONTS = 0x1,
        CF_PRINTERFONTS = 0x2,
        CF_ENABLEHOOK = 0x8,
        CF_ENABLETEMPLATE = 0x10,
        CF_INITTOLOGFONTSTRUCT = 0x40,
        CF_EFFECTS = 0x100,
        CF_APPLY = 0x200,
        CF_LIMITSIZE = 0x2000,
    };

    int32_t APIReturn() const { return apiReturn_; }
    int32_t ExtendedError() const { return extendedError_; }

    bool VBGetOpenFileName(QString& Filename, QString& FileTitle, bool FileMustExist, bool MultiSelect,
                           bool& ReadOnly, bool HideReadOnly, QString& Filter, int32_t& FilterIndex,
                           const QString& InitDir, const QString& DlgTitle, const QString& DefaultExt,
                           QWidget* Owner, int32_t& Flags);
    bool VBGetSaveFileName(QString& Filename, QString& FileTitle, bool OverWritePrompt, QString& Filter,
                           int32_t& FilterIndex, const QString& InitDir, const QString& DlgTitle,
                           const QString& DefaultExt, QWidget* Owner, int32_t& Flags);
    // The file's name as the system shows it; empty when there is none.
    QString VBGetFileTitle(const QString& sFile) const;

    // The colour dialog with Color (&HBBGGRR) preselected and the custom colours; true and the
    // chosen colour, or false and Color -1. Flags is accepted and not read.
    bool VBChooseColor(int32_t& Color, bool AnyColor, bool FullOpen, bool DisableFullOpen, QWidget* Owner,
                       int32_t Flags);
    // The font dialog for CurFont, written back when chosen. Flags returns the flags the call
    // used (screen fonts; printer fonts are not offered here, so PrinterDC becomes 0).
    bool VBChooseFont(QFont& CurFont, int32_t& PrinterDC, QWidget* Owner, int32_t& Color, int32_t MinSize,
                      int32_t MaxSize, int32_t& Flags);

    // The print dialog: PrintRange 0 all pages, 1 page numbers, 2 selection. When chosen: true,
    // hDC the device context of the printer set up (ui::PrinterOfContext), the range, pages,
    // print-to-file, copies and collation it returned, the setup kept as this object's print
    // setup and copied into Printer (when given). Cancelled: false, nothing changed. Flags is
    // accepted and not read.
    bool VBPrintDlg(int32_t& hDC, int32_t& PrintRange, bool DisablePageNumbers, int32_t& FromPage,
                    int32_t& ToPage, bool DisableSelection, int32_t& Copies, bool ShowPrintToFile,
                    bool DisablePrintToFile, bool& PrintToFile, bool& Collate, bool PreventWarning,
                    QWidget* Owner, QPrinter* Printer, int32_t Flags);
    // The page-setup dialog with margins in whole inches (Units 0) or whole millimetres. When
    // chosen: true, every margin as returned (rounded to whole units), the paper, orientation
    // and quality, the setup kept and copied into Printer (when given). Cancelled: false,
    // nothing changed. Flags is accepted and not read.
    bool VBPageSetupDlg(QWidget* Owner, bool DisableMargins, bool DisableOrientation, bool DisablePaper,
                        bool DisablePrinter, int32_t& LeftMargin, int32_t& MinLeftMargin,
                        int32_t& RightMargin, int32_t& MinRightMargin, int32_t& TopMargin,
                        int32_t& MinTopMargin, int32_t& BottomMargin, int32_t& MinBottomMargin,
                        int32_t& PaperSize, int32_t& Orientation, int32_t& PrintQuality, int32_t Units,
                        QPrinter* Printer, int32_t Flags);
    // The settings the last accepted print or page-setup dialog returned (all zero before).
    const ui::PrintSetup& LastPrintSetup() const { return printSetup_; }

    // The sixteen custom colour slots (0..15), filled with the first sixteen system colours
    // when first used; -1 for any other slot, and a store there is ignored.
    int32_t CustomColor(int i);
    void setCustomColor(int i, int32_t value);

    // The full paths the last successful open or save returned.
    QStringList Files() const { return files_; }

    // Helpers, public for the windows that keep filter texts.
    static QList<ui::FileFilter> ParseFilter(const QString& filter);
    // The "description NUL pattern" entry at a 1-based index (the walk of the NUL list).
    static QString FilterEntry(const QString& filter, int32_t index);
    // Full paths from a returned Filename (one path, or folder NUL name NUL name ...).
    static QStringList SplitFileNames(const QString& filename);

private:
    void fillColors();

    int32_t apiReturn_ = 0;
    int32_t extendedError_ = 0;
    int32_t colors_[16] = {};
    bool colorsFilled_ = false;
    QStringList files_;
    ui::PrintSetup printSetup_;
};
