#pragma once
// "媒体命中分布": the stake block (shares or sums per match and result) and the hit block
// (media per number of hits, their shares and the average) of the last hits check, with the
// copy button. It reads the tables the hits check left in stats.
#include <QDialog>
#include <array>

#include "stats/HitsCheck.h"

class QLineEdit;
class QPushButton;
class QRadioButton;
class QLabel;
class MainServices;
namespace ui {
class MouseUpButton;
}

namespace hitstats {

class frmDist : public QDialog {
public:
    // `services` gives the issue box text for the summary line (may be null).
    explicit frmDist(MainServices* services, QWidget* parent = nullptr);

    void OptionOdds_Click();
    // The copy button released with the modifier mask `shift`.
    void cmdCopy_MouseUp(int shift);
    // The report of the boxes as they show now.
    QString DistReportText() const;
    // The boxes' texts.
    stats::DistTexts Texts() const;

    QRadioButton* OptionOdds[2];
    std::array<QLineEdit*, 42> TextOdds{};
    std::array<QLineEdit*, 15> TextOddsPercent{};
    std::array<QLineEdit*, 15> TextOddsList{};
    std::array<QLineEdit*, 15> TextPercent{};
    QLineEdit* TextHitsAve = nullptr;
    ui::MouseUpButton* cmdCopy = nullptr;
    QPushButton* cmdExit = nullptr;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void ShowStakeDist(bool counts);
    void ShowHitDist();
    MainServices* services_;
};

}  // namespace hitstats
