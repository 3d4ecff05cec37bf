#pragma once
// The block model of the Wenlorn media processing window, without widgets. It holds the rows
// of the open file in the current order, the blocks (maximal runs of marked rows), the media
// of the block shown in the operation list (their row indices, the tick of each list row and
// the difference shown for it) and the basis media. The window's two lists show what it
// holds and hand its commands in.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "tools/supercompare/blockeditor/WenlornRows.h"
#include "util/cIndexCollection.h"

namespace supercompare {

// The number of matches whose masks differ as whole values (0..14).
int32_t MaskDifference(const model::MaskItems& a, const model::MaskItems& b);

// A box's text as a whole number (halves to even); nothing when it is no number or beyond a
// Long.
std::optional<int32_t> WholeNumberOf(const QString& text);
// The fewest media of a valid block: the number in the limit box, else 2.
double BlockLimitOf(const QString& limitText);

// The options of the automatic processing as the window holds them.
struct AutoOptions {
    bool autoOn = true;
    QString percentText;  // share in per cent
    int sortIndex = 0;    // option button 0..5 (sort codes 1..6)
    bool sortByCombo = true;
    QString limitText;
};

struct AutoResult {
    bool loaded = false;  // false: nothing changed (no such file, or no media in it)
    int sortCode = 0;     // the order shown (0: file order)
    int shownBlock = -1;  // the block index shown by the cut, -1 for none
};

// The columns of the two lists ("序号", "区块", "注数", "sla", "slb", ["slc"], "1".."14" and
// "基准", "差异", "sla", "slb", ["slc"], "注数", "1".."14").
QStringList LeftHeaders(bool showSlc);
QStringList RightHeaders(bool showSlc);
// The design width of a column, in twips: 580 for the number columns ("序号", "区块", "注数",
// "基准", "差异"), 460 for the others.
int ColumnTwips(const QString& header);

class WenlornBlocks {
public:
    struct Block {
        int32_t first = 0;
        int32_t count = 0;
    };

    // ---- rows ----
    const WenlornRows& rows() const { return rows_; }
    // A new file's rows. The blocks, the block's media, the basis and the operation list are
    // cleared with them, so that nothing reads past the new rows.
    void load(WenlornRows rows);
    // The same rows in another order (the sort buttons). The operation list is emptied (its
    // row indices would name other media now) and the basis cleared; the blocks stay until
    // cutUnits replaces them.
    void reorder(WenlornRows rows);

    // Reads the file (formats::LoadMediaSummariesE unless `loader` is given) and runs the
    // automatic processing: with it on and a numeric share, sorted by the chosen order with
    // the leading share marked, then with sortByCombo ordered by combination and cut.
    AutoResult runAutoProcessing(const QString& path, const AutoOptions& options,
                                 const std::function<WenlornRows(const QString&)>& loader = {});

    // ---- blocks ----
    const std::vector<Block>& units() const { return units_; }
    // Numbers the blocks of the current order and shows the first valid one. False (nothing
    // changed at all) with fewer than two rows. `shown` gets the block index shown, -1 when
    // none is valid (the operation list then stays).
    bool cutUnits(double limit, int* shown = nullptr);
    // The first block index from start + 1 up / from current - 1 down holding at least
    // `limit` media; -1 for none.
    int nextValidUnit(int start, double limit) const;
    int prevValidUnit(int current, double limit) const;
    // Puts the block's row indices into the block's media; 0 (unchanged) when k is no block.
    int32_t loadUnitItems(int k);
    // Shows block k in the operation list with its first media as the basis; false when k is
    // no block.
    bool showUnit(int k);
    // "← 上一块" / "下一块 →" from the block number in the box: the block index to show, or
    // nothing.
    std::optional<int> unitLast(const QString& unitText, double limit) const;
    std::optional<int> unitNext(const QString& unitText, double limit) const;
    // The block index of a left row's "区块" cell, or nothing for a row in no block.
    std::optional<int> unitOfRow(int row) const;

    // ---- the operation list ----
    const util::cIndexCollection& unitItems() const { return items_; }
    int32_t unitBasis() const { return basis_; }
    int rightCount() const { return int(ticks_.size()); }
    bool ticked(int position) const;         // 1-based
    int32_t difference(int position) const;  // the "差异" shown
    // Rebuilds the operation list from the block's media with the basis at `basisPosition`
    // (1-based): each difference counted against the basis, only the basis ticked. Nothing
    // changes for no media or a basis position outside them.
    void fillUnitList(int32_t basisPosition);
    // A row's tick set or cleared by the user. Ticking moves the basis there (the former basis
    // row loses its tick) and recounts every difference against it; clearing leaves no basis
    // and the differences as they stand. True when the differences were recounted.
    bool setTick(int position, bool on);
    // "删选定": removes the selected rows (keep: the others); `selected` has one entry per row.
    // Nothing without a selected row. The basis becomes the first ticked row (0 for none).
    // Returns whether rows were removed.
    bool deleteSelected(const std::vector<bool>& selected, bool keep);
    // "删差异": removes the rows whose difference (as shown) exceeds the number in the box;
    // nothing when the box holds no number or the list is empty.
    bool deleteByDifference(const QString& diffText);

    // ---- list texts ----
    QStringList leftRowTexts(int row, bool showSlc) const;
    QStringList rightRowTexts(int position, bool showSlc) const;

private:
    void clearOperationList();
    void removeRight(int position);

    WenlornRows rows_;
    std::vector<Block> units_;
    util::cIndexCollection items_;
    std::vector<bool> ticks_;
    std::vector<int32_t> diffs_;
    int32_t basis_ = 0;
};

// The pop-up menu entry of the operation list for the difference box's text.
struct DelDiffEntry {
    QString caption;
    bool enabled = false;
};
DelDiffEntry DelDiffMenuEntry(const QString& diffText);

// The keys of the window's lists and boxes.
enum class WenlornControl { RightList, LeftList, UnitBox, FileNameBox };
enum class WenlornKeyAction {
    None,
    PrevFile,
    NextFile,
    PrevUnit,
    NextUnit,
    DeleteSelected,
    KeepSelected,
    Save
};
struct WenlornKey {
    WenlornKeyAction action = WenlornKeyAction::None;
    bool swallowed = false;  // the control does not act on the key as well
};
// `key` a Qt key code, `shift` the modifier mask (Shift 1, Ctrl 2, Alt 4; Ctrl means Ctrl
// alone), `keypad` whether the key came from the number pad.
WenlornKey WenlornKeyOf(WenlornControl control, int key, int shift, bool keypad = false);

}  // namespace supercompare
