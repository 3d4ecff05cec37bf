#include "mainwin/frmAbout.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "mainwin/MainStartup.h"
#include "mainwin/WebLinks.h"
#include "mainwin/frmAboutText.h"
#include "model/GlobalTables.h"
#include "platform/ui/ToolWindowRegistry.h"

namespace {
QLabel* linkLabel(const QString& shown, QWidget* parent) {
    auto* l = new QLabel(QStringLiteral("<a href=\"#\">%1</a>").arg(shown.toHtmlEscaped()), parent);
    l->setTextFormat(Qt::RichText);
    l->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    return l;
}
}  // namespace

frmAbout::frmAbout(int32_t updatePort, double taskStamp, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("关于Quarnelby"));
    setModal(true);
    webAddress_ = mainwin::AboutWebAddress(updatePort);

    auto* v = new QVBoxLayout(this);
    auto* head = new QHBoxLayout;
    auto* imageLogo = new QLabel(this);
    imageLogo->setObjectName(QStringLiteral("ImageLogo"));
    imageLogo->setPixmap(style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(48, 48));
    head->addWidget(imageLogo);
    auto* names = new QVBoxLayout;
    auto* label1 = new QLabel(QStringLiteral("Quarnelby"), this);
    label1->setObjectName(QStringLiteral("Label1"));
    QFont big = label1->font();
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    label1->setFont(big);
    names->addWidget(label1);
    auto* lblX = new QLabel(QStringLiteral("经典足彩媒体工具"), this);
    lblX->setObjectName(QStringLiteral("lblX"));
    names->addWidget(lblX);
    lblVersion_ = new QLabel(this);
    lblVersion_->setObjectName(QStringLiteral("lblVersion"));
    names->addWidget(lblVersion_);
    head->addLayout(names, 1);
    v->addLayout(head);

    auto* g = new QGridLayout;
    int row = 0;
    auto addRow = [&](const QString& caption, QWidget* w) {
        g->addWidget(new QLabel(caption, this), row, 0, Qt::AlignRight);
        g->addWidget(w, row, 1);
        ++row;
    };
    lblStdDate_ = new QLabel(this);
    lblStdDate_->setObjectName(QStringLiteral("lblStdDate"));
    addRow(QStringLiteral("网址配置文件创建时间："), lblStdDate_);
    // The maker is the project itself: its name and its contact page, no personal data.
    auto* label11 = linkLabel(QStringLiteral("Quarnelby 项目"), this);
    label11->setObjectName(QStringLiteral("Label11"));
    addRow(QStringLiteral("设计开发："), label11);
    lblWeb_ = linkLabel(webAddress_, this);
    lblWeb_->setObjectName(QStringLiteral("lblWeb"));
    addRow(QStringLiteral("主页："), lblWeb_);
    lblEmail_ = linkLabel(mainwin::ContactAddress(), this);
    lblEmail_->setObjectName(QStringLiteral("lblEmail"));
    addRow(QStringLiteral("联系："), lblEmail_);
    v->addLayout(g);

    cmdOK_ = new QPushButton(QStringLiteral("确定"), this);
    cmdOK_->setObjectName(QStringLiteral("cmdOK"));
    cmdOK_->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOK_);
    v->addLayout(buttons);

    connect(lblWeb_, &QLabel::linkActivated, this, [this] { lblWeb_Click(); });
    connect(label11, &QLabel::linkActivated, this, [this] { Contact_Click(); });
    connect(lblEmail_, &QLabel::linkActivated, this, [this] { Contact_Click(); });
    connect(cmdOK_, &QPushButton::clicked, this, &QDialog::accept);

    // Load: the version and the stamp of the task definitions read at start-up.
    lblVersion_->setText(mainwin::kAboutVersion);
    lblStdDate_->setText(mainwin::TaskStampLabel(taskStamp));
}

void frmAbout::lblWeb_Click() { mainwin::OpenWebAddress(webAddress_); }

void frmAbout::Contact_Click() { mainwin::OpenWebAddress(mainwin::ContactAddress()); }

namespace mainwin {
void RegisterAboutBox() {
    ui::ToolWindowRegistry::instance().add(QStringLiteral("frmAbout"), [](QWidget* owner) -> QWidget* {
        return new frmAbout(Options().UpdatePort, model::TaskDefsStamp, owner);
    });
}
}  // namespace mainwin
