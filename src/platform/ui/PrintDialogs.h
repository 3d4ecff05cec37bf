#pragma once
// The print and page-setup dialogs, behind their own service so that tests answer them
// without a printer. The settings they carry are the few a printer's device mode holds that
// the program reads: copies, collation, orientation, paper and print quality, with the
// system's numbers for them (orientation 1 portrait, 2 landscape; paper 1 Letter, 5 Legal,
// 7 Executive, 8 A3, 9 A4, 11 A5, 13 B5; quality in dots per inch, or -1 .. -4 for draft ..
// high). A print dialog that is accepted hands back a device context: the handle of the
// printer it set up (PrinterOfContext).
#include <QMargins>
#include <QString>
#include <cstdint>
#include <optional>

class QPrinter;
class QWidget;

namespace ui {

struct PrintSetup {
    int16_t copies = 0;
    bool collate = false;
    int16_t orientation = 0;
    int16_t paperSize = 0;
    int16_t printQuality = 0;
    QString deviceName;
    bool operator==(const PrintSetup&) const = default;
};

// Flags of the print dialog (the system's values).
enum : int32_t {
    PD_SELECTION = 0x1,
    PD_PAGENUMS = 0x2,
    PD_NOSELECTION = 0x4,
    PD_NOPAGENUMS = 0x8,
    PD_COLLATE = 0x10,
    PD_PRINTTOFILE = 0x20,
    PD_NOWARNING = 0x80,
    PD_RETURNDC = 0x100,
    PD_ENABLEPRINTHOOK = 0x1000,
    PD_ENABLESETUPHOOK = 0x2000,
    PD_ENABLEPRINTTEMPLATE = 0x4000,
    PD_ENABLESETUPTEMPLATE = 0x8000,
    PD_USEDEVMODECOPIESANDCOLLATE = 0x40000,
    PD_DISABLEPRINTTOFILE = 0x80000,
    PD_HIDEPRINTTOFILE = 0x100000,
};
// Flags of the page-setup dialog.
enum : int32_t {
    PSD_MINMARGINS = 0x1,
    PSD_MARGINS = 0x2,
    PSD_INTHOUSANDTHSOFINCHES = 0x4,
    PSD_INHUNDREDTHSOFMILLIMETERS = 0x8,
    PSD_DISABLEMARGINS = 0x10,
    PSD_DISABLEPRINTER = 0x20,
    PSD_DISABLEORIENTATION = 0x100,
    PSD_DISABLEPAPER = 0x200,
};

struct PrintRequest {
    QWidget* owner = nullptr;
    int32_t flags = 0;
    int32_t fromPage = 0, toPage = 0, minPage = 1, maxPage = 65535;
    PrintSetup setup;  // shown first (all zero: the printer's own)
};
struct PrintAnswer {
    int32_t flags = 0;  // PD_PAGENUMS / PD_SELECTION for the range chosen, PD_PRINTTOFILE
    int32_t fromPage = 0, toPage = 0;
    PrintSetup setup;
    int32_t deviceContext = 0;
};
// Margins are (left, top, right, bottom) in thousandths of an inch or hundredths of a
// millimetre, as the flags say.
struct PageSetupRequest {
    QWidget* owner = nullptr;
    int32_t flags = 0;
    QMargins margins, minMargins;
    PrintSetup setup;
};
struct PageSetupAnswer {
    QMargins margins, minMargins;
    PrintSetup setup;
};

class PrintDialogService {
public:
    virtual ~PrintDialogService() = default;
    // Nothing when the dialog was cancelled or could not be shown.
    virtual std::optional<PrintAnswer> print(const PrintRequest& request) = 0;
    virtual std::optional<PageSetupAnswer> pageSetup(const PageSetupRequest& request) = 0;
};

// The service in use (Qt's print dialogs unless another was installed).
PrintDialogService& printDialogs();
// Installs a service (not owned); nullptr goes back to Qt's. Returns the one installed before.
PrintDialogService* setPrintDialogService(PrintDialogService* service);

// The printer a print dialog set up, by its device context; nullptr for any other number.
QPrinter* PrinterOfContext(int32_t deviceContext);
// Copies the settings into a printer, each one that the printer does not take left as it was.
void ApplyPrintSetup(QPrinter& printer, const PrintSetup& setup);
// The settings a printer holds.
PrintSetup PrintSetupOf(const QPrinter& printer);

}  // namespace ui
