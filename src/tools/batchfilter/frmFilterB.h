#pragma once
// "足彩媒体集批量单注过滤/离散化": on the common frame (its list " 离散化媒体集 " is the input of
// the dispersion) the media set box, the single-bet file and hit range with 保留 / 滤除, the
// thirteen dispersion levels N-1..N-13 and the commands 过  滤 and 离散化. Both jobs report on
// the window's own status line and progress bar, never through the main window. The window
// has no busy flag of its own: a run refuses a second start, and Cancel or the close box
// during a run stop it and close the window once it has ended.
#include <QString>
#include <array>
#include <functional>

#include "tools/batchfilter/FilterFrame.h"
#include "tools/batchfilter/SingleBetFilterEngine.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace ui {
class OwnStatus;
}

namespace batchfilter {

class frmFilterB : public FilterFrame {
    Q_OBJECT
public:
    explicit frmFilterB(MainServices* main, QWidget* parent = nullptr);

    // 过  滤 and 离散化.
    void cmdFilter();
    void cmdDisperse();
    // The "..." buttons of txtMedia and txtStake.
    void cmdMedia();
    void cmdStake();

    StakeFilterRequest filterRequest() const;
    std::array<bool, 13> levels() const;
    ui::OwnStatus* ownStatus() const { return status_; }

private:
    void build();
    void chooseFile(QLineEdit* box, const QString& title, const QString& filter);

    QLineEdit* txtMedia_ = nullptr;
    QLineEdit* txtStake_ = nullptr;
    QLineEdit* txtHits_ = nullptr;
    QRadioButton* optStyle0_ = nullptr;
    QRadioButton* optStyle1_ = nullptr;
    std::array<QCheckBox*, 13> chkDisp_{};
    QPushButton* cmdFilter_ = nullptr;
    ui::OwnStatus* status_ = nullptr;
};

// Registers "frmFilterB" (modal) with the tool-window registry.
void RegisterFilterBWindow(std::function<MainServices*()> services);

}  // namespace batchfilter
