// The bundled sample media file and the README's first steps with it: import it, filter by
// bet count, export what is left.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "model/IssueTable.h"
#include "platform/settings/Settings.h"
#include "platform/text/TextFile.h"
#include "platform/ui/DialogService.h"
#include "support/RecordingMainServices.h"
#include "support/ScriptedDialogService.h"
#include "tools/exportcmd/ExportCommandOps.h"
#include "tools/mediafilter/FilterPanelWidget.h"
#include "tools/mediafilter/frmFilter.h"
#include "tools/options/ExportOptions.h"
#include "tools/options/frmExport.h"
#include "util/InputFiles.h"
#include "workset/MediaWorkingSet.h"
#include "workset/import/ImportCommands.h"
#include "support/TestSupport.h"

namespace test_sample_media {

namespace {

const QString kSample = testing_support::examplesPath(QStringLiteral("sample-media.txt"));

}  // namespace

TEST(SampleMedia, EveryLineImportsAndTheFirstStepsGiveWhatTheReadmeSays) {
    ASSERT_TRUE(QFile::exists(kSample));
    // Text file conventions of the program: GBK with CRLF line ends.
    const QByteArray raw = text::readBytes(kSample);
    EXPECT_EQ(raw.count("\r\n"), raw.count('\n'));
    EXPECT_EQ(raw.count('\n'), 10);
    EXPECT_TRUE(raw.endsWith("\r\n"));             // its last media is a whole line too
    EXPECT_EQ(util::CountFileLines(kSample), 10);  // as the batch windows' file lists count it

    model::SetIssueList({2026003, 2026004});
    model::setCurrentIssueIndex(1);
    model::setCurrentIssue(2026004);
    for (const char* k : {"TotoCheckFilter", "TotoTextFilter", "TotoFilter_chkSort", "ExportFormatIndex"})
        settings::DeleteSetting(QString::fromLatin1(k));
    RecordingMainServices rec;
    MediaWorkingSet ws;
    ws.setServices(&rec);
    ws.Yield = nullptr;
    rec.workingSet = &ws;
    workset::WorksetContext context;
    context.workingSet = [&ws] { return &ws; };
    context.services = [&rec]() -> MainServices* { return &rec; };
    ui::ScriptedDialogService dialogs;

    // 1. 文件 → 导入(&I)...: ten media, one per line, 224 bets.
    dialogs.queueOpen(QStringList{kSample});
    EXPECT_EQ(wsimport::ImportMediaFile(context), 10);
    EXPECT_EQ(ws.MediaCount(), 10);
    EXPECT_EQ(rec.panelText, QStringLiteral("导入文件：1个，11行；媒体：10条，224注。"));
    const QStringList names = {QStringLiteral("东陆晨报"),       QStringLiteral("星湖体育"),
                               QStringLiteral("大赢家超级媒体"), QStringLiteral("Kelvara过滤条件"),
                               QStringLiteral("足彩单注"),       QStringLiteral("Orlevant"),
                               QStringLiteral("足彩复式"),       QStringLiteral("足彩复式"),
                               QStringLiteral("欢乐足彩媒体"),   QStringLiteral("东陆晨报")};
    for (int i = 0; i < 10; ++i) EXPECT_EQ(ws.Item(i + 1).Name(), names[i]) << i + 1;

    // 2. 媒体 → 媒体过滤: 注数范围 1,12, 过 滤, then 删 除 leaves the five small media.
    auto* filter = new mediafilter::frmFilter(rec);
    filter->panel()->chkStakes->setChecked(true);
    filter->panel()->txtStakes->setText(QStringLiteral("1,12"));
    filter->cmdFilter();
    EXPECT_EQ(rec.panelText, QStringLiteral("媒体过滤完毕。滤掉媒体：5条。"));
    filter->cmdDelete();
    EXPECT_EQ(ws.MediaCount(), 5);
    filter->close();

    // 3. 文件 → 导出(&E)...: the first format, 导出(&E), a file name: a heading, a blank line and
    // the five media.
    QTemporaryDir out;
    const QString target = out.path() + QStringLiteral("/filtered.txt");
    dialogs.queueSave(target);
    exportcmd::ExportDialogs d;
    d.showExport = [](QWidget*, MainServices* services) {
        options::frmExport dlg(*services);
        dlg.cboFormat->setCurrentIndex(0);
        dlg.cmdExport();
    };
    EXPECT_EQ(exportcmd::ExportMedia(ws, {}, nullptr, &rec, d, {}), 5);
    EXPECT_EQ(rec.panelText, QStringLiteral("导出媒体：5条。"));
    const QStringList lines = text::readLines(target);
    ASSERT_EQ(lines.size(), 7);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("媒体"))) << lines[0].toStdString();
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("星湖体育"))) << lines[2].toStdString();
    EXPECT_TRUE(lines[6].endsWith(QStringLiteral("3-31-0-3-10-3-1-0-3-310-1-0-3-1")))
        << lines[6].toStdString();
    model::ResetIssueTable();
}

}  // namespace test_sample_media
