// Option states of the custom conversion, super-media/comparison-plan and export dialogs:
// first use, stored settings and their fallbacks, numbered names, handover values.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "model/MediaMeasures.h"
#include "platform/settings/Settings.h"
#include "platform/text/TextFile.h"
#include "support/TestSupport.h"
#include "tools/options/ExportOptions.h"
#include "tools/options/PevrelOptions.h"
#include "tools/options/ZsmZcpOptions.h"

namespace test_options {

using namespace options;

namespace {
// Brings the listed settings back to the state of a first use. Without it a value stored by
// another test would win over the default being checked.
void clearKeys(std::initializer_list<const char*> keys) {
    for (const char* k : keys) settings::DeleteSetting(QString::fromLatin1(k));
}
// Gives a path in a work folder below the program folder and creates that folder when needed, so
// the caller can write at once. The file itself is not created; mkpath also succeeds when the
// folder is already there.
QString workFile(const QString& name) {
    QDir().mkpath(testing_support::programFolder() + QStringLiteral("/opt"));
    return testing_support::programFolder() + QStringLiteral("/opt/") + name;
}
// Makes the file exist, since the numbering of names looks only for taken names. A failed ASSERT
// leaves this helper but not the calling test, which carries on with the failure recorded.
void touch(const QString& path) { ASSERT_TRUE(text::writeTextAtomic(path, QStringLiteral("x"))); }
}  // namespace

// Follows one state through load, save, reload and handover. The main point is that a stored empty
// prefix differs from a missing one: MT appears only when nothing has been stored.
TEST(PevrelOptions, FirstUseClearedPrefixAndHandover) {
    clearKeys({"Pevrel_Code", "Pevrel_Folder", "Pevrel_Prefix"});
    PevrelState s = LoadPevrelState();
    EXPECT_FALSE(s.eachFile);
    EXPECT_TRUE(s.folder.isEmpty());
    EXPECT_EQ(s.prefix, QStringLiteral("MT"));

    // Cleared prefix, converted and reopened: stays empty.
    s.prefix.clear();
    s.eachFile = true;
    // An existing folder with a blank on either side, to separate the text as typed from the
    // folder it means.
    s.folder = QStringLiteral(" ") + testing_support::programFolder() + QStringLiteral(" ");
    SavePevrelState(s);
    const PevrelState again = LoadPevrelState();
    EXPECT_TRUE(again.prefix.isEmpty());
    EXPECT_TRUE(again.eachFile);

    // Blanks: browse starts at the trimmed folder; the as-typed text is no folder.
    EXPECT_FALSE(PevrelFolderExists(s.folder));
    EXPECT_EQ(PevrelBrowseStart(s.folder), s.folder.trimmed());
    EXPECT_TRUE(PevrelFolderExists(s.folder.trimmed()));
    // Only blanks are trimmed: a TAB stays, and the text names no folder.
    EXPECT_TRUE(PevrelBrowseStart(QStringLiteral("\t") + s.folder.trimmed()).isEmpty());
    EXPECT_TRUE(PevrelBrowseStart(s.folder.trimmed() + QStringLiteral("\t")).isEmpty());

    // Filled with values that differ from the state, so it shows which fields a handover writes
    // and which it leaves alone.
    PevrelHandover out;
    out.PevrelPrefix = QStringLiteral("OLD");
    out.PevrelNumbering = 0;
    // With the flag set only the folder is emptied; the old prefix stays.
    HandOverPevrel(again, true, out);
    EXPECT_TRUE(out.PevrelFolder.isEmpty());
    EXPECT_EQ(out.PevrelPrefix, QStringLiteral("OLD"));
    // The blanks have to go first, because the text as typed names no folder.
    s.folder = s.folder.trimmed();
    HandOverPevrel(s, false, out);
    EXPECT_EQ(out.PevrelFolder, s.folder);
    EXPECT_TRUE(out.PevrelPrefix.isEmpty());
    // One number for each file is handed over as 1, replacing the 0 set above.
    EXPECT_EQ(out.PevrelNumbering, 1);
}

// Checks the first-use values, then how a remembered file name is turned into the next free one,
// and finally that a bad stored value gives way to its default.
TEST(ZsmZcpOptions, FirstUseStoredPathsAndParameterGroups) {
    clearKeys({"ZsmZcp_chkZsm", "ZsmZcp_txtZsm", "ZsmZcp_chkZcp", "ZsmZcp_txtZcp", "ZsmZcp_chkAutoNameZsm",
               "ZsmZcp_chkAutoNameZcp", "ZsmZcp_txtZsmPara", "ZsmZcp_txtZcpPara"});
    const ZsmZcpState first = LoadZsmZcpState();
    EXPECT_TRUE(first.chkZsm && first.chkZcp && first.chkAutoNameZsm && first.chkAutoNameZcp);
    EXPECT_TRUE(first.fileZsm.isEmpty() && first.fileZcp.isEmpty());
    EXPECT_EQ(first.zsmPara, (std::array<QString, 4>{QStringLiteral("8-10"), QStringLiteral("7-10"),
                                                     QStringLiteral("E|0-33"), QStringLiteral("S|0-14")}));
    EXPECT_EQ(first.zcpPara[0], QStringLiteral("-2~2|-4~4"));

    // A remembered plan.zsm becomes plan_0001.zsm, or plan_0002.zsm when that exists.
    const QString plan = workFile(QStringLiteral("plan.zsm"));
    const QString p1 = workFile(QStringLiteral("plan_0001.zsm"));
    // A file left by an interrupted run would move the proposal on to plan_0002.zsm.
    QFile::remove(p1);
    ZsmZcpState s = first;
    s.fileZsm = plan;
    s.fileZcp = workFile(QStringLiteral("b_0003.zcp"));
    touch(s.fileZcp);
    s.chkAutoNameZcp = false;
    s.chkZcp = false;
    s.zsmPara[1] = QStringLiteral("1-2");
    s.zcpPara[2] = QStringLiteral("a@b");  // the group is ignored at the next opening
    SaveZsmZcpState(s);
    ZsmZcpState back = LoadZsmZcpState();
    // The name is numbered although plan.zsm itself is not created here; the count starts at 0001
    // and takes the first free name.
    EXPECT_EQ(back.fileZsm, p1);
    EXPECT_EQ(back.fileZcp, s.fileZcp);  // numbering off: proposed unchanged although it exists
    EXPECT_FALSE(back.chkAutoNameZcp);
    EXPECT_FALSE(back.chkZcp);
    EXPECT_EQ(back.zsmPara[1], QStringLiteral("1-2"));
    // One bad entry discards its whole group, not just the third value. The other group is judged
    // on its own and keeps its edit.
    EXPECT_EQ(back.zcpPara, first.zcpPara);
    // Nothing is saved in between: the stored name is still plan.zsm, and only the files on disk
    // change the proposal.
    touch(p1);
    EXPECT_EQ(LoadZsmZcpState().fileZsm, workFile(QStringLiteral("plan_0002.zsm")));
    QFile::remove(p1);

    // A stored 2 is no valid check state, so the box takes its first-use value, which is checked.
    settings::SaveSetting(QStringLiteral("ZsmZcp_chkZsm"), QStringLiteral("2"));
    EXPECT_TRUE(LoadZsmZcpState().chkZsm);
}

// Covers the handover without a window: trimming, an unchecked part and the cancel.
TEST(ZsmZcpOptions, AcceptAndCancel) {
    ZsmZcpHandover out;
    // Marker values that show whether the accept writes the parameters of an unchecked part.
    out.ZcpParams = {QStringLiteral("k0"), QStringLiteral("k1"), QStringLiteral("k2")};
    ZsmZcpState s;
    s.fileZsm = QStringLiteral("  /x/a.zsm ");
    s.fileZcp = QStringLiteral("\t/x/a.zcp\t");
    s.chkZcp = true;
    // A separate target, so this first accept does not touch the marker values in the other one.
    ZsmZcpHandover tabs;
    AcceptZsmZcp(s, tabs);
    EXPECT_EQ(tabs.ZcpFile, QStringLiteral("\t/x/a.zcp\t"));  // blanks are trimmed, TABs stay
    s.chkZcp = false;
    AcceptZsmZcp(s, out);
    EXPECT_EQ(out.ZsmFile, QStringLiteral("/x/a.zsm"));
    EXPECT_TRUE(out.ZcpFile.isEmpty());
    // The Zsm box is not set here, so the accept relies on a new state having it checked.
    EXPECT_EQ(out.ZsmParams, s.zsmPara);
    // For an unchecked part only the path is emptied; its parameters keep what they held.
    EXPECT_EQ(out.ZcpParams[0], QStringLiteral("k0"));
    // ZcpFile is empty already, so it is ZsmFile that shows the effect of the cancel.
    CancelZsmZcp(out);
    EXPECT_TRUE(out.ZsmFile.isEmpty() && out.ZcpFile.isEmpty());
}

// First takes the defaults as a reference, then stores one bad value at a time and expects the
// reference again, and last sends a fully changed state through save and load.
TEST(ExportOptions, StoredSettingsFallBack) {
    clearKeys({"FormatIndex", "OptionHits", "OptionFault", "RangeText", "CheckSelect", "txtTempPrefix",
               "frmExport_chkFault", "frmExport_txtFault1", "frmExport_txtFault2", "optChar", "txtChar"});
    ExportState def = LoadExportState();
    EXPECT_EQ(def.formatIndex, 0);
    EXPECT_EQ(def.optionHits, 1);
    EXPECT_EQ(def.range[1], QStringLiteral("+1.4"));
    EXPECT_EQ(def.prefix, QStringLiteral("x"));

    struct Case {
        const char* key;
        const char* value;
    };
    // The range text needs exactly four parts, so three and five both fail. The indexes fail when
    // they are no number or out of range: formats end at 14 and optChar at 3. The check box shows
    // that a 2 does not simply count as true, since its default is unchecked.
    for (const Case& c : {Case{"RangeText", "1~2~3"}, Case{"RangeText", "1~2~3~4~5"}, Case{"OptionHits", "7"},
                          Case{"OptionHits", "abc"}, Case{"FormatIndex", "20"}, Case{"FormatIndex", "-1"},
                          Case{"FormatIndex", "x"}, Case{"optChar", "4"}, Case{"frmExport_chkFault", "2"}}) {
        settings::SaveSetting(QString::fromLatin1(c.key), QString::fromUtf8(c.value));
        const ExportState s = LoadExportState();
        // The fields are all compared in each round, so a bad value must harm neither its own
        // field nor its neighbours.
        EXPECT_EQ(s.range, def.range) << c.key << "=" << c.value;
        EXPECT_EQ(s.optionHits, 1) << c.key << "=" << c.value;
        EXPECT_EQ(s.formatIndex, 0) << c.key << "=" << c.value;
        EXPECT_EQ(s.optChar, 0) << c.key << "=" << c.value;
        EXPECT_FALSE(s.chkFault) << c.key << "=" << c.value;
        // Removed again, so the next case meets only its own bad value.
        settings::DeleteSetting(QString::fromLatin1(c.key));
    }

    ExportState s = def;
    s.formatIndex = 14;
    s.optionHits = 3;
    s.optionFault = 0;
    s.range = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")};
    // Saved with its blanks; they are trimmed only when the prefix is handed over.
    s.prefix = QStringLiteral(" y ");
    s.chkFault = true;
    s.fault1 = QStringLiteral("1%");
    s.optChar = 3;
    s.txtChar = QStringLiteral("--");
    s.checkSelect = true;
    SaveExportState(s);
    const ExportState back = LoadExportState();
    EXPECT_EQ(back.formatIndex, 14);
    EXPECT_EQ(back.optionHits, 3);
    EXPECT_EQ(back.optionFault, 0);
    EXPECT_EQ(back.range, s.range);
    EXPECT_EQ(back.prefix, s.prefix);
    EXPECT_TRUE(back.chkFault);
    EXPECT_EQ(back.fault1, s.fault1);
    // Not changed above, so the default has to survive the round trip as well.
    EXPECT_EQ(back.fault2, def.fault2);
    EXPECT_EQ(back.optChar, 3);
    EXPECT_EQ(back.txtChar, QStringLiteral("--"));
    EXPECT_TRUE(back.checkSelect);
}

// Checks the conversion from box texts to the values the export works with, and the key filters of
// the boxes.
TEST(ExportOptions, ValuesHandedOver) {
    // A text that is not a number as a whole gives 0: 1.2.3 is not cut down to 1.2, and a sign
    // alone or an empty box is no error.
    for (auto [text, value] : std::initializer_list<std::pair<const char*, float>>{
             {"+1.4", 1.4f}, {"-2.7", -2.7f}, {"1.2.3", 0}, {"-", 0}, {"", 0}, {"+", 0}})
        EXPECT_FLOAT_EQ(ValueBoxNumber(QString::fromLatin1(text)), value) << text;

    ExportState s;
    s.formatIndex = 5;
    s.optionHits = 2;
    s.optionFault = 0;
    // The order is hits from, hits to, fault from, fault to. The x in second place therefore
    // becomes a HitsMax of 0 and leaves the others as they are.
    s.range = {QStringLiteral("+1.5"), QStringLiteral("x"), QStringLiteral("-3"), QStringLiteral("4")};
    const ExportOptionsRecord r = BuildExportOptions(s);
    EXPECT_EQ(r.FormatCode, 5);
    EXPECT_FLOAT_EQ(r.HitsMin, 1.5f);
    EXPECT_FLOAT_EQ(r.HitsMax, 0);
    EXPECT_FLOAT_EQ(r.FaultMin, -3);
    EXPECT_EQ(r.HitsType, 2);
    EXPECT_EQ(r.FaultType, 0);

    // Choice 3 takes the user's own text even when it is empty; nothing is put in its place.
    s.optChar = 3;
    s.txtChar.clear();
    EXPECT_TRUE(UnpickedTextOf(s).isEmpty());
    // The fixed choices ignore the text box.
    s.optChar = 1;
    EXPECT_EQ(UnpickedTextOf(s), QStringLiteral("#"));

    // The filters return the character to keep it and 0 to swallow it. Code 8, the backspace, has
    // to pass or the user could not delete.
    EXPECT_EQ(ValueBoxKey('a'), 0);
    EXPECT_EQ(ValueBoxKey('+'), '+');
    EXPECT_EQ(ValueBoxKey(8), 8);
    EXPECT_EQ(FaultTextKey('%'), '%');
    EXPECT_EQ(FaultTextKey('+'), 0);
}

// A type 3 choice needs the stake distribution, but only in a frame that the format enables. The
// state is changed step by step so that each check differs from the one before in a single
// condition.
TEST(ExportOptions, AcceptRefusedWithoutStakeDistribution) {
    model::StakeDistribution = model::OutcomeShares();
    ExportState s;
    s.formatIndex = 3;  // both frames
    s.optionHits = 1;
    s.optionFault = 3;
    EXPECT_EQ(AcceptRefusal(s), QStringLiteral("尚未生成注码分布数据，无法以当前方式导出。"));
    // The fault type is still 3, yet it no longer counts because format 1 enables the hits frame
    // only.
    s.formatIndex = 1;  // second frame disabled
    EXPECT_TRUE(AcceptRefusal(s).isEmpty());
    s.optionHits = 3;
    EXPECT_FALSE(AcceptRefusal(s).isEmpty());
    // Format 0 enables neither frame, so both choices of type 3 are ignored.
    s.formatIndex = 0;
    EXPECT_TRUE(AcceptRefusal(s).isEmpty());
    s.formatIndex = 1;
    // Same state as the refused one with format 1; a filled distribution alone lifts the refusal.
    model::StakeDistribution = model::OutcomeShares(14);
    EXPECT_TRUE(AcceptRefusal(s).isEmpty());
    // The distribution is shared with the other tests, some of which expect it empty.
    model::StakeDistribution = model::OutcomeShares();
    EXPECT_EQ(ExportFormatList.size(), 15u);
    EXPECT_EQ(ExportFormatList[14].ext, QStringLiteral("omm"));
    EXPECT_EQ(ExportSaveFilters().size(), 6);
}

}  // namespace test_options
