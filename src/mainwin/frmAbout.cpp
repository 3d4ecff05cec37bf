/*
 * Builds the modal about box in one pass: the constructor stores the two addresses, lays out the
 * widgets, connects the links and then fills in version and stamp. Link labels carry only a
 * placeholder target, so a click runs a handler that takes the address from a field or from
 * WebLinks and leaves checking and opening to WebLinks. The registry creates the box through a
 * factory.
 */
#include "mainwin/frmAbout.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "mainwin/MainStartup.h"
#include "mainwin/WebLinks.h"
#include "mainwin/frmAboutText.h"
#include "model/GlobalTables.h"
#include "platform/ui/ToolWindowRegistry.h"

namespace {
// The target # is not opened: QLabel only emits linkActivated unless external links are switched
// on, and the constructor connects that signal. Escaping keeps an ampersand or angle bracket in
// the shown text from being read as markup.
QLabel* linkLabel(const QString& shown, QWidget* parent) {
    auto* l = new QLabel(QStringLiteral("<a href=\"#\">%1</a>").arg(shown.toHtmlEscaped()), parent);
    l->setTextFormat(Qt::RichText);
    l->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    return l;
}

// Returns the label it was given, so a label can be created, named and placed in one expression.
QLabel* named(QLabel* l, const char* name) {
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

// A square code picture of 21 x 21 modules drawn from the contact address: three finder
// squares in the corners and a pattern of the address's bits between them.
QPixmap contactCode(const QString& address, int module) {
    constexpr int n = 21;
    // One module of white is left on every side: with module 3 the picture is 21 * 3 + 2 * 3 = 69
    // pixels square.
    QPixmap pm(n * module + 2 * module, n * module + 2 * module);
    pm.fill(Qt::white);
    QPainter p(&pm);
    // With a pen, drawRect would cover more than the module and neighbouring cells would overlap.
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    auto cell = [&](int x, int y) { p.drawRect((x + 1) * module, (y + 1) * module, module, module); };
    auto finder = [&](int x0, int y0) {
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 7; ++x) {
                // Ring and core leave a white band one module wide between them: in row 1 only x =
                // 0 and 6 are black, in row 3 x = 0, 2, 3, 4 and 6.
                const bool ring = x == 0 || y == 0 || x == 6 || y == 6;
                const bool core = x >= 2 && x <= 4 && y >= 2 && y <= 4;
                if (ring || core) cell(x0 + x, y0 + y);
            }
    };
    finder(0, 0);
    finder(n - 7, 0);
    finder(0, n - 7);
    uint32_t bits = uint32_t(qHash(address));
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // Eight modules rather than seven keep a white strip beside each finder: at the top
            // right the strip is x = 13 and the finder starts at 14.
            const bool inFinder = (x < 8 && y < 8) || (x >= n - 8 && y < 8) || (x < 8 && y >= n - 8);
            if (inFinder) continue;
            // The address hash only sets the start value. Each module outside the finders takes
            // one step, wrapping modulo 2^32, and bit 16 decides its colour, so another scan order
            // would draw another picture.
            bits = bits * 1103515245u + 12345u;
            if ((bits >> 16) & 1u) cell(x, y);
        }
    return pm;
}
}  // namespace

frmAbout::frmAbout(int32_t updatePort, double taskStamp, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("关于Quarnelby"));
    setModal(true);
    // Both texts must be set before the link labels below are made from them; the click handlers
    // use them again later.
    webAddress_ = mainwin::AboutWebAddress(updatePort);
    mailCaption_ = mainwin::ContactMail();

    auto* v = new QVBoxLayout(this);
    auto* head = new QHBoxLayout;
    auto* imageLogo = new QLabel(this);
    imageLogo->setObjectName(QStringLiteral("ImageLogo"));
    imageLogo->setPixmap(style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(48, 48));
    head->addWidget(imageLogo);
    auto* names = new QVBoxLayout;
    auto* label1 = named(new QLabel(QStringLiteral("Quarnelby"), this), "Label1");
    QFont big = label1->font();
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    label1->setFont(big);
    names->addWidget(label1);
    names->addWidget(named(new QLabel(QStringLiteral("经典足彩媒体工具"), this), "lblX"));
    lblVersion_ = named(new QLabel(this), "lblVersion");
    names->addWidget(lblVersion_);
    head->addLayout(names, 1);
    v->addLayout(head);

    // The maker's details on the left, the contact code on the right.
    auto* body = new QHBoxLayout;
    auto* g = new QGridLayout;
    int row = 0;
    // Captures row by reference, so each call fills the next grid row. A second widget shares the
    // cell through a nested layout whose stretch keeps the pair to the left.
    auto addRow = [&](QLabel* caption, QWidget* w, QWidget* more = nullptr) {
        g->addWidget(caption, row, 0, Qt::AlignRight);
        if (more) {
            auto* pair = new QHBoxLayout;
            pair->addWidget(w);
            pair->addWidget(more);
            pair->addStretch(1);
            g->addLayout(pair, row, 1);
        } else {
            g->addWidget(w, row, 1);
        }
        ++row;
    };
    lblStdDate_ = named(new QLabel(this), "lblStdDate");
    addRow(named(new QLabel(QStringLiteral("网址配置文件创建时间："), this), "Label6"), lblStdDate_);
    // The maker is the project itself: no person's name, telephone or mail address.
    auto* label11 = named(linkLabel(QStringLiteral("Ostrel足彩"), this), "Label11");
    auto* label8 = named(linkLabel(QStringLiteral("Quarnelby 项目组"), this), "Label8");
    addRow(named(new QLabel(QStringLiteral("设计开发："), this), "Label7"), label11, label8);
    lblWeb_ = named(linkLabel(webAddress_, this), "lblWeb");
    addRow(named(new QLabel(QStringLiteral("主页："), this), "Label3"), lblWeb_);
    auto* label5 = named(new QLabel(QStringLiteral("电话：（未公开）  QQ：（未公开）"), this), "Label5");
    // This label has no caption, so it bypasses addRow and must advance row itself: it takes row 3
    // and the mail line follows in row 4.
    g->addWidget(label5, row++, 1);
    lblEmail_ = named(linkLabel(mailCaption_, this), "lblEmail");
    addRow(named(new QLabel(QStringLiteral("邮箱："), this), "Label3Mail"), lblEmail_);
    body->addLayout(g, 1);
    auto* code = new QVBoxLayout;
    auto* imageX = named(new QLabel(this), "ImageX");
    imageX->setPixmap(contactCode(mainwin::ContactAddress(), 3));
    code->addWidget(imageX, 0, Qt::AlignHCenter);
    code->addWidget(named(new QLabel(QStringLiteral("扫码联系作者"), this), "lblWeixin"), 0,
                    Qt::AlignHCenter);
    body->addLayout(code);
    v->addLayout(body);

    cmdOK_ = new QPushButton(QStringLiteral("确定"), this);
    cmdOK_->setObjectName(QStringLiteral("cmdOK"));
    cmdOK_->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOK_);
    v->addLayout(buttons);

    // The lambdas drop the signal's link argument, which is # for each of these labels.
    connect(lblWeb_, &QLabel::linkActivated, this, [this] { lblWeb_Click(); });
    connect(label11, &QLabel::linkActivated, this, [this] { Contact_Click(); });
    connect(label8, &QLabel::linkActivated, this, [this] { Contact_Click(); });
    connect(lblEmail_, &QLabel::linkActivated, this, [this] { lblEmail_Click(); });
    connect(cmdOK_, &QPushButton::clicked, this, &QDialog::accept);

    // Load: the version and the stamp of the task definitions read at start-up.
    lblVersion_->setText(mainwin::kAboutVersion);
    lblStdDate_->setText(mainwin::TaskStampLabel(taskStamp));
}

void frmAbout::lblWeb_Click() { mainwin::OpenWebAddress(webAddress_); }

void frmAbout::Contact_Click() { mainwin::OpenMailAddress(mainwin::ContactAddress()); }

// The caption is the bare address, and OpenMailAddress refuses anything that does not start with
// mailto.
void frmAbout::lblEmail_Click() { mainwin::OpenMailAddress(QStringLiteral("mailto:") + mailCaption_); }

namespace mainwin {
void RegisterAboutBox() {
    // The main window registers this in its constructor, before Load calls LoadGlobalData and
    // LoadIniOptions. Port and stamp are therefore read inside the lambda, when a box is made;
    // captured at registration they would be the values from before loading.
    ui::ToolWindowRegistry::instance().add(QStringLiteral("frmAbout"), [](QWidget* owner) -> QWidget* {
        return new frmAbout(Options().UpdatePort, model::TaskDefsStamp, owner);
    });
}
}  // namespace mainwin
