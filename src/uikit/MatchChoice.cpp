/*
 * A widget with one check box for each match, laid out as a row or a column, that reports which
 * matches are ticked. A box position and a match index are different things: order_ maps the first
 * to the second and is the identity until setMatchOrder accepts another order. Bulk changes go
 * through setState, which emits changed once for the whole set, while a single box reports through
 * its own toggled signal; both end in boxChanged. Picks by odds take their order from the current
 * issue record and emit message when it has none. After a new match order, showTeams must be
 * called again, because only the numbers are rewritten with it.
 */
#include "uikit/MatchChoice.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "model/IssueTable.h"
#include "platform/ui/ModifierState.h"
#include "platform/ui/MouseUpButton.h"

namespace uikit {

namespace MatchChoice_detail {

const QString kTeamsCaption = QStringLiteral("主  队 - 客  队");
// The tick and the cross are also state: clickToggle compares the label's text with kTick to
// decide what a click does.
const QString kTick = QStringLiteral("√");
const QString kCross = QStringLiteral("×");

QString two(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

// Box i stands for match i. This is the starting order and the one restored when a given order is
// refused.
MatchOrder identityOrder() {
    MatchOrder o{};
    for (int i = 0; i < kChoiceMatches; ++i) o[size_t(i)] = i;
    return o;
}

// Whether the entries are the 14 match indices, each once.
bool isPermutation(std::span<const int32_t> order) {
    // With the size fixed first, refusing out-of-range and repeated entries is enough: that many
    // distinct indices must cover every match.
    if (order.size() != size_t(kChoiceMatches)) return false;
    std::array<bool, kChoiceMatches> seen{};
    for (const int32_t m : order) {
        if (m < 0 || m >= kChoiceMatches || seen[size_t(m)]) return false;
        seen[size_t(m)] = true;
    }
    return true;
}

}  // namespace MatchChoice_detail

namespace mcd = MatchChoice_detail;

// ChoiceOrder holds match indices by place. A missing record and an incomplete or repeated order
// both give no value, so callers need only one test. The check also guarantees that the copy fits
// the array.
std::optional<MatchOrder> OddsOrderOf(const model::IssueRecord* record) {
    if (!record || !mcd::isPermutation(record->ChoiceOrder)) return std::nullopt;
    MatchOrder o{};
    std::copy(record->ChoiceOrder.begin(), record->ChoiceOrder.end(), o.begin());
    return o;
}

std::optional<MatchOrder> CurrentOddsOrder() { return OddsOrderOf(model::CurrentRecord()); }

QString NoOddsOrderText() { return QStringLiteral("当前期没有赔率数据，无法按赔率顺序选择场次。"); }

// Works out the new ticks without touching a widget. The modifier must match exactly, so Shift and
// Ctrl held together fall through to the plain fill. With either modifier alone, all is ignored,
// and both buttons do the same. No value comes back only for Ctrl with neither ordered boxes nor
// an order.
std::optional<MatchBoxes> BoxesAfterAllClear(const MatchBoxes& boxes, bool all, int shift, bool ordered,
                                             const std::optional<MatchOrder>& order) {
    MatchBoxes out{};
    if (shift == ui::kShiftMask) {
        for (int i = 0; i < kChoiceMatches; ++i) out[size_t(i)] = !boxes[size_t(i)];
        return out;
    }
    if (shift == ui::kCtrlMask) {
        // Boxes already arranged by an order need no lookup: the first nine positions are the
        // first nine places.
        if (ordered) {
            for (int i = 0; i < kChoiceMatches; ++i) out[size_t(i)] = i < 9;
            return out;
        }
        if (!order) return std::nullopt;
        // Here a place has to be turned into a match first: an order starting 5, 2 ticks boxes 5
        // and 2. The others stay false from the initialisation of out.
        for (int p = 0; p < 9; ++p) out[size_t((*order)[size_t(p)])] = true;
        return out;
    }
    out.fill(all);
    return out;
}

// The order of steps matters. The boxes must exist before a layout takes them in, and the layout
// creates the number and count labels that relabel and the count text then fill. The signals are
// connected last, so the initial ticks do not emit changed.
MatchChoice::MatchChoice(const Options& options, QWidget* parent)
    : QWidget(parent), options_(options), order_(mcd::identityOrder()) {
    setObjectName(QStringLiteral("MatchChoice"));
    for (int i = 0; i < kChoiceMatches; ++i) {
        auto* b = new QCheckBox(this);
        b->setObjectName(QStringLiteral("chkGame%1").arg(i));
        b->setChecked(options.startChecked);
        boxes_[size_t(i)] = b;
    }
    if (options.layout == Layout::Row)
        buildRow(options);
    else
        buildColumn(options);
    relabel();
    lblCount_->setText(QString::number(count()));
    for (QCheckBox* b : boxes_) connect(b, &QCheckBox::toggled, this, [this] { boxChanged(); });
}

// Each match takes one grid column, its number above its box. The count follows in the next column
// across both rows, then the optional buttons. lblToggle_ is not created in this layout, which is
// why its users test it for null.
void MatchChoice::buildRow(const Options& o) {
    auto* g = new QGridLayout(this);
    g->setContentsMargins(0, 0, 0, 0);
    g->setHorizontalSpacing(4);
    g->setVerticalSpacing(2);
    for (int i = 0; i < kChoiceMatches; ++i) {
        auto* l = new QLabel(this);
        l->setObjectName(QStringLiteral("lblGame%1").arg(i));
        l->setAlignment(Qt::AlignCenter);
        numbers_[size_t(i)] = l;
        g->addWidget(l, 0, i, Qt::AlignCenter);
        g->addWidget(boxes_[size_t(i)], 1, i, Qt::AlignCenter);
    }
    lblCount_ = new QLabel(this);
    lblCount_->setObjectName(QStringLiteral("lblCount"));
    lblCount_->setAlignment(Qt::AlignCenter);
    // Room for three digits keeps the neighbours from shifting when the count goes from 9 to 10.
    lblCount_->setMinimumWidth(lblCount_->fontMetrics().horizontalAdvance(QStringLiteral("000")));
    g->addWidget(lblCount_, 0, kChoiceMatches, 2, 1, Qt::AlignCenter);
    if (o.allClearButtons) {
        cmdAll_ = ui::makeMouseUpButton(this, "cmdGamesAll", mcd::kTick);
        cmdClear_ = ui::makeMouseUpButton(this, "cmdGamesClear", mcd::kCross);
        for (ui::MouseUpButton* b : {cmdAll_, cmdClear_}) {
            // Otherwise Qt could make this the default button of a dialog, the one that Enter
            // presses.
            b->setAutoDefault(false);
            b->setFixedWidth(b->fontMetrics().horizontalAdvance(mcd::kTick) + 24);
        }
        g->addWidget(cmdAll_, 0, kChoiceMatches + 1);
        g->addWidget(cmdClear_, 1, kChoiceMatches + 1);
        // The mouseUp signal hands over the modifier state of the click, which clickAllClear needs
        // to choose between fill, invert and first nine.
        connect(cmdAll_, &ui::MouseUpButton::mouseUp, this,
                [this](int, int shift, QPoint) { clickAllClear(true, shift); });
        connect(cmdClear_, &ui::MouseUpButton::mouseUp, this,
                [this](int, int shift, QPoint) { clickAllClear(false, shift); });
    }
    // The empty column after the buttons takes the spare width, so the boxes stay packed at the
    // left.
    g->setColumnStretch(kChoiceMatches + 2, 1);
}

// Grid row 0 holds the toggle, the caption and the count, so match i sits in row i + 1. The quick
// picks stand in a separate column to the right of the grid.
void MatchChoice::buildColumn(const Options& o) {
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* g = new QGridLayout;
    g->setHorizontalSpacing(6);
    g->setVerticalSpacing(1);
    lblToggle_ = new QLabel(mcd::kTick, this);
    lblToggle_->setObjectName(QStringLiteral("lblGameAll"));
    lblToggle_->setAlignment(Qt::AlignCenter);
    lblToggle_->setCursor(Qt::PointingHandCursor);
    // A QLabel has no clicked signal, so its mouse releases are caught in eventFilter.
    lblToggle_->installEventFilter(this);
    auto* home = new QLabel(mcd::kTeamsCaption, this);
    home->setObjectName(QStringLiteral("lblHome"));
    lblCount_ = new QLabel(this);
    lblCount_->setObjectName(QStringLiteral("lblGameCount"));
    lblCount_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblCount_->setMinimumWidth(lblCount_->fontMetrics().horizontalAdvance(QStringLiteral("000")));
    g->addWidget(lblToggle_, 0, 0, Qt::AlignCenter);
    g->addWidget(home, 0, 1, 1, 2);
    g->addWidget(lblCount_, 0, 3);
    // The width of a long sample pair is reserved, so loading ordinary team names does not resize
    // the column.
    const int teamWidth = fontMetrics().horizontalAdvance(QStringLiteral("国际米兰青年 - 拜仁慕尼黑青年"));
    for (int i = 0; i < kChoiceMatches; ++i) {
        auto* idx = new QLabel(this);
        idx->setObjectName(QStringLiteral("lblGameIdx%1").arg(i));
        numbers_[size_t(i)] = idx;
        auto* team = new QLabel(mcd::kTeamsCaption, this);
        team->setObjectName(QStringLiteral("lblMatch%1").arg(i));
        team->setMinimumWidth(teamWidth);
        teams_[size_t(i)] = team;
        g->addWidget(boxes_[size_t(i)], i + 1, 0, Qt::AlignCenter);
        g->addWidget(idx, i + 1, 1);
        g->addWidget(team, i + 1, 2, 1, 2);
    }
    g->setColumnStretch(2, 1);
    outer->addLayout(g, 1);
    if (!o.quickPicks) return;
    auto* picks = new QVBoxLayout;
    // An entry with a null act is told apart by its name in the handler below, because its pick
    // needs a range that a method without arguments cannot receive.
    struct Pick {
        const char* name;
        const char16_t* caption;
        void (MatchChoice::*act)();
    };
    const Pick list[] = {
        {"cmd1_9", u"1-9", nullptr},
        {"cmd6_14", u"6-14", nullptr},
        {"cmdX1_9", u"赔率前9", nullptr},
        {"cmdX6_14", u"赔率后9", nullptr},
        {"cmdAll", u"全 选", &MatchChoice::pickAll},
        {"cmdNone", u"全 清", &MatchChoice::pickNone},
    };
    picks->addStretch(1);
    for (const Pick& p : list) {
        ui::MouseUpButton* b = ui::makeMouseUpButton(this, p.name, QString::fromUtf16(p.caption));
        b->setAutoDefault(false);
        b->setMinimumWidth(84);
        picks->addWidget(b);
        const QString name = QString::fromLatin1(p.name);
        // Name and act are captured by value: the list is local to this function, but the
        // connection outlives it.
        connect(b, &ui::MouseUpButton::mouseUp, this, [this, name, act = p.act](int, int, QPoint) {
            if (act) {
                (this->*act)();
            } else if (name == QLatin1String("cmd1_9")) {
                // Ranges are zero-based and include both ends: 0 to 8 is "1-9" and 5 to 13 is
                // "6-14", nine boxes each.
                tickRange(0, 8);
            } else if (name == QLatin1String("cmd6_14")) {
                tickRange(5, 13);
            } else if (name == QLatin1String("cmdX1_9")) {
                tickOddsRange(0, 8);
            } else {
                // This branch takes every remaining entry without an act, so a new one needs its
                // own test above.
                tickOddsRange(5, 13);
            }
        });
    }
    picks->addStretch(1);
    outer->addLayout(picks);
}

bool MatchChoice::eventFilter(QObject* o, QEvent* e) {
    if (o == lblToggle_ && e->type() == QEvent::MouseButtonRelease) {
        auto* me = static_cast<QMouseEvent*>(e);
        // A release outside the label, after dragging off it, does not toggle, though the event is
        // still consumed.
        if (lblToggle_->rect().contains(me->position().toPoint())) clickToggle();
        return true;
    }
    return QWidget::eventFilter(o, e);
}

QList<QCheckBox*> MatchChoice::boxList() const { return QList<QCheckBox*>(boxes_.begin(), boxes_.end()); }

MatchBoxes MatchChoice::state() const {
    MatchBoxes s{};
    for (int i = 0; i < kChoiceMatches; ++i) s[size_t(i)] = boxes_[size_t(i)]->isChecked();
    return s;
}

// batch_ silences boxChanged while the boxes are set one by one. The call after it then reports
// the final state, so changed is emitted once even if no box was altered.
void MatchChoice::setState(const MatchBoxes& boxes) {
    ++batch_;
    for (int i = 0; i < kChoiceMatches; ++i) boxes_[size_t(i)]->setChecked(boxes[size_t(i)]);
    --batch_;
    boxChanged();
}

bool MatchChoice::isChecked(int i) const {
    return i >= 0 && i < kChoiceMatches && boxes_[size_t(i)]->isChecked();
}

// An index out of range is ignored. Unlike setState, this emits changed only if the box really
// flips.
void MatchChoice::setChecked(int i, bool on) {
    if (i >= 0 && i < kChoiceMatches) boxes_[size_t(i)]->setChecked(on);
}

int MatchChoice::count() const {
    int n = 0;
    for (QCheckBox* b : boxes_) n += b->isChecked() ? 1 : 0;
    return n;
}

std::vector<int32_t> MatchChoice::checkedBoxes() const {
    std::vector<int32_t> out;
    for (int i = 0; i < kChoiceMatches; ++i)
        if (boxes_[size_t(i)]->isChecked()) out.push_back(i);
    return out;
}

// Differs from checkedBoxes by going through order_: if box 0 stands for match 5, a tick there
// gives 5 here and 0 there. The result follows the boxes, so it need not be ascending.
std::vector<int32_t> MatchChoice::checkedMatches() const {
    std::vector<int32_t> out;
    for (int i = 0; i < kChoiceMatches; ++i)
        if (boxes_[size_t(i)]->isChecked()) out.push_back(order_[size_t(i)]);
    return out;
}

// The ticks stay on their positions, so the same boxes may now stand for other matches, and
// changed is not emitted for that. A refused order does not keep the previous one but falls back
// to the identity.
bool MatchChoice::setMatchOrder(std::span<const int32_t> order) {
    const bool ok = mcd::isPermutation(order);
    if (ok)
        std::copy(order.begin(), order.end(), order_.begin());
    else
        order_ = mcd::identityOrder();
    // clickAllClear reads this flag to know whether the first nine boxes can be taken directly.
    ordered_ = ok;
    relabel();
    return ok;
}

// An empty order fails the size test, which leads to the identity order with ordered_ false.
void MatchChoice::clearMatchOrder() { setMatchOrder({}); }

QString MatchChoice::numberText(int i) const { return numbers_[size_t(i)]->text(); }

void MatchChoice::relabel() {
    const bool row = options_.layout == Layout::Row;
    for (int i = 0; i < kChoiceMatches; ++i) {
        // order_ counts from 0 and the label from 1: match 4 shows as "05", or "05." in the column
        // layout.
        const QString n = mcd::two(order_[size_t(i)] + 1);
        numbers_[size_t(i)]->setText(row ? n : n + QLatin1Char('.'));
    }
}

void MatchChoice::showTeams(const model::IssueRecord* record) {
    if (options_.layout != Layout::Column) return;
    // A null record or one with too few matches puts the neutral caption in every row, so no old
    // names remain.
    const bool named = record && record->Teams.Matches() >= kChoiceMatches;
    for (int i = 0; i < kChoiceMatches; ++i) {
        const int m = order_[size_t(i)];
        teams_[size_t(i)]->setText(named ? record->Teams(0, m) + QStringLiteral(" - ") + record->Teams(1, m)
                                         : mcd::kTeamsCaption);
    }
}

QString MatchChoice::teamText(int i) const {
    // The row layout creates no team labels, so the text is empty there. The index itself is not
    // checked and must be a valid box position.
    return teams_[size_t(i)] ? teams_[size_t(i)]->text() : QString();
}

// Replaces the whole choice: boxes outside the range are unticked.
void MatchChoice::tickRange(int from, int to) {
    MatchBoxes s{};
    for (int i = 0; i < kChoiceMatches; ++i) s[size_t(i)] = i >= from && i <= to;
    setState(s);
}

bool MatchChoice::tickOddsRange(int from, int to) {
    const std::optional<MatchOrder> order = CurrentOddsOrder();
    // Without a usable order the boxes stay as they are and the user gets the message instead.
    if (!order) {
        Q_EMIT message(NoOddsOrderText());
        return false;
    }
    MatchBoxes s{};
    for (int p = from; p <= to && p < kChoiceMatches; ++p) s[size_t((*order)[size_t(p)])] = true;
    setState(s);
    return true;
}

// Leaves the mark of the toggle label alone; pickAll and clickToggle set it themselves.
void MatchChoice::tickAll() {
    MatchBoxes s{};
    s.fill(true);
    setState(s);
}

void MatchChoice::clearAll() { setState(MatchBoxes{}); }

void MatchChoice::invert() {
    MatchBoxes s = state();
    for (bool& b : s) b = !b;
    setState(s);
}

void MatchChoice::clickAllClear(bool all, int shift) {
    // With modifierRules off the modifiers are dropped, and each button simply fills or clears.
    const int mask = options_.modifierRules ? shift : 0;
    // The odds order is read only for the pick that needs it.
    const bool needsOrder = mask == ui::kCtrlMask && !ordered_;
    const std::optional<MatchBoxes> s =
        BoxesAfterAllClear(state(), all, mask, ordered_, needsOrder ? CurrentOddsOrder() : std::nullopt);
    if (!s) {
        Q_EMIT message(NoOddsOrderText());
        return;
    }
    setState(*s);
}

// The mark shows what the next click will do, not what is ticked. If the boxes are already in that
// state, the click changes neither them nor the mark. When it does act, changed is emitted before
// the mark turns.
void MatchChoice::clickToggle() {
    if (!lblToggle_) return;
    const int n = count();
    if (lblToggle_->text() == mcd::kTick) {
        if (n == kChoiceMatches) return;
        tickAll();
        lblToggle_->setText(mcd::kCross);
    } else {
        if (n == 0) return;
        clearAll();
        lblToggle_->setText(mcd::kTick);
    }
}

QString MatchChoice::toggleText() const { return lblToggle_ ? lblToggle_->text() : QString(); }

// Sets the mark as well, so the next click on the toggle label clears the boxes.
void MatchChoice::pickAll() {
    tickAll();
    if (lblToggle_) lblToggle_->setText(mcd::kCross);
}

void MatchChoice::pickNone() {
    clearAll();
    if (lblToggle_) lblToggle_->setText(mcd::kTick);
}

void MatchChoice::boxChanged() {
    if (batch_ > 0) return;
    const int n = count();
    // The label is updated before the signal, so a receiver of changed finds the new count already
    // shown.
    lblCount_->setText(QString::number(n));
    Q_EMIT changed(n);
}

}  // namespace uikit
