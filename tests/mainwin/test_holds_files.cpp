// The interference harness over the batch file tools: each row runs a tool window (or, where
// the window needs a real dialog, its command) once undisturbed and once with another run,
// the main window's commands, an issue change and arriving media at its first turn. What the
// run holds turns the others away with its caption, the arrivals join the user's set after
// it, and its outputs are the undisturbed ones.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QLineEdit>
#include <QRadioButton>
#include <QTreeView>
#include <QTreeWidget>
#include <algorithm>

#include "HoldsHarness.h"
#include "platform/ui/KeyedListModel.h"
#include "support/NamedChild.h"
#include "tools/batch/BatchFileList.h"
#include "tools/batch/frmBatch.h"
#include "tools/batchfilter/ConditionPanel.h"
#include "tools/batchfilter/frmFilterHarnel.h"
#include "tools/classify/frmCorvel.h"
#include "tools/convert/frmMapX.h"
#include "tools/exportcmd/ExportCommandOps.h"
#include "tools/filter/frmFilterA.h"
#include "tools/kit/IssueRangePanel.h"
#include "tools/mediafilter/FilterPanelWidget.h"
#include "tools/mediafilter/frmFilter.h"
#include "tools/options/ExportOptions.h"
#include "tools/panel/FileListPanel.h"
#include "tools/select/frmDisperseBat.h"
#include "tools/supercompare/blockeditor/frmWenlorn.h"
#include "tools/supercompare/planbatch/frmZcpBat.h"
#include "tools/tromsel/frmTromselFilter.h"
#include "workset/save/GroupSave.h"

namespace test_holds_files {

using testing_support::child;

class HoldsFilesTest : public HoldsHarness {
protected:
    void SetUp() override {
        // The clipboard is emptied before the harness starts, so text left by an earlier test is
        // not there when the main window comes up.
        clearClipboard();
        HoldsHarness::SetUp();
        work = home + QStringLiteral("holds-files/");
        QDir(work).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(work));
        // `user` is an index into the issue list, while `other` is an issue number: that of index
        // 0, or of index 1 when the user is already at 0. In that second case the list needs at
        // least two issues.
        user = model::CurrentIssueIndex();
        ASSERT_GE(user, 0);
        // A listed issue other than the user's, for the files that name their issue.
        other = model::IssueNumberAt(user == 0 ? 1 : 0);
    }
    void TearDown() override {
        // The harness is taken down before the folder its windows worked in is removed. Clearing
        // the clipboard last also drops text put there during the test.
        HoldsHarness::TearDown();
        QDir(work).removeRecursively();
        clearClipboard();
    }

    // The lines of the sample media file.
    QStringList sampleLines() const {
        // Skipping empty parts drops the piece after the final line break, so the list has one
        // entry per media line and its size can be compared with counts.
        return text::readText(home + QStringLiteral("sample-media.txt"))
            .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }
    QString writeLines(const QString& name, const QStringList& lines) {
        // The name may carry a subfolder, which is made here first. The write is checked with
        // EXPECT because ASSERT needs a function returning void.
        const QString path = work + name;
        QDir().mkpath(QFileInfo(path).path());
        EXPECT_TRUE(text::writeTextAtomic(path, lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
        return path;
    }

    // Every file under a folder with its bytes, in name order (the run's outputs).
    static QString folderText(const QString& folder) {
        // QDirIterator promises no order, so the names are sorted before the bytes are added. Each
        // file gives its relative path, a colon and its hex; hex has no colon, which lets tests
        // count files by searching for ".txt:" or ".zcp:". A missing folder gives an empty string.
        QStringList names;
        QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) names << it.next();
        names.sort();
        QString out;
        for (const QString& n : names)
            out += QDir(folder).relativeFilePath(n) + QStringLiteral(":\n") +
                   QString::fromLatin1(text::readBytes(n).toHex()) + u'\n';
        return out;
    }
    // Files of an earlier run must not survive, or a run that wrote nothing would still seem to
    // have its outputs. The path is handed back so the call can stand as an argument.
    static QString emptied(const QString& folder) {
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        return folder;
    }

    // The kill marks of the user's first n media.
    QString killMarks(int n) {
        // Items count from 1, and a set smaller than n gives a shorter string. Three media with
        // the second killed read "oxo".
        QString s;
        for (int i = 1; i <= n && i <= ws().Count(); ++i) s += ws().Item(i).Killed() ? u'x' : u'o';
        return s;
    }

    // The run undisturbed, then again with the interference at its first turn.
    struct Runs {
        // `before` and `after` frame the undisturbed run, and countAtTurn is taken inside the
        // disturbed one. It stays -1 if the interference never got its turn.
        QString undisturbed, disturbed;
        Met met;
        int before = 0;
        int after = 0;         // the set's count after the undisturbed run
        int countAtTurn = -1;  // the working set's count when the interference began
    };
    // `between` puts the user's set back as it was before the first run.
    Runs twice(const std::function<QString()>& run, const std::function<QString()>& otherRun,
               const std::function<void()>& between = {}) {
        Runs r;
        r.before = ws().Count();
        r.undisturbed = run();
        settle();
        r.after = ws().Count();
        // Without `between` the second run starts from whatever the first one left, so the two are
        // comparable only if the set kept its size. A run that changes the set, or marks media in
        // it, passes a `between` that restores it.
        if (!between) EXPECT_EQ(r.after, r.before) << "the undisturbed run changed the set's size";
        if (between) between();
        Interference what;
        // The count is read before the other run is tried, so it shows the set as the run under
        // test had it at that moment. The lambda writes into r by reference and is used only while
        // r is alive.
        what.otherRun = [&] {
            r.countAtTurn = ws().Count();
            return otherRun();
        };
        {
            // `at` works on `what` and r.met, so it gets a block of its own and ends before r is
            // returned. The run has to be inside that block to meet the interference.
            const auto at = Arm(what, r.met);
            r.disturbed = run();
        }
        return r;
    }

    // The row's verdict: the outputs of both runs equal, the refusals of the interference name
    // the holder of `states`, and every media sent joined the set (of `joinedFrom` media).
    void expectRow(const Runs& r, kit::Shared states, const QString& holder, int joinedFrom = -1) {
        EXPECT_EQ(r.disturbed, r.undisturbed);
        // The set's size at the turn is passed on because a run may have lent the set out, and the
        // size then need not be the user's.
        ExpectHeld(r.met, states, holder, r.countAtTurn);
        // A negative joinedFrom means the set is expected to grow from its size before the first
        // run. A run that replaces the set passes the size of its result instead.
        ExpectArrivalsJoined(r.met, joinedFrom < 0 ? r.before : joinedFrom);
    }

    QString work;
    int user = -1;
    int32_t other = 0;
};

// ---- the loans of the working set ------------------------------------------------------------

TEST_F(HoldsFilesTest, TromselBatchLendsTheSetAndHoldsIt) {
    const QString folder = work + QStringLiteral("tromsel/");
    const QStringList lines = sampleLines();
    ASSERT_GE(lines.size(), 8);
    writeLines(QStringLiteral("tromsel/a.zsm"), lines.mid(0, 6));
    writeLines(QStringLiteral("tromsel/b.zsm"), lines.mid(4));
    tromsel::frmTromselFilter w(*main);
    w.chkBatFolder->setChecked(true);
    w.txtMediaFolder->setText(folder);
    // Filters and special processing are off and two outputs are on, so two input files give the
    // four output files that `run` reads.
    w.chkFilterNormal->setChecked(false);
    w.chkFilterTromsel->setChecked(false);
    w.chkProcessTromsel->setChecked(false);
    w.chkSpecialTromsel->setChecked(false);
    w.chkTromselZsm->setChecked(true);
    w.chkTromselZcp->setChecked(true);
    w.chkTromselAve->setChecked(false);
    auto run = [&] {
        w.cmdBatch_MouseUp();
        QString out = main->GetPanelText() + u'\n';
        for (const QString& f : {QStringLiteral("a_超媒.zsm"), QStringLiteral("a_对比.zcp"),
                                 QStringLiteral("b_超媒.zsm"), QStringLiteral("b_对比.zcp")}) {
            // The outputs land beside the inputs, some with the same .zsm ending. They are read
            // and then removed, so the second run finds the same folder as the first instead of
            // taking them for input.
            out += f + u'=' + QString::fromLatin1(text::readBytes(folder + f).toHex()) + u'\n';
            QFile::remove(folder + f);
        }
        return out;
    };
    const Runs r = twice(run, [&] { return otherOnWorkingSet(); });
    // Two runs that both failed would also be equal, so the text of the undisturbed one is checked
    // on its own. The same reason stands behind the matching checks in the other rows.
    EXPECT_TRUE(r.undisturbed.startsWith(QStringLiteral("Tromsel媒体批量处理完毕。处理有效文件：2个。")))
        << r.undisturbed.toStdString();
    expectRow(r, kit::Shared::WorkingSet | kit::Shared::CurrentIssue, QStringLiteral("Tromsel媒体处理"));
}

TEST_F(HoldsFilesTest, CorvelClassificationLendsTheSetAndHoldsIt) {
    const QString in = writeLines(QStringLiteral("corvel/in.txt"), sampleLines());
    const QString out = work + QStringLiteral("corvel-out/");
    classify::frmCorvel w(main.get());
    w.fileList()->addPaths({in}, false);
    child<QLineEdit>(w, "txtOutput")->setText(out);
    auto run = [&] {
        // The output folder is emptied inside the run, so both passes start alike. The files are
        // compared together with the status line, which catches a run that wrote correctly but
        // reported something else.
        emptied(out);
        w.cmdClassify();
        return main->GetPanelText() + u'\n' + folderText(out);
    };
    const Runs r = twice(run, [&] { return otherOnWorkingSet(); });
    EXPECT_TRUE(r.undisturbed.startsWith(QStringLiteral("Corvel分类处理完毕。处理有效文件：1个。")))
        << r.undisturbed.toStdString();
    expectRow(r, kit::Shared::WorkingSet | kit::Shared::CurrentIssue, QStringLiteral("Corvel分类选项"));
}

// ---- the block editor's load -----------------------------------------------------------------

TEST_F(HoldsFilesTest, WenlornLoadHoldsTheFileIssueAndTheFile) {
    // A file of another issue than the user's: the loader makes that issue current and hands
    // the message loop turns meanwhile.
    QStringList lines = sampleLines();
    // Two doublings turn the ten sample lines into forty, which makes the load longer.
    lines += lines;
    lines += lines;
    const QString path =
        writeLines(QStringLiteral("wenlorn/w") + QString::number(other) + QStringLiteral("_a.txt"), lines);
    supercompare::frmWenlorn w(main.get());
    QLineEdit* file = child<QLineEdit>(w, "txtFileName");
    auto run = [&] {
        // QLineEdit reports a change only when the text differs. Setting the same path again in
        // the second run would start no load, so the box is cleared first.
        file->setText(QString());
        file->setText(path);
        QString out;
        for (int c = 0; c < w.leftModel()->columnCount(); ++c)
            out += w.leftModel()->columnTexts(c).join(u'|') + u'\n';
        return out;
    };
    // Two refusals are collected in one string: one for the issue and one for the file being
    // loaded. The second hold asks for no shared state, just the path, so its refusal can come
    // only from the file. It ends with this lambda.
    const Runs r = twice(run, [&] {
        // Another window's run on the current issue, and the file held by another run.
        const QString issue = otherOnIssue();
        const kit::Hold file(kit::Uses{kit::Shared::None, nullptr, {path}}, QStringLiteral("别的窗口"));
        return issue + u'\n' + file.refusal();
    });
    // The model is read after the disturbed run, and its forty rows show that the load was neither
    // cut short nor doubled.
    EXPECT_EQ(w.leftModel()->count(), lines.size());
    EXPECT_TRUE(r.met.otherRun.contains(QStringLiteral("文件“")));
    expectRow(r, kit::Shared::CurrentIssue, QStringLiteral("Wenlorn媒体处理工具"));
}

// ---- one run of each family ------------------------------------------------------------------

// The Tromsel window with its filters off and one output of the pipeline, named `path`.
void pipelineWith(tromsel::frmTromselFilter& w, QCheckBox* output, QLineEdit* box, const QString& path,
                  bool display) {
    for (QCheckBox* c : {w.chkFilterNormal, w.chkFilterTromsel, w.chkSpecialTromsel, w.chkTromselZsm,
                         w.chkTromselZcp, w.chkTromselAve, w.chkIncreaseZsm, w.chkIncreaseZcp})
        c->setChecked(false);
    // The chosen output is usually among the boxes just cleared, so it must be ticked after the
    // loop; the other order would leave the pipeline with no output.
    output->setChecked(true);
    box->setText(path);
    w.chkTromselDisp->setChecked(display);
    w.txtMin->setText(QStringLiteral("1"));
}

TEST_F(HoldsFilesTest, TromselPipelineHoldsTheSetAndTheIssue) {
    tromsel::frmTromselFilter w(*main);
    const QString zsm = work + QStringLiteral("pipeline.zsm");
    // With display off the survivors don't replace the user's set, so no `between` is needed here
    // and the size check in twice() applies.
    pipelineWith(w, w.chkTromselZsm, w.txtTromselFileZsm, zsm, false);
    auto run = [&] {
        w.cmdTromsel_MouseUp();
        const QString out = main->GetPanelText() + u'\n' + QString::fromLatin1(text::readBytes(zsm).toHex());
        QFile::remove(zsm);
        return out;
    };
    const Runs r = twice(run, [&] { return otherOnWorkingSet(); });
    EXPECT_TRUE(r.undisturbed.startsWith(QStringLiteral("过滤完毕。"))) << r.undisturbed.toStdString();
    expectRow(r, kit::Shared::WorkingSet | kit::Shared::CurrentIssue, QStringLiteral("Tromsel媒体处理"));
}

TEST_F(HoldsFilesTest, TromselPipelineShowingItsResultKeepsTheArrivals) {
    // With 显示过滤结果 the survivors replace the user's set halfway; media that arrived
    // before wait for the end of the run and join the survivors.
    tromsel::frmTromselFilter w(*main);
    const QString zcp = work + QStringLiteral("pipeline.zcp");
    pipelineWith(w, w.chkTromselZcp, w.txtTromselFileZcp, zcp, true);
    auto run = [&] {
        w.cmdTromsel_MouseUp();
        QString out =
            main->GetPanelText() + u'\n' + QString::fromLatin1(text::readBytes(zcp).toHex()) + u'\n';
        // The set itself is part of the output here. Since both runs must match, media that
        // arrived during the second one may not be in the set yet when the command returns; they
        // join afterwards.
        for (int i = 1; i <= ws().Count(); ++i) out += ws().Item(i).GetString(1) + u'\n';
        QFile::remove(zcp);
        return out;
    };
    // The first run leaves the survivors in the set, so the user's media are imported again. The
    // file name is queued before the command because Import asks for it while it runs.
    auto userSet = [&] {
        ws().MediaClearAll();
        dialogs->queueOpen(QStringList{home + QStringLiteral("sample-media.txt")});
        runCommand(QStringLiteral("Import"));
        ws().setMediaListDirty(false);
    };
    const Runs r = twice(
        run, [&] { return otherOnWorkingSet(); }, userSet);
    EXPECT_TRUE(r.undisturbed.startsWith(QStringLiteral("过滤完毕。符合条件媒体：%1条").arg(r.after)))
        << r.undisturbed.toStdString();
    // At least one medium has to be filtered out. With equal sizes the row couldn't tell whether
    // arrivals joined the survivors or the old set, and r.after as the starting size would prove
    // nothing.
    EXPECT_LT(r.after, r.before);
    expectRow(r, kit::Shared::WorkingSet | kit::Shared::CurrentIssue, QStringLiteral("Tromsel媒体处理"),
              r.after);
}

TEST_F(HoldsFilesTest, MediaMappingHoldsTheIssueItSwitches) {
    const QString in = writeLines(QStringLiteral("mapx/m.txt"), sampleLines());
    const QString out = work + QStringLiteral("mapx-out/");
    convert::frmMapX w(main.get());
    w.fileList()->addPaths({in}, false);
    w.issuePanel()->optIssue[0]->setChecked(true);
    // The range goes from the first listed issue to the last, so the mapping has more than the
    // user's issue to work through and has a reason to switch.
    w.issuePanel()->txtIssue->setText(QString::number(model::IssueList().front()) + u'-' +
                                      QString::number(model::IssueList().back()));
    child<QLineEdit>(w, "txtOutput")->setText(out);
    auto run = [&] {
        emptied(out);
        w.cmdMapX();
        return main->GetPanelText() + u'\n' + folderText(out);
    };
    // The competing run is a command of another tool window, made on the spot. Its refusal is read
    // from the status line it shares with the run under test.
    const Runs r = twice(run, [&] {
        supercompare::frmZcpBat z(main.get());
        z.cmdStatNum();
        return main->GetPanelText();
    });
    EXPECT_TRUE(r.undisturbed.startsWith(QStringLiteral("媒体批量映射完毕。")))
        << r.undisturbed.toStdString();
    expectRow(r, kit::Shared::CurrentIssue, w.windowTitle());
}

TEST_F(HoldsFilesTest, DisperseBatchHoldsTheIssueOfItsMeasures) {
    const QString a = writeLines(QStringLiteral("disperse/a.txt"), sampleLines());
    const QString b = writeLines(QStringLiteral("disperse/b.txt"), sampleLines().mid(2));
    const QString out = work + QStringLiteral("disperse-out/");
    selecttool::frmDisperseBat w(main.get());
    w.fileList()->addPaths({a, b}, false);
    child<QCheckBox>(w, "chkSortDisperse")->setChecked(true);
    QComboBox* key = child<QComboBox>(w, "cboSortDisperse");
    // The key is picked from the end of the list, so entries added before it don't shift the
    // choice.
    key->setCurrentIndex(key->count() - 1);  // 期望命中
    child<QLineEdit>(w, "txtOutputDisperse")->setText(out);
    auto run = [&] {
        emptied(out);
        w.cmdDisperse();
        return main->GetPanelText() + u'\n' + folderText(out);
    };
    const Runs r = twice(run, [&] { return otherOnIssue(); });
    // The folder still holds the files of the disturbed run, the last to write there. Together
    // with the equality check this shows that neither run came out without files.
    EXPECT_FALSE(folderText(out).isEmpty());
    expectRow(r, kit::Shared::CurrentIssue, w.windowTitle());
}

TEST_F(HoldsFilesTest, HarnelFilterHoldsTheIssueOfEachFile) {
    const QStringList lines = sampleLines();
    // One file names another issue than the user's and the other names none, so the run meets both
    // cases: an issue taken from the name and no issue given.
    const QString a =
        writeLines(QStringLiteral("harnel/a") + QString::number(other) + QStringLiteral("_x.txt"), lines);
    const QString b = writeLines(QStringLiteral("harnel/b.txt"), lines);
    const QString out = work + QStringLiteral("harnel-out/");
    batchfilter::frmFilterHarnel w(main.get());
    w.fileList()->addPaths({a, b}, false);
    w.output()->setText(out);
    w.conditions()->check(QStringLiteral("注数范围"))->setChecked(true);
    // A wide range, 1 to 100000: the row is about the hold during the run, not about what the
    // condition removes.
    w.conditions()->box(QStringLiteral("注数范围"))->setText(QStringLiteral("1,100000"));
    auto run = [&] {
        emptied(out);
        w.cmdFilter();
        return main->GetPanelText() + u'\n' + folderText(out);
    };
    const Runs r = twice(run, [&] { return otherOnIssue(); });
    EXPECT_TRUE(r.undisturbed.startsWith(QStringLiteral("批量媒体过滤完毕"))) << r.undisturbed.toStdString();
    expectRow(r, kit::Shared::CurrentIssue, w.windowTitle());
}

TEST_F(HoldsFilesTest, ConditionFilterHoldsTheSetAndTheIssue) {
    frmFilterA w(main.get());
    w.cboFilter->setCurrentIndex(9);  // 胜
    // The handler is called directly with the same index. The game box and the range are set after
    // it, so nothing the handler may put there remains.
    w.cboFilterClick(9);
    w.txtGames->clear();
    w.txtRange->setText(QStringLiteral("6,14"));
    auto run = [&] {
        w.cmdFilterNow();
        return w.panel1() + u'\n' + killMarks(10);
    };
    // The filter leaves kill marks on the user's media, so MediaRestore() clears them before the
    // second run. Otherwise that run would start with media already killed.
    const Runs r = twice(
        run, [&] { return otherOnWorkingSet(); }, [&] { ws().MediaRestore(); });
    // Both marks must occur: a filter that killed everything or nothing would give equal strings
    // in both runs without showing that the condition was applied.
    EXPECT_TRUE(r.undisturbed.contains(u'x')) << r.undisturbed.toStdString();
    EXPECT_TRUE(r.undisturbed.contains(u'o')) << r.undisturbed.toStdString();
    expectRow(r, kit::Shared::WorkingSet | kit::Shared::CurrentIssue, w.windowTitle());
}

TEST_F(HoldsFilesTest, MediaFilterDialogHoldsTheSetAndTheIssue) {
    mediafilter::frmFilter w(*main);
    w.panel()->chkStakes->setChecked(true);
    w.panel()->txtStakes->setText(QStringLiteral("1,20"));
    auto run = [&] {
        w.cmdFilter();
        return main->GetPanelText() + u'\n' + killMarks(10);
    };
    // The other run here wants only the issue, while the dialog holds the set as well; the row
    // still expects refusals for both states.
    const Runs r = twice(
        run, [&] { return otherOnIssue(); }, [&] { ws().MediaRestore(); });
    EXPECT_TRUE(r.undisturbed.startsWith(QStringLiteral("媒体过滤完毕。"))) << r.undisturbed.toStdString();
    expectRow(r, kit::Shared::WorkingSet | kit::Shared::CurrentIssue, w.windowTitle());
}

// The Tromsel window's 过 滤: the common condition over the working set.
TEST_F(HoldsFilesTest, TromselFilterHoldsTheSetAndTheIssue) {
    tromsel::frmTromselFilter w(*main);
    QCheckBox* stakes = w.panel->check(QStringLiteral("注数范围"));
    // The box is looked up by its caption, so a changed caption must stop the test here and not
    // crash on the next line.
    ASSERT_TRUE(stakes);
    stakes->setChecked(true);
    w.panel->box(QStringLiteral("注数范围"))->setText(QStringLiteral("1,20"));
    auto run = [&] {
        w.cmdFilter_MouseUp();
        return main->GetPanelText() + u'\n' + killMarks(10);
    };
    const Runs r = twice(
        run, [&] { return otherOnIssue(); }, [&] { ws().MediaRestore(); });
    EXPECT_TRUE(r.undisturbed.contains(u'x')) << r.undisturbed.toStdString();
    EXPECT_TRUE(r.undisturbed.contains(u'o')) << r.undisturbed.toStdString();
    expectRow(r, kit::Shared::WorkingSet | kit::Shared::CurrentIssue, w.windowTitle());
}

TEST_F(HoldsFilesTest, ExportOfTheSetHoldsTheSetAndTheIssue) {
    const QString target = work + QStringLiteral("export.txt");
    exportcmd::ExportDialogs d;
    // The callback takes the place of the export dialog: it fills the global export options the
    // dialog would have set and returns at once, so no window waits for input.
    d.showExport = [&](QWidget*, MainServices*) {
        options::Export.ExportFileName = target;
        options::Export.CheckExport = false;
    };
    auto run = [&] {
        const int32_t n = exportcmd::ExportMedia(ws(), {}, nullptr, main.get(), d, {});
        const QString out = QString::number(n) + u'\n' + QString::fromLatin1(text::readBytes(target).toHex());
        QFile::remove(target);
        return out;
    };
    const Runs r = twice(run, [&] { return otherOnWorkingSet(); });
    // The first line is the number of media exported, ten for the sample set. A run that was
    // turned away or exported part of the set would not start with it.
    EXPECT_TRUE(r.undisturbed.startsWith(QStringLiteral("10\n"))) << r.undisturbed.toStdString();
    expectRow(r, kit::Shared::WorkingSet | kit::Shared::CurrentIssue, QStringLiteral("导出媒体"));
}

TEST_F(HoldsFilesTest, GroupSaveHoldsTheSetItReads) {
    const QString out = work + QStringLiteral("groups/");
    auto run = [&] {
        emptied(out);
        // The clock is fixed, so output that depends on the time is the same in both runs however
        // long they take.
        const int32_t n = wssave::SaveGroupsSequential(
            ws(), 3, 0, out, 0, main.get(), [] { return QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)); });
        return QString::number(n) + u'\n' + folderText(out);
    };
    const Runs r = twice(run, [&] { return otherOnWorkingSet(); });
    EXPECT_TRUE(r.undisturbed.startsWith(QStringLiteral("3\n"))) << r.undisturbed.toStdString();
    // This is the one row that expects the set alone to be held, without the current issue.
    expectRow(r, kit::Shared::WorkingSet, QStringLiteral("分组保存"));
}

TEST_F(HoldsFilesTest, BatchSelectionHoldsTheIssueOfItsFiles) {
    const QString a = writeLines(
        QStringLiteral("batch/a") + QString::number(other) + QStringLiteral("_x.txt"), sampleLines());
    const QString b = writeLines(QStringLiteral("batch/b.txt"), sampleLines());
    const QString out = work + QStringLiteral("batch-out/");
    batch::frmBatch w(main.get());
    w.fileList()->addPaths({a, b}, false);
    batch::BatchSettings s = w.currentSettings();
    s.issue = true;  // each file under the issue its name gives
    s.outputSel = out;
    // The sources have to stay, because the second run reads the same two files again. The rest of
    // the window's settings are kept: they are read, changed in a few fields and applied as a
    // whole.
    s.deleteSource = false;
    w.applySettings(s);
    auto run = [&] {
        emptied(out);
        w.cmdSelect(0);
        return main->GetPanelText() + u'\n' + folderText(out);
    };
    const Runs r = twice(run, [&] { return otherOnIssue(); });
    EXPECT_FALSE(folderText(out).isEmpty());
    expectRow(r, kit::Shared::CurrentIssue, w.windowTitle());
}

// 合 并 and 分组合并 sort the merged media by their expectation under the current issue, and
// hand out a turn after every file: the issue change of the first turn is refused and the
// order is the undisturbed one.
TEST_F(HoldsFilesTest, BatchMergesHoldTheIssueTheySortUnder) {
    const QStringList lines = sampleLines();
    // One medium per file gives ten files, m00.txt to m09.txt, the zero padding keeping name order
    // equal to number order. The count is fixed because the check on the outputs is derived from
    // it.
    ASSERT_EQ(lines.size(), 10);
    const QString in = work + QStringLiteral("merge/");
    QStringList files;
    for (int i = 0; i < lines.size(); ++i)
        files << writeLines(QStringLiteral("merge/m%1.txt").arg(i, 2, 10, QLatin1Char('0')), {lines[i]});
    const QString out = work + QStringLiteral("merge-out/");
    struct Merge {
        const char* what;
        void (batch::frmBatch::*command)();
    };
    // The commands are kept as member pointers, so both merges go through the same setup, run and
    // checks.
    const Merge merges[] = {{"合 并", &batch::frmBatch::cmdMix}, {"分组合并", &batch::frmBatch::cmdMixGroup}};
    QComboBox* box = main->findChild<QComboBox*>(QStringLiteral("cboIssue"));
    const int userBox = box->currentIndex();
    for (const Merge& m : merges) {
        SCOPED_TRACE(m.what);
        // Each merge starts from the user's issue, whatever the interference of the previous one
        // left selected.
        box->setCurrentIndex(userBox);
        // The forecast post of the first merge's turn is not the clipboard's text any more.
        QGuiApplication::clipboard()->setText(QStringLiteral("没有媒体的文字"));
        settle();
        batch::frmBatch w(main.get());
        w.fileList()->addPaths(files, false);
        batch::BatchSettings s = w.currentSettings();
        s.sortCheckM = true;
        s.sortTypeM = 8;  // expectation
        s.sortDirectM = 0;
        s.rangeCheckM = false;
        s.onlyM = false;
        s.disperseCheckM = false;
        s.abandon = false;
        s.sortSizeM = QStringLiteral("10");
        s.outputMix = out + QStringLiteral("all.txt");
        w.applySettings(s);
        auto run = [&] {
            // Only the inputs are there when the merge starts.
            QDirIterator it(work, QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                // Anything in the work folder that isn't one of the inputs goes, including the
                // merged file of the previous run or of the other merge.
                const QString f = it.next();
                if (!files.contains(f)) QFile::remove(f);
            }
            // The group merge writes under its default name template.
            const QString grouped = QDir::homePath() + QStringLiteral("/媒体分组合并/");
            emptied(grouped);
            (w.*m.command)();
            return main->GetPanelText() + u'\n' + folderText(work) + folderText(grouped);
        };
        const Runs r = twice(run, [&] { return otherOnIssue(); });
        // The work folder's text includes the inputs, so the count is ten inputs plus one merged
        // file, eleven, wherever that file was written. A leftover or missing output would change
        // the number.
        EXPECT_EQ(r.undisturbed.count(QStringLiteral(".txt:")), files.size() + 1)
            << r.undisturbed.toStdString();
        expectRow(r, kit::Shared::CurrentIssue, w.windowTitle());
        w.close();
    }
}

TEST_F(HoldsFilesTest, PlanStatisticsHoldTheIssuesTheySwitch) {
    // One file per listed issue, with the issue in its name, so the statistics have to move from
    // issue to issue while they run.
    QStringList names;
    for (int32_t issue : model::IssueList())
        names << writeLines(QStringLiteral("stats/s") + QString::number(issue) + QStringLiteral("_x.txt"),
                            sampleLines());
    supercompare::frmZcpBat w(main.get());
    w.fileList()->addPaths(names, false);
    auto run = [&] {
        w.cmdStatNum();
        QString out = main->GetPanelText() + u'\n';
        QTreeWidget* v = w.fileList()->view();
        // The results are shown in the file list and not written to disk, so each cell of its
        // top-level rows is compared.
        for (int i = 0; i < v->topLevelItemCount(); ++i)
            for (int c = 0; c < v->columnCount(); ++c) out += v->topLevelItem(i)->text(c) + u'|';
        return out;
    };
    const Runs r = twice(run, [&] {
        convert::frmMapX m(main.get());
        m.cmdMapX();
        return main->GetPanelText();
    });
    EXPECT_TRUE(r.undisturbed.startsWith(QStringLiteral("数值统计完毕。"))) << r.undisturbed.toStdString();
    expectRow(r, kit::Shared::CurrentIssue, w.windowTitle());
}

// The batch comparison plans read each listed file under the issue of its name, made current
// and read anew for the file, with turns between the files: the run holds the issue and the
// issue table, so an issue switch or another run on the issue meanwhile is refused, and the
// plans come out the same.
TEST_F(HoldsFilesTest, BatchPlansHoldTheIssuesOfTheirFiles) {
    QStringList names;
    for (int32_t issue : model::IssueList())
        names << writeLines(QStringLiteral("plans/p") + QString::number(issue) + QStringLiteral("_x.txt"),
                            sampleLines());
    const QString out = work + QStringLiteral("plans_out/");
    supercompare::frmZcpBat w(main.get());
    w.fileList()->addPaths(names, false);
    // The template has placeholders in the file name, so a plan can be told apart by the media
    // file it came from.
    child<QComboBox>(w, "cboOutput")->setEditText(out + QStringLiteral("<文件名>_<对比>(条数).zcp"));
    child<QLineEdit>(w, "txtGroupSize")->setText(QStringLiteral("2"));
    auto run = [&] {
        emptied(out);
        w.cmdGen();
        return main->GetPanelText() + u'\n' + folderText(out);
    };
    const Runs r = twice(run, [&] {
        convert::frmMapX m(main.get());
        m.cmdMapX();
        return main->GetPanelText();
    });
    EXPECT_TRUE(r.undisturbed.startsWith(QStringLiteral("媒体对比过滤条件生成完毕。")))
        << r.undisturbed.toStdString();
    // More than three plan files must exist, so the equality of both runs rests on several issues
    // and not on a single plan.
    EXPECT_GT(r.undisturbed.count(QStringLiteral(".zcp:")), 3) << r.undisturbed.toStdString();
    expectRow(r, kit::Shared::CurrentIssue, w.windowTitle());
}

}  // namespace test_holds_files
