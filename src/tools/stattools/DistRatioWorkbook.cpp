/*
 * Gathers one row per issue, with media and without in separate lists, and lays them out on a
 * sheet when Save is called. Save lets libxlsxwriter build the file in a temporary folder, reads
 * the finished bytes back and only then writes them to the target path. Save changes none of the
 * gathered rows, so it can be called again.
 */
#include "tools/stattools/DistRatioWorkbook.h"

#include <xlsxwriter.h>

#include <QDir>
#include <QTemporaryDir>
#include <algorithm>
#include <cerrno>

#include "groups/cMediaGroupA.h"
#include "platform/text/TextFile.h"
#include "platform/vb/VbFormat.h"

namespace stattools {

namespace DistRatioWorkbook_detail {

// The position in this list is the column number that Save writes to, so titles and cell writes
// have to be changed together.
const char* const kDistHeader[7] = {"期号", "场次", "胜比例", "平比例", "负比例", "媒体数", "媒体数据缺"};
constexpr const char* kDistFont = "宋体";
constexpr double kDistFontSize = 9;
// The "_ " at the end makes the spreadsheet leave a gap as wide as a space after the number.
constexpr const char* kRatioFormat = "0.00_ ";

// Keeps the widest text of each column A..G, in GBK bytes (a Chinese character counts 2).
class DistColumnWidths {
public:
    // With only issue 24001 written, column A has seen "期号" (4 bytes) and "24001" (5), so it
    // becomes 5 + 1.5 = 6.5 wide.
    void see(int column, const QString& text) {
        widest_[size_t(column)] = std::max(widest_[size_t(column)], text::gbkWidth(text));
    }
    // A width in characters with a little room, as a fit to the contents gives it.
    double width(int column) const { return widest_[size_t(column)] + 1.5; }

private:
    std::array<int, 7> widest_{};
};

// The text as the cell shows it, for measuring only; the added space stands for the gap of
// kRatioFormat.
QString ratioText(float v) { return vb::Format(v, QStringLiteral("0.00")) + QLatin1Char(' '); }

}  // namespace DistRatioWorkbook_detail

using namespace DistRatioWorkbook_detail;

DistRatioRow DistRatioRowOf(int32_t issue, const groups::cMediaGroupA& group) {
    DistRatioRow r;
    r.issue = issue;
    r.mediaCount = group.Count();
    // Without media the ratios stay empty; DistX is not asked.
    if (r.mediaCount != 0) r.ratios = group.DistX();
    return r;
}

std::array<std::array<int32_t, 2>, 14> IssueMatchColumns(int32_t issue) {
    std::array<std::array<int32_t, 2>, 14> t{};
    for (int m = 0; m < 14; ++m) t[size_t(m)] = {issue, m + 1};
    return t;
}

void DistRatioWorkbook::AddBlock(const DistRatioRow& row) { blocks_.push_back(row); }
void DistRatioWorkbook::AddMissingIssue(int32_t issue) { missing_.push_back(issue); }
void DistRatioWorkbook::Add(const DistRatioRow& row) {
    if (row.mediaCount != 0)
        AddBlock(row);
    else
        AddMissingIssue(row.issue);
}

bool DistRatioWorkbook::Save(const QString& path, QString* error) const {
    const auto fail = [error](const QString& why) {
        if (error) *error = why;
        return false;
    };
    // Removed with everything in it when Save returns, on failure as well as on success.
    QTemporaryDir work(QDir::tempPath() + QStringLiteral("/qc_workbook_XXXXXX"));
    if (!work.isValid()) return fail(QStringLiteral("无法建立临时文件夹。"));
    const QByteArray built = QDir(work.path()).filePath(QStringLiteral("book.xlsx")).toLocal8Bit();
    QByteArray tmp = work.path().toLocal8Bit();

    lxw_workbook_options options{};
    // Rows have to stay in memory: column G is filled from row 1 again after the blocks have gone
    // further down, and the library's constant memory mode does not allow going back to an earlier
    // row.
    options.constant_memory = LXW_FALSE;
    // The library's own scratch files go into the same folder and vanish with it.
    options.tmpdir = tmp.data();
    lxw_workbook* wb = workbook_new_opt(built.constData(), &options);
    if (!wb) return fail(QStringLiteral("无法建立表格文件。"));
    lxw_worksheet* ws = workbook_add_worksheet(wb, "Sheet1");
    lxw_format* font = workbook_add_format(wb);
    format_set_font_name(font, kDistFont);
    format_set_font_size(font, kDistFontSize);
    lxw_format* ratio = workbook_add_format(wb);
    format_set_font_name(ratio, kDistFont);
    format_set_font_size(ratio, kDistFontSize);
    format_set_num_format(ratio, kRatioFormat);

    DistColumnWidths widths;
    for (int c = 0; c < 7; ++c) {
        worksheet_write_string(ws, 0, lxw_col_t(c), kDistHeader[c], font);
        widths.see(c, QString::fromUtf8(kDistHeader[c]));
    }
    for (size_t k = 0; k < blocks_.size(); ++k) {
        const DistRatioRow& b = blocks_[k];
        // Rows count from 0 here and row 0 is the header: block 0 starts at row 1 (row 2 on the
        // sheet), block 1 at row 15 (row 16).
        const lxw_row_t first = lxw_row_t(14 * k + 1);
        const auto columns = IssueMatchColumns(b.issue);
        for (int m = 0; m < 14; ++m) {
            const lxw_row_t r = first + lxw_row_t(m);
            worksheet_write_number(ws, r, 0, columns[size_t(m)][0], font);
            worksheet_write_number(ws, r, 1, columns[size_t(m)][1], font);
            widths.see(0, QString::number(columns[size_t(m)][0]));
            widths.see(1, QString::number(columns[size_t(m)][1]));
            for (int o = 0; o < 3; ++o) {
                // A block with fewer than 14 ratio rows is filled up with zeros instead of reading
                // past the end.
                const float v = size_t(m) < b.ratios.size() ? b.ratios[size_t(m)][size_t(o)] : 0.f;
                worksheet_write_number(ws, r, lxw_col_t(2 + o), double(v), ratio);
                widths.see(2 + o, ratioText(v));
            }
        }
        worksheet_write_number(ws, first, 5, b.mediaCount, font);
        widths.see(5, QString::number(b.mediaCount));
    }
    // The missing issues run down from the row under the header on their own count, unrelated to
    // the blocks beside them.
    for (size_t u = 0; u < missing_.size(); ++u) {
        worksheet_write_number(ws, lxw_row_t(u + 1), 6, missing_[u], font);
        widths.see(6, QString::number(missing_[u]));
    }
    // The widths are known only now that every cell has been seen.
    for (int c = 0; c < 7; ++c) worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), widths.width(c), font);
    // The remaining columns, from H to the last one, keep the default width and get only the font.
    worksheet_set_column(ws, 7, LXW_COL_MAX - 1, LXW_DEF_COL_WIDTH, font);
    worksheet_set_selection(ws, 0, 7, 0, 7);

    // Cleared so that an error number left by some earlier call is not reported as the reason of a
    // failed close.
    errno = 0;
    // This call writes the file and frees the workbook even when it fails, so wb, ws and the
    // formats must not be used after it.
    const lxw_error closed = workbook_close(wb);
    if (closed != LXW_NO_ERROR) {
        // The library's own text is English; the system's error, when one was met, is told in
        // the program's words.
        const int systemError = errno;
        return fail(text::failedWriteText(
            QStringLiteral("表格文件生成失败"), QString::fromLocal8Bit(built),
            systemError ? text::writeErrorReason(systemError) : QString::fromUtf8(lxw_strerror(closed))));
    }
    bool read = false;
    // An unreadable or empty result counts as a failure, before the target path is touched.
    const QByteArray bytes = text::readBytes(QString::fromLocal8Bit(built), &read);
    if (!read || bytes.isEmpty()) return fail(QStringLiteral("表格文件生成失败。"));
    QString why;
    if (!text::writeBytesAtomic(path, bytes, &why))
        return fail(text::failedWriteText(QStringLiteral("表格文件保存失败"), path, why));
    return true;
}

}  // namespace stattools
