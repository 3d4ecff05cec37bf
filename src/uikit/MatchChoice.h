#pragma once
// The 14-match choice of the windows that work on some of the 14 matches (cover, table,
// replacement and match windows): one check box per match with its number label, the count
// of ticked boxes, and the ways of ticking them that those windows share.
//
// Two layouts:
//   Row     the numbers "01" .. "14" above the boxes in one row, the count after them and,
//           when asked for, the buttons "√" and "×" (frmCover, frmReplaceBat ...).
//           Names: chkGame<i>, lblGame<i>, lblCount, cmdGamesAll, cmdGamesClear.
//   Column  one line per match: box, "01.", and the match's teams "home - away"; a header
//           line with the toggle label "√"/"×", "主  队 - 客  队" and the count; when asked
//           for, the quick-pick buttons beside the lines (frmCorvel925, frmCorvel925N).
//           Names: chkGame<i>, lblGameIdx<i>, lblMatch<i>, lblGameAll, lblHome,
//           lblGameCount, cmd1_9, cmd6_14, cmdX1_9, cmdX6_14, cmdAll, cmdNone.
//
// Box i stands for match i until setMatchOrder() puts the boxes in another order (the odds
// order of the issue): box i then stands for match order[i] and its label shows that
// match's number; the ticks stay on their boxes. checkedMatches() gives the matches of the
// ticked boxes in box order, which is the order the windows' runs take them in.
//
// The count label always shows the number of ticked boxes. A pick that needs the current
// issue's odds order and finds none leaves the ticks as they are and says why through
// message(); the window passes the text on to its status line.
#include <QString>
#include <QWidget>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

class QCheckBox;
class QLabel;

namespace model {
struct IssueRecord;
}
namespace ui {
class MouseUpButton;
}

namespace uikit {

inline constexpr int kChoiceMatches = 14;
using MatchBoxes = std::array<bool, kChoiceMatches>;
using MatchOrder = std::array<int32_t, kChoiceMatches>;

// The matches of a record in odds order (its ChoiceOrder: the clearest favourite first),
// when it holds each of the 14 match indices once; nothing otherwise (odds never loaded).
std::optional<MatchOrder> OddsOrderOf(const model::IssueRecord* record);
// The same for the current issue of the main window.
std::optional<MatchOrder> CurrentOddsOrder();
// "当前期没有赔率数据，无法按赔率顺序选择场次。": what an odds-order pick says without an order.
QString NoOddsOrderText();

// The √ and × buttons' rule with the modifier mask of the release (Shift 1, Ctrl 2, Alt 4):
// Shift alone inverts every box; Ctrl alone ticks the first nine matches in odds order and
// clears the others: boxes 0 to 8 when the boxes already stand in odds order (`ordered`),
// else the boxes of the matches order[0..8] (nothing without an order: nullopt); any other
// mask is a plain click: √ (`all`) ticks all 14, × clears all 14.
std::optional<MatchBoxes> BoxesAfterAllClear(const MatchBoxes& boxes, bool all, int shift, bool ordered,
                                             const std::optional<MatchOrder>& order);

class MatchChoice : public QWidget {
    Q_OBJECT
public:
    enum class Layout { Row, Column };
    struct Options {
        Layout layout = Layout::Row;
        bool allClearButtons = false;  // Row: "√" and "×" after the count
        bool modifierRules = true;     // ... reading Shift and Ctrl (BoxesAfterAllClear)
        bool quickPicks = false;       // Column: 1-9, 6-14, 赔率前9, 赔率后9, 全 选, 全 清
        bool startChecked = false;     // the design state of the boxes
    };

    explicit MatchChoice(const Options& options, QWidget* parent = nullptr);

    // ---- the boxes ----
    QCheckBox* box(int i) const { return boxes_[size_t(i)]; }
    // All 14 in box order (for a settings binder).
    QList<QCheckBox*> boxList() const;
    MatchBoxes state() const;
    void setState(const MatchBoxes& boxes);
    bool isChecked(int i) const;
    void setChecked(int i, bool on);
    int count() const;
    // Positions 0..13 of the ticked boxes, ascending.
    std::vector<int32_t> checkedBoxes() const;
    // The matches (0..13) the ticked boxes stand for, in box order.
    std::vector<int32_t> checkedMatches() const;

    // ---- which match a box stands for ----
    // Box i stands for match order[i]; an order that does not hold each match once puts the
    // boxes back in match order (false).
    bool setMatchOrder(std::span<const int32_t> order);
    void clearMatchOrder();
    bool ordered() const { return ordered_; }
    int32_t matchOfBox(int i) const { return order_[size_t(i)]; }
    QString numberText(int i) const;

    // Column: each line shows the record's home and away team of its match ("home - away")
    // when the record names the teams of all 14 matches; otherwise the lines keep
    // "主  队 - 客  队".
    void showTeams(const model::IssueRecord* record);
    QString teamText(int i) const;

    // ---- picks ----
    // Boxes from..to (0-based, both included) ticked, every other box cleared.
    void tickRange(int from, int to);
    // The matches at odds-order positions from..to of the current issue ticked, the others
    // cleared; false (ticks unchanged, message()) without an odds order.
    bool tickOddsRange(int from, int to);
    void tickAll();
    void clearAll();
    void invert();
    // The √ / × buttons (BoxesAfterAllClear with the current issue's odds order; message()
    // when a Ctrl pick finds none). With modifierRules off every click is plain.
    void clickAllClear(bool all, int shift);
    // The toggle label of the Column header: on "√" ticks all (caption "×") unless all 14 are
    // ticked; on "×" clears all (caption "√") unless none is.
    void clickToggle();
    QString toggleText() const;
    // The quick-pick buttons: 全 选 and 全 清 also set the toggle caption ("×" / "√").
    void pickAll();
    void pickNone();

    ui::MouseUpButton* allButton() const { return cmdAll_; }
    ui::MouseUpButton* clearButton() const { return cmdClear_; }
    QLabel* countLabel() const { return lblCount_; }

Q_SIGNALS:
    // After any change of the ticks, with the new count.
    void changed(int count);
    // A text for the status line (a pick that could not be made).
    void message(const QString& text);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void buildRow(const Options& o);
    void buildColumn(const Options& o);
    void relabel();
    void boxChanged();

    Options options_;
    std::array<QCheckBox*, kChoiceMatches> boxes_{};
    std::array<QLabel*, kChoiceMatches> numbers_{};
    std::array<QLabel*, kChoiceMatches> teams_{};
    MatchOrder order_{};
    bool ordered_ = false;
    QLabel* lblCount_ = nullptr;
    QLabel* lblToggle_ = nullptr;
    ui::MouseUpButton* cmdAll_ = nullptr;
    ui::MouseUpButton* cmdClear_ = nullptr;
    int batch_ = 0;  // > 0 while a pick sets several boxes: one changed() at its end
};

}  // namespace uikit
