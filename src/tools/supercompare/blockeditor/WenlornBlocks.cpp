/*
 * Turns the rows of an open media file into numbered blocks and keeps the editable list of one
 * block's media. Rows enter through load or runAutoProcessing; cutUnits numbers the runs of marked
 * rows, and showUnit copies one block's row indices into items_ before fillUnitList works out
 * ticks and differences. items_, ticks_ and diffs_ run in parallel by 1-based list position, while
 * rows and block indices count from 0. Because items_ holds positions in rows_, a change of row
 * order empties that list.
 */
#include "tools/supercompare/blockeditor/WenlornBlocks.h"

#include <Qt>
#include <cmath>
#include <limits>

#include "model/BetCodes.h"
#include "platform/text/Paths.h"
#include "platform/vb/VbNumeric.h"

namespace supercompare {

namespace WenlornBlocks_detail {

// The bet count "注数" stands before sla on the left but after the sla to slc group on the right.
// leftRowTexts and rightRowTexts must append their cells in this same order and be given the same
// showSlc.
QStringList headers(bool showSlc, bool right) {
    QStringList h = right ? QStringList{QStringLiteral("基准"), QStringLiteral("差异"), QStringLiteral("sla"),
                                        QStringLiteral("slb")}
                          : QStringList{QStringLiteral("序号"), QStringLiteral("区块"),
                                        QStringLiteral("注数"), QStringLiteral("sla"), QStringLiteral("slb")};
    if (showSlc) h << QStringLiteral("slc");
    if (right) h << QStringLiteral("注数");
    for (int m = 1; m <= 14; ++m) h << QString::number(m);
    return h;
}

void appendMasks(QStringList& t, const model::MaskItems& items) {
    for (const model::ResultMask m : items) t << model::MaskTable(m & 7).Text;
}

}  // namespace WenlornBlocks_detail

int32_t MaskDifference(const model::MaskItems& a, const model::MaskItems& b) {
    int32_t d = 0;
    for (int g = 0; g < model::kMatches; ++g) d += a[size_t(g)] != b[size_t(g)] ? 1 : 0;
    return d;
}

std::optional<int32_t> WholeNumberOf(const QString& text) {
    const std::optional<double> v = vb::parseNumber(text);
    if (!v) return std::nullopt;
    const double r = std::nearbyint(*v);
    // The negated test also turns away NaN, for which both comparisons are false. The range is
    // checked on the double because converting a value outside int32_t would be undefined. "2.5"
    // gives 2, "3.5" gives 4.
    if (!(r >= double(std::numeric_limits<int32_t>::min()) &&
          r <= double(std::numeric_limits<int32_t>::max())))
        return std::nullopt;
    return int32_t(r);
}

// The number is taken as it is: 2.5 asks for at least 3 media, and 0 or less lets every block
// pass.
double BlockLimitOf(const QString& limitText) { return vb::parseNumber(limitText).value_or(2.0); }

QStringList LeftHeaders(bool showSlc) { return WenlornBlocks_detail::headers(showSlc, false); }
int ColumnTwips(const QString& header) {
    static const QStringList wide = {QStringLiteral("序号"), QStringLiteral("区块"), QStringLiteral("注数"),
                                     QStringLiteral("基准"), QStringLiteral("差异")};
    return wide.contains(header) ? 580 : 460;
}
QStringList RightHeaders(bool showSlc) { return WenlornBlocks_detail::headers(showSlc, true); }

void WenlornBlocks::clearOperationList() {
    items_.Clear();
    ticks_.clear();
    diffs_.clear();
    basis_ = 0;
}

void WenlornBlocks::load(WenlornRows rows) {
    rows_ = std::move(rows);
    units_.clear();
    clearOperationList();
}

void WenlornBlocks::reorder(WenlornRows rows) {
    rows_ = std::move(rows);
    clearOperationList();
}

AutoResult WenlornBlocks::runAutoProcessing(const QString& path, const AutoOptions& o,
                                            const std::function<WenlornRows(const QString&)>& loader) {
    AutoResult r;
    if (path.isEmpty() || !text::fileExistsCi(path)) return r;
    WenlornRows read = loader ? loader(path) : formats::LoadMediaSummariesE(path);
    if (read.empty()) return r;
    r.loaded = true;
    // From here on the file counts as loaded, even when the processing is off or the share is no
    // number; the rows then stay as read, with sortCode 0.
    load(std::move(read));
    const std::optional<double> percent = vb::parseNumber(o.percentText);
    if (!o.autoOn || !percent) return r;
    r.sortCode = 1 + o.sortIndex;
    // The per cent becomes a fraction, 30 giving 0.3. When the share rounds to no row the result
    // is empty, and rows_ is then empty although loaded is true.
    rows_ = SortAndMarkShare(rows_, r.sortCode, float(*percent / 100.0));
    if (o.sortByCombo) {
        r.sortCode = 7;
        // The marks set by the first order travel with their rows, so after this ordering the cut
        // finds the runs that marked rows form among neighbouring combinations.
        SortByCombo(rows_, 1);
        cutUnits(BlockLimitOf(o.limitText), &r.shownBlock);
    }
    return r;
}

bool WenlornBlocks::cutUnits(double limit, int* shown) {
    if (shown) *shown = -1;
    if (rows_.size() < 2) return false;
    int32_t counter = 0;
    bool before = false;
    for (WenlornRow& r : rows_) {
        // A block starts where a marked row follows an unmarked one or stands at the top. Marks
        // on, on, off, on give the marked rows the numbers 1, 1 and 2, and counter ends at 2.
        if (r.Marked && !before) ++counter;
        if (r.Marked) r.ToolNumber = counter;
        before = r.Marked;
    }
    units_.clear();
    if (counter == 0) return true;
    units_.assign(size_t(counter), Block{});
    for (size_t i = 0; i < rows_.size(); ++i) {
        const int32_t u = rows_[i].ToolNumber;
        if (u < 1 || u > counter) continue;
        Block& b = units_[size_t(u - 1)];
        if (b.count == 0) b.first = int32_t(i);
        ++b.count;
    }
    const int k = nextValidUnit(-1, limit);
    if (k >= 0) {
        showUnit(k);
        if (shown) *shown = k;
    }
    return true;
}

int WenlornBlocks::nextValidUnit(int start, double limit) const {
    const int last = int(units_.size()) - 1;
    if (start + 1 < 0 || start + 1 > last) return -1;
    for (int k = start + 1; k <= last; ++k)
        if (units_[size_t(k)].count >= limit) return k;
    return -1;
}

int WenlornBlocks::prevValidUnit(int current, double limit) const {
    const int last = int(units_.size()) - 1;
    if (current - 1 < 0 || current - 1 > last) return -1;
    for (int k = current - 1; k >= 0; --k)
        if (units_[size_t(k)].count >= limit) return k;
    return -1;
}

int32_t WenlornBlocks::loadUnitItems(int k) {
    if (k < 0 || k >= int(units_.size())) return 0;
    const Block& b = units_[size_t(k)];
    items_.Clear();
    // A block is one unbroken run, so first and count rebuild its indices: first 4 and count 3
    // give 4, 5, 6. Ticks and differences still describe the former list until fillUnitList runs.
    for (int32_t i = 0; i < b.count; ++i) items_.Add(b.first + i);
    return b.count;
}

bool WenlornBlocks::showUnit(int k) {
    if (loadUnitItems(k) == 0) return false;
    fillUnitList(1);
    return true;
}

std::optional<int> WenlornBlocks::unitLast(const QString& unitText, double limit) const {
    const std::optional<int32_t> a = WholeNumberOf(unitText);
    // The box holds a 1-based number, the search a 0-based index: 5 starts at index 3, which is
    // block 4. With five blocks, 6 still starts at block 5, while 7 gives nothing.
    if (!a || *a < 2) return std::nullopt;
    const int k = prevValidUnit(*a - 1, limit);
    if (k < 0 || k + 1 == *a) return std::nullopt;
    return k;
}

std::optional<int> WenlornBlocks::unitNext(const QString& unitText, double limit) const {
    const std::optional<int32_t> a = WholeNumberOf(unitText);
    // Requires *a to be below the number of blocks, compared in 64 bits so that neither side
    // wraps. Box 2 of four blocks searches from index 2, block 3; box 0 starts at the first block.
    if (!a || !(int64_t(*a) - 1 < int64_t(units_.size()) - 1)) return std::nullopt;
    const int k = nextValidUnit(*a - 1, limit);
    if (k < 0 || k + 1 == *a) return std::nullopt;
    return k;
}

std::optional<int> WenlornBlocks::unitOfRow(int row) const {
    if (row < 0 || row >= int(rows_.size())) return std::nullopt;
    const int32_t u = rows_[size_t(row)].ToolNumber;
    if (u < 1) return std::nullopt;
    return u - 1;
}

bool WenlornBlocks::ticked(int position) const {
    return position >= 1 && position <= rightCount() && ticks_[size_t(position - 1)];
}

int32_t WenlornBlocks::difference(int position) const {
    return position >= 1 && position <= rightCount() ? diffs_[size_t(position - 1)] : 0;
}

void WenlornBlocks::fillUnitList(int32_t basisPosition) {
    const int32_t n = items_.Count();
    if (n == 0 || basisPosition < 1 || basisPosition > n) return;
    const int32_t basisRow = items_.Item(basisPosition);
    if (basisRow < 0 || basisRow >= int32_t(rows_.size())) return;
    const model::MaskItems basis = rows_[size_t(basisRow)].Items;
    ticks_.assign(size_t(n), false);
    diffs_.assign(size_t(n), 0);
    for (int32_t p = 1; p <= n; ++p) {
        const int32_t i = items_.Item(p);
        if (i >= 0 && i < int32_t(rows_.size()))
            diffs_[size_t(p - 1)] = MaskDifference(rows_[size_t(i)].Items, basis);
        ticks_[size_t(p - 1)] = p == basisPosition;
    }
    basis_ = basisPosition;
}

bool WenlornBlocks::setTick(int position, bool on) {
    if (position < 1 || position > rightCount()) return false;
    if (on) {
        // The former basis must lose its tick before basis_ is overwritten, or two rows would stay
        // ticked.
        if (basis_ >= 1 && basis_ <= rightCount() && basis_ != position) ticks_[size_t(basis_ - 1)] = false;
        basis_ = position;
    } else {
        basis_ = 0;
    }
    ticks_[size_t(position - 1)] = on;
    const int32_t n = items_.Count();
    // After a bare loadUnitItems the media and the list can differ in length; counting then would
    // pair differences with the wrong media or index past diffs_. The tick itself has already
    // changed by now.
    if (n != rightCount() || n == 0 || basis_ < 1 || basis_ > n) return false;
    const int32_t b = items_.Item(basis_);
    if (b < 0 || b >= int32_t(rows_.size())) return false;
    const model::MaskItems basis = rows_[size_t(b)].Items;
    for (int32_t p = 1; p <= n; ++p) {
        const int32_t i = items_.Item(p);
        if (i >= 0 && i < int32_t(rows_.size()))
            diffs_[size_t(p - 1)] = MaskDifference(rows_[size_t(i)].Items, basis);
    }
    return true;
}

// Erases one position from all three lists so that they stay aligned. The position must lie in
// 1..rightCount(), and the caller must look up basis_ again afterwards, since later rows move up
// by one.
void WenlornBlocks::removeRight(int position) {
    items_.Remove(position);
    ticks_.erase(ticks_.begin() + (position - 1));
    diffs_.erase(diffs_.begin() + (position - 1));
}

bool WenlornBlocks::deleteSelected(const std::vector<bool>& selected, bool keep) {
    int s = 0;
    for (int p = 1; p <= rightCount(); ++p) s += p <= int(selected.size()) && selected[size_t(p - 1)] ? 1 : 0;
    if (s == 0) return false;
    // Runs from the end so that a removal shifts only positions already handled. Rows beyond a
    // short `selected` count as unselected.
    for (int p = rightCount(); p >= 1; --p) {
        const bool sel = p <= int(selected.size()) && selected[size_t(p - 1)];
        if (sel != keep) removeRight(p);
    }
    // Positions have shifted, so the basis is found again by its tick: a basis at 4 is at 3 once
    // row 2 is gone. The differences are not recounted, even if the basis itself was removed.
    basis_ = 0;
    for (int p = 1; p <= rightCount(); ++p)
        if (ticks_[size_t(p - 1)]) {
            basis_ = p;
            break;
        }
    return true;
}

bool WenlornBlocks::deleteByDifference(const QString& diffText) {
    const std::optional<double> limit = vb::parseNumber(diffText);
    if (!limit || rightCount() == 0) return false;
    bool removed = false;
    for (int p = rightCount(); p >= 1; --p)
        if (std::abs(double(diffs_[size_t(p - 1)])) > *limit) {
            removeRight(p);
            removed = true;
        }
    basis_ = 0;
    for (int p = 1; p <= rightCount(); ++p)
        if (ticks_[size_t(p - 1)]) {
            basis_ = p;
            break;
        }
    return removed;
}

QStringList WenlornBlocks::leftRowTexts(int row, bool showSlc) const {
    QStringList t;
    if (row < 0 || row >= int(rows_.size())) return t;
    const WenlornRow& r = rows_[size_t(row)];
    t << QString::number(row + 1) << (r.ToolNumber >= 1 ? QString::number(r.ToolNumber) : QString())
      << QString::number(r.Amount) << QString::number(r.FirstChoices) << QString::number(r.SecondChoices);
    if (showSlc) t << QString::number(r.ThirdChoices);
    WenlornBlocks_detail::appendMasks(t, r.Items);
    return t;
}

QStringList WenlornBlocks::rightRowTexts(int position, bool showSlc) const {
    QStringList t;
    if (position < 1 || position > rightCount()) return t;
    const int32_t i = items_.Item(position);
    if (i < 0 || i >= int32_t(rows_.size())) return t;
    const WenlornRow& r = rows_[size_t(i)];
    t << QString() << QString::number(diffs_[size_t(position - 1)]) << QString::number(r.FirstChoices)
      << QString::number(r.SecondChoices);
    if (showSlc) t << QString::number(r.ThirdChoices);
    t << QString::number(r.Amount);
    WenlornBlocks_detail::appendMasks(t, r.Items);
    return t;
}

DelDiffEntry DelDiffMenuEntry(const QString& diffText) {
    const QString t = diffText.trimmed();
    if (vb::IsNumeric(t)) return {QStringLiteral("删除差异值大于") + t + QStringLiteral("的媒体"), true};
    return {QStringLiteral("删除差异值过大的媒体"), false};
}

WenlornKey WenlornKeyOf(WenlornControl control, int key, int shift, bool keypad) {
    // Equality rather than a bit test: Ctrl with Shift gives 3 and starts no command, while the
    // page and arrow keys below are taken with any modifier.
    const bool ctrl = shift == 2;
    switch (control) {
        case WenlornControl::RightList:
            if (key == Qt::Key_PageUp) return {WenlornKeyAction::PrevFile, true};
            if (key == Qt::Key_PageDown) return {WenlornKeyAction::NextFile, true};
            if (key == Qt::Key_Left) return {WenlornKeyAction::PrevUnit, true};
            if (key == Qt::Key_Right) return {WenlornKeyAction::NextUnit, true};
            if (ctrl && key == Qt::Key_D) return {WenlornKeyAction::DeleteSelected, false};
            if (ctrl && key == Qt::Key_K) return {WenlornKeyAction::KeepSelected, false};
            if (ctrl && key == Qt::Key_S) return {WenlornKeyAction::Save, false};
            break;
        case WenlornControl::UnitBox:
            // The "-" and "=" keys of the main keyboard, with or without a modifier ("_" and
            // "+" with Shift).
            if (key == Qt::Key_Up || ((key == Qt::Key_Minus || key == Qt::Key_Underscore) && !keypad))
                return {WenlornKeyAction::PrevUnit, true};
            if (key == Qt::Key_Down || ((key == Qt::Key_Equal || key == Qt::Key_Plus) && !keypad))
                return {WenlornKeyAction::NextUnit, true};
            if (ctrl && key == Qt::Key_S) return {WenlornKeyAction::Save, false};
            break;
        case WenlornControl::LeftList:
        case WenlornControl::FileNameBox:
            if (key == Qt::Key_PageUp) return {WenlornKeyAction::PrevFile, true};
            if (key == Qt::Key_PageDown) return {WenlornKeyAction::NextFile, true};
            break;
    }
    // Keys not matched above give None and are not swallowed, so the control still acts on them;
    // the keypad minus in the unit box ends here.
    return {};
}

}  // namespace supercompare
