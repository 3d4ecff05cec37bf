#pragma once
// The basic-information chart of the current issue: grouped bars of the shares of the three
// results of each match, from the odds, the votes and the stake distribution. It lies over
// the basic-information list (its host) and is shown and hidden with it while the chart
// mode is on; its menu requests go to the host's pop-up menu.
#include <QChartView>

#include "mainwin/BasicChartData.h"

class QBarCategoryAxis;
class QBarSeries;
class QBarSet;

namespace mainwin {

class BasicChartView : public QChartView {
    Q_OBJECT
public:
    explicit BasicChartView(QWidget* host);

    // Draws the chart anew from the data.
    void Draw(const BasicChartData& data);
    const BasicChartData& Data() const { return data_; }

    // Chart mode: the chart covers its host; list mode: the host's list shows.
    void setChartMode(bool on);
    bool ChartMode() const { return chartMode_; }

    // The bar sets in draw order: result 3, 1, 0, and within a result the sources in the
    // order of Data().sources. Empty when nothing is drawn.
    QList<QBarSet*> BarSets() const;
    // The source and result of a bar set (index into BarSets()).
    size_t SetSource(int setIndex) const { return setIndex < 0 ? 0 : size_t(setIndex) % sourceCount(); }
    int SetOutcome(int setIndex) const { return setIndex < 0 ? -1 : setIndex / int(sourceCount()); }
    // The text shown in place of bars (no issue, no data); empty while bars are drawn.
    QString EmptyText() const;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void fit();
    void fitLabels();  // the label size that lets the team names fit
    void showTip(bool on, int match, QBarSet* set);
    size_t sourceCount() const { return data_.sources.empty() ? 1 : data_.sources.size(); }

    QWidget* host_;
    bool chartMode_ = false;
    bool barsSaved_ = false;
    Qt::ScrollBarPolicy savedBars_[2] = {Qt::ScrollBarAsNeeded, Qt::ScrollBarAsNeeded};
    BasicChartData data_;
    QBarSeries* series_ = nullptr;
    QBarCategoryAxis* axisX_ = nullptr;
};

}  // namespace mainwin
