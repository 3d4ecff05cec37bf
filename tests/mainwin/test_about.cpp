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
// Checks which addresses reach the desktop, and what the about box shows and opens. Tests that
// follow links create an OpenLog first; it replaces the web opener with one that records the
// address and reports success, so no browser or mail program starts and the openings can be
// compared in order. The opener is shared by the process and the recorder points into the log, so
// the log has to stay in place while it is installed and takes the recorder out when it ends. The
// last test goes through the window registry instead and follows the box from creation to
// deletion.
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
    // Two of the nine addresses arrive, with their spelling unchanged, so a refused one never gets
    // as far as the opener.
    EXPECT_EQ(log.opened, (QStringList{QStringLiteral("http://www.quarnelby.example:500/"),
                                       QStringLiteral("HTTPS://a.example/x?y=1")}));
}

TEST(AboutBox, PortLinkVersionAndStamp) {
    OpenLog log;
    // A VB date counts days, with the time as a fraction: 4 March 2026 is 46085 and 13:05:06 is
    // 47106 of 86400 seconds, about 0.5452.
    const double stamp = vb::DateSerial(2026, 3, 4) + vb::TimeSerial(13, 5, 6);
    for (int round = 0; round < 2; ++round) {  // opened twice: the same texts
        frmAbout box(8080, stamp);
        EXPECT_EQ(box.windowTitle(), QStringLiteral("关于Quarnelby"));
        EXPECT_EQ(box.lblVersion()->text(), QStringLiteral("版本：8.5.859F"));
        EXPECT_EQ(box.WebAddress(), QStringLiteral("http://www.quarnelby.example:8080/"));
        EXPECT_TRUE(box.lblWeb()->text().contains(QStringLiteral(":8080/")));
        EXPECT_EQ(box.lblStdDate()->text(), TaskStampText(stamp));
        EXPECT_EQ(box.cmdOK()->text(), QStringLiteral("确定"));
        // The "#" is only a trigger: the log below shows that the box opens its own address and
        // not the text the link carries.
        Q_EMIT box.lblWeb()->linkActivated(QStringLiteral("#"));
        Q_EMIT box.lblEmail()->linkActivated(QStringLiteral("#"));
    }
    EXPECT_EQ(log.opened,
              (QStringList{QStringLiteral("http://www.quarnelby.example:8080/"), ContactAddress(),
                           QStringLiteral("http://www.quarnelby.example:8080/"), ContactAddress()}));

    // Without a task definition file (the built-in tasks) the box says there is none.
    {
        // A stamp of 0 stands for no task definition file; it is not shown as VB's day zero.
        frmAbout none(500, 0);
        EXPECT_EQ(none.lblStdDate()->text(), QStringLiteral("无（使用内置的下载任务）"));
        // The picture is written only when the variable names a folder; an ordinary run never
        // shows the box here.
        const QString shots = qEnvironmentVariable("QC_SCREENSHOT_DIR");
        if (!shots.isEmpty()) {
            none.show();
            QCoreApplication::processEvents();
            none.grab().save(QDir(shots).filePath(QStringLiteral("about.png")));
        }
    }
    // A fixed locale keeps the expected texts independent of the machine's regional settings.
    const QLocale c = QLocale::c();
    EXPECT_EQ(TaskStampLabel(0, c), QStringLiteral("无（使用内置的下载任务）"));
    // VB's last day, 31 December 9999, is number 2958465, so 1e9 is no date. The label says so in
    // words, while TaskStampText gives an empty string.
    EXPECT_EQ(TaskStampLabel(1e9, c), QStringLiteral("无法识别的时间"));
    EXPECT_EQ(TaskStampLabel(stamp, c), TaskStampText(stamp, c));
    EXPECT_EQ(TaskStampText(0, c), QString());
    // A whole number has no time of day, so only the date appears; the stamp with a fraction adds
    // " 13:05:06" after the same date.
    EXPECT_EQ(TaskStampText(vb::DateSerial(2026, 3, 4), c),
              c.toString(QDate(2026, 3, 4), QLocale::ShortFormat));
    EXPECT_EQ(TaskStampText(stamp, c),
              c.toString(QDate(2026, 3, 4), QLocale::ShortFormat) + QStringLiteral(" 13:05:06"));
    EXPECT_EQ(TaskStampText(1e9, c), QString());  // beyond VB's dates: no text, no error
}

TEST(AboutBox, MakerLabelsAndMailLinks) {
    OpenLog log;
    frmAbout box(500, 0);
    auto text = [&box](const char* name) {
        const auto* l = box.findChild<QLabel*>(QString::fromLatin1(name));
        // A missing label gives a text with its name in it, so a failed comparison tells which one
        // was not found.
        return l ? l->text() : QStringLiteral("<missing %1>").arg(QLatin1String(name));
    };
    EXPECT_EQ(text("Label1"), QStringLiteral("Quarnelby"));
    EXPECT_EQ(text("lblX"), QStringLiteral("经典足彩媒体工具"));
    EXPECT_EQ(text("Label6"), QStringLiteral("网址配置文件创建时间："));
    EXPECT_EQ(text("Label7"), QStringLiteral("设计开发："));
    EXPECT_TRUE(text("Label11").contains(QStringLiteral("Ostrel足彩")));
    EXPECT_FALSE(text("Label8").isEmpty());
    EXPECT_EQ(text("Label3"), QStringLiteral("主页："));
    EXPECT_FALSE(text("Label5").isEmpty());
    EXPECT_EQ(text("Label3Mail"), QStringLiteral("邮箱："));
    EXPECT_TRUE(text("lblEmail").contains(ContactMail()));
    EXPECT_EQ(text("lblWeixin"), QStringLiteral("扫码联系作者"));
    const auto* code = box.findChild<QLabel*>(QStringLiteral("ImageX"));
    ASSERT_TRUE(code);
    // A null pixmap would mean that the label exists but its image did not load.
    EXPECT_FALSE(code->pixmap().isNull());
    // The maker's name and the author open a new mail message; the mail label mails its own
    // caption.
    for (const char* name : {"Label11", "Label8", "lblEmail"}) {
        auto* l = box.findChild<QLabel*>(QString::fromLatin1(name));
        ASSERT_TRUE(l) << name;
        Q_EMIT l->linkActivated(QStringLiteral("#"));
    }
    // One entry for each of the three labels, all the same mail address although each was
    // activated with "#".
    EXPECT_EQ(log.opened, QStringList(3, QStringLiteral("mailto:") + ContactMail()));
    EXPECT_EQ(ContactAddress(), QStringLiteral("mailto:") + ContactMail());
    const QString shots = qEnvironmentVariable("QC_SCREENSHOT_DIR");
    if (!shots.isEmpty()) {
        box.show();
        QCoreApplication::processEvents();
        box.grab().save(QDir(shots).filePath(QStringLiteral("about-maker.png")));
    }
}

TEST(WebLinks, MailAddressesOpenOnlyInTheirPlainForm) {
    OpenLog log;
    EXPECT_TRUE(OpenMailAddress(QStringLiteral("mailto:contact@quarnelby.example")));
    // Anything after the bare address is refused, here a query that would fill in the subject; an
    // empty recipient and a web address fail too.
    EXPECT_FALSE(OpenMailAddress(QStringLiteral("mailto:a@b.example?subject=x")));
    EXPECT_FALSE(OpenMailAddress(QStringLiteral("mailto:")));
    EXPECT_FALSE(OpenMailAddress(QStringLiteral("http://www.quarnelby.example/")));
    // OpenLinkAddress takes both kinds, web and plain mail, and still refuses other schemes such
    // as file.
    EXPECT_TRUE(OpenLinkAddress(QStringLiteral("http://www.quarnelby.example/")));
    EXPECT_TRUE(OpenLinkAddress(QStringLiteral("mailto:x@y.example")));
    EXPECT_FALSE(OpenLinkAddress(QStringLiteral("file:///etc/passwd")));
    // Three of the seven calls get through, in the order they were made.
    EXPECT_EQ(log.opened, (QStringList{QStringLiteral("mailto:contact@quarnelby.example"),
                                       QStringLiteral("http://www.quarnelby.example/"),
                                       QStringLiteral("mailto:x@y.example")}));
}

// Uses the main-window fixture for its program folder and cleared settings, which the plain tests
// above do without.
class AboutWindowTest : public MainwinTest {};

TEST_F(AboutWindowTest, RegisteredAndClosedByOk) {
    // The registry can create the box by name only once it is registered, so this comes before the
    // lookup.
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
    // processEvents alone may leave a deleteLater pending when no event loop is running, so
    // deferred deletions are delivered explicitly. box may be gone after this and must not be used
    // again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(reg.isOpen(QStringLiteral("frmAbout")));
}

}  // namespace test_about
