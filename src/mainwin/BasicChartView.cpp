/*
 * Draws chart data as grouped percentage bars in a view laid over its host widget, which it
 * follows in size through an event filter. Draw throws away the old series and axes and builds new
 * ones, or shows just a title when no source has data. The labels are fitted to the width at the
 * end of Draw and again on each resize. Hovering maps a bar set back to its source and outcome by
 * its position in the series, so the order in which Draw appends the sets matters.
 */
#include "mainwin/BasicChartView.h"

#include <QAbstractScrollArea>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QCursor>
#include <QEvent>
#include <QFontMetricsF>
#include <QGraphicsSimpleTextItem>
#include <QLegend>
#include <QLegendMarker>
#include <QToolTip>
#include <QValueAxis>

namespace mainwin {

namespace BasicChartView_detail {

// Colours by result (3 red, 1 green, 0 blue), darker for the odds, lighter for the votes
// and lightest for the stake distribution; the known result's bars turn gold.
QColor barColour(int outcome, size_t source) {
    static const QColor base[3][3] = {
        {QColor(0xc6, 0x28, 0x28), QColor(0xef, 0x73, 0x73), QColor(0xf8, 0xbb, 0xbb)},
        {QColor(0x2e, 0x7d, 0x32), QColor(0x74, 0xbf, 0x78), QColor(0xb9, 0xdf, 0xbb)},
        {QColor(0x15, 0x65, 0xc0), QColor(0x64, 0xa6, 0xe8), QColor(0xb3, 0xd2, 0xf4)}};
    // A source index above 2 falls back to the lightest shade; the outcome is not checked and must
    // be 0..2.
    return base[outcome][source < 3 ? source : 2];
}
QColor resultColour(size_t source) {
    static const QColor gold[3] = {QColor(0xb8, 0x86, 0x0b), QColor(0xf0, 0xb4, 0x00),
                                   QColor(0xff, 0xd8, 0x60)};
    return gold[source < 3 ? source : 2];
}

}  // namespace BasicChartView_detail

BasicChartView::BasicChartView(QWidget* host) : QChartView(host), host_(host) {
    setObjectName(QStringLiteral("BasicChart"));
    setRenderHint(QPainter::Antialiasing);
    setFrameShape(QFrame::NoFrame);
    chart()->setMargins(QMargins(4, 4, 4, 4));
    chart()->setBackgroundRoundness(0);
    chart()->legend()->setAlignment(Qt::AlignBottom);
    setContextMenuPolicy(Qt::CustomContextMenu);
    // The view covers the host, so it passes menu requests on to it. For a scroll area the
    // position is mapped to the viewport, since that is the coordinate system such widgets use for
    // this signal.
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        if (host_->contextMenuPolicy() != Qt::CustomContextMenu) return;
        const QWidget* target = host_;
        if (auto* area = qobject_cast<QAbstractScrollArea*>(host_)) target = area->viewport();
        Q_EMIT host_->customContextMenuRequested(target->mapFromGlobal(mapToGlobal(p)));
    });
    host_->installEventFilter(this);
    hide();
    fit();
    // A null record gives the text for no current issue, so the view has defined content before
    // the first real Draw.
    Draw(BuildBasicChartData(nullptr, {}));
}

void BasicChartView::setChartMode(bool on) {
    chartMode_ = on;
    // The host's scroll bars would stand over the chart.
    if (auto* area = qobject_cast<QAbstractScrollArea*>(host_)) {
        // barsSaved_ keeps a repeated call with true from saving the AlwaysOff policies as the
        // ones to restore, and a call with false from restoring policies that were not saved.
        if (on && !barsSaved_) {
            savedBars_[0] = area->horizontalScrollBarPolicy();
            savedBars_[1] = area->verticalScrollBarPolicy();
            barsSaved_ = true;
            area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        } else if (!on && barsSaved_) {
            area->setHorizontalScrollBarPolicy(savedBars_[0]);
            area->setVerticalScrollBarPolicy(savedBars_[1]);
            barsSaved_ = false;
        }
    }
    setVisible(on);
    if (on) {
        fit();
        // Puts the view above the host's other children, such as a scroll area's viewport.
        raise();
    }
}

bool BasicChartView::eventFilter(QObject* watched, QEvent* e) {
    // The event is only observed and then passed to the base class, so the host still handles its
    // own resize and show.
    if (watched == host_ && (e->type() == QEvent::Resize || e->type() == QEvent::Show)) fit();
    return QChartView::eventFilter(watched, e);
}

void BasicChartView::resizeEvent(QResizeEvent* e) {
    // The base class resizes the chart first, so that fitLabels measures against the new size.
    QChartView::resizeEvent(e);
    fitLabels();
}

void BasicChartView::fitLabels() {
    // The axis is null while Draw shows only the empty text.
    if (!axisX_) return;
    // The widest team name against the room of one match (the axis draws each label as a
    // small text document with its own margins): the labels shrink to 6 points, and when they
    // still do not fit they stand upright (the tooltips always give the whole fixture).
    const QRectF plot = chart()->plotArea();
    // Room in pixels for one match: a plot 840 wide gives 840 / 14 - 14 = 46. While the plot area
    // has no width yet, the view's width less 90 stands in for it.
    const double room = (plot.width() > 0 ? plot.width() : width() - 90.0) / 14.0 - 14.0;
    QFont f = font();
    // Starts one point below the view's font but not under 7: a 9 point font tries 8, 7.5, 7, 6.5
    // and 6.
    double size = std::max(f.pointSizeF() - 1.0, 7.0);
    double widest = 0;
    for (;; size -= 0.5) {
        f.setPointSizeF(size);
        const QFontMetricsF fm(f);
        widest = 0;
        // Home and away stand on separate lines, so each is measured alone.
        for (const QString& c : data_.categories)
            for (const QString& line : c.split(QLatin1Char('\n')))
                widest = std::max(widest, fm.horizontalAdvance(line));
        if (widest <= room || size <= 6.0) break;
    }
    const int angle = widest <= room ? 0 : -90;
    // The axis is touched only on a change, as this runs on each resize.
    if (axisX_->labelsFont() != f) axisX_->setLabelsFont(f);
    if (axisX_->labelsAngle() != angle) axisX_->setLabelsAngle(angle);

    // The legend is one row that gives every set the same width and elides what does not fit:
    // its font shrinks the same way (marker, gaps and text per set).
    const QList<QBarSet*> sets = BarSets();
    if (sets.isEmpty()) return;
    // Nine sets in a view 940 wide get (940 - 40) / 9 = 100 pixels each; with a font height of 14
    // that leaves 100 - 14 - 16 = 70 for the text.
    const double cell = (width() - 40.0) / double(sets.size());
    QFont lf = font();
    for (double ls = std::max(lf.pointSizeF(), 7.0);; ls -= 0.5) {
        lf.setPointSizeF(ls);
        const QFontMetricsF fm(lf);
        double need = 0;
        for (const QBarSet* set : sets) need = std::max(need, fm.horizontalAdvance(set->label()));
        if (need + fm.height() + 16.0 <= cell || ls <= 6.0) break;
    }
    if (chart()->legend()->font() != lf) chart()->legend()->setFont(lf);
}

void BasicChartView::fit() { setGeometry(0, 0, host_->width(), host_->height()); }

QList<QBarSet*> BasicChartView::BarSets() const { return series_ ? series_->barSets() : QList<QBarSet*>(); }

// Without a series the title holds the empty text; with one the title is blank.
QString BasicChartView::EmptyText() const { return series_ ? QString() : chart()->title(); }

void BasicChartView::Draw(const BasicChartData& data) {
    using namespace BasicChartView_detail;
    // A copy is kept because label fitting and tooltips read it long after this call.
    data_ = data;
    QChart* c = chart();
    QToolTip::hideText();
    c->removeAllSeries();  // deletes the old series and their sets
    // Both pointers would dangle after the removal; null is also what BarSets, EmptyText and
    // fitLabels take as no chart.
    series_ = nullptr;
    axisX_ = nullptr;
    for (QAbstractAxis* a : c->axes()) {
        // removeAxis hands ownership back to the caller, hence the delete.
        c->removeAxis(a);
        delete a;
    }
    QFont f = font();
    c->setTitleFont(f);
    c->legend()->setFont(f);

    if (data_.sources.empty()) {
        c->setTitle(data_.emptyText);
        c->legend()->hide();
        return;
    }
    c->setTitle(QString());
    auto* series = new QBarSeries;
    series->setBarWidth(0.86);
    // Outcome is the outer loop, so a set's index is k * sources + s: with two sources, index 3 is
    // outcome 1 of the second source. SetSource and SetOutcome receive this index.
    for (int k = 0; k < 3; ++k)
        for (size_t s = 0; s < data_.sources.size(); ++s) {
            const ChartSourceShares& src = data_.sources[s];
            auto* set = new QBarSet(BasicChartSetName(src, k));
            // Coloured by the kind of source, not by s, so votes keep their shade when the odds
            // are missing.
            set->setColor(barColour(k, size_t(src.source)));
            set->setBorderColor(barColour(k, size_t(src.source)).darker(130));
            set->setSelectedColor(resultColour(size_t(src.source)));
            // Matches without data still get a 0, so that a bar's index stays its match number.
            for (int m = 0; m < 14; ++m)
                *set << (src.present[size_t(m)] ? src.percent[size_t(m)][size_t(k)] : 0.0);
            for (int m = 0; m < 14; ++m)
                if (data_.result[size_t(m)] == k && src.present[size_t(m)]) set->selectBar(m);
            series->append(set);
        }
    c->addSeries(series);
    series_ = series;

    // The axis draws its labels as rich text: home above away.
    QStringList labels;
    for (const QString& c : data_.categories)
        labels << c.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    auto* x = new QBarCategoryAxis;
    x->append(labels);
    x->setTitleText(QStringLiteral("场次（主队 / 客队），金色为彩果"));
    QFont small = f;
    small.setPointSizeF(std::max(f.pointSizeF() - 1.0, 7.0));
    x->setTitleFont(f);
    auto* y = new QValueAxis;
    y->setRange(0, 100);
    // Six ticks over 0..100 give steps of 20.
    y->setTickCount(6);
    y->setLabelFormat(QStringLiteral("%d%%"));
    y->setTitleText(QStringLiteral("比例（%）"));
    y->setLabelsFont(small);
    y->setTitleFont(f);
    c->addAxis(x, Qt::AlignBottom);
    c->addAxis(y, Qt::AlignLeft);
    // An axis can be attached only after both it and the series have been added to the chart.
    series->attachAxis(x);
    series->attachAxis(y);
    c->legend()->show();
    // Must be set before fitLabels, which returns at once on a null axis.
    axisX_ = x;
    fitLabels();
    // The series is the sender, so the connection ends when the next Draw deletes it.
    connect(series, &QBarSeries::hovered, this,
            [this](bool on, int index, QBarSet* set) { showTip(on, index, set); });
}

void BasicChartView::showTip(bool on, int match, QBarSet* set) {
    // A set that is not in the current series gives -1 and so no tooltip.
    const int i = series_ && set ? int(series_->barSets().indexOf(set)) : -1;
    const QString tip = on && i >= 0 ? BasicChartTip(data_, SetSource(i), SetOutcome(i), match) : QString();
    if (tip.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(QCursor::pos(), tip, this);
}

}  // namespace mainwin
