/*
 * Runs a small picture window that stays on top and turns what the user does to it into signals,
 * doing none of the requested work itself. Mouse events form a small state machine: a press is
 * remembered, enough movement turns it into a window move, and a release ends it or opens the
 * menu. Drops are reduced to a string and a format number by the rules in frmMiniRules before they
 * are emitted. A timer picks the next picture while jobs run, and the window's place is read at
 * construction and written back on hiding or destruction.
 */
#include "mainwin/frmMini.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>

#include "mainwin/TrayIcon.h"
#include "mainwin/frmMiniRules.h"
#include "platform/settings/Settings.h"

namespace {

// The still picture (0) and six download frames (1..6): a disc with a turning mark.
QPixmap drawPicture(int frame) {
    // One pixel smaller than the window on each side, since paintEvent draws it at (1, 1) in a 34
    // by 33 window.
    QPixmap pm(32, 31);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(0x1e, 0x6f, 0xc8));
    p.setPen(QPen(QColor(0x0b, 0x3d, 0x7a), 1.5));
    p.drawEllipse(QRectF(1.5, 1, 29, 29));
    p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap));
    if (frame == 0) {
        p.drawLine(QPointF(16, 8), QPointF(16, 20));
        p.drawLine(QPointF(11, 15), QPointF(16, 21));
        p.drawLine(QPointF(21, 15), QPointF(16, 21));
    } else {
        // Qt counts arc angles in sixteenths of a degree, anticlockwise. Frame 1 starts at 90 (the
        // top), frame 2 at 30, frame 6 at -210, so the 240 degree arc turns clockwise by 60 a
        // frame and frame 1 follows frame 6 without a jump.
        p.drawArc(QRectF(8, 7.5, 16, 16), (90 - 60 * (frame - 1)) * 16, -240 * 16);
    }
    return pm;
}

}  // namespace

frmMini::frmMini() : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("frmMini"));
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowOpacity(200.0 / 255.0);
    setAcceptDrops(true);
    setFocusPolicy(Qt::StrongFocus);
    for (int i = 0; i < 7; ++i) pictures_[i] = drawPicture(i);

    const QScreen* s = QGuiApplication::primaryScreen();
    const QRect area = s ? s->geometry() : QRect(0, 0, 1024, 768);
    move(mainwin::MiniPlace(settings::GetSetting(mainwin::kMiniPositionKey), area));
    setFixedSize(mainwin::kMiniWidth, mainwin::kMiniHeight);

    menu_ = mainwin::BuildSystemPopMenu(this, [this](int i, const QString& k) { Q_EMIT MenuClick(i, k); });

    StartSystemMove = [this] {
        // There is no window handle until the native window exists; the false result then makes
        // mouseMoveEvent move the window itself.
        QWindow* w = windowHandle();
        return w && w->startSystemMove();
    };

    timer_.setInterval(200);
    connect(&timer_, &QTimer::timeout, this, &frmMini::TimerTick);
    timer_.start();
}

frmMini::~frmMini() {
    // A virtual call made from the base destructor no longer reaches hideEvent here, so a window
    // still on screen must save its place now. A hidden one has already saved it.
    if (isVisible()) SavePosition();
}

void frmMini::SavePosition() const {
    settings::SaveSetting(mainwin::kMiniPositionKey, mainwin::MiniPositionText(geometry()));
}

void frmMini::PrepareMenu() {
    // An unset callback counts as false, as calling an empty std::function would throw.
    mainwin::SetPopMenuChecks(menu_, MiniFormOn && MiniFormOn(), ClipboardMonitorOn && ClipboardMonitorOn());
}

void frmMini::TimerTick() {
    if (!RunningJobs || RunningJobs() == 0) return;
    // Picture 0 is the still one, so frame_ 0..5 shows pictures 1..6: the first tick shows 1, the
    // sixth shows 6 and sets frame_ back to 0.
    shown_ = frame_ + 1;
    frame_ = (frame_ + 1) % 6;
    update();
}

void frmMini::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawPixmap(1, 1, pictures_[shown_]);
}

void frmMini::mousePressEvent(QMouseEvent* e) {
    // The left and middle buttons move the window, as a drag of a title bar would. The
    // right button does not: a window manager's move would take its release, and that
    // release opens the menu.
    if (e->button() == Qt::RightButton) return;
    pressed_ = e->button();
    pressAt_ = e->globalPosition().toPoint();
}

void frmMini::mouseMoveEvent(QMouseEvent* e) {
    const QPoint at = e->globalPosition().toPoint();
    if (dragging_) {
        move(at - dragOffset_);
        return;
    }
    // The button must still be down, so a press whose release never arrived cannot start a move.
    if (pressed_ == Qt::NoButton || !(e->buttons() & pressed_)) return;
    if ((at - pressAt_).manhattanLength() < QApplication::startDragDistance()) return;
    // Cleared before the hand-over, because the window manager may keep the release and a later
    // movement must not start a second move.
    pressed_ = Qt::NoButton;
    if (StartSystemMove && StartSystemMove()) return;
    // No window manager's move: the window follows the pointer from where the button went down.
    dragging_ = true;
    // Measured from the press, not from the present pointer: window at (100, 50), press at (110,
    // 60), pointer now at (125, 60) gives offset (10, 10) and a move to (115, 50).
    dragOffset_ = pressAt_ - frameGeometry().topLeft();
    move(at - dragOffset_);
}

void frmMini::mouseReleaseEvent(QMouseEvent* e) {
    dragging_ = false;
    pressed_ = Qt::NoButton;
    if (e->button() == Qt::RightButton) {
        PrepareMenu();
        menu_->popup(mapToGlobal(e->position().toPoint()));
    }
}

// The base class would pass a double click on to mousePressEvent; this override does not, so the
// second press cannot start a move.
void frmMini::mouseDoubleClickEvent(QMouseEvent*) { Q_EMIT MenuClick(1, QStringLiteral("ShowHide")); }

void frmMini::keyReleaseEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_F2 || e->key() == Qt::Key_F12) Q_EMIT ClipboardHotkey();
}

bool frmMini::DropMime(const QMimeData* mime) {
    if (!mime) return false;
    QStringList files;
    if (mime->hasUrls()) {
        for (const QUrl& u : mime->urls()) {
            if (!u.isLocalFile()) {
                // One address that is not a local file empties the whole list, so a mixed drag is
                // judged by its text instead of being imported in part.
                files.clear();
                break;
            }
            files << u.toLocalFile();
        }
    }
    const std::optional<QString> text = mainwin::DropText(mime);
    const auto d = mainwin::DropDataFor(text, files);
    if (!d) return false;
    Q_EMIT OleDropPick(d->data, d->format);
    return true;
}

void frmMini::dragEnterEvent(QDragEnterEvent* e) {
    if (e->mimeData()->hasText() || e->mimeData()->hasUrls()) e->acceptProposedAction();
}

void frmMini::dropEvent(QDropEvent* e) {
    // The drop is accepted only when DropMime emitted its data; dragEnterEvent looked merely at
    // the kinds on offer.
    if (DropMime(e->mimeData())) e->acceptProposedAction();
}

void frmMini::hideEvent(QHideEvent* e) {
    SavePosition();
    QWidget::hideEvent(e);
}
