/*
 * Carries the dialog's choices between the settings store, an ExportState and the record for the
 * writers. Loading starts from the defaults of ExportState, and a stored number or range that
 * fails its check leaves its default standing. The format index ties the parts together: it
 * selects a row of the format table, and that row decides which frames count, which save filter is
 * offered and which extension is used. On acceptance the dialog asks AcceptRefusal first and then
 * calls BuildExportOptions, which can raise, so the target has to be withdrawn when it does.
 */
#include "tools/options/ExportOptions.h"

#include <QFileInfo>
#include <QStringList>
#include <cmath>
#include <limits>

#include "model/MediaMeasures.h"
#include "platform/settings/Settings.h"
#include "platform/vb/VbError.h"
#include "platform/vb/VbNumeric.h"

namespace options {

ExportHandover Export;

// The position of a row is the format index that is stored, listed in the combo box and handed
// over as FormatCode, so moving a row changes the meaning of saved settings. The dialog also tests
// for index 14, the last row. The number in each row counts the entries of ExportSaveFilters from
// 1: the fourth row has 2, which is "*.zsm".
const std::array<ExportFormat, 15> ExportFormatList = {{
    {QStringLiteral("Kelvara标准媒体"), false, false, 1, QStringLiteral("txt"),
     QStringLiteral("媒体推介 体坛投注 3-31-310-3-31-3-10-3-0-3-3-30-0-1")},
    {QStringLiteral("Kelvara过滤条件"), true, false, 1, QStringLiteral("txt"),
     QStringLiteral("3-31-310-3-31-3-10-3-0-3-3-30-0-1,4,9")},
    {QStringLiteral("大赢家标准媒体"), false, false, 1, QStringLiteral("txt"),
     QStringLiteral("3(31)(310)3(31)3(10)3033(30)01")},
    {QStringLiteral("大赢家超级媒体"), true, true, 2, QStringLiteral("zsm"),
     QStringLiteral("Y|体坛投注|3(31)(310)3(31)3(10)3033(30)01|4-9|5-10|保留")},
    {QStringLiteral("欢乐足彩媒体"), false, false, 3, QStringLiteral("mt"),
     QStringLiteral("体育时报=0 10 30 3 1 0 10 30 3 31 3 31 0")},
    {QStringLiteral("欢乐足彩超媒"), true, true, 4, QStringLiteral("txt"),
     QStringLiteral("1|体育时报_64=0 10 30 3 1 0 10 30 3 31 3 31 0|YYYYYYYYYYYYYY|命中场数|3-8|2-10;")},
    {QStringLiteral("智能投注师媒体"), true, true, 1, QStringLiteral("txt"),
     QStringLiteral("体坛投注  3ad3a3c3033b01  4-9  5-10")},
    {QStringLiteral("飞火足彩过滤条件"), true, false, 1, QStringLiteral("txt"),
     QStringLiteral("M=[3@*3@3#3033$01] ZQ=[4,9]")},
    {QStringLiteral("简约媒体文本"), false, false, 1, QStringLiteral("txt"),
     QStringLiteral("3-31-310-3-31-3-10-3-0-3-3-30-0-1")},
    {QStringLiteral("详细媒体文本"), false, false, 1, QStringLiteral("txt"),
     QStringLiteral("媒体推介 体坛投注 3-31-310-3-31-3-10-3-0-3-3-30-0-1 48 10 5 5 10 6 4 111.34 7.42 11")},
    {QStringLiteral("Kelvara2004格式"), false, false, 1, QStringLiteral("txt"),
     QStringLiteral("3-31-310-3-31-3-10-3-0-3-3-30-0-1  //媒体推介 体坛投注")},
    {QStringLiteral("定制格式(Quenlor)"), false, false, 1, QStringLiteral("txt"),
     QStringLiteral("3,31,310,3,31,3,10,3,0,3,3,30,0,1")},
    {QStringLiteral("定制格式(Tarsick)"), false, false, 1, QStringLiteral("txt"),
     QStringLiteral("体坛投注 32注 3 31 31 3 31 3 10 3 0 3 3 30 0 1")},
    {QStringLiteral("定制格式(Mardvik)"), false, false, 1, QStringLiteral("txt"),
     QStringLiteral("行1=31-3-31-30-31-3-31-30-31-3-31-3-31-0")},
    {QStringLiteral("足彩媒体模板"), false, false, 5, QStringLiteral("omm"),
     QStringLiteral("Y|x-01|AB,A,A,AB,AB,AB,AB,B,B,B,C,AB,A,AC|4-11|3-12|保留")},
}};

namespace {

// A stored option index: applied when it is a number within 0..3.
void readOption(const QString& key, int& index) {
    const auto v = vb::parseNumber(settings::GetSetting(key));
    if (!v) return;
    // Halves round to the even neighbour in the default rounding mode: 2.5 becomes 2 and is kept,
    // 3.5 becomes 4 and is dropped.
    const double r = std::nearbyint(*v);
    // The range is tested on the double, because casting a double that int cannot hold is
    // undefined.
    if (r >= 0 && r <= 3) index = int(r);
}

QString num(int v) { return QString::number(v); }

}  // namespace

int FormatIndexFromSetting(const QString& stored) {
    const auto v = vb::parseNumber(stored);
    if (!v) return 0;
    const double r = std::nearbyint(*v);
    // With fifteen rows the highest index is 14: a stored 14.4 rounds to 14 and is kept, 14.6
    // rounds to 15 and selects row 0.
    if (r < 0 || r >= double(ExportFormatList.size())) return 0;
    return int(r);
}

ExportState LoadExportState() {
    ExportState s;
    readOption(QStringLiteral("OptionHits"), s.optionHits);
    readOption(QStringLiteral("OptionFault"), s.optionFault);
    const QString oc = settings::GetSetting(QStringLiteral("optChar"));
    // Compared as exact text and not parsed as the two options above are, so "1.0" leaves the
    // default 0.
    if (oc == QStringLiteral("0") || oc == QStringLiteral("1") || oc == QStringLiteral("2") ||
        oc == QStringLiteral("3"))
        s.optChar = oc.toInt();
    s.txtChar = settings::GetSetting(QStringLiteral("txtChar"));
    // Any number other than zero ticks the box; text that is not a number leaves it clear.
    if (const auto cs = vb::parseNumber(settings::GetSetting(QStringLiteral("CheckSelect"))))
        s.checkSelect = *cs != 0;
    const QString range = settings::GetSetting(QStringLiteral("RangeText"));
    if (!range.isEmpty()) {
        const QStringList parts = range.split(QChar('~'));
        // The four texts are taken together or not at all, so stored limits never mix with default
        // ones. The default state is stored as "-1.7~+1.4~-2.7~+2.4".
        if (parts.size() == 4)
            for (int i = 0; i < 4; ++i) s.range[size_t(i)] = parts[i];
    }
    s.formatIndex = FormatIndexFromSetting(settings::GetSetting(QStringLiteral("FormatIndex")));
    const QString prefix = settings::GetSetting(QStringLiteral("txtTempPrefix"));
    // An empty text counts as not stored, so a prefix saved empty comes back as "x" at the next
    // load. The two fault texts below follow the same rule.
    if (!prefix.isEmpty()) s.prefix = prefix;
    const QString cf = settings::GetSetting(QStringLiteral("frmExport_chkFault"));
    if (cf == QStringLiteral("1")) s.chkFault = true;
    if (cf == QStringLiteral("0")) s.chkFault = false;
    const QString f1 = settings::GetSetting(QStringLiteral("frmExport_txtFault1"));
    if (!f1.isEmpty()) s.fault1 = f1;
    const QString f2 = settings::GetSetting(QStringLiteral("frmExport_txtFault2"));
    if (!f2.isEmpty()) s.fault2 = f2;
    return s;
}

// Keys and text forms have to stay in step with LoadExportState: flags are written as "1" or "0",
// and the range as four texts in array order.
void SaveExportState(const ExportState& s) {
    settings::SaveSetting(QStringLiteral("FormatIndex"), num(s.formatIndex));
    settings::SaveSetting(QStringLiteral("OptionHits"), num(s.optionHits));
    settings::SaveSetting(QStringLiteral("OptionFault"), num(s.optionFault));
    settings::SaveSetting(QStringLiteral("CheckSelect"), num(s.checkSelect ? 1 : 0));
    QStringList r;
    for (const QString& t : s.range) r << t;
    settings::SaveSetting(QStringLiteral("RangeText"), r.join(QChar('~')));
    settings::SaveSetting(QStringLiteral("txtTempPrefix"), s.prefix);
    settings::SaveSetting(QStringLiteral("frmExport_chkFault"), num(s.chkFault ? 1 : 0));
    settings::SaveSetting(QStringLiteral("frmExport_txtFault1"), s.fault1);
    settings::SaveSetting(QStringLiteral("frmExport_txtFault2"), s.fault2);
    settings::SaveSetting(QStringLiteral("optChar"), num(s.optChar));
    settings::SaveSetting(QStringLiteral("txtChar"), s.txtChar);
}

QString LastConvertFolder() {
    const QString f = settings::GetSetting(QStringLiteral("MediaExportFolderName"));
    return (!f.isEmpty() && QFileInfo(f).isDir()) ? f : QString();
}

void SaveConvertFolder(const QString& folder) {
    settings::SaveSetting(QStringLiteral("MediaExportFolderName"), folder);
}

float ValueBoxNumber(const QString& text) {
    // The limit check below is a negated <=, so a NaN, which fails every comparison, raises as
    // well. A value of 1e39 raises, since a float ends near 3.4e38.
    const auto v = vb::parseNumber(text);
    if (!v) return 0.0f;
    // A number that no Single holds overflows, as CSng does.
    if (!(std::fabs(*v) <= double(std::numeric_limits<float>::max())))
        vb::raise(6, QStringLiteral("QuarnelbyCenter.frmExport"), QStringLiteral("数值超出范围：") + text);
    return float(*v);
}

bool HitsFrameEnabled(const ExportState& s) {
    // The index is tested before the lookup, so a state outside the table reads as a disabled
    // frame. The 15 has to follow the size of the table.
    return s.formatIndex >= 0 && s.formatIndex < 15 && ExportFormatList[size_t(s.formatIndex)].hits;
}
bool FaultFrameEnabled(const ExportState& s) {
    return s.formatIndex >= 0 && s.formatIndex < 15 && ExportFormatList[size_t(s.formatIndex)].fault;
}

QString NoDistributionMessage() { return QStringLiteral("尚未生成注码分布数据，无法以当前方式导出。"); }

QString AcceptRefusal(const ExportState& s) {
    if (model::coversMatches(model::StakeDistribution)) return QString();
    // Kind 3 matters only in an enabled frame. Format 1 enables the first frame alone, so there
    // optionHits 3 is refused while optionFault 3 passes.
    if ((HitsFrameEnabled(s) && s.optionHits == 3) || (FaultFrameEnabled(s) && s.optionFault == 3))
        return NoDistributionMessage();
    return QString();
}

ExportOptionsRecord BuildExportOptions(const ExportState& s) {
    ExportOptionsRecord r;
    r.FormatCode = s.formatIndex;
    // All four boxes are converted whether or not their frame is enabled, so an overflowing text
    // in a disabled frame raises too.
    r.HitsMin = ValueBoxNumber(s.range[0]);
    r.HitsMax = ValueBoxNumber(s.range[1]);
    r.FaultMin = ValueBoxNumber(s.range[2]);
    r.FaultMax = ValueBoxNumber(s.range[3]);
    r.HitsType = s.optionHits;
    r.FaultType = s.optionFault;
    return r;
}

QString UnpickedTextOf(const ExportState& s) {
    switch (s.optChar) {
        case 1:
            return QStringLiteral("#");
        case 2:
            return QStringLiteral("?");
        case 3:
            return s.txtChar;
        // Covers 0 and every value outside 1 to 3.
        default:
            return QStringLiteral("*");
    }
}

QList<ui::FileFilter> ExportSaveFilters() {
    // The order is fixed by filterEntry in the format table; a new entry in the middle would shift
    // the filters of the formats behind it.
    return {{QStringLiteral("文本文件(*.txt)"), QStringLiteral("*.txt")},
            {QStringLiteral("超级媒体(*.zsm)"), QStringLiteral("*.zsm")},
            {QStringLiteral("欢乐媒体(*.mt)"), QStringLiteral("*.mt")},
            {QStringLiteral("欢乐超媒(*.fltC01)"), QStringLiteral("*.fltC01")},
            {QStringLiteral("媒体模板(*.omm)"), QStringLiteral("*.omm")},
            {QStringLiteral("所有文件 (*.*)"), QStringLiteral("*.*")}};
}

int16_t ValueBoxKey(int16_t code) {
    // Control codes pass, which keeps Backspace (8) working. The dialog sends -1 for a character
    // above 127; it fails both tests and is dropped.
    if (code >= 0 && code < 32) return code;
    if ((code >= '0' && code <= '9') || code == '+' || code == '-' || code == '.') return code;
    return 0;
}

int16_t FaultTextKey(int16_t code) {
    if (code >= 0 && code < 32) return code;
    // Percent and comma are needed for lists such as "5%,10%"; a plus sign is dropped here, unlike
    // in ValueBoxKey.
    if ((code >= '0' && code <= '9') || code == '%' || code == ',' || code == '-' || code == '.') return code;
    return 0;
}

}  // namespace options
