#include "uikit/WholeStatusLine.h"

#include <QBoxLayout>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLayout>
#include <algorithm>

#include "platform/ui/ToolWindowRegistry.h"

namespace uikit {

namespace {

constexpr int kMargin = 6;  // around a line placed by hand

// Changes the window's height by `by` pixels, past a fixed height if it has one.
void growBy(QWidget* window, int by) {
    const int h = window->height() + by;
    if (by > 0 && window->maximumHeight() < h) window->setMaximumHeight(h);
    if (by < 0 && window->minimumHeight() > h) window->setMinimumHeight(h);
    window->resize(window->width(), h);
}

// The line. It joins the window's layout when that stacks its rows (a vertical box, a grid, a
// form); otherwise it is placed by hand in a strip added under the window's content.
class WholeLine : public QLabel {
public:
    explicit WholeLine(QWidget* window) : QLabel(window), window_(window) {
        setObjectName(QStringLiteral("lblWholeStatus"));
        setTextFormat(Qt::PlainText);
        setWordWrap(true);
        setTextInteractionFlags(Qt::TextSelectableByMouse);  // a path can be copied
        setFrameShape(QFrame::StyledPanel);
        setFrameShadow(QFrame::Sunken);
        setMargin(2);
        hide();
        QLayout* lay = window->layout();
        auto* box = qobject_cast<QBoxLayout*>(lay);
        if (box && box->direction() == QBoxLayout::TopToBottom) {
            box->addWidget(this);
        } else if (auto* grid = qobject_cast<QGridLayout*>(lay)) {
            grid->addWidget(this, grid->rowCount(), 0, 1, std::max(1, grid->columnCount()));
        } else if (auto* form = qobject_cast<QFormLayout*>(lay)) {
            form->addRow(this);
        } else {
            byHand_ = true;
            window->installEventFilter(this);
        }
    }

    void say(const QString& text) {
        setText(text);
        show();
        fitting_ = true;
        if (byHand_) {
            setStrip(heightForWidth(lineWidth()) + kMargin);
            place();
        } else if (QLayout* lay = window_->layout()) {
            // The layout may not squeeze the line below its rows; the window grows to the
            // layout's least height with them.
            setMinimumHeight(0);
            lay->activate();
            if (const int need = heightForWidth(width()); height() < need) {
                setMinimumHeight(need);
                const int least = lay->hasHeightForWidth() ? lay->totalMinimumHeightForWidth(window_->width())
                                                           : lay->totalMinimumSize().height();
                if (window_->height() < least) growBy(window_, least - window_->height());
                lay->activate();
            }
        }
        fitting_ = false;
    }

    void takeAway() {
        if (isHidden()) return;
        hide();
        setStrip(0);
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (o == window_ && e->type() == QEvent::Resize && !fitting_ && !isHidden()) place();
        return QLabel::eventFilter(o, e);
    }

private:
    int lineWidth() const { return std::max(window_->width() - 2 * kMargin, 1); }

    // The strip under the content: kept clear of the window's layout by its bottom margin.
    void setStrip(int height) {
        const int by = height - strip_;
        if (by == 0) return;
        strip_ = height;
        if (QLayout* lay = window_->layout()) {
            QMargins m = lay->contentsMargins();
            m.setBottom(m.bottom() + by);
            lay->setContentsMargins(m);
        }
        growBy(window_, by);
    }

    void place() {
        if (!byHand_) return;
        setGeometry(kMargin, window_->height() - strip_, lineWidth(), strip_ - kMargin);
        raise();
    }

    QWidget* window_;
    bool byHand_ = false;
    bool fitting_ = false;
    int strip_ = 0;
};

}  // namespace

QWidget* ModalToolWindow() {
    const QList<QWidget*> open = ui::ToolWindowRegistry::instance().openWindows();
    for (auto it = open.crbegin(); it != open.crend(); ++it)
        if (*it && (*it)->isVisible() && (*it)->isModal()) return *it;
    return nullptr;
}

QLabel* WholeStatusLine(const QWidget* window) {
    return window ? window->findChild<QLabel*>(QStringLiteral("lblWholeStatus"), Qt::FindDirectChildrenOnly)
                  : nullptr;
}

void ShowStatusInModalWindow(const QString& text, bool cut) {
    QWidget* window = ModalToolWindow();
    if (!window) return;
    auto* line = dynamic_cast<WholeLine*>(WholeStatusLine(window));
    if (!cut || text.isEmpty()) {
        if (line) line->takeAway();
        return;
    }
    if (!line) line = new WholeLine(window);
    line->say(text);
}

}  // namespace uikit
