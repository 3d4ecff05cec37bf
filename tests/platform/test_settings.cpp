// The ini reader on a small GBK fixture, and the per-user settings store.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <cerrno>

#include "platform/settings/Ini.h"
#include "platform/settings/Settings.h"
#include "platform/text/TextFile.h"
#include "support/TestSupport.h"
#include "support/UnwritableSettings.h"
#include "support/WithoutPermissionOverride.h"

namespace test_settings {

namespace {
QString iniFixture() { return testing_support::fixture(QStringLiteral("settings/QuarnelbyCenter.ini")); }
}  // namespace

TEST(IniTest, ReadIniStringAppliesCommentTabTrimAndGbkNames) {
    const QString ini = iniFixture();
    struct C {
        const char16_t* section;
        const char16_t* key;
        const char16_t* expected;
    };
    const std::vector<C> cases = {
        {u"Option", u"一等奖返奖率", u"0.455"},   // "90 // comment" style: comment cut, blank trimmed
        {u"OPTION", u"表格字号", u"9"},           // section names ignore case; TABs removed
        {u"Option", u"空值", u""},                // empty value
        {u"Option", u"注释值", u""},              // nothing before the comment
        {u"Option", u"Url", u"www.example.com"},  // no value can hold "//"
        {u"Option", u"引号", u"a b"},             // enclosing quotes dropped by the reader
        {u"数据更新", u"服务器", u"abc d"},       // GBK section and key; TABs inside removed
        {u"数据更新", u"key", u"Upper"},          // key names ignore case
        {u"Option", u"没有的键", u""},            // missing key
        {u"没有的节", u"服务器", u""},            // missing section
    };
    for (const C& c : cases)
        EXPECT_EQ(settings::ReadIniString(ini, QString::fromUtf16(c.section), QString::fromUtf16(c.key)),
                  QString::fromUtf16(c.expected))
            << QString::fromUtf16(c.key).toStdString();
    EXPECT_EQ(settings::ReadIniString(testing_support::programFolder() + QStringLiteral("none.ini"),
                                      QStringLiteral("Option"), QStringLiteral("Url")),
              QString());
}

TEST(IniTest, LongValueIsCutAt239GbkBytes) {
    // The value is "a" followed by 130 two-byte characters: 1 + 119 * 2 = 239 bytes arrive.
    const QString v = settings::ReadIniString(iniFixture(), QStringLiteral("Option"), QStringLiteral("长值"));
    EXPECT_EQ(v, QStringLiteral("a") + QString(119, QChar(u'长')));
    // A cut that would split a character drops the whole character.
    const auto raw =
        settings::ReadProfileString(iniFixture(), QStringLiteral("Option"), QStringLiteral("长值"), 4);
    ASSERT_TRUE(raw.has_value());
    EXPECT_EQ(*raw, QStringLiteral("a长"));
    EXPECT_FALSE(settings::ReadProfileString(iniFixture(), QStringLiteral("Option"), QStringLiteral("无"))
                     .has_value());
}

TEST(SettingsTest, StoreRoundTripsInStatusGroup) {
    settings::DeleteSetting(QStringLiteral("Flt_txtOutput"));
    EXPECT_EQ(settings::GetSetting(QStringLiteral("Flt_txtOutput"), QStringLiteral("默认")),
              QStringLiteral("默认"));
    EXPECT_FALSE(settings::HasSetting(QStringLiteral("Flt_txtOutput")));
    settings::SaveSetting(QStringLiteral("Flt_txtOutput"), QStringLiteral("~/媒体分组/输出.txt"));
    EXPECT_EQ(settings::GetSetting(QStringLiteral("Flt_txtOutput")), QStringLiteral("~/媒体分组/输出.txt"));
    {
        QSettings raw(QStringLiteral("QuarnelbyCenter"), QStringLiteral("QuarnelbyCenter"));
        EXPECT_EQ(raw.value(QStringLiteral("status/Flt_txtOutput")).toString(),
                  QStringLiteral("~/媒体分组/输出.txt"));
    }
    // A stored empty text is a value, not a missing key.
    settings::SaveSetting(QStringLiteral("Empty"), QString());
    EXPECT_EQ(settings::GetSetting(QStringLiteral("Empty"), QStringLiteral("d")), QString());
    settings::DeleteSetting(QStringLiteral("Flt_txtOutput"));
    EXPECT_EQ(settings::GetSetting(QStringLiteral("Flt_txtOutput"), QStringLiteral("x")),
              QStringLiteral("x"));

    settings::SaveSetting(QStringLiteral("n"), QStringLiteral("abc"));
    EXPECT_EQ(settings::GetSettingLong(QStringLiteral("n"), 7), 7);
    settings::SaveSettingLong(QStringLiteral("n"), -12);
    EXPECT_EQ(settings::GetSettingLong(QStringLiteral("n"), 7), -12);
    settings::SaveSetting(QStringLiteral("n"), QStringLiteral("2.5"));
    EXPECT_EQ(settings::GetSettingLong(QStringLiteral("n"), 7), 2);
    settings::SaveSettingBool(QStringLiteral("b"), true);
    EXPECT_EQ(settings::GetSetting(QStringLiteral("b")), QStringLiteral("True"));
    EXPECT_TRUE(settings::GetSettingBool(QStringLiteral("b"), false));
    settings::SaveSettingDouble(QStringLiteral("d"), 0.455);
    EXPECT_DOUBLE_EQ(settings::GetSettingDouble(QStringLiteral("d"), 0), 0.455);

    settings::SaveSetting(QStringLiteral("Other"), QStringLiteral("k"), QStringLiteral("v"));
    EXPECT_EQ(settings::GetSetting(QStringLiteral("Other"), QStringLiteral("k"), QString()),
              QStringLiteral("v"));
    EXPECT_EQ(settings::GetSetting(QStringLiteral("k"), QStringLiteral("none")), QStringLiteral("none"));
}

TEST(SettingsTest, PositionTextIsReadOnlyWhenItIsFourNumbers) {
    struct P {
        const char* text;
        bool ok;
        QRect rect;
    };
    const std::vector<P> cases = {
        {"10~20~300~400", true, QRect(10, 20, 300, 400)},
        {"-8~-8~1296~1000", true, QRect(-8, -8, 1296, 1000)},
        {" 1 ~2~3~4", true, QRect(1, 2, 3, 4)},
        {"2.5~2~3~4", true, QRect(2, 2, 3, 4)},  // halves to even
        {"10~20~300", false, {}},
        {"1~2~3~4~5", false, {}},
        {"a~1~2~3", false, {}},
        {"1~~2~3", false, {}},
        {"", false, {}},
        {"1,2,3,4", false, {}},
    };
    for (const P& p : cases) {
        const auto r = settings::ParsePosition(QString::fromLatin1(p.text));
        EXPECT_EQ(r.has_value(), p.ok) << p.text;
        if (r && p.ok) {
            EXPECT_EQ(*r, p.rect) << p.text;
        }
    }
    EXPECT_EQ(settings::FormatPosition(QRect(-8, 5, 1296, 1000)), QStringLiteral("-8~5~1296~1000"));
    settings::SavePosition(QStringLiteral("frmMainPos"), QRect(1, 2, 3, 4));
    EXPECT_EQ(settings::GetPosition(QStringLiteral("frmMainPos")), QRect(1, 2, 3, 4));
    settings::SaveSetting(QStringLiteral("frmMainPos"), QStringLiteral("garbage"));
    EXPECT_FALSE(settings::GetPosition(QStringLiteral("frmMainPos")).has_value());
}

// A change that the store cannot write is named with the file and the reason until a later
// write reaches the file, and that write keeps the change too.
TEST(SettingsTest, AChangeTheStoreCannotWriteIsNamedUntilAWriteReachesTheFile) {
    struct Case {
        testing_support::UnwritableSettings::How how;
        int error;
    };
    const Case cases[] = {{testing_support::UnwritableSettings::How::FileInPlaceOfTheFolder, ENOTDIR},
                          {testing_support::UnwritableSettings::How::FolderInPlaceOfTheFile, EISDIR}};
    const QString key = QStringLiteral("SettingsLostProbe");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        settings::DeleteSetting(key);
        ASSERT_EQ(settings::SettingsWriteFailure(), QString());
        QString file;
        {
            const testing_support::UnwritableSettings broken(c.how);
            file = broken.file();
            settings::SaveSetting(key, QStringLiteral("kept"));
            EXPECT_EQ(
                settings::SettingsWriteFailure(),
                text::failedWriteText(QStringLiteral("无法保存设置"), file, text::writeErrorReason(c.error)));
            settings::DeleteSetting(QStringLiteral("SettingsLostOther"));  // a second failure says the same
            EXPECT_EQ(
                settings::SettingsWriteFailure(),
                text::failedWriteText(QStringLiteral("无法保存设置"), file, text::writeErrorReason(c.error)));
        }
        settings::SaveSetting(QStringLiteral("SettingsLostOther"), QStringLiteral("1"));
        EXPECT_EQ(settings::SettingsWriteFailure(), QString());
        EXPECT_TRUE(testing_support::fileBytes(file).contains("SettingsLostProbe=kept"));
        settings::DeleteSetting(key);
        settings::DeleteSetting(QStringLiteral("SettingsLostOther"));
    }
}

// A settings folder that is not there and cannot be made (its parent folder may not be written)
// is named with the reason it cannot be made, not as a folder that does not exist.
TEST(SettingsTest, AFolderThatCannotBeMadeIsNamedWithTheReason) {
    QString file;
    std::string said;
    {
        const testing_support::UnwritableSettings broken(
            testing_support::UnwritableSettings::How::FolderMissingUnderAReadOnlyParent);
        file = broken.file();
        said = testing_support::runBoundByPermissions([] {
            settings::SaveSetting(QStringLiteral("SettingsLostProbe"), QStringLiteral("kept"));
            return settings::SettingsWriteFailure().toStdString();
        });
    }
    EXPECT_EQ(QString::fromStdString(said),
              text::failedWriteText(QStringLiteral("无法保存设置"), file, text::writeErrorReason(EACCES)));
}

}  // namespace test_settings
