#pragma once
// "媒体同对同错命中统计": the media counted, the result typed, and the matches that every
// considered media got right or wrong, each list with its copy button. It reads the counts
// the statistics left in stats.
#include <QDialog>

#include "stats/HitsSameMatch.h"

class QLabel;
class QPushButton;
namespace ui {
class MouseUpButton;
}

namespace hitstats {

class frmSimuHits : public QDialog {
public:
    // `resultText`: the result box's text as it reads now.
    explicit frmSimuHits(const QString& resultText, QWidget* parent = nullptr);

    void cmdCopyHits_MouseUp(int shift);
    void cmdCopyMiss_MouseUp(int shift);

    QLabel *lblCount, *lblStake, *lblHits, *lblHitsCount, *lblMiss, *lblMissCount;
    ui::MouseUpButton *cmdCopyHits, *cmdCopyMiss;
    QPushButton* cmdOK;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    stats::SimuHitsLists lists_;
};

}  // namespace hitstats
