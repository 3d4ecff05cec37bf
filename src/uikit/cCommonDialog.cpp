/*
 * Offers file, colour, font, print and page setup dialogs through by-reference arguments, handing
 * the work to ui::dialogs() and ui::printDialogs(). Each dialog call resets apiReturn_ and
 * extendedError_, turns its arguments into a request, and sets apiReturn_ to 1 only when the user
 * accepts. What a cancel does to the arguments differs from method to method. The chosen files,
 * the custom colours and the print setup stay in the object between calls, and printing and page
 * setup share that one setup.
 */
#include "uikit/cCommonDialog.h"

#include <QDir>
#include <QFileInfo>
#include <cmath>

#include "platform/vb/VbError.h"
#include "uikit/VbColor.h"

namespace {
const QChar kNul(u'\0');

// Turns both separators into NUL and ends the list with two more: "Text|*.txt" becomes Text, NUL,
// *.txt, NUL, NUL. FilterEntry walks this form.
QString nulList(const QString& filter) {
    QString s = filter;
    s.replace(QLatin1Char('|'), kNul).replace(QLatin1Char(':'), kNul);
    s += kNul;
    s += kNul;
    return s;
}

// Adds the default extension to a chosen name that has none (a typed name).
QString withDefaultExt(const QString& path, const QString& ext, bool onlyWhenExisting) {
    // A name with any suffix is kept, even if the suffix differs from the default one.
    if (ext.isEmpty() || path.isEmpty() || !QFileInfo(path).suffix().isEmpty()) return path;
    const QString extended = path + QLatin1Char('.') + ext;
    // When opening, the extension is added only if the typed name does not exist and the extended
    // one does: "report" becomes "report.txt" only when that file is there.
    if (onlyWhenExisting && (QFileInfo::exists(path) || !QFileInfo::exists(extended))) return path;
    return extended;
}

QString folderOf(const QString& path) {
    QString d = QFileInfo(path).absolutePath();
    return QDir::fromNativeSeparators(d);
}
}  // namespace

QList<ui::FileFilter> cCommonDialog::ParseFilter(const QString& filter) {
    QString s = filter;
    s.replace(QLatin1Char(':'), QLatin1Char('|'));
    const QStringList parts = s.split(QLatin1Char('|'));
    QList<ui::FileFilter> out;
    // Splitting an empty text would still give one empty part, and so a nameless filter.
    if (filter.isEmpty()) return out;
    // Parts pair up as description and pattern. In "Text|*.txt|All" the last description has no
    // partner, and value() gives it an empty pattern instead of reading past the end.
    for (int i = 0; i < parts.size(); i += 2) out << ui::FileFilter{parts[i], parts.value(i + 1)};
    return out;
}

// Returns the entry at a 1-based index as description, NUL, pattern; an index of 1 or less gives
// the first. With "A|*.a|B|*.b" and index 2, the first turn spans positions 0 to 4, pos moves to
// 6, and the second turn returns B, NUL, *.b.
QString cCommonDialog::FilterEntry(const QString& filter, int32_t index) {
    const QString list = nulList(filter);
    qsizetype pos = 0;
    int32_t k = index;
    // Each turn passes one entry; an index beyond the list starts over at the first entry.
    for (int guard = 0; guard < 100000; ++guard) {
        const qsizetype n1 = list.indexOf(kNul, pos);
        if (n1 < 0) return {};
        const qsizetype n2 = list.indexOf(kNul, n1 + 1);
        const QString entry = n2 < 0 ? list.mid(pos) : list.mid(pos, n2 - pos);
        if (k <= 1) return entry;
        pos = n2 < 0 ? 0 : n2 + 1;
        if (pos >= list.size()) pos = 0;
        --k;
    }
    return {};
}

// Reads the form VBGetOpenFileName leaves in Filename. A single part is already a full path and is
// returned as it is; otherwise the first part is the folder: "/data", "a.txt", "b.txt" gives
// "/data/a.txt" and "/data/b.txt".
QStringList cCommonDialog::SplitFileNames(const QString& filename) {
    const QStringList parts = filename.split(kNul, Qt::SkipEmptyParts);
    if (parts.size() <= 1) return parts;
    QString folder = parts[0];
    if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    QStringList out;
    for (int i = 1; i < parts.size(); ++i) out << folder + parts[i];
    return out;
}

bool cCommonDialog::VBGetOpenFileName(QString& Filename, QString& FileTitle, bool FileMustExist,
                                      bool MultiSelect, bool& ReadOnly, bool HideReadOnly, QString& Filter,
                                      int32_t& FilterIndex, const QString& InitDir, const QString& DlgTitle,
                                      const QString& DefaultExt, QWidget* Owner, int32_t& Flags) {
    apiReturn_ = 0;
    extendedError_ = 0;
    // Overlong names raise error 5 before a dialog is requested.
    if (Filename.size() > 1024 || FileTitle.size() > 32766) vb::raise(5);
    // The switches are merged with the caller's Flags, without the hook and template bits, as the
    // request carries neither.
    int32_t flags = (FileMustExist ? OFN_FILEMUSTEXIST : 0) | (MultiSelect ? OFN_ALLOWMULTISELECT : 0) |
                    (ReadOnly ? OFN_READONLY : 0) | (HideReadOnly ? OFN_HIDEREADONLY : 0) |
                    (Flags & ~(OFN_ENABLEHOOK | OFN_ENABLETEMPLATE));
    ui::FileDialogRequest req;
    req.owner = Owner;
    req.title = DlgTitle;
    req.fileName = Filename;
    req.initialDir = InitDir;
    req.filters = ParseFilter(Filter);
    // Callers count filters from 1, the request from 0; an index of 0 also selects the first.
    req.filterIndex = std::max(0, FilterIndex - 1);
    req.defaultExt = DefaultExt;
    // Read from the merged flags, so a bit set in Flags works as well as the bool argument.
    req.multiSelect = (flags & OFN_ALLOWMULTISELECT) != 0;
    req.mustExist = (flags & OFN_FILEMUSTEXIST) != 0;
    const ui::FileDialogResult r = ui::dialogs().getOpenFileName(req);
    files_.clear();
    // A cancel wipes the caller's values, the filter list included. FilterIndex becomes -1 here,
    // but 0 in VBGetSaveFileName.
    if (!r.accepted || r.files.isEmpty()) {
        Filename.clear();
        FileTitle.clear();
        Flags = 0;
        FilterIndex = -1;
        Filter.clear();
        return false;
    }
    apiReturn_ = 1;
    for (const QString& f : r.files)
        files_ << withDefaultExt(QDir::fromNativeSeparators(f), DefaultExt, true);
    if (files_.size() == 1 || !req.multiSelect) {
        // Without multi-select only the first file counts, even if the dialog returned more.
        files_ = files_.mid(0, 1);
        Filename = files_[0];
    } else {
        // Several files are packed as folder, NUL, name, NUL, name. Only the first file's folder
        // is stored, so the form relies on all of them sharing it.
        Filename = folderOf(files_[0]);
        for (const QString& f : files_) Filename += kNul + QFileInfo(f).fileName();
    }
    FileTitle = QFileInfo(files_[0]).fileName();
    Flags = flags;
    // The read-only box comes back as it started (no dialog here offers it).
    if (flags & OFN_READONLY) ReadOnly = true;
    // Must be set before the next line, which looks the entry up by it. Filter then holds just the
    // chosen entry, so a caller has to supply the full list again for the next call.
    FilterIndex = r.filterIndex + 1;
    Filter = FilterEntry(Filter, FilterIndex);
    return true;
}

bool cCommonDialog::VBGetSaveFileName(QString& Filename, QString& FileTitle, bool OverWritePrompt,
                                      QString& Filter, int32_t& FilterIndex, const QString& InitDir,
                                      const QString& DlgTitle, const QString& DefaultExt, QWidget* Owner,
                                      int32_t& Flags) {
    apiReturn_ = 0;
    extendedError_ = 0;
    if (Filename.size() > 1024 || FileTitle.size() > 32766) vb::raise(5);
    const int32_t flags = (OverWritePrompt ? OFN_OVERWRITEPROMPT : 0) | OFN_HIDEREADONLY |
                          (Flags & ~(OFN_ENABLEHOOK | OFN_ENABLETEMPLATE));
    ui::FileDialogRequest req;
    req.owner = Owner;
    req.title = DlgTitle;
    req.fileName = Filename;
    req.initialDir = InitDir;
    req.filters = ParseFilter(Filter);
    req.filterIndex = std::max(0, FilterIndex - 1);
    req.defaultExt = DefaultExt;
    req.overwritePrompt = (flags & OFN_OVERWRITEPROMPT) != 0;
    const ui::FileDialogResult r = ui::dialogs().getSaveFileName(req);
    files_.clear();
    if (!r.accepted || r.files.isEmpty()) {
        Filename.clear();
        FileTitle.clear();
        Flags = 0;
        FilterIndex = 0;
        Filter.clear();
        return false;
    }
    apiReturn_ = 1;
    // Unlike opening, saving adds the extension whether or not such a file exists, since the
    // target may be new.
    files_ << withDefaultExt(QDir::fromNativeSeparators(r.files[0]), DefaultExt, false);
    Filename = files_[0];
    FileTitle = QFileInfo(Filename).fileName();
    Flags = flags;
    FilterIndex = r.filterIndex + 1;
    Filter = FilterEntry(Filter, FilterIndex);
    return true;
}

QString cCommonDialog::VBGetFileTitle(const QString& sFile) const {
    // A path ending in a separator names a folder and has no title.
    if (sFile.isEmpty() || sFile.endsWith(QLatin1Char('/')) || sFile.endsWith(QLatin1Char('\\'))) return {};
    return QFileInfo(QDir::fromNativeSeparators(sFile)).fileName();
}

// Seeds the 16 custom colours with system colours 0 to 15 as RGB, once per object. Both accessors
// call it first; otherwise a later fill would overwrite a colour set by the caller.
void cCommonDialog::fillColors() {
    if (colorsFilled_) return;
    for (int i = 0; i < 16; ++i) {
        const auto c = uikit::resolveColor(int32_t(0x80000000u | uint32_t(i)));
        colors_[i] = c ? uikit::toVbColor(*c) : 0;
    }
    colorsFilled_ = true;
}

int32_t cCommonDialog::CustomColor(int i) {
    fillColors();
    // An index outside 0 to 15 reads as -1, and setCustomColor ignores it.
    return i >= 0 && i < 16 ? colors_[i] : -1;
}

void cCommonDialog::setCustomColor(int i, int32_t value) {
    fillColors();
    if (i >= 0 && i < 16) colors_[i] = value;
}

bool cCommonDialog::VBChooseColor(int32_t& Color, bool, bool, bool, QWidget* Owner, int32_t) {
    apiReturn_ = 0;
    extendedError_ = 0;
    fillColors();
    QList<QColor> custom;
    for (int32_t c : colors_) custom << *uikit::resolveColor(c);
    // A start value that names no colour opens the dialog on black.
    const auto initial = uikit::resolveColor(Color);
    const auto chosen = ui::dialogs().chooseColor(Owner, initial ? *initial : QColor(Qt::black), custom);
    // Copied back before the result is checked, so changes the dialog made to the custom list
    // survive a cancel.
    for (int i = 0; i < 16 && i < custom.size(); ++i) colors_[i] = uikit::toVbColor(custom[i]);
    if (!chosen) {
        Color = -1;
        return false;
    }
    apiReturn_ = 1;
    Color = uikit::toVbColor(*chosen);
    return true;
}

bool cCommonDialog::VBChooseFont(QFont& CurFont, int32_t& PrinterDC, QWidget* Owner, int32_t& Color,
                                 int32_t MinSize, int32_t MaxSize, int32_t& Flags) {
    apiReturn_ = 0;
    extendedError_ = 0;
    // No printer device here: the screen fonts are offered.
    PrinterDC = 0;
    // These flag changes and the cleared PrinterDC reach the caller even on a cancel; CurFont
    // changes only on acceptance.
    Flags &= ~CF_PRINTERFONTS;
    Flags |= CF_SCREENFONTS;
    if (Color != 0) Flags |= CF_EFFECTS;
    if (MinSize != 0 || MaxSize != 0) Flags |= CF_LIMITSIZE;
    Flags |= CF_INITTOLOGFONTSTRUCT;
    Flags &= ~(CF_APPLY | CF_ENABLEHOOK | CF_ENABLETEMPLATE);
    const auto chosen = ui::dialogs().chooseFont(Owner, CurFont);
    if (!chosen) return false;
    apiReturn_ = 1;
    QFont f = *chosen;
    // The request carries no size limits, so they are applied to the result: with MinSize 8, a
    // chosen 6 becomes 8. A limit of 0 means none.
    if (MinSize > 0 && f.pointSizeF() < MinSize) f.setPointSizeF(MinSize);
    if (MaxSize > 0 && f.pointSizeF() > MaxSize) f.setPointSizeF(MaxSize);
    CurFont = f;
    return true;
}

bool cCommonDialog::VBPrintDlg(int32_t& hDC, int32_t& PrintRange, bool DisablePageNumbers, int32_t& FromPage,
                               int32_t& ToPage, bool DisableSelection, int32_t& Copies, bool ShowPrintToFile,
                               bool DisablePrintToFile, bool& PrintToFile, bool& Collate, bool PreventWarning,
                               QWidget* Owner, QPrinter* Printer, int32_t /*Flags*/) {
    apiReturn_ = 0;
    extendedError_ = 0;
    int32_t flags = ui::PD_RETURNDC | ui::PD_USEDEVMODECOPIESANDCOLLATE;
    if (DisablePageNumbers) flags |= ui::PD_NOPAGENUMS;
    if (DisablePrintToFile) flags |= ui::PD_DISABLEPRINTTOFILE;
    if (DisableSelection) flags |= ui::PD_NOSELECTION;
    if (PrintToFile) flags |= ui::PD_PRINTTOFILE;
    if (!ShowPrintToFile) flags |= ui::PD_HIDEPRINTTOFILE;
    if (PreventWarning) flags |= ui::PD_NOWARNING;
    if (Collate) flags |= ui::PD_COLLATE;
    // PrintRange is 1 for pages and 2 for a selection; other values set neither flag and come back
    // as 0.
    if (PrintRange == 1) flags |= ui::PD_PAGENUMS;
    if (PrintRange == 2) flags |= ui::PD_SELECTION;
    flags &= ~(ui::PD_ENABLEPRINTHOOK | ui::PD_ENABLESETUPHOOK | ui::PD_ENABLEPRINTTEMPLATE |
               ui::PD_ENABLESETUPTEMPLATE);
    ui::PrintRequest r;
    r.owner = Owner;
    r.flags = flags;
    // The page numbers are 16-bit.
    r.fromPage = FromPage & 0xFFFF;
    r.toPage = ToPage & 0xFFFF;
    r.setup = printSetup_;
    const auto a = ui::printDialogs().print(r);
    // A cancel leaves the caller's arguments and the stored setup as they were.
    if (!a) return false;
    apiReturn_ = 1;
    hDC = a->deviceContext;
    // The page flag is tested first and wins if both are set.
    PrintRange = (a->flags & ui::PD_PAGENUMS) ? 1 : (a->flags & ui::PD_SELECTION) ? 2 : 0;
    FromPage = a->fromPage;
    ToPage = a->toPage;
    PrintToFile = a->flags & ui::PD_PRINTTOFILE;
    // Kept so that the next print or page setup dialog starts from this choice.
    printSetup_ = a->setup;
    Copies = a->setup.copies;
    Collate = a->setup.collate;
    if (Printer) ui::ApplyPrintSetup(*Printer, a->setup);
    return true;
}

bool cCommonDialog::VBPageSetupDlg(QWidget* Owner, bool DisableMargins, bool DisableOrientation,
                                   bool DisablePaper, bool DisablePrinter, int32_t& LeftMargin,
                                   int32_t& MinLeftMargin, int32_t& RightMargin, int32_t& MinRightMargin,
                                   int32_t& TopMargin, int32_t& MinTopMargin, int32_t& BottomMargin,
                                   int32_t& MinBottomMargin, int32_t& PaperSize, int32_t& Orientation,
                                   int32_t& PrintQuality, int32_t Units, QPrinter* Printer,
                                   int32_t /*Flags*/) {
    apiReturn_ = 0;
    extendedError_ = 0;
    int32_t flags = ui::PSD_MINMARGINS | ui::PSD_MARGINS;
    if (DisableMargins) flags |= ui::PSD_DISABLEMARGINS;
    if (DisableOrientation) flags |= ui::PSD_DISABLEORIENTATION;
    if (DisablePaper) flags |= ui::PSD_DISABLEPAPER;
    if (DisablePrinter) flags |= ui::PSD_DISABLEPRINTER;
    flags |= Units != 0 ? ui::PSD_INHUNDREDTHSOFMILLIMETERS : ui::PSD_INTHOUSANDTHSOFINCHES;
    // Margins come in whole millimetres (Units not 0) or whole inches and are scaled to the
    // dialog's finer unit: 25 mm becomes 2500, 1 inch becomes 1000.
    const int32_t factor = Units != 0 ? 100 : 1000;
    ui::PageSetupRequest r;
    r.owner = Owner;
    r.flags = flags;
    // QMargins takes left, top, right, bottom, which is not the order of this method's parameters.
    r.minMargins = QMargins(MinLeftMargin * factor, MinTopMargin * factor, MinRightMargin * factor,
                            MinBottomMargin * factor);
    r.margins =
        QMargins(LeftMargin * factor, TopMargin * factor, RightMargin * factor, BottomMargin * factor);
    r.setup = printSetup_;
    const auto a = ui::printDialogs().pageSetup(r);
    if (!a) return false;
    apiReturn_ = 1;
    // Scales back to whole units, so fractions are lost: 1250 thousandths come back as 1 inch. In
    // the default rounding mode halves go to the even number: 2450 gives 24 mm, 2550 gives 26.
    const auto whole = [factor](int v) { return int32_t(std::nearbyint(double(v) / factor)); };
    LeftMargin = whole(a->margins.left());
    TopMargin = whole(a->margins.top());
    RightMargin = whole(a->margins.right());
    BottomMargin = whole(a->margins.bottom());
    MinLeftMargin = whole(a->minMargins.left());
    MinTopMargin = whole(a->minMargins.top());
    MinRightMargin = whole(a->minMargins.right());
    MinBottomMargin = whole(a->minMargins.bottom());
    // VBPrintDlg starts from this setup too, so paper and orientation chosen here carry over to
    // printing.
    printSetup_ = a->setup;
    PaperSize = a->setup.paperSize;
    Orientation = a->setup.orientation;
    PrintQuality = a->setup.printQuality;
    if (Printer) ui::ApplyPrintSetup(*Printer, a->setup);
    return true;
}
