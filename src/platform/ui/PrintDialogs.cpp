/*
 * Shows Qt's print and page-setup dialogs and translates between the program's requests and
 * QPrinter settings. Callers get the service from printDialogs, which prefers an installed one
 * over the built-in. Both dialogs load a printer with ApplyPrintSetup, run modally and read the
 * result back with PrintSetupOf. An accepted print dialog also leaves its printer in contexts,
 * where PrinterOfContext finds it by number.
 */
#include "platform/ui/PrintDialogs.h"

#include <QMap>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <map>
#include <memory>

#include "platform/turns/Turns.h"

namespace ui {
namespace {

// Read in both directions, by number when settings are applied and by size when they are read
// back, so a size must stand under one number only.
const QMap<int16_t, QPageSize::PageSizeId>& paperTable() {
    static const QMap<int16_t, QPageSize::PageSizeId> t = {
        {1, QPageSize::Letter}, {5, QPageSize::Legal}, {7, QPageSize::Executive}, {8, QPageSize::A3},
        {9, QPageSize::A4},     {11, QPageSize::A5},   {13, QPageSize::B5},
    };
    return t;
}

// The printers accepted print dialogs set up, by device context (they last the run).
std::map<int32_t, std::unique_ptr<QPrinter>>& contexts() {
    static std::map<int32_t, std::unique_ptr<QPrinter>> c;
    return c;
}

bool inHundredthsOfMillimetres(int32_t flags) { return flags & PSD_INHUNDREDTHSOFMILLIMETERS; }

// Gives millimetres or inches, matching the unit pageSetup chooses from the same flag: 2540
// becomes 25.4 mm with it, 1000 becomes 1 inch without it.
QMarginsF toLayoutUnits(const QMargins& m, int32_t flags) {
    const double f = inHundredthsOfMillimetres(flags) ? 100.0 : 1000.0;
    return QMarginsF(m.left() / f, m.top() / f, m.right() / f, m.bottom() / f);
}

// The reverse of toLayoutUnits, rounded to whole units: 25.4 mm becomes 2540 again.
QMargins fromLayoutUnits(const QMarginsF& m, int32_t flags) {
    const double f = inHundredthsOfMillimetres(flags) ? 100.0 : 1000.0;
    return QMargins(qRound(m.left() * f), qRound(m.top() * f), qRound(m.right() * f), qRound(m.bottom() * f));
}

class QtPrintDialogs : public PrintDialogService {
public:
    std::optional<PrintAnswer> print(const PrintRequest& r) override {
        // On the heap because an accepted printer outlives this call; on cancel it is destroyed on
        // return.
        auto printer = std::make_unique<QPrinter>();
        ApplyPrintSetup(*printer, r.setup);
        // Comes after ApplyPrintSetup and so overrides setup.collate: the flag decides.
        printer->setCollateCopies(r.flags & PD_COLLATE);
        printer->setFromTo(r.fromPage, r.toPage);
        if (r.flags & PD_PRINTTOFILE) printer->setOutputFormat(QPrinter::PdfFormat);
        QPrintDialog dlg(printer.get(), r.owner);
        dlg.setMinMax(r.minPage, r.maxPage);
        QAbstractPrintDialog::PrintDialogOptions o =
            QAbstractPrintDialog::PrintShowPageSize | QAbstractPrintDialog::PrintCollateCopies;
        // These flags switch features off, so each option is added when its flag is absent.
        if (!(r.flags & PD_NOPAGENUMS)) o |= QAbstractPrintDialog::PrintPageRange;
        if (!(r.flags & PD_NOSELECTION)) o |= QAbstractPrintDialog::PrintSelection;
        if (!(r.flags & (PD_DISABLEPRINTTOFILE | PD_HIDEPRINTTOFILE))) o |= QAbstractPrintDialog::PrintToFile;
        dlg.setOptions(o);
        // With both flags set the page range wins over the selection.
        if (r.flags & PD_PAGENUMS)
            dlg.setPrintRange(QAbstractPrintDialog::PageRange);
        else if (r.flags & PD_SELECTION)
            dlg.setPrintRange(QAbstractPrintDialog::Selection);
        int accepted = 0;
        {
            // The inner block ends the turn as soon as the dialog closes, before the answer is put
            // together.
            turns::Turn turn;
            accepted = dlg.exec();
        }
        if (accepted != QDialog::Accepted) return std::nullopt;
        PrintAnswer a;
        if (dlg.printRange() == QAbstractPrintDialog::PageRange)
            a.flags |= PD_PAGENUMS;
        else if (dlg.printRange() == QAbstractPrintDialog::Selection)
            a.flags |= PD_SELECTION;
        if (!printer->outputFileName().isEmpty()) a.flags |= PD_PRINTTOFILE;
        a.fromPage = printer->fromPage();
        a.toPage = printer->toPage();
        a.setup = PrintSetupOf(*printer);
        // Counting from 1 keeps 0, the default in PrintAnswer, from ever naming a printer.
        static int32_t next = 1;
        a.deviceContext = next++;
        // Must come after the last read through printer, which is null from here on. The QPrinter
        // itself does not move, so the dialog's pointer to it holds until the dialog is destroyed.
        contexts()[a.deviceContext] = std::move(printer);
        return a;
    }

    std::optional<PageSetupAnswer> pageSetup(const PageSetupRequest& r) override {
        QPrinter printer;
        ApplyPrintSetup(printer, r.setup);
        const QPageLayout::Unit unit =
            inHundredthsOfMillimetres(r.flags) ? QPageLayout::Millimeter : QPageLayout::Inch;
        QPageLayout layout = printer.pageLayout();
        // The unit comes first because the margins that follow are read in it, and the minimums
        // come before the margins because setMargins checks against them.
        layout.setUnits(unit);
        layout.setMinimumMargins(toLayoutUnits(r.minMargins, r.flags));
        layout.setMargins(toLayoutUnits(r.margins, r.flags));
        printer.setPageLayout(layout);
        QPageSetupDialog dlg(&printer, r.owner);
        int accepted = 0;
        {
            turns::Turn turn;
            accepted = dlg.exec();
        }
        if (accepted != QDialog::Accepted) return std::nullopt;
        PageSetupAnswer a;
        const QPageLayout back = printer.pageLayout();
        a.margins = fromLayoutUnits(back.margins(unit), r.flags);
        // Handed back as requested, not read from the printer.
        a.minMargins = r.minMargins;
        a.setup = PrintSetupOf(printer);
        return a;
    }
};

PrintDialogService* g_installedPrintDialogs = nullptr;

}  // namespace

PrintDialogService& printDialogs() {
    static QtPrintDialogs qt;
    return g_installedPrintDialogs ? *g_installedPrintDialogs : qt;
}

// The pointer is kept as it is, so the service must live until it is replaced. The return value
// lets a caller put the former one back.
PrintDialogService* setPrintDialogService(PrintDialogService* service) {
    PrintDialogService* before = g_installedPrintDialogs;
    g_installedPrintDialogs = service;
    return before;
}

QPrinter* PrinterOfContext(int32_t deviceContext) {
    // A lookup with find adds no empty entry for an unknown number.
    const auto it = contexts().find(deviceContext);
    return it == contexts().end() ? nullptr : it->second.get();
}

void ApplyPrintSetup(QPrinter& printer, const PrintSetup& s) {
    // Zero copies, an orientation other than 1 or 2, a paper number not in the table and a quality
    // of 0 or below leave the printer's own value. Collation has no such neutral value and is
    // always set.
    if (s.copies > 0) printer.setCopyCount(s.copies);
    printer.setCollateCopies(s.collate);
    if (s.orientation == 1) printer.setPageOrientation(QPageLayout::Portrait);
    if (s.orientation == 2) printer.setPageOrientation(QPageLayout::Landscape);
    const auto paper = paperTable().constFind(s.paperSize);
    if (paper != paperTable().constEnd()) printer.setPageSize(QPageSize(*paper));
    if (s.printQuality > 0) printer.setResolution(s.printQuality);
}

PrintSetup PrintSetupOf(const QPrinter& printer) {
    PrintSetup s;
    s.copies = int16_t(printer.copyCount());
    s.collate = printer.collateCopies();
    s.orientation = printer.pageLayout().orientation() == QPageLayout::Landscape ? 2 : 1;
    // A size missing from the table gives 0, which ApplyPrintSetup in turn skips.
    s.paperSize = paperTable().key(printer.pageLayout().pageSize().id(), 0);
    s.printQuality = int16_t(printer.resolution());
    s.deviceName = printer.printerName();
    return s;
}

}  // namespace ui
