// The about box and the one way addresses reach the desktop.
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QLabel>
#include <QPushButton>

#include "MainwinFixture.h"
#include "mainwin/WebLinks.h"
#include "mainwin/frmAbout.h"
#include "mainwin/frmAboutText.h"
#include "platform/ui/ToolWindowRegistry.h"
#include "platform/vb/VbDate.h"

namespace test_about {

using namespace mainwin;

namespace {
struct OpenLog {
    QStringList opened;
    OpenLog() {
        setWebOpener([this](const QString& a) {
            opened << a;
            return true;
        });
    }
    ~OpenLog() { setWebOpener({}); }
};
}  // namespace

TEST(WebLinks, OnlyHttpAndHttpsAreOpened) {
    OpenLog log;
    struct Case {
        const char* address;
        bool web;
    };
    const Case cases[] = {
        {"http://www.quarnelby.example:500/", true},
        {"HTTPS://a.example/x?y=1", true},
        {"mailto:someone@example.com", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ftp://a.example/", false},
        {"/usr/bin/xterm", false},
        {"http://", false},
        {"", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsWebAddress(QString::fromLatin1(c.address)), c.web) << c.address;
        EXPECT_EQ(OpenWebAddress(QString::fromLatin1(c.address)), c.web) << c.address;
    }
    EXPECT_EQ(log.opened, (QStringList{QStringLiteral("http://www.quarnelby.example:500/"),
                                       QStringLiteral("HTTPS://a.example/x?y=1")}));
}

TEST(AboutBox, PortLinkVersionAndStamp) {
    OpenLog log;
    const double stamp = vb::DateSerial(2026, 3, 4) + vb::TimeSerial(13, 5, 6);
    for (int round = 0; round < 2; ++round) {  // opened twice: the same texts
        frmAbout box(8080, stamp);
        EXPECT_EQ(box.windowTitle(), QStringLiteral("关于Quarnelby"));
        EXPECT_EQ(box.lblVersion()->text(), QStringLiteral("版本：8.5.859F"));
        EXPECT_EQ(box.WebAddress(), QStringLiteral("http://www.quarnelby.example:8080/"));
        EXPECT_TRUE(box.lblWeb()->text().contains(QStringLiteral(":8080/")));
        EXPECT_EQ(box.lblStdDate()->text(), TaskStampText(stamp));
        EXPECT_EQ(box.cmdOK()->text(), QStringLiteral("确定"));
        Q_EMIT box.lblWeb()->linkActivated(QStringLiteral("#"));
        Q_EMIT box.lblEmail()->linkActivated(QStringLiteral("#"));
    }
    EXPECT_EQ(log.opened,
              (QStringList{QStringLiteral("http://www.quarnelby.example:8080/"), ContactAddress(),
                           QStringLiteral("http://www.quarnelby.example:8080/"), ContactAddress()}));

    // Without a task definition file (the built-in tasks) the box says there is none.
    {
        frmAbout none(500, 0);
        EXPECT_EQ(none.lblStdDate()->text(), QStringLiteral("无（使用内置的下载任务）"));
        const QString shots = qEnvironmentVariable("QC_SCREENSHOT_DIR");
        if (!shots.isEmpty()) {
            none.show();
            QCoreApplication::processEvents();
            none.grab().save(QDir(shots).filePath(QStringLiteral("about.png")));
        }
    }
    const QLocale c = QLocale::c();
    EXPECT_EQ(TaskStampLabel(0, c), QStringLiteral("无（使用内置的下载任务）"));
    EXPECT_EQ(TaskStampLabel(1e9, c), QStringLiteral("无法识别的时间"));
    EXPECT_EQ(TaskStampLabel(stamp, c), TaskStampText(stamp, c));
    EXPECT_EQ(TaskStampText(0, c), QString());
    EXPECT_EQ(TaskStampText(vb::DateSerial(2026, 3, 4), c),
              c.toString(QDate(2026, 3, 4), QLocale::ShortFormat));
    EXPECT_EQ(TaskStampText(stamp, c),
              c.toString(QDate(2026, 3, 4), QLocale::ShortFormat) + QStringLiteral(" 13:05:06"));
    EXPECT_EQ(TaskStampText(1e9, c), QString());  // beyond VB's dates: no text, no error
}

class AboutWindowTest : public MainwinTest {};

TEST_F(AboutWindowTest, RegisteredAndClosedByOk) {
    RegisterAboutBox();
    auto& reg = ui::ToolWindowRegistry::instance();
    ASSERT_TRUE(reg.contains(QStringLiteral("frmAbout")));
    QWidget* w = reg.ensure(QStringLiteral("frmAbout"), nullptr);
    auto* box = qobject_cast<frmAbout*>(w);
    ASSERT_TRUE(box);
    box->show();
    EXPECT_TRUE(reg.isOpen(QStringLiteral("frmAbout")));
    box->cmdOK()->click();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(reg.isOpen(QStringLiteral("frmAbout")));
}

}  // namespace test_about
