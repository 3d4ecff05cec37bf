/*
 * Hosts the cover panel as the whole content of a window and leaves the work to it. The window
 * passes on activation and unloading, and keeps one settings binder that the panel fills with its
 * own entries before the position is added and everything is loaded.
 */
#include "tools/cover/frmCover.h"

#include <QEvent>
#include <QVBoxLayout>

#include "platform/ui/AddToolWindow.h"
#include "tools/cover/CoverPanel.h"

namespace cover {

frmCover::frmCover(MainServices* main, QWidget* parent) : ui::ToolWindow(parent) {
    setObjectName(QStringLiteral("frmCover"));
    setWindowTitle(QStringLiteral("批量媒体拆分与覆盖提取"));
    panel_ = new CoverPanel(CoverPanelKind::Cover, *this, main, this);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(panel_);
    resize(1000, 600);

    const QString p = QStringLiteral("MediaCover_");
    panel_->bindSettings(binder_, p);
    panel_->bindColumnHeader(binder_, p);
    binder_.position(this, QStringLiteral("MediaCover_frmPos_4"));
    binder_.load();
}

void frmCover::changeEvent(QEvent* e) {
    ui::ToolWindow::changeEvent(e);
    // ActivationChange arrives when the window loses activation as well as when it gains it;
    // isActiveWindow() lets only the gain through.
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) panel_->activate();
}

// The panel unloads before the settings are written; keep this order.
void frmCover::unload() {
    panel_->unload();
    binder_.save();
}

void RegisterCoverWindow(std::function<MainServices*()> services) {
    ui::AddDeleteOnCloseWindow<frmCover>(QStringLiteral("frmCover"), services);
}

}  // namespace cover
