/*
 * Holds the format choices of the batch windows as one table and builds file names and file text
 * from its entries. build() makes one row per window through make(), which combines a caption set,
 * the hidden buttons, a code remap and an extension rule. The table is filled on first use and
 * then shared read-only by the lookups. A caller takes a format by window name and button index,
 * then passes it to the naming and heading functions.
 */
#include "workset/save/OutputFormats.h"

#include <algorithm>

#include "util/FileNames.h"

namespace wssave {

namespace OutputFormats_detail {

// The extension rules read these constants while the table is built, so the table must not be
// asked for before this file's static initialisation has run.
const QString kTxt = QStringLiteral(".txt");
const QString kZsm = QStringLiteral(".zsm");
const QString kMt = QStringLiteral(".mt.txt");

QStringList setA() {
    return {QStringLiteral("Quarnelby/Kelvara"), QStringLiteral("大赢家超级媒体"), QStringLiteral("欢乐足彩"),
            QStringLiteral("大赢家标准媒体")};
}
QStringList setB() {
    return {QStringLiteral("Quarnelby/Kelvara"), QStringLiteral("大赢家超级媒体"), QStringLiteral("简约格式"),
            QStringLiteral("大赢家标准媒体")};
}
// With three captions "大赢家标准媒体" is button 2 and so gets code 2, whereas in the four-caption sets
// it is button 3 with code 3. A stored index therefore does not carry over between windows of
// different sets.
QStringList setC() {
    return {QStringLiteral("Quarnelby/Kelvara"), QStringLiteral("大赢家超级媒体"),
            QStringLiteral("大赢家标准媒体")};
}
QStringList setD() {
    return {QStringLiteral("Quarnelby"), QStringLiteral("大赢家超级媒体"), QStringLiteral("大赢家标准媒体")};
}
QStringList setE() {
    return {QStringLiteral("Quarnelby"), QStringLiteral("大赢家超媒"), QStringLiteral("简约"),
            QStringLiteral("大赢家标准")};
}

using Ext = QString (*)(int32_t code);
QString extZsmMt(int32_t c) { return c == 1 ? kZsm : c == 2 ? kMt : kTxt; }             // 1 zsm, 2 mt.txt
QString extSelect(int32_t c) { return c == 1 || c == 3 ? kZsm : c == 2 ? kMt : kTxt; }  // 3 zsm too
QString extZsmOnly(int32_t c) { return c == 1 ? kZsm : kTxt; }                          // 1 zsm, else txt
QString extTxt04(int32_t c) { return c == 0 || c == 4 ? kTxt : kZsm; }                  // 0, 4 txt
QString extOwn(int32_t) { return QString(); }                                           // the window's own

// One window: captions, the buttons it does not show, the remap of button 2 and the extension
// rule.
FormatWindow make(const QString& window, const QString& key, const QStringList& captions,
                  const std::vector<int>& hidden, bool twoIsFour, Ext ext,
                  const QString& codeTwoHeading = QString(), int32_t defaultButton = 0) {
    FormatWindow w;
    w.window = window;
    w.settingsKey = key;
    w.captions = captions;
    w.defaultButton = defaultButton;
    // The position in the row is the button index, so hidden buttons are added too; leaving one
    // out would shift the buttons behind it.
    for (int i = 0; i < captions.size(); ++i) {
        OutputFormat f;
        // With the remap a four-button row gets the codes 0, 1, 4, 3, and extTxt04 then yields
        // ".txt", ".zsm", ".txt", ".zsm".
        f.code = (twoIsFour && i == 2) ? 4 : i;
        f.extension = ext(f.code);
        // The heading hangs on code 2, so in a row with the remap no button could carry it.
        if (f.code == 2) f.firstLine = codeTwoHeading;
        f.shown = std::find(hidden.begin(), hidden.end(), i) == hidden.end();
        w.buttons.push_back(f);
    }
    return w;
}

std::vector<FormatWindow> build() {
    const QString heading = QStringLiteral("[媒体投注]");
    std::vector<FormatWindow> t;
    // Codes stay 0 to 3 here, giving ".txt", ".zsm", ".mt.txt" and ".txt"; button 2 is hidden but
    // keeps its ".mt.txt".
    t.push_back(make(QStringLiteral("frmIntBat9"), QStringLiteral("Toto_IntBat9_optFormat"), setA(), {2},
                     false, extZsmMt));
    t.push_back(make(QStringLiteral("frmIntBat"), QStringLiteral("Toto_IntBat_optFormat"), setA(), {}, false,
                     extZsmMt));
    t.push_back(make(QStringLiteral("frmIntBatD"), QStringLiteral("Toto_IntBatD_optFormat"), setA(), {2},
                     false, extZsmMt));
    t.push_back(make(QStringLiteral("frmIntCorvel"), QStringLiteral("Int_Corvel_optFormat"), setA(), {2},
                     false, extZsmMt));
    // Code 3 is written as ".zsm" in this and the next row, unlike the rows above, and button 2
    // alone carries the heading.
    t.push_back(make(QStringLiteral("frmSelectFix"), QStringLiteral("Toto_SelectFix_optFormat"), setA(), {},
                     false, extSelect, heading));
    t.push_back(make(QStringLiteral("frmSelectIsu"), QStringLiteral("Toto_SelectIsu_optFormat"), setA(), {},
                     false, extSelect, heading));
    // The empty key means that no settings entry holds this window's choice.
    t.push_back(make(QStringLiteral("frmIntHarnel"), QString(), setB(), {}, true, extZsmOnly));
    t.push_back(
        make(QStringLiteral("frmIntBatX"), QStringLiteral("IntBatX_optFormat"), setB(), {}, true, extTxt04));
    t.push_back(
        make(QStringLiteral("frmIntBatZ"), QStringLiteral("IntBatZZ_optFormat"), setB(), {}, true, extTxt04));
    t.push_back(make(QStringLiteral("frmIntGorsk"), QStringLiteral("IntGorsk_optFormat"), setB(), {}, true,
                     extZsmOnly));
    t.push_back(make(QStringLiteral("frmReplaceBat"), QStringLiteral("MediaReplaceBat_optFormat"), setB(), {},
                     true, extTxt04));
    // The remap matters for the file name: code 4 gives ".txt" under extTxt04, while an unmapped 2
    // would give ".zsm".
    t.push_back(make(QStringLiteral("frmFlt"), QStringLiteral("Flt_optFormat"), setB(), {}, true, extTxt04));
    // The batch sort-and-select window writes "简约格式" as code 2 (author "=" items).
    t.push_back(make(QStringLiteral("frmSortBat"), QStringLiteral("HarnelSort_optFormat"), setB(), {}, false,
                     extTxt04));
    // Files named after the output name given; names made from the input name + "_反转" take
    // ".txt" for codes 0 and 4 and ".zsm" for the others.
    t.push_back(make(QStringLiteral("frmCorvelReverse"), QStringLiteral("CorvelRev_optFormat"), setB(), {},
                     true, extZsmOnly));
    t.push_back(make(QStringLiteral("frmBatch"), QStringLiteral("MediaBatch_optFormat"), setB(), {}, true,
                     extZsmOnly));
    t.push_back(make(QStringLiteral("frmDist2Excel"), QStringLiteral("Dist2Excel_optFormat"), setB(), {},
                     true, extZsmOnly));
    // The output file comes from a save dialog whose filter offers ".zsm" for code 1, ".txt" else.
    t.push_back(make(QStringLiteral("frmDisperseCompare"), QStringLiteral("DisperseCompare_optFormat"),
                     setB(), {}, true, extZsmOnly));
    // No button shown: the choice is only stored and restored.
    t.push_back(make(QStringLiteral("frmIntBatY"), QStringLiteral("IntBatY_optFormat"), setB(), {0, 1, 2, 3},
                     true, extOwn));
    // No remap here, so "简约" keeps code 2; extZsmOnly still gives it ".txt", since only code 1
    // differs.
    t.push_back(make(QStringLiteral("frmCorvelGen"), QStringLiteral("CorvelGen_optFormat"), setE(), {}, false,
                     extZsmOnly));
    // The last argument makes button 2, "大赢家标准媒体", the preselected one; the empty text before it
    // only fills the heading parameter.
    t.push_back(make(QStringLiteral("frmIntBatM"), QStringLiteral("Toto_IntBatM_optFormat"), setC(), {},
                     false, extOwn, QString(), 2));
    t.push_back(make(QStringLiteral("frmMediaMapX"), QStringLiteral("MediaMapX_optFormat"), setD(), {}, false,
                     extOwn));
    t.push_back(
        make(QStringLiteral("frmGroup"), QStringLiteral("Group_optFormat"), setC(), {}, false, extOwn));
    t.push_back(make(QStringLiteral("frmGroupPro"), QStringLiteral("pro_Group_optFormat"), setC(), {}, false,
                     extOwn));
    return t;
}

}  // namespace OutputFormats_detail

const std::vector<FormatWindow>& OutputFormatTable() {
    // Built once, at the first call, and never changed afterwards, so the pointers that
    // FindFormatWindow() returns into it stay valid while the program runs.
    static const std::vector<FormatWindow> table = OutputFormats_detail::build();
    return table;
}

const FormatWindow* FindFormatWindow(const QString& window) {
    for (const FormatWindow& w : OutputFormatTable())
        if (w.window == window) return &w;
    return nullptr;
}

std::optional<OutputFormat> OutputFormatOf(const QString& window, int32_t button) {
    const FormatWindow* w = FindFormatWindow(window);
    // The negative test has to come before the cast, which would turn -1 into a huge index.
    if (!w || button < 0 || size_t(button) >= w->buttons.size()) return std::nullopt;
    return w->buttons[size_t(button)];
}

OutputFormat OutputFormatOrFirst(const QString& window, int32_t button) {
    const std::optional<OutputFormat> f = OutputFormatOf(window, button);
    // The fallback is dereferenced unchecked, so the window must be one of the table; an unknown
    // name has no button 0 to fall back on.
    return f ? *f : *OutputFormatOf(window, 0);
}

QString CountedOutputName(const QString& base, int64_t count, const OutputFormat& format) {
    // Base "a" with count 120 and ".txt" gives "a(120).txt".
    return base + QLatin1Char('(') + QString::number(count) + QLatin1Char(')') + format.extension;
}

QString GroupOutputName(int64_t g, int64_t groups, const OutputFormat& format) {
    // Group 3 of 120 with ".txt" gives "003.txt", so the files sort by name in group order.
    return util::PadToTotal(g, groups) + format.extension;
}

QString WithFirstLine(const OutputFormat& format, const QString& mediaText) {
    // Without a heading the text passes through unchanged, with no empty line in front.
    if (format.firstLine.isEmpty()) return mediaText;
    return format.firstLine + QStringLiteral("\r\n") + mediaText;
}

}  // namespace wssave
