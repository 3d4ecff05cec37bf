// The match selection and match exchange dialogs, and their hand-over applied to the working
// set through the named operations.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <cerrno>
#include <map>

#include "model/IssueTable.h"
#include "platform/settings/Settings.h"
#include "platform/text/TextFile.h"
#include "support/RecordingMainServices.h"
#include "support/ScriptedDialogService.h"
#include "support/WriteFaults.h"
#include "workset/MediaWorkingSet.h"
#include "workset/WorksetCommands.h"
#include "workset/WorksetDialogs.h"

namespace MatchDialogsTest_unit {

namespace {

// Masks per match as digits (1 "3", 2 "1", 4 "0", 0 no pick).
model::cQuarnelby media(const QString& name, const char* digits) {
    // The digits are the mask values themselves: "7" is 1+2+4, all three picks on one match, and
    // "0" leaves the match unpicked. The string must hold at least 14 characters from '0' to '7',
    // because the loop reads 14 without checking the length.
    model::cQuarnelby m;
    model::MaskItems items{};
    for (int i = 0; i < 14; ++i) items[size_t(i)] = uint8_t(digits[i] - '0');
    m.setMasks(items);
    m.setName(name);
    return m;
}

QString masks(const model::cQuarnelby& m) {
    // Inverse of media(): one digit per match, so a set's masks can be compared with the same
    // literals that built them.
    QString s;
    for (uint8_t v : m.masks()) s += QChar(u'0' + v);
    return s;
}

std::map<QString, std::function<int32_t(int32_t, int32_t)>> operations(MediaWorkingSet& ws,
                                                                       RecordingMainServices& rec,
                                                                       workset::WorksetChoosers choosers) {
    // The context refers to ws and rec by reference, so both must outlive the returned map.
    workset::WorksetContext c;
    c.workingSet = [&ws]() { return &ws; };
    c.services = [&rec]() -> MainServices* { return &rec; };
    c.choosers = std::move(choosers);
    std::map<QString, std::function<int32_t(int32_t, int32_t)>> ops;
    // Keyed by name so that a test calls an operation as ops["Name"](0, 0). A misspelt name would
    // insert an empty function, and calling that throws std::bad_function_call.
    for (const auto& op : workset::WorksetOperations(c)) ops[op.name] = op.run;
    return ops;
}

QString ticks(const frmMediaSelect& d) {
    // Character i stands for match index i, so "101..." means that the first and third boxes are
    // ticked.
    QString s;
    for (int i = 0; i < 14; ++i) s += d.chkGame(i)->isChecked() ? u'1' : u'0';
    return s;
}

QString rows(const frmExchange& d) {
    // One "tick:index" entry per row, parted by blanks. The index is zero-based, and -1 stands for
    // a box without a choice; a fresh dialog therefore reads "1:0 1:1 1:2" and so on.
    QStringList s;
    for (int i = 0; i < 14; ++i)
        s << QStringLiteral("%1:%2")
                 .arg(d.chkExchange(i)->isChecked() ? 1 : 0)
                 .arg(d.cboExchange(i)->currentIndex());
    return s.join(u' ');
}

}  // namespace

TEST(MatchSelectDialog, TicksHandOverAndPersistAcrossOpenings) {
    // The ticks live in a stored setting that outlasts the dialog, so it is removed first to keep
    // ticks from other tests out.
    settings::DeleteSetting(QStringLiteral("Selected_Games"));
    {
        frmMediaSelect d;
        EXPECT_EQ(ticks(d), QStringLiteral("00000000000000"));
        d.cmdAll_Click();
        EXPECT_EQ(ticks(d), QStringLiteral("11111111111111"));
        d.cmdClear_Click();
        for (int i : {0, 2, 13}) d.chkGame(i)->setChecked(true);
        d.cmdSelect_MouseUp();
        EXPECT_EQ(d.result(), QDialog::Accepted);
        // The hand-over lists zero-based match indexes in ascending order, not the numbers 1 to
        // 14.
        EXPECT_EQ(d.SelectedGames, (std::vector<int32_t>{0, 2, 13}));
    }
    // One flag per match, joined by "~". Indexes 0, 2 and 13 were ticked, which puts the ones in
    // the first, third and last fields.
    EXPECT_EQ(settings::GetSetting(QStringLiteral("Selected_Games")),
              QStringLiteral("1~0~1~0~0~0~0~0~0~0~0~0~0~1"));
    {
        frmMediaSelect d;  // the last ticks come back; a cancel hands over nothing but keeps them
        EXPECT_EQ(ticks(d), QStringLiteral("10100000000001"));
        d.chkGame(1)->setChecked(true);
        d.cmdCancel_Click();
        EXPECT_TRUE(d.SelectedGames.empty());
    }
    EXPECT_EQ(settings::GetSetting(QStringLiteral("Selected_Games")),
              QStringLiteral("1~1~1~0~0~0~0~0~0~0~0~0~0~1"));
    // Three fields and fifteen fields: a stored text without exactly 14 is dropped whole. The
    // leading ones are not used for the boxes they would fit.
    for (const char* bad : {"1~1~1", "1~1~1~1~1~1~1~1~1~1~1~1~1~1~1"}) {
        settings::SaveSetting(QStringLiteral("Selected_Games"), QString::fromLatin1(bad));
        frmMediaSelect d;
        EXPECT_EQ(ticks(d), QStringLiteral("00000000000000")) << bad;
    }
}

TEST(MatchSelectDialog, EnterOnAMatchBoxChangesNoTicks) {
    settings::DeleteSetting(QStringLiteral("Selected_Games"));
    frmMediaSelect d;
    // The box needs the keyboard focus in a visible, active window, so that the key press meets
    // the state a user would have.
    d.show();
    QApplication::setActiveWindow(&d);
    d.chkGame(4)->setFocus();
    d.chkGame(4)->setChecked(true);
    // Return is the main key and Enter the one on the number pad. Qt reports them as different
    // keys, so both are sent.
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(d.chkGame(4), &press);
        // Box 4 was ticked beforehand, so a key press that toggled it would show here. The
        // visibility check covers the other outcome, as QDialog normally answers Enter by clicking
        // its default button, which could close the dialog.
        EXPECT_EQ(ticks(d), QStringLiteral("00001000000000")) << key;
        EXPECT_TRUE(d.isVisible());
    }
    d.cmdCancel_Click();
}

TEST(MatchSelectDialog, OddsOrderButtonTicksTheFirstNineShiftAloneReverses) {
    settings::DeleteSetting(QStringLiteral("Selected_Games"));
    frmMediaSelect d;
    // The issue table is global. Emptying it leaves no current record, which is the state the
    // first click needs.
    model::ResetIssueTable();
    d.chkGame(3)->setChecked(true);
    d.cmdX9_MouseUp(0);  // no odds order yet: nothing changes
    EXPECT_EQ(ticks(d), QStringLiteral("00010000000000"));

    model::SetIssueList({2009069});
    model::setCurrentIssueIndex(0);
    // ChoiceOrder maps an order position to a match index. Positions 0 to 8 hold 5, 0, 1, 2, 3, 4,
    // 6, 7, 8 and positions 9 to 13 hold their own number. Shift therefore ticks only the five
    // matches 9 to 13, the complement of the plain click.
    model::CurrentRecord()->ChoiceOrder = {5, 0, 1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 12, 13};
    struct Case {
        int shift;
        const char* ticks;
    } cases[] = {
        {0, "11111111100000"},      // order positions 0..8: matches 6, 1, 2, 3, 4, 5, 7, 8, 9
        {1, "00000000011111"},      // Shift alone: the other way round; match 6 unticked
        {1 | 2, "11111111100000"},  // Shift with Ctrl: as without Shift
        {4, "11111111100000"},
    };
    // All cases run on one dialog, each starting from the ticks of the case before. The exact
    // strings thus also show that a click sets all 14 boxes instead of adding to the earlier
    // ticks.
    for (const Case& c : cases) {
        d.cmdX9_MouseUp(c.shift);
        EXPECT_EQ(ticks(d), QString::fromLatin1(c.ticks)) << c.shift;
    }
    // Puts the global table back to empty so that later tests do not inherit this issue and its
    // order.
    model::ResetIssueTable();
}

TEST(MatchSelectDialog, KeepsOnlyMediaPickingExactlyTheTickedMatches) {
    RecordingMainServices rec;
    MediaWorkingSet ws;
    ws.setServices(&rec);
    ws.Yield = nullptr;
    // Measured against matches 0, 2 and 13: "exact" and "exact2" pick just these, whatever the
    // mask value; "plus2" also picks match 1; "only13" has no pick on match 13. An extra pick and
    // a missing one both disqualify.
    ws.AddMedia(media(QStringLiteral("exact"), "10100000000007"));
    ws.AddMedia(media(QStringLiteral("plus2"), "13300000000007"));
    ws.AddMedia(media(QStringLiteral("only13"), "10100000000000"));
    ws.AddMedia(media(QStringLiteral("exact2"), "70700000000001"));
    int asked = 0;
    workset::WorksetChoosers choosers;
    std::vector<int32_t> answer{0, 2, 13};
    // Captured by reference, so changing answer later changes what the next run of the operation
    // receives, without building the operations again.
    choosers.chooseGames = [&] {
        ++asked;
        return answer;
    };
    auto ops = operations(ws, rec, choosers);
    EXPECT_EQ(ops["SelectMediaByMatches"](0, 0), 2);
    // Item() counts from 1. Killed media keep their place, so item 4 is still "exact2" after two
    // others went, while MediaCount() counts the remaining ones only.
    EXPECT_FALSE(ws.Item(1).Killed());
    EXPECT_TRUE(ws.Item(2).Killed());
    EXPECT_TRUE(ws.Item(3).Killed());
    EXPECT_FALSE(ws.Item(4).Killed());
    EXPECT_EQ(ws.MediaCount(), 2);

    // An empty list means cancel. It is not read as "no match ticked", which would kill each
    // medium that has a pick.
    answer.clear();  // cancelled: nothing changes
    EXPECT_EQ(ops["SelectMediaByMatches"](0, 0), 0);
    EXPECT_EQ(ws.MediaCount(), 2);
    EXPECT_EQ(asked, 2);
}

TEST(MatchExchangeDialog, FirstOpeningTicksEveryRowWithItsOwnNumberAndChangesNothing) {
    // Without a state file the dialog starts from its defaults, which are what is tested here.
    QFile::remove(frmExchange::StateFile());
    frmExchange d;
    for (int i = 0; i < 14; ++i) {
        EXPECT_TRUE(d.chkExchange(i)->isChecked());
        EXPECT_EQ(d.cboExchange(i)->currentText(), QString::number(i + 1));
    }
    QString expected;
    // The scheme text has one line per row: tick, tab, zero-based index, CRLF. The box shows the
    // number plus one, so the row displaying "1" is written as "1\t0".
    for (int i = 0; i < 14; ++i) expected += QStringLiteral("1\t%1\r\n").arg(i);
    EXPECT_EQ(d.SchemeText(), expected);
    const auto scheme = d.BuildScheme();
    ASSERT_EQ(scheme.size(), 14u);
    for (int j = 0; j < 14; ++j) EXPECT_EQ(scheme[size_t(j)], std::make_pair(j, j));

    RecordingMainServices rec;
    MediaWorkingSet ws;
    ws.setServices(&rec);
    ws.Yield = nullptr;
    ws.AddMedia(media(QStringLiteral("a"), "12467123456712"));
    workset::WorksetChoosers choosers;
    // Feeds the dialog's own default scheme to the operation. Each match takes its own picks, so
    // the masks must come out as they went in, and the completion is still announced.
    choosers.chooseExchange = [&] { return scheme; };
    operations(ws, rec, choosers)["ExchangeMedia"](0, 0);
    EXPECT_EQ(masks(ws.Item(1)), QStringLiteral("12467123456712"));
    EXPECT_TRUE(rec.panelHistory.contains(QStringLiteral("媒体场次置换完毕。")));
}

TEST(MatchExchangeDialog, SchemesExchangeAndEmptyTheMatchesOfTheWorkingSet) {
    QFile::remove(frmExchange::StateFile());
    RecordingMainServices rec;
    MediaWorkingSet ws;
    ws.setServices(&rec);
    ws.Yield = nullptr;
    ws.AddMedia(media(QStringLiteral("a"), "12467123456712"));
    ws.AddMedia(media(QStringLiteral("b"), "71111111111111"));
    // The chooser returns this variable's value at the time of the call, so assigning to it
    // decides what the next exchange does.
    std::vector<std::pair<int32_t, int32_t>> scheme;
    workset::WorksetChoosers choosers;
    choosers.chooseExchange = [&] { return scheme; };
    auto ops = operations(ws, rec, choosers);

    frmExchange d;
    d.cboExchange(0)->setCurrentIndex(1);   // row 1 takes match 2
    d.cboExchange(1)->setCurrentIndex(0);   // row 2 takes match 1
    d.chkExchange(2)->setChecked(false);    // match 3 left out
    d.cboExchange(5)->setCurrentIndex(-1);  // ticked without a number: left out
    d.cmdOK_MouseUp();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    // 14 rows less the unticked row 3 and row 6, which is ticked but has no number.
    EXPECT_EQ(d.ExchangeScheme.size(), 12u);
    scheme = d.ExchangeScheme;
    ops["ExchangeMedia"](0, 0);
    // Positions 0 and 1 swap "12" to "21". Positions 2 and 5 have no entry in the scheme and
    // become 0, losing the "4" and the "1". The other ten keep their masks.
    EXPECT_EQ(masks(ws.Item(1)), QStringLiteral("21067023456712"));
    EXPECT_EQ(masks(ws.Item(2)), QStringLiteral("17011011111111"));

    // Cancel after a confirmed opening hands over the empty scheme; the set stays as it is.
    frmExchange again;  // the state file written at the close; a box without a choice comes
                        // back with its own number
    d.cboExchange(5)->setCurrentIndex(5);
    EXPECT_EQ(rows(again), rows(d));
    again.cmdCancel_Click();
    EXPECT_TRUE(again.ExchangeScheme.empty());
    // A match without an entry is emptied, so an empty scheme taken literally would wipe all 14
    // matches. The operation has to treat it as a cancel.
    scheme = again.ExchangeScheme;
    ops["ExchangeMedia"](0, 0);
    EXPECT_EQ(masks(ws.Item(1)), QStringLiteral("21067023456712"));

    // Nothing usable: the message, and the dialog stays open.
    frmExchange none;
    QString panel;
    none.SetPanelText = [&](const QString& t) { panel = t; };
    none.lblExchange_MouseUp(0, 4);  // Alt: untick every row
    none.cmdOK_MouseUp();
    EXPECT_EQ(panel, QStringLiteral("尚未勾选/设置场次置换方案。"));
    EXPECT_NE(none.result(), QDialog::Accepted);
    // The first argument selects the column: 0 the ticks, 1 the numbers. Without a modifier key
    // the first call ticks all rows and the second gives each row its own number, so the scheme is
    // complete again.
    none.lblExchange_MouseUp(0, 0);
    none.lblExchange_MouseUp(1, 0);
    EXPECT_EQ(none.BuildScheme().size(), 14u);
}

TEST(MatchExchangeDialog, SchemeTextRulesLeaveMalformedLinesAlone) {
    QFile::remove(frmExchange::StateFile());
    frmExchange d;
    // Takes the list by value, so each case alters one line of its own copy and the shared list
    // keeps its empty lines.
    auto line = [](QStringList lines, int i, const QString& text) {
        lines[i] = text;
        return lines.join(QStringLiteral("\r\n"));
    };
    const QStringList unchanged(14, QString());  // empty lines leave every row alone
    struct Case {
        QString text;
        int row;
        QString state;  // "tick:index" of that row afterwards
        bool ok;
    } cases[] = {
        {line(unchanged, 4, QStringLiteral("2\t5")), 4, QStringLiteral("0:4"), true},
        {line(unchanged, 4, QStringLiteral("1\t20")), 4, QStringLiteral("1:4"), true},
        {line(unchanged, 4, QStringLiteral("1\t-1")), 4, QStringLiteral("1:4"), true},
        {line(unchanged, 4, QStringLiteral("1\t7")), 4, QStringLiteral("1:7"), true},
        {line(unchanged, 4, QStringLiteral("1\t2.5")), 4, QStringLiteral("1:2"), true},
        {line(unchanged, 4, QStringLiteral("1\t7\t0")), 4, QStringLiteral("0:4"), true},
        {line(unchanged, 4, QStringLiteral("yes\t7")), 4, QStringLiteral("0:4"), true},
        {QStringLiteral("1\t9\r\n1\t9\r\n1\t9"), 0, QStringLiteral("0:0"), true},  // fewer than 14 lines
    };
    for (const Case& c : cases) {
        // With Shift the first call unticks all rows, and the second restores the own numbers, so
        // no case sees the result of the one before.
        d.lblExchange_MouseUp(0, 1);
        d.lblExchange_MouseUp(1, 0);
        EXPECT_EQ(d.ApplySchemeText(c.text), c.ok);
        EXPECT_EQ(rows(d).split(u' ')[c.row], c.state) << c.text.toStdString();
    }
    // An unreadable number ends the reading; the rows before it keep their change.
    d.lblExchange_MouseUp(0, 1);
    // Row 2 ends as "1:2" because its tick is set before its number is read. Rows 0 and 1 are
    // complete, and row 3 is never reached, so it stays unticked with its own number.
    QStringList lines(14, QStringLiteral("1\t3"));
    lines[2] = QStringLiteral("1\tx");
    EXPECT_FALSE(d.ApplySchemeText(lines.join(QStringLiteral("\r\n"))));
    EXPECT_EQ(rows(d).split(u' ').mid(0, 4), QStringList({"1:3", "1:3", "1:2", "0:3"}));
}

TEST(MatchExchangeDialog, ExportAndImportThroughTheDialogService) {
    QFile::remove(frmExchange::StateFile());
    // With no remembered scheme file, the save dialog proposes the state file's name; a remembered
    // one would be offered instead.
    settings::DeleteSetting(QStringLiteral("ExchangeFile"));
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("x.Exchange"));
    ui::ScriptedDialogService dialogs;
    frmExchange d;
    QString panel;
    d.SetPanelText = [&](const QString& t) { panel = t; };
    // Two departures from the defaults, one number and one tick, so that the import has both kinds
    // of value to bring back.
    d.cboExchange(0)->setCurrentIndex(13);
    d.chkExchange(13)->setChecked(false);
    dialogs.queueSave(file);
    d.cmdExport_MouseUp();
    ASSERT_EQ(dialogs.saveRequests.size(), 1);
    EXPECT_EQ(dialogs.saveRequests[0].title, QStringLiteral("场次置换设置保存为"));
    EXPECT_EQ(dialogs.saveRequests[0].fileName, frmExchange::StateFile());
    EXPECT_TRUE(dialogs.saveRequests[0].overwritePrompt);
    EXPECT_EQ(panel, QStringLiteral("场次置换设置保存完毕。"));
    EXPECT_EQ(text::readText(file), d.SchemeText());
    EXPECT_EQ(settings::GetSetting(QStringLiteral("ExchangeFile")), file);

    const QString exported = rows(d);
    // Back to the defaults, since otherwise the comparison after the import would hold even if the
    // import changed nothing.
    d.lblExchange_MouseUp(0, 0);
    d.lblExchange_MouseUp(1, 0);
    dialogs.queueOpen(QStringList{file});
    d.cmdImport_MouseUp();
    EXPECT_EQ(dialogs.openRequests[0].title, QStringLiteral("导入场次置换设置"));
    EXPECT_EQ(dialogs.openRequests[0].fileName, file);  // the last scheme file
    EXPECT_EQ(panel, QStringLiteral("场次置换设置导入完毕。"));
    EXPECT_EQ(rows(d), exported);

    // Emptied so that the message of the first import cannot be taken for one from the cancelled
    // call.
    panel.clear();
    d.cmdImport_MouseUp();  // cancelled
    EXPECT_TRUE(panel.isEmpty());
}

// A scheme file or the state file that cannot be written is said, naming the file and the
// reason; the completion is not said.
TEST(MatchExchangeDialog, AFailedWriteOfASchemeIsSaid) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("x.Exchange"));
    // Both ways of writing a scheme run through the same checks: the export to a chosen file and
    // the state file saved when the dialog closes.
    for (const bool closing : {false, true}) {
        SCOPED_TRACE(closing ? "state file" : "export");
        QFile::remove(frmExchange::StateFile());
        settings::DeleteSetting(QStringLiteral("ExchangeFile"));
        ui::ScriptedDialogService dialogs;
        frmExchange d;
        QStringList said;
        d.SetPanelText = [&](const QString& t) { said << t; };
        const QString target = closing ? frmExchange::StateFile() : file;
        {
            // Fails the write of this one file name halfway through the data with a full-disk
            // error. The inner block ends the fault before the later reject(), which may then
            // write the state file normally.
            const testing_support::WriteErrorScope full(text::WriteStage::HalfData, ENOSPC,
                                                        QFileInfo(target).fileName());
            if (closing) {
                d.reject();
            } else {
                dialogs.queueSave(file);
                d.cmdExport_MouseUp();
            }
            // Makes sure that the fault really struck, and just once; without this a write to some
            // other name would go unnoticed.
            ASSERT_EQ(full.failed().size(), 1);
        }
        // Comparing the whole list also rules out a completion message before or after the
        // failure.
        EXPECT_EQ(said, QStringList{text::failedWriteText(QStringLiteral("场次置换设置保存失败"), target,
                                                          text::writeErrorReason(ENOSPC))});
        // The failed write must not leave a half-written file under the target name.
        EXPECT_FALSE(QFile::exists(target));
        if (!closing) d.reject();
    }
    QFile::remove(frmExchange::StateFile());
}

}  // namespace MatchDialogsTest_unit
