// Stored window values and their read rules, the settings binder, text-box key filters and
// the per-window memory of file and folder dialogs.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QWidget>
#include <stdexcept>

#include "platform/settings/SettingRules.h"
#include "platform/settings/Settings.h"
#include "platform/ui/DialogMemory.h"
#include "platform/ui/KeyFilter.h"
#include "platform/ui/SettingsBinder.h"
#include "support/ScriptedDialogService.h"

namespace test_settings_binder {

namespace {

TEST(SettingRules, OnlyValuesOfTheExpectedFormApply) {
    using settings::ParseCheck;
    EXPECT_EQ(ParseCheck("1"), true);
    EXPECT_EQ(ParseCheck("0"), false);
    for (const char* bad : {"2", "", " 1", "True", "-1", "1.0"}) EXPECT_FALSE(ParseCheck(bad)) << bad;

    struct IndexCase {
        const char* text;
        int count;
        int expected;  // -1: nothing
    } idx[] = {{"0", 3, 0}, {"2", 3, 2},   {"3", 3, -1}, {"-1", 3, -1},  {"abc", 3, -1},
               {"", 3, -1}, {"1.7", 3, 1}, {"2", 0, -1}, {"nan", 3, -1}, {"&H1", 3, 1}};
    // The count is an exclusive limit: "2" fits 3 entries, "3" does not, and a count of 0 accepts
    // nothing. Other number forms are read too: "1.7" gives 1, cut rather than rounded, and "&H1"
    // gives 1.
    for (const auto& c : idx)
        EXPECT_EQ(settings::ParseIndex(c.text, c.count).value_or(-1), c.expected) << c.text;
    EXPECT_EQ(settings::ReadIndex("3", 3, 1), 1);  // a fixed fallback index
    // Exact option texts: only "0" .. "count-1" as written.
    for (const auto& c : idx) {
        // The same table serves the strict parser. "1.7" expects 1 above, but "1" is not the text
        // as written, so here it must give nothing. For "-1" the texts match, yet the expected
        // value is itself the mark for nothing.
        const bool exact = QString::fromLatin1(c.text) == QString::number(c.expected);
        EXPECT_EQ(settings::ParseExactIndex(c.text, c.count).value_or(-1), exact ? c.expected : -1) << c.text;
    }
    for (const char* t : {" 1", "1.0", "01", "+1", "1e0"}) EXPECT_FALSE(settings::ParseExactIndex(t, 3)) << t;

    EXPECT_FALSE(settings::ParseNumberText("abc"));
    EXPECT_FALSE(settings::ParseNumberText(""));
    // The result is the text as stored, not a converted number, so its spelling survives.
    EXPECT_EQ(settings::ParseNumberText("12.5"), QString("12.5"));
    EXPECT_FALSE(settings::ParseNonEmptyText(""));
    // A single space counts as text; nothing is trimmed.
    EXPECT_EQ(settings::ParseNonEmptyText(" "), QString(" "));

    const QString fourteen = "1~0~1~0~1~0~1~0~1~0~1~0~1~0";
    const QString thirteen = "1~0~1~0~1~0~1~0~1~0~1~0~1";
    ASSERT_TRUE(settings::ParseFlags(fourteen, 14));
    EXPECT_EQ((*settings::ParseFlags(fourteen, 14))[2], true);
    EXPECT_EQ((*settings::ParseFlags(fourteen, 14))[13], false);
    // The number of flags must match exactly. One too few or one too many rejects the whole list
    // instead of filling part of it.
    EXPECT_FALSE(settings::ParseFlags(thirteen, 14));
    EXPECT_FALSE(settings::ParseFlags(fourteen + "~1", 14));
    EXPECT_EQ(settings::FormatFlags({true, false, true}), "1~0~1");

    // CR LF must be taken as one break, or "a" would be followed by two marks. Lone LF and lone CR
    // give the same mark.
    EXPECT_EQ(settings::EncodeLineBreaks("a\r\nb\nc\rd"), "a^|^b^|^c^|^d");
    // Decoding writes CR LF for each mark, so the original kind of line break is not kept.
    EXPECT_EQ(settings::DecodeLineBreaks("a^|^b^|^"), "a\r\nb\r\n");
}

// A window of each bound control kind with its design state.
struct BoundWindow {
    // Declared first because the initialisers below pass it as parent. It owns those controls and
    // deletes them, so the raw pointers need no cleanup, and it is destroyed after the binder.
    QWidget w;
    QCheckBox* chk = new QCheckBox("chk", &w);
    QComboBox* cbo = new QComboBox(&w);
    QComboBox* cboFixed = new QComboBox(&w);
    // Radio buttons with the same parent exclude each other by default, so checking one clears the
    // others.
    QRadioButton* opt[3] = {new QRadioButton("a", &w), new QRadioButton("b", &w), new QRadioButton("c", &w)};
    QLineEdit* txtNumber = new QLineEdit("5", &w);
    QLineEdit* txtText = new QLineEdit("design", &w);
    QPlainTextEdit* txtLines = new QPlainTextEdit("x", &w);
    QList<QCheckBox*> games;
    ui::SettingsBinder binder;

    BoundWindow() {
        chk->setChecked(true);
        cbo->addItems({"first", "second", "third"});
        cbo->setCurrentIndex(1);
        cboFixed->addItems({"a", "b", "c", "d"});
        cboFixed->setCurrentIndex(0);
        opt[1]->setChecked(true);
        for (int i = 0; i < 14; ++i) {
            games << new QCheckBox(&w);
            games.back()->setChecked(true);
        }
        binder.check(chk, "Kit_chk");
        binder.list(cbo, "Kit_cbo");               // design item stays
        binder.list(cboFixed, "Kit_cboFixed", 2);  // a fixed index
        // The position in this list is the stored index, so the order of the buttons is part of
        // the stored format.
        binder.options({opt[0], opt[1], opt[2]}, "Kit_opt");
        binder.number(txtNumber, "Kit_txtNumber");
        binder.text(txtText, "Kit_txtText");
        binder.lines(txtLines, "Kit_txtLines");
        binder.checks(games, "Kit_Games");
        binder.position(&w, "Kit_frmPos");
    }
};

TEST(SettingsBinder, UnusableStoredValuesKeepTheDesignState) {
    // One flag short for 14 boxes. They all start checked, so even a partly applied list would
    // show as a cleared box.
    const QString thirteen = "0~0~0~0~0~0~0~0~0~0~0~0~0";
    settings::SaveSetting("Kit_chk", "2");
    settings::SaveSetting("Kit_cbo", "3");  // equal to the item count
    settings::SaveSetting("Kit_cboFixed", "4");
    settings::SaveSetting("Kit_opt", "3");
    settings::SaveSetting("Kit_txtNumber", "abc");
    settings::SaveSetting("Kit_txtText", "");
    settings::SaveSetting("Kit_txtLines", "");
    settings::SaveSetting("Kit_Games", thirteen);
    settings::SaveSetting("Kit_frmPos", "10~20~300");

    BoundWindow b;
    // Placed before load so that a wrongly applied three-part position would be seen as a move.
    b.w.move(1, 2);
    b.binder.load();
    EXPECT_TRUE(b.chk->isChecked());
    EXPECT_EQ(b.cbo->currentIndex(), 1);
    // The design index was 0. A list bound with a fixed index takes that index when the stored
    // value is unusable, whereas cbo above keeps its current item.
    EXPECT_EQ(b.cboFixed->currentIndex(), 2);  // the window's fallback
    EXPECT_TRUE(b.opt[1]->isChecked());
    EXPECT_EQ(b.txtNumber->text(), "5");
    EXPECT_EQ(b.txtText->text(), "design");
    EXPECT_EQ(b.txtLines->toPlainText(), "x");
    for (QCheckBox* g : b.games) EXPECT_TRUE(g->isChecked());
    EXPECT_EQ(b.w.pos(), QPoint(1, 2));
}

TEST(SettingsBinder, SavedValuesComeBack) {
    {
        // Each value set here differs from the design state, and this window is gone before the
        // next one loads, so a match can come only from the store.
        BoundWindow b;
        b.chk->setChecked(false);
        b.cbo->setCurrentIndex(2);
        b.cboFixed->setCurrentIndex(3);
        b.opt[2]->setChecked(true);
        b.txtNumber->setText("-7.5");
        b.txtText->setText("足彩");
        b.txtLines->setPlainText("line 1\nline 2");
        b.games[3]->setChecked(false);
        b.w.setGeometry(40, 50, 320, 200);
        b.binder.save();
    }
    // The two lines are stored as one value, with the break encoded as a mark.
    EXPECT_EQ(settings::GetSetting("Kit_txtLines"), "line 1^|^line 2");
    EXPECT_EQ(settings::GetSetting("Kit_chk"), "0");
    BoundWindow b;
    b.binder.load();
    EXPECT_FALSE(b.chk->isChecked());
    EXPECT_EQ(b.cbo->currentIndex(), 2);
    EXPECT_EQ(b.cboFixed->currentIndex(), 3);
    EXPECT_TRUE(b.opt[2]->isChecked());
    EXPECT_EQ(b.txtNumber->text(), "-7.5");
    EXPECT_EQ(b.txtText->text(), "足彩");
    EXPECT_EQ(b.txtLines->toPlainText(), "line 1\nline 2");
    EXPECT_FALSE(b.games[3]->isChecked());
    // Box 4 is still checked beside the cleared box 3, which shows that the flags return to their
    // own positions.
    EXPECT_TRUE(b.games[4]->isChecked());
    EXPECT_EQ(b.w.size(), QSize(320, 200));
}

TEST(SettingsBinder, AFailingStepDoesNotStopTheOthers) {
    settings::SaveSetting("Kit_a", "1");
    settings::SaveSetting("Kit_b", "1");
    QStringList applied;
    ui::SettingsBinder b;
    // An entry is a key, a function that applies the stored text and one that supplies the text to
    // save. This one throws on load; if the exception left load(), the entry after it would get
    // nothing.
    b.custom(
        "Kit_a", [](const QString&) { throw std::runtime_error("bad"); }, [] { return QString("x"); });
    b.custom(
        "Kit_b", [&](const QString& t) { applied << t; }, [] { return QString("y"); });
    b.custom(
        "Kit_missing", [&](const QString& t) { applied << "missing:" + t; }, [] { return QString(); });
    b.load();
    EXPECT_EQ(applied, QStringList{"1"});  // a missing key applies nothing
    b.save();
    // Saving still works after the failed load, and "y" replaces the stored "1".
    EXPECT_EQ(settings::GetSetting("Kit_b"), "y");
}

TEST(SettingsBinder, AnotherSectionKeepsItsValuesApart) {
    const QString key = "Kit_sectionText", pos = "Kit_sectionPos";
    settings::SaveSetting(key, "in status");
    // The same key now exists in two sections with different texts, so a read from the wrong one
    // is visible.
    settings::SaveSetting("StatusA", key, "in StatusA");
    // A position left in StatusA would be applied by the first load and hide whether the one in
    // "status" is wrongly used.
    settings::DeleteSetting("StatusA", pos);
    settings::SaveSetting(pos, "30~40~300~200");
    {
        QWidget w;
        w.setGeometry(10, 20, 250, 150);
        QLineEdit* box = new QLineEdit("design", &w);
        ui::SettingsBinder b("StatusA");
        EXPECT_EQ(b.section(), "StatusA");
        b.text(box, key);
        b.position(&w, pos);
        b.load();
        EXPECT_EQ(box->text(), "in StatusA");
        EXPECT_EQ(w.size(), QSize(250, 150));  // the position of "status" is not read
        box->setText("typed");
        w.setGeometry(60, 70, 320, 210);
        b.save();
    }
    // The save went to StatusA alone; the text and position in "status" keep their values.
    EXPECT_EQ(settings::GetSetting("StatusA", key, QString()), "typed");
    EXPECT_EQ(settings::GetSetting(key), "in status");
    EXPECT_EQ(settings::GetSetting(pos), "30~40~300~200");
    EXPECT_TRUE(settings::HasSetting("StatusA", pos));
    EXPECT_FALSE(settings::HasSetting("StatusA", "Kit_none"));
    {
        QWidget w;
        ui::SettingsBinder b("StatusA");
        b.position(&w, pos);
        b.load();
        // The size from the save above, not the 300 by 200 of "status", shows that positions are
        // read from the binder's own section too.
        EXPECT_EQ(w.size(), QSize(320, 210));
    }
    // The default binder keeps to "status".
    QLineEdit plain("design");
    ui::SettingsBinder d;
    EXPECT_EQ(d.section(), "status");
    d.text(&plain, key);
    d.load();
    EXPECT_EQ(plain.text(), "in status");
    // The store outlives the test, so the keys are removed from both sections.
    settings::DeleteSetting(key);
    settings::DeleteSetting(pos);
    settings::DeleteSetting("StatusA", key);
    settings::DeleteSetting("StatusA", pos);
}

// Sends a typed character to the box as the keyboard would.
void typeChar(QLineEdit* box, QChar c, Qt::Key key = Qt::Key_unknown) {
    // With an unknown key the character travels only as the event's text, so the filter has to
    // judge the text.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
    QApplication::sendEvent(box, &press);
}

TEST(KeyFilter, AllowedSetAndControlCodesPassPastedTextIsKept) {
    EXPECT_TRUE(ui::keyPasses("0123", '2'));
    EXPECT_FALSE(ui::keyPasses("0123", 'a'));
    // Codes 1 to 31 count as control codes and pass whatever the set holds: 8 and 31 pass with an
    // empty set, while 32 does not.
    EXPECT_TRUE(ui::keyPasses("", 8));
    EXPECT_TRUE(ui::keyPasses("", 31));
    EXPECT_FALSE(ui::keyPasses("", 32));
    // The set holds the digit "0", whose code is 48, so code 0 is not in it. Zero and negative
    // codes do not count as control codes either.
    EXPECT_FALSE(ui::keyPasses("0", 0));
    EXPECT_FALSE(ui::keyPasses("0", -1));

    QLineEdit box;
    ui::filterKeys(&box, ui::kDigitKeys + ",");
    // a, - and x are refused one by one, and the characters around them still arrive: "1a,9-x"
    // becomes "1,9".
    for (QChar c : QString("1a,9-x")) typeChar(&box, c);
    EXPECT_EQ(box.text(), "1,9");
    // The real key is given as well because the line edit deletes on the key, not on the
    // character; the filter only has to let it through.
    typeChar(&box, QChar(8), Qt::Key_Backspace);  // code 8 passes
    EXPECT_EQ(box.text(), "1,");
    // Ctrl+A selects all also where the platform gives it the text "a".
    QKeyEvent selectAll(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier, QStringLiteral("a"));
    QApplication::sendEvent(&box, &selectAll);
    EXPECT_EQ(box.selectedText(), "1,");
    // Drops the selection and moves the cursor to the end. Otherwise the commit below would
    // replace the selected "1," instead of adding to it.
    box.end(false);
    // An input method's commit keeps only the allowed characters.
    QInputMethodEvent ime;
    ime.setCommitString(QString::fromUtf8("5，6"));
    QApplication::sendEvent(&box, &ime);
    // The full-width comma is not the allowed ",", so only 5 and 6 of the commit are added to
    // "1,".
    EXPECT_EQ(box.text(), "1,56");
    // Pasted (set) text is not filtered.
    box.clear();
    box.insert("abc");
    EXPECT_EQ(box.text(), "abc");
}

TEST(DialogMemory, StartsWhereTheLastChoiceWasAndKeepsItInTheStore) {
    QTemporaryDir dir;
    const QString folder = QDir(dir.path()).filePath("out");
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile chosen(QDir(folder).filePath("a.txt"));
    // The file must really exist, because a remembered file that is missing is not offered again.
    ASSERT_TRUE(chosen.open(QIODevice::WriteOnly));
    chosen.close();
    // The memory objects are never handed this service, yet their dialogs take its queued answers.
    // It has to live as long as they open dialogs.
    ui::ScriptedDialogService dlg;
    {
        ui::DialogMemory mem("Kit_LastFile", "Kit_FilterIndex", "Kit_Folder");
        dlg.queueOpen({QDir(folder).filePath("a.txt")}, 1);
        ui::FileDialogRequest r;
        r.filters = {{"媒体", "*.txt"}, {"全部", "*.*"}};
        EXPECT_TRUE(mem.open(r).accepted);
        // The two trailing null characters must be removed before the folder is returned and
        // remembered.
        dlg.queueFolder(folder + QString(QChar(0)) + QString(QChar(0)));
        EXPECT_EQ(mem.folder(nullptr, "选择", "/fallback"), folder);
        // No folder had been remembered yet, so the browser started at the caller's fallback.
        EXPECT_EQ(dlg.folderStarts, QStringList{"/fallback"});
    }
    // A second object with the same keys finds the file and filter index of the first one, so they
    // pass through the store.
    ui::DialogMemory mem("Kit_LastFile", "Kit_FilterIndex", "Kit_Folder");
    EXPECT_EQ(mem.lastFile(), QDir(folder).filePath("a.txt"));
    EXPECT_EQ(mem.filterIndex(), 1);
    ui::FileDialogRequest r;
    r.filters = {{"媒体", "*.txt"}, {"全部", "*.*"}};
    mem.save(r);  // cancelled: nothing remembered
    ASSERT_EQ(dlg.saveRequests.size(), 1);
    // The request named no file, folder or filter index; all three are filled in from the
    // remembered choice.
    EXPECT_EQ(dlg.saveRequests[0].fileName, QDir(folder).filePath("a.txt"));
    EXPECT_EQ(dlg.saveRequests[0].initialDir, folder);
    EXPECT_EQ(dlg.saveRequests[0].filterIndex, 1);
    // With one filter left, the remembered index 1 is out of range, so the request carries 0.
    r.filters.removeLast();  // an index beyond the filters is not used
    mem.save(r);
    EXPECT_EQ(dlg.saveRequests[1].filterIndex, 0);
    EXPECT_EQ(mem.lastFile(), QDir(folder).filePath("a.txt"));
    // A last file that is gone is not offered: the dialog starts with no file.
    ASSERT_TRUE(QFile::remove(QDir(folder).filePath("a.txt")));
    mem.open(r);
    ASSERT_EQ(dlg.openRequests.size(), 2);
    EXPECT_TRUE(dlg.openRequests[1].fileName.isEmpty());
    EXPECT_TRUE(dlg.openRequests[1].initialDir.isEmpty());
    // The browser starts at the remembered folder; one that is gone gives the fallback.
    dlg.queueFolder(folder);
    mem.folder(nullptr, "选择", "/fallback");
    // Setting a folder does not check it. Whether it exists matters when the browser opens, so the
    // missing folder stays remembered while the dialog starts at the fallback.
    mem.setLastFolder(folder + "/gone");
    EXPECT_TRUE(mem.folder(nullptr, "选择", "/fallback").isEmpty());  // cancelled
    // The three starts in order: nothing remembered, a remembered folder that exists, and one that
    // is gone.
    EXPECT_EQ(dlg.folderStarts, (QStringList{"/fallback", folder, "/fallback"}));
    EXPECT_EQ(mem.lastFolder(), folder + "/gone");
    // An answer that names no existing folder is given back but not remembered.
    mem.setLastFolder(folder);
    // The caller gets the missing folder as answered, but the remembered one stays, so the next
    // dialog still has a usable start.
    dlg.queueFolder(folder + "/missing");
    EXPECT_EQ(mem.folder(nullptr, "选择"), folder + "/missing");
    EXPECT_EQ(mem.lastFolder(), folder);
}

}  // namespace

}  // namespace test_settings_binder
