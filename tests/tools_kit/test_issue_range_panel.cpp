// Issue choice of the tools that run over many issues: the chosen-issue file as the tools read
// it, the issue set of a range text against the issue list, and the panel with its dialog
// hand-over, key filter and stored settings.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <algorithm>
#include <vector>

#include "model/IssueTable.h"
#include "platform/settings/Settings.h"
#include "platform/text/TextFile.h"
#include "platform/ui/SettingsBinder.h"
#include "platform/vb/VbError.h"
#include "support/TestSupport.h"
#include "tools/kit/IssueChoice.h"
#include "tools/kit/IssueRangePanel.h"
#include "uikit/IssueSelectFile.h"

namespace test_issue_range_panel {

namespace {

std::vector<int32_t> span(int32_t from, int32_t to, int32_t without = 0) {
    std::vector<int32_t> v;
    for (int32_t i = from; i <= to; ++i)
        if (i != without) v.push_back(i);
    return v;
}

// Issue list: 2008001..2008086 without 2008040, plus 2007150 and 2009001, listed newest
// first as a folder listing may give them.
class IssueRangeTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::vector<int32_t> list = span(2008001, 2008086, 2008040);
        list.push_back(2007150);
        list.insert(list.begin(), 2009001);
        std::reverse(list.begin() + 1, list.end());
        model::SetIssueList(list);
        QFile::remove(issueselect::RightFile());
    }
    void TearDown() override {
        model::ResetIssueTable();
        QFile::remove(issueselect::RightFile());
    }
};

void writeFile(const QString& path, const QString& text) { ASSERT_TRUE(text::writeTextAtomic(path, text)); }

}  // namespace

TEST_F(IssueRangeTest, SetOfARangeText) {
    const std::vector<int32_t> listed85 = span(2008001, 2008086, 2008040);
    std::vector<int32_t> from2008001 = listed85;
    from2008001.push_back(2009001);
    std::vector<int32_t> all = from2008001;
    all.insert(all.begin(), 2007150);
    std::vector<int32_t> upTo2008086 = listed85;
    upTo2008086.insert(upTo2008086.begin(), 2007150);

    const struct {
        const char16_t* text;
        std::vector<int32_t> set;
    } cases[] = {
        {u"2008086-2008001", listed85},
        {u"2008001,2008086", listed85},
        {u" 2008001 - 2008086%", listed85},
        {u"2008001-", from2008001},  // open upward: no walk to 10^9
        {u"-2008086", upTo2008086},
        {u"1-999999999", all},
        {u"2008050", {2008050}},
        {u"2008040", {}},  // not listed
        {u"2008035-2008045",
         {2008035, 2008036, 2008037, 2008038, 2008039, 2008041, 2008042, 2008043, 2008044, 2008045}},
        {u"2010001-2010099", {}},
        {u"2008001-2008010,2008020", {}},
        {u"2008001-2008086-2008001", {}},
        {u"-", {}},
        {u"abc", {}},
        {u"", {}},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        EXPECT_EQ(kit::IssueSetOfRange(text), c.set) << text.toStdString();
    }
    // A bound beyond a Long names no issue, unless the caller asks for the overflow.
    EXPECT_EQ(kit::IssueSetOfRange(QStringLiteral("20080010000-2008086")), std::vector<int32_t>{});
    try {
        kit::IssueSetOfRange(QStringLiteral("20080010000-2008086"), true);
        ADD_FAILURE() << "no overflow";
    } catch (const vb::Error& e) {
        EXPECT_EQ(e.number, 6);
    }
}

TEST_F(IssueRangeTest, ChosenIssueFileAsTheToolsReadIt) {
    const QString path = testing_support::programFolder() + QStringLiteral("chosen.issue");
    writeFile(path, QStringLiteral("2008086\t标题\t5000000\t1\t2\t3\t0\r\n"
                                   "2008001\tx\r\n"
                                   "2008086\tagain\r\n"  // repeated: first place kept
                                   "2008002\r\n"         // a lone number
                                   "\r\n"
                                   "2003001\told\r\n"  // before the tools' first issue
                                   "2004027\t\r\n"
                                   "2100000\t\r\n"
                                   "2004028\tfirst\r\n"
                                   "abc\t2008003\r\n"
                                   " 2008004 \tblanks\n"  // LF alone, blanks around the number
                                   "2008005.5\thalf\r\n"  // halves to even: 2008006
                                   "2099999\tlast"));
    EXPECT_EQ(kit::ReadIssueFile(path),
              (std::vector<int32_t>{2008086, 2008001, 2004028, 2008004, 2008006, 2099999}));

    // The dialog's own reader keeps to the same first issue.
    EXPECT_FALSE(issueselect::ReadChosenIssues(path).contains(2003001));
    EXPECT_FALSE(issueselect::ReadChosenIssues(path).contains(2004027));
    EXPECT_TRUE(issueselect::ReadChosenIssues(path).contains(2004028));

    EXPECT_TRUE(kit::ReadIssueFile(path + QStringLiteral(".missing")).empty());
    writeFile(path, QString());
    EXPECT_TRUE(kit::ReadIssueFile(path).empty());
    // A first field beyond a Long spoils the whole reading.
    writeFile(path, QStringLiteral("2008001\ta\r\n99999999999\tb\r\n"));
    EXPECT_TRUE(kit::ReadIssueFile(path).empty());
}

TEST_F(IssueRangeTest, PanelChoosesBetweenRangeAndDialog) {
    writeFile(issueselect::RightFile(), QStringLiteral("2008010\ta\r\n2008003\tb\r\n2005001\tc\r\n"));
    kit::IssueRangePanel panel;
    int shown = 0;
    QString nextFile = QStringLiteral("2008020\ta\r\n2008011\tb\r\n2008020\tc\r\n");
    panel.setSelectDialog([&] {
        ++shown;
        // The dialog rewrites the file when it closes, or deletes it when nothing is chosen.
        if (nextFile.isEmpty())
            QFile::remove(issueselect::RightFile());
        else
            writeFile(issueselect::RightFile(), nextFile);
    });
    EXPECT_EQ(panel.lblProCount->text(), QStringLiteral("0期"));
    EXPECT_EQ(panel.GetIssueSet().size(), 85u);  // the design range

    // The dialog choice before any pick in this window: empty, though the file holds issues.
    panel.optIssue[1]->setChecked(true);
    EXPECT_TRUE(panel.GetIssueSet().empty());

    panel.cmdSelect->click();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(panel.lblProCount->text(), QStringLiteral("2期"));
    // File order, not checked against the issue list.
    EXPECT_EQ(panel.GetIssueSet(), (std::vector<int32_t>{2008020, 2008011}));
    panel.txtIssue->setText(QStringLiteral("2008001"));
    EXPECT_EQ(panel.GetIssueSet(), (std::vector<int32_t>{2008020, 2008011}));
    panel.optIssue[0]->setChecked(true);
    EXPECT_EQ(panel.GetIssueSet(), (std::vector<int32_t>{2008001}));

    // Closing the dialog with nothing chosen: "0期" and an empty dialog choice.
    nextFile.clear();
    panel.cmdSelect_Click();
    EXPECT_EQ(panel.lblProCount->text(), QStringLiteral("0期"));
    panel.optIssue[1]->setChecked(true);
    EXPECT_TRUE(panel.GetIssueSet().empty());
}

TEST(IssueRangePanel, TypedKeys) {
    kit::IssueRangePanel panel;
    panel.txtIssue->clear();
    const QString typed = QStringLiteral("2008a 0%1.-汉,5");
    for (const QChar c : typed) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(panel.txtIssue, &press);
    }
    EXPECT_EQ(panel.txtIssue->text(), QStringLiteral("200801-,5"));
    QKeyEvent back(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b"));
    QApplication::sendEvent(panel.txtIssue, &back);
    EXPECT_EQ(panel.txtIssue->text(), QStringLiteral("200801-,"));
    panel.txtIssue->insert(QStringLiteral(" 50%"));  // pasted text is not filtered
    EXPECT_EQ(panel.txtIssue->text(), QStringLiteral("200801-, 50%"));
}

TEST(IssueRangePanel, RestoresOptionAndText) {
    const QString prefix = QStringLiteral("KitTest");
    const QString keyText = prefix + QStringLiteral("_txtIssue"),
                  keyOpt = prefix + QStringLiteral("_optIssue");
    const struct {
        const char* text;
        const char* opt;
        const char* shownText;
        bool dialog;
    } cases[] = {
        {"2009001-2009010", "1", "2009001-2009010", true},
        {"", "1", "2008001-2008086", true},    // an empty text keeps the design text
        {"2008050-", "2", "2008050-", false},  // an index beyond the options: as designed
        {"abc", "0", "abc", false},            // any text is restored, none is filtered
        {"2008060", " 1", "2008060", false},   // only "0" and "1" choose an option
        {"2008061", "1.0", "2008061", false},
    };
    for (const auto& c : cases) {
        settings::SaveSetting(keyText, QString::fromUtf8(c.text));
        settings::SaveSetting(keyOpt, QString::fromUtf8(c.opt));
        kit::IssueRangePanel panel;
        ui::SettingsBinder binder;
        panel.bind(binder, prefix);
        binder.load();
        EXPECT_EQ(panel.txtIssue->text(), QString::fromUtf8(c.shownText)) << c.text;
        EXPECT_EQ(panel.dialogChoice(), c.dialog) << c.text;
        EXPECT_EQ(panel.lblProCount->text(), QStringLiteral("0期"));
        EXPECT_TRUE(panel.chosenIssues().empty());
    }

    kit::IssueRangePanel panel;
    ui::SettingsBinder binder;
    panel.bind(binder, prefix);
    panel.txtIssue->setText(QStringLiteral("2008003-2008009"));
    panel.optIssue[1]->setChecked(true);
    binder.save();
    EXPECT_EQ(settings::GetSetting(keyText), QStringLiteral("2008003-2008009"));
    EXPECT_EQ(settings::GetSetting(keyOpt), QStringLiteral("1"));
    panel.optIssue[0]->setChecked(true);
    binder.save();
    EXPECT_EQ(settings::GetSetting(keyOpt), QStringLiteral("0"));
    settings::DeleteSetting(keyText);
    settings::DeleteSetting(keyOpt);

    // The frame as drawn (set QC_KIT_SHOTS=<folder> to look at it).
    const QString dir = qEnvironmentVariable("QC_KIT_SHOTS");
    if (!dir.isEmpty()) {
        panel.resize(panel.sizeHint());
        panel.grab().save(dir + QStringLiteral("/issue_range_panel.png"));
    }
}

}  // namespace test_issue_range_panel
