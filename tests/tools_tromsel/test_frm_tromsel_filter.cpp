// frmTromselFilter offscreen: the first opening, the restore rules of its keys, the first
// activation's list choices, what closing writes (settings, presets, histories, the work
// folder), the single bet from the result box, and the commands' wiring to the engines.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>

#include "platform/settings/AppPaths.h"
#include "platform/settings/Settings.h"
#include "platform/text/TextFile.h"
#include "platform/ui/MouseUpButton.h"
#include "support/ScriptedDialogService.h"
#include "support/TestSupport.h"
#include "tools/batchfilter/ConditionPanel.h"
#include "tools/mediafilter/FilterFiles.h"
#include "tools/tromsel/frmTromselFilter.h"
#include "tools_tromsel/TromselTestMedia.h"

namespace test_frm_tromsel_filter {

using tromsel::frmTromselFilter;
using tromsel::TromselTypeTab;

namespace {

const char* const kKeys[] = {"Tromsel_AvePara",
                             "TromselSortFrom",
                             "TromselSortSize",
                             "TromselSortRangeCheck",
                             "TromselCheckGame",
                             "TromselCheckSpecialGame",
                             "Tromsel_ZsmPara",
                             "FilterPositionTromsel_2",
                             "TromselCheckIncreaseZcp",
                             "TromselCheckIncreaseZsm",
                             "TromselCheckIncreaseAve",
                             "TromselCheckAveOffset",
                             "TromselCheckFilterNormal",
                             "TromselCheckFilterTromsel",
                             "TromselCheckDisp",
                             "TromselCheckSave",
                             "TromselCheckZsm",
                             "TromselCheckAve",
                             "TromselSortTromsel",
                             "TromselSortDirect",
                             "TromselProcessTromsel",
                             "TromselSpecialTromsel",
                             "Tromsel_CheckZsmPara",
                             "Tromsel_CheckkBatFolder",
                             "TromselTextPath",
                             "TromselTextZcpPara",
                             "TromselTextFileZsm",
                             "TromselTextFileAve",
                             "TromselTextBasic",
                             "TromselTextSuper",
                             "TromselTextMin",
                             "TromselTextMax",
                             "Tromsel_SpecialSame",
                             "Tromsel_SpecialMin",
                             "Tromsel_SpecialMax",
                             "Tromsel_TextMediaFolder",
                             "TromselTabIndex",
                             "CheckFilter",
                             "TextFilter",
                             "FilterComboIndexMedia",
                             "FilterComboIndexAuthor",
                             "TromselCboType",
                             "TromselCboSort"};

void freshStart() {
    for (const char* f : {"Tromsel.txt", "mlst", "alst"})
        QFile::remove(app::SideFile(QString::fromLatin1(f)));
    for (const char* k : kKeys) settings::DeleteSetting(QString::fromLatin1(k));
}

void put(const char* key, const QString& value) { settings::SaveSetting(QString::fromLatin1(key), value); }

QString presetFile() { return app::SideFile(QStringLiteral("Tromsel.txt")); }

// A preset file of `blocks` blocks whose every line is `line`.
QString presetText(const QString& line, int blocks = 9) {
    QStringList b;
    for (int t = 0; t < blocks; ++t) {
        QString s;
        for (int k = 0; k < 6; ++k) s += line + QStringLiteral("\r\n");
        b << s;
    }
    return b.join(QStringLiteral("\r\n"));
}

struct Opened {
    tromsel_test_media::WorkingSetFixture f;
    frmTromselFilter* w = nullptr;
    explicit Opened(bool activate = true, const QString& result = QString()) {
        f.rec.resultText = result;
        w = new frmTromselFilter(f.rec);
        if (activate) w->Form_Activate();
    }
    ~Opened() {
        if (w) close();
    }
    void close() {
        w->close();
        delete w;
        w = nullptr;
    }
};

}  // namespace

TEST(FrmTromselFilter, FirstOpeningShowsTheDesignValues) {
    freshStart();
    Opened o;
    frmTromselFilter& w = *o.w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Tromsel媒体处理"));
    EXPECT_EQ(w.tabFilter->currentIndex(), 0);
    EXPECT_EQ(w.tabFilter->tabText(1), QStringLiteral("Tromsel过滤"));
    EXPECT_EQ(w.filterValues(), tromsel::CommonFilterValues());
    for (const char* name : {"媒体名称", "媒体作者"}) {
        QComboBox* c = w.panel->combo(QString::fromUtf8(name));
        ASSERT_TRUE(c);
        EXPECT_EQ(c->count(), 1);
        EXPECT_EQ(c->currentIndex(), 0);
        EXPECT_EQ(c->currentText(), QStringLiteral(".*"));
    }
    EXPECT_EQ(w.cboTromselType->currentText(), QStringLiteral("冷1"));
    EXPECT_EQ(w.cboTromselSort->currentText(), QStringLiteral("注数"));
    EXPECT_EQ(w.typeTab(), TromselTypeTab());  // six unchecked, empty rows
    EXPECT_EQ(w.txtAvePara->text(), QStringLiteral("-2.11,+3.11"));
    EXPECT_EQ(w.txtTromselZcp->text(), QStringLiteral("-2~2|-4~4"));
    EXPECT_TRUE(w.chkGame[4]->isChecked());
    EXPECT_FALSE(w.chkGame[5]->isChecked());
    EXPECT_TRUE(w.chkSpecialGame[2]->isChecked());
    EXPECT_FALSE(w.chkSpecialGame[3]->isChecked());
    EXPECT_TRUE(w.optSort[0]->isChecked());
    EXPECT_FALSE(w.chkTromselDisp->isChecked());
    EXPECT_TRUE(w.chkBatFolder->isChecked());
    EXPECT_TRUE(w.lblProgress->isHidden());
    EXPECT_TRUE(QDir(app::AppFolder() + QStringLiteral("_temp")).exists());
    EXPECT_EQ(w.panel->box(QStringLiteral("单注命中"))->text(),
              QStringLiteral("3-3-3-3-3-3-3-3-3-3-3-3-3-3"));
}

TEST(FrmTromselFilter, EachKeyKeepsItsRule) {
    freshStart();
    put("TromselSortRangeCheck", QStringLiteral("2"));
    put("TromselCheckFilterNormal", QStringLiteral("true"));
    put("TromselCheckDisp", QStringLiteral("1"));
    put("TromselSortFrom", QStringLiteral("abc"));
    put("TromselSortSize", QStringLiteral("50"));
    put("TromselCheckGame", QStringLiteral("1~1~1~1~1~1~1~1~1~1~1~1~1"));  // 13 parts
    put("TromselCheckSpecialGame", QStringLiteral("0~0~x~1~0~0~0~0~0~0~0~0~0~1"));
    put("TextFilter", QStringLiteral("1,9~$~1,2~$~1,3~$~1,4~$~1,5~$~1,6~$~1,7~$~1,8~$~2,9~$~~$~3,4"));
    put("CheckFilter", QStringLiteral("1~0~1~0~0~0~0~0~0~0~0~1"));
    put("TromselTabIndex", QStringLiteral("3"));
    put("Tromsel_ZsmPara", QStringLiteral("1~2~3"));
    put("TromselSortDirect", QStringLiteral("1"));
    put("Tromsel_TextMediaFolder", QStringLiteral("/m/"));
    put("TromselTextMin", QString());
    Opened o;
    frmTromselFilter& w = *o.w;
    EXPECT_TRUE(w.chkRange->isChecked());
    EXPECT_TRUE(w.chkFilterNormal->isChecked());
    EXPECT_TRUE(w.chkTromselDisp->isChecked());
    EXPECT_EQ(w.txtFrom->text(), QStringLiteral("1"));
    EXPECT_EQ(w.txtSize->text(), QStringLiteral("50"));
    EXPECT_TRUE(w.chkGame[0]->isChecked());
    EXPECT_FALSE(w.chkGame[5]->isChecked());
    EXPECT_TRUE(w.chkSpecialGame[2]->isChecked());  // "x": kept
    EXPECT_FALSE(w.chkSpecialGame[0]->isChecked());
    EXPECT_TRUE(w.chkSpecialGame[3]->isChecked());
    EXPECT_TRUE(w.chkSpecialGame[13]->isChecked());
    const tromsel::CommonFilterValues v = w.filterValues();
    EXPECT_EQ(v.stakes, QStringLiteral("1,9"));
    EXPECT_EQ(v.kai, QString());  // the stored empty single bet; the result box has none
    EXPECT_EQ(v.hits, QStringLiteral("3,4"));
    EXPECT_TRUE(v.chkMedia && v.chkStakes && v.chkHits && !v.chkAuthor);
    EXPECT_EQ(w.tabFilter->currentIndex(), 0);
    EXPECT_EQ(w.txtZsmPara[0]->text(), QStringLiteral("8-10"));
    EXPECT_TRUE(w.optSort[1]->isChecked());
    EXPECT_EQ(w.txtMediaFolder->text(), QStringLiteral("/m/"));
    EXPECT_EQ(w.txtMin->text(), QStringLiteral("2"));
    o.close();

    put("TextFilter", QStringLiteral("a~b~c~d~e~f~g~h~i~j~k"));                // joined by "~": not applied
    put("TromselCheckGame", QStringLiteral("0~0~0~0~0~0~0~0~0~0~0~0~0~0~1"));  // 15 parts
    put("TromselTabIndex", QStringLiteral("-1"));
    put("Tromsel_ZsmPara", QStringLiteral("a~~c~d"));
    Opened again;
    EXPECT_EQ(again.w->filterValues().stakes, QStringLiteral("128,2048"));  // the design text
    EXPECT_TRUE(again.w->chkGame[0]->isChecked());
    EXPECT_EQ(again.w->tabFilter->currentIndex(), 0);
    EXPECT_EQ(again.w->txtZsmPara[1]->text(), QString());
    EXPECT_EQ(again.w->txtZsmPara[3]->text(), QStringLiteral("d"));
    again.close();

    put("TromselTabIndex", QStringLiteral("1.7"));
    Opened third;
    EXPECT_EQ(third.w->tabFilter->currentIndex(), 1);
}

TEST(FrmTromselFilter, FirstActivationSelectsTypeAndSort) {
    struct Case {
        const char* type;
        const char* sort;  // null: no key
        int wantType, wantSort;
    };
    const Case cases[] = {{"12", nullptr, 0, 0}, {"3", nullptr, 3, 3}, {"4", "9", 4, 9},
                          {"-1", "11", 0, 0},    {"x", "2.4", 0, 2},   {"8", "abc", 8, 8}};
    for (const Case& c : cases) {
        freshStart();
        put("TromselCboType", QString::fromLatin1(c.type));
        if (c.sort) put("TromselCboSort", QString::fromLatin1(c.sort));
        Opened o(false);
        EXPECT_EQ(o.w->cboTromselType->currentIndex(), -1);
        EXPECT_EQ(o.w->shownType(), -1);
        o.w->Form_Activate();
        EXPECT_EQ(o.w->cboTromselType->currentIndex(), c.wantType) << c.type;
        EXPECT_EQ(o.w->shownType(), c.wantType);
        EXPECT_EQ(o.w->cboTromselSort->currentIndex(), c.wantSort) << c.type;
        o.w->cboTromselSort->setCurrentIndex(1);
        o.w->Form_Activate();  // later activations change nothing
        EXPECT_EQ(o.w->cboTromselSort->currentIndex(), 1);
    }
}

TEST(FrmTromselFilter, ClosingWritesTheEditedTypeAndKeepsTheOthers) {
    freshStart();
    const QString line = QStringLiteral("1|1,2;3,4;5,6");
    ASSERT_TRUE(text::writeTextAtomic(presetFile(), presetText(line)));
    {
        Opened o;
        frmTromselFilter& w = *o.w;
        EXPECT_TRUE(w.chkTromsel[0]->isChecked());
        EXPECT_EQ(w.txtTromsel[2]->text(), QStringLiteral("5,6"));
        w.cboTromselType->setCurrentIndex(4);  // 热2
        w.chkTromsel[1]->setChecked(false);
        w.txtTromsel[3]->setText(QStringLiteral("10-14"));
    }
    const QStringList blocks = text::readText(presetFile()).split(QStringLiteral("\r\n\r\n"));
    ASSERT_EQ(blocks.size(), 9);
    const QString plain = presetText(line, 1);
    for (int t = 0; t < 9; ++t) {
        if (t == 4) continue;
        EXPECT_EQ(blocks[t] + (t < 8 ? QStringLiteral("\r\n") : QString()), plain) << t;
    }
    EXPECT_TRUE(
        blocks[4].startsWith(QStringLiteral("1|1,2;3,4;5,6\r\n0|10,14;3,4;5,6\r\n1|1,2;3,4;5,6\r\n")));
    EXPECT_EQ(settings::GetSetting(QStringLiteral("TromselCboType")), QStringLiteral("4"));

    // An eight-block file: every type at its defaults, rewritten with nine blocks.
    ASSERT_TRUE(text::writeTextAtomic(presetFile(), presetText(line, 8)));
    {
        Opened o;
        EXPECT_EQ(o.w->typeTab(), TromselTypeTab());
    }
    EXPECT_EQ(text::readText(presetFile()).split(QStringLiteral("\r\n\r\n")).size(), 9);
    EXPECT_TRUE(text::readText(presetFile()).startsWith(QStringLiteral("0|;;\r\n")));
}

TEST(FrmTromselFilter, HistoriesAndTheWorkFolder) {
    freshStart();
    ASSERT_TRUE(text::writeTextAtomic(mediafilter::MediaHistoryPath(), QStringLiteral("\r\n\r\n\r\n")));
    QDir().mkpath(mediafilter::TempFolder());
    const QString other = mediafilter::TempFolder() + QStringLiteral("other.txt");
    testing_support::putBytes(other, "kept");
    {
        Opened o;
        QComboBox* c = o.w->panel->combo(QStringLiteral("媒体名称"));
        EXPECT_EQ(c->count(), 1);
        EXPECT_EQ(c->itemText(0), QStringLiteral(".*"));
    }
    EXPECT_EQ(text::readText(mediafilter::MediaHistoryPath()), QStringLiteral(".*\r\n"));
    EXPECT_TRUE(QFile::exists(other));
}

// The two history positions start at the first entry: a stored number rounded down replaces
// it, and a position outside the list selects nothing, so the box keeps its design text.
TEST(FrmTromselFilter, HistoryPositionsStartAtTheFirstEntry) {
    struct Case {
        const char* stored;  // null: no key
        const char* shown;
    };
    const Case cases[] = {{nullptr, "a.*"}, {"abc", "a.*"}, {"", "a.*"},  {"1.7", "b.*"},
                          {"2", "c.*"},     {"3", ".*"},    {"-1", ".*"}, {"-0.5", ".*"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "(no key)");
        freshStart();
        for (const QString& path : {mediafilter::MediaHistoryPath(), mediafilter::AuthorHistoryPath()})
            ASSERT_TRUE(text::writeTextAtomic(path, QStringLiteral("a.*\r\nb.*\r\nc.*\r\n")));
        if (c.stored) {
            put("FilterComboIndexMedia", QString::fromLatin1(c.stored));
            put("FilterComboIndexAuthor", QString::fromLatin1(c.stored));
        }
        Opened o;
        const tromsel::CommonFilterValues v = o.w->filterValues();
        EXPECT_EQ(v.media, QString::fromLatin1(c.shown));
        EXPECT_EQ(v.author, QString::fromLatin1(c.shown));
        EXPECT_EQ(o.w->panel->combo(QStringLiteral("媒体名称"))->count(), 3);
    }
}

// Each of the twelve stored check values is converted to a whole number (halves to even):
// 0.4 and 0.5 clear their box, 0.6 and 1.5 tick it; a value that is no number keeps it.
TEST(FrmTromselFilter, StoredCheckValuesAreWholeNumbers) {
    freshStart();
    put("CheckFilter", QStringLiteral("0.4~0.6~0.5~1.5~x~0~0~0~0~0~0~1"));
    Opened o;
    const tromsel::CommonFilterValues v = o.w->filterValues();
    EXPECT_FALSE(v.chkMedia);
    EXPECT_TRUE(v.chkAuthor);
    EXPECT_FALSE(v.chkStakes);
    EXPECT_TRUE(v.chk310[0]);
    EXPECT_FALSE(v.chk310[1]);  // "x": the design value, unchecked
    EXPECT_TRUE(v.chkHits);
}

TEST(FrmTromselFilter, EmptySingleBetTakesTheResultBox) {
    freshStart();
    put("TextFilter", QStringLiteral("1,9~$~1,2~$~1,3~$~1,4~$~1,5~$~1,6~$~1,7~$~1,8~$~2,9~$~~$~3,4"));
    const QString result = QStringLiteral("3-1-0-3-1-0-3-1-0-3-1-0-3-1");
    {
        Opened o(true, result);
        EXPECT_EQ(o.w->filterValues().kai, result);
    }
    put("TextFilter", QStringLiteral("1,9~$~1,2~$~1,3~$~1,4~$~1,5~$~1,6~$~1,7~$~1,8~$~2,9~$~~$~3,4"));
    Opened shortResult(true, QStringLiteral("3-1-0"));
    EXPECT_EQ(shortResult.w->filterValues().kai, QString());
}

// Two media without a "3" and two without a "1".
void addTwoAndTwo(Opened& o) {
    for (int i = 0; i < 4; ++i) o.f.add(i < 2 ? "11111111111111" : "22222222222222");
}

// addTwoAndTwo with each media's source line.
void addTwoAndTwoWithSources(Opened& o) {
    addTwoAndTwo(o);
    for (int i = 1; i <= 4; ++i) {
        model::cQuarnelby& m = o.f.ws.Item(i);
        m.setSource(m.Name() + QChar('\t') + m.Author() + QChar('\t') + m.GetString(0));
    }
}

// A fresh folder `name` in the program folder holding a-0001.zsm, and the window set for a
// pipeline run of Tromsel processing alone (minimum 1) whose super-media file is numbered on
// from that file. The folder, ending in "/".
QString prepareNumberedZsmRun(frmTromselFilter& w, const QString& name) {
    const QString folder = testing_support::programFolder() + name + QChar('/');
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    testing_support::putBytes(folder + QStringLiteral("a-0001.zsm"), "x");
    w.chkFilterNormal->setChecked(false);
    w.chkSpecialTromsel->setChecked(false);
    w.chkTromselZcp->setChecked(false);
    w.chkTromselAve->setChecked(false);
    w.txtMin->setText(QStringLiteral("1"));
    w.txtTromselFileZsm->setText(folder + QStringLiteral("a-0001.zsm"));
    return folder;
}

// 过 滤 with a ticked whole-number range beyond a Long ends with the overflow and kills nothing;
// it never leaves the ticked condition out. A row that is not ticked is not read.
TEST(FrmTromselFilter, ATickedRangeBeyondALongEndsTheFilterRun) {
    freshStart();
    ui::ScriptedDialogService dialogs;
    Opened o;
    frmTromselFilter& w = *o.w;
    addTwoAndTwo(o);
    for (const char* row : {"注数范围", "胜局", "末选"})
        for (const char* value : {"99999999999", "5,99999999999", "-99999999999,3"}) {
            SCOPED_TRACE(std::string(row) + " " + value);
            w.panel->check(QString::fromUtf8(row))->setChecked(true);
            w.panel->box(QString::fromUtf8(row))->setText(QString::fromLatin1(value));
            w.cmdFilter_MouseUp();
            EXPECT_EQ(o.f.rec.panelText, QStringLiteral("溢出"));
            for (int i = 1; i <= 4; ++i) EXPECT_FALSE(o.f.ws.Item(i).Killed()) << i;
            w.panel->check(QString::fromUtf8(row))->setChecked(false);
        }
    // Not ticked, the box plays no part: 胜局 5..14 alone kills the two media without a "3".
    w.panel->check(QStringLiteral("胜局"))->setChecked(true);
    w.panel->box(QStringLiteral("胜局"))->setText(QStringLiteral("5,14"));
    w.cmdFilter_MouseUp();
    EXPECT_EQ(o.f.rec.panelText, QStringLiteral("滤掉媒体：2条。"));
}

// Typed keys on the 媒体过滤 page: every double-byte character reaches the bet-count box,
// whatever its code point (those from U+8000 up as well), and none reaches a count box; the
// Delete key edits both.
TEST(FrmTromselFilter, TypedKeysOnTheFilterPage) {
    freshStart();
    Opened o;
    const auto type = [](QWidget* w, const QString& text) {
        for (QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(w, &press);
        }
    };
    const QString typed = QStringLiteral("1中高龙（，2");
    QLineEdit* stakes = o.w->panel->box(QStringLiteral("注数范围"));
    stakes->clear();
    type(stakes, typed);
    EXPECT_EQ(stakes->text(), typed);
    QLineEdit* wins = o.w->panel->box(QStringLiteral("胜局"));
    wins->clear();
    type(wins, typed);
    EXPECT_EQ(wins->text(), QStringLiteral("12"));

    // Delete is an editing key, never a typed character that a box could drop.
    for (QLineEdit* box : {stakes, wins}) {
        box->setText(QStringLiteral("5,13"));
        box->setCursorPosition(0);
        QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier, QString(QChar(127)));
        QCoreApplication::sendEvent(box, &del);
        EXPECT_EQ(box->text(), QStringLiteral(",13")) << box->objectName().toStdString();
    }
}

// Tromsel过滤 over an empty working set stops at its first step: the rows typed on the
// Tromsel过滤 page are not yet stored into the presets. Over media the run stores them first.
TEST(FrmTromselFilter, AnEmptyWorkingSetStopsBeforeTheShownTypeIsStored) {
    freshStart();
    Opened o;
    frmTromselFilter& w = *o.w;
    ASSERT_EQ(w.shownType(), 0);
    w.chkTromsel[0]->setChecked(true);
    w.txtTromsel[0]->setText(QStringLiteral("3,7"));
    const tromsel::TromselTypeTable before = w.typeTable();
    w.cmdTromsel_MouseUp();
    EXPECT_EQ(o.f.rec.panelText, QStringLiteral("尚未导入媒体数据。"));
    EXPECT_TRUE(w.typeTable() == before);  // the first row of 冷1 is still off and open

    o.f.add("11111111111111");
    w.cmdTromsel_MouseUp();
    EXPECT_EQ(w.typeTable()[0][0][0], 1);
    EXPECT_EQ(w.typeTable()[0][0][1], 3);
    EXPECT_EQ(w.typeTable()[0][0][2], 7);
}

// The output path boxes change only where the run wrote a numbered name: a path typed into
// another box while the run hands out turns stays as typed.
TEST(FrmTromselFilter, APathTypedDuringTheRunStaysInItsBox) {
    freshStart();
    Opened o;
    frmTromselFilter& w = *o.w;
    addTwoAndTwoWithSources(o);
    const QString folder = prepareNumberedZsmRun(w, QStringLiteral("typed"));
    w.txtTromselFileZcp->setText(folder + QStringLiteral("old.zcp"));
    int turns = 0;
    w.onRunYield = [&] {
        if (++turns == 1) w.txtTromselFileZcp->setText(folder + QStringLiteral("typed.zcp"));
    };
    w.cmdTromsel_MouseUp();
    w.onRunYield = nullptr;
    ASSERT_GT(turns, 0);
    EXPECT_EQ(o.f.rec.panelText, QStringLiteral("过滤完毕。符合条件媒体：2条，生成对比条件：0对。"));
    EXPECT_EQ(w.txtTromselFileZsm->text(), folder + QStringLiteral("a-0002.zsm"));
    EXPECT_EQ(w.txtTromselFileZcp->text(), folder + QStringLiteral("typed.zcp"));
}

// With Tromsel过滤 ticked, a ticked row of the shown type whose range does not fit a Long ends
// the pipeline run with the overflow before any media is looked at: the row is never widened to
// an open range behind the user's back. A row that is not ticked plays no part.
TEST(FrmTromselFilter, ATickedTypeRowBeyondALongEndsThePipelineRun) {
    freshStart();
    Opened o;
    frmTromselFilter& w = *o.w;
    addTwoAndTwoWithSources(o);
    const QString folder = prepareNumberedZsmRun(w, QStringLiteral("typerow"));
    w.chkFilterTromsel->setChecked(true);
    w.chkTromsel[2]->setChecked(true);
    w.txtTromsel[7]->setText(QStringLiteral("3,99999999999"));
    w.cmdTromsel_MouseUp();
    EXPECT_EQ(o.f.rec.panelText, QStringLiteral("溢出"));
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("a-0002.zsm")));
    EXPECT_EQ(w.txtTromselFileZsm->text(), folder + QStringLiteral("a-0001.zsm"));

    w.chkTromsel[2]->setChecked(false);
    w.cmdTromsel_MouseUp();
    EXPECT_EQ(o.f.rec.panelText, QStringLiteral("过滤完毕。符合条件媒体：2条，生成对比条件：0对。"));
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("a-0002.zsm")));
}

TEST(FrmTromselFilter, CommandsReachTheEngines) {
    freshStart();
    ui::ScriptedDialogService dialogs;
    Opened o;
    frmTromselFilter& w = *o.w;
    addTwoAndTwoWithSources(o);

    // 过 滤 with 胜局 5..14: the two media without a "3" are killed.
    w.panel->check(QStringLiteral("胜局"))->setChecked(true);
    w.panel->box(QStringLiteral("胜局"))->setText(QStringLiteral("5,14"));
    w.cmdFilter_MouseUp();
    EXPECT_EQ(o.f.rec.panelText, QStringLiteral("滤掉媒体：2条。"));
    w.cmdRestore_MouseUp();
    EXPECT_TRUE(o.f.rec.calls.contains(QStringLiteral("MediaRestore")));
    w.cmdDelete_MouseUp();
    EXPECT_EQ(o.f.ws.Count(), 2);

    // The pipeline: a numbered super-media file, its name back in the box.
    const QString folder = prepareNumberedZsmRun(w, QStringLiteral("frm"));
    w.cmdTromsel_MouseUp();
    EXPECT_EQ(o.f.rec.panelText, QStringLiteral("过滤完毕。符合条件媒体：2条，生成对比条件：0对。"));
    EXPECT_EQ(w.txtTromselFileZsm->text(), folder + QStringLiteral("a-0002.zsm"));
    EXPECT_EQ(w.cmdTromsel->toolTip(), QStringLiteral("2：3-3-3-3-3"));
    EXPECT_FALSE(w.busy());

    // The pickers: a confirmed name goes into its box, a cancel changes nothing.
    dialogs.queueSave(folder + QStringLiteral("plan.zcp"));
    w.cmdTromselZcp_MouseUp();
    EXPECT_EQ(w.txtTromselFileZcp->text(), folder + QStringLiteral("plan.zcp"));
    ASSERT_EQ(dialogs.saveRequests.size(), 1);
    EXPECT_EQ(dialogs.saveRequests[0].title, QStringLiteral("媒体对比ZCP文件保存为"));
    EXPECT_EQ(dialogs.saveRequests[0].defaultExt, QStringLiteral("zcp"));
    EXPECT_TRUE(dialogs.saveRequests[0].overwritePrompt);
    w.cmdTromselAve_Click();
    EXPECT_TRUE(w.txtTromselFileAve->text().isEmpty());
    dialogs.queueFolder(folder);
    w.cmdMediaFolder_MouseUp();
    EXPECT_EQ(w.txtMediaFolder->text(), folder);
    EXPECT_EQ(dialogs.folderTitles.value(0), QStringLiteral("请选择批量媒体存放文件夹："));

    // Without the merge window the button has nothing to open.
    EXPECT_FALSE(w.cmdMerge->isEnabled());
}

}  // namespace test_frm_tromsel_filter
