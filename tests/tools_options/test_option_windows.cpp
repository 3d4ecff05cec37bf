// The three option dialogs offscreen: captions, handover and refusal.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>

#include "model/MediaMeasures.h"
#include "platform/settings/Settings.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/MouseUpButton.h"
#include "platform/ui/ToolWindowRegistry.h"
#include "support/TestSupport.h"
#include "tools/options/ExportOptions.h"
#include "tools/options/PevrelOptions.h"
#include "tools/options/RegisterOptionWindows.h"
#include "tools/options/ZsmZcpOptions.h"
#include "tools/options/frmExport.h"
#include "tools/options/frmPevrel.h"
#include "tools/options/frmZsmZcp.h"
#include "uikit/RecordingMainServices.h"

using namespace options;

TEST(ExportWindow, RefusedWithoutStakeDistributionThenExports) {
    settings::DeleteSetting(QStringLiteral("FormatIndex"));
    model::StakeDistribution = model::OutcomeShares();
    RecordingMainServices rec;
    ui::ScriptedDialogService dlg;
    Export.ExportConvertMode = false;
    Export.ExportFileName = QStringLiteral("/no/such/old.txt");
    frmExport d(rec);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("媒体导出选项"));
    d.cboFormat->setCurrentIndex(3);
    QMetaObject::invokeMethod(d.cboFormat, "activated", Q_ARG(int, 3));
    EXPECT_TRUE(d.FrameFault->isEnabled());
    d.OptionFaultType[3]->setChecked(true);
    d.cmdExport();
    EXPECT_EQ(rec.panelText, QStringLiteral("尚未生成注码分布数据，无法以当前方式导出。"));
    EXPECT_TRUE(dlg.saveRequests.isEmpty());

    d.OptionFaultType[0]->setChecked(true);
    const QString target = testing_support::programFolder() + QStringLiteral("/out.zsm");
    dlg.queueSave(target);
    d.cmdExport();
    ASSERT_EQ(dlg.saveRequests.size(), 1);
    EXPECT_TRUE(dlg.saveRequests[0].fileName.isEmpty());  // the old file is gone
    EXPECT_EQ(dlg.saveRequests[0].filterIndex, 1);
    EXPECT_EQ(dlg.saveRequests[0].defaultExt, QStringLiteral("zsm"));
    EXPECT_EQ(Export.ExportFileName, target);
    EXPECT_EQ(Export.ExportOptions.FormatCode, 3);
    EXPECT_FLOAT_EQ(Export.ExportOptions.HitsMax, 1.4f);
    EXPECT_EQ(Export.UnpickedText, QStringLiteral("*"));
    EXPECT_EQ(settings::GetSetting(QStringLiteral("FormatIndex")), QStringLiteral("3"));
}

TEST(ExportWindow, ConversionModeAndCancel) {
    RecordingMainServices rec;
    ui::ScriptedDialogService dlg;
    Export.ExportConvertMode = true;
    Export.ConvertFolder = QStringLiteral("/x");
    frmExport d(rec);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("批量媒体格式转换选项"));
    EXPECT_EQ(d.btnExport->text(), QStringLiteral("转换(&C)"));
    EXPECT_TRUE(d.CheckExport->isHidden());
    d.cmdExport();  // folder browser cancelled: the dialog stays open
    EXPECT_TRUE(Export.ConvertFolder.isEmpty());
    d.cmdCancel();
    EXPECT_TRUE(Export.ConvertFolder.isEmpty());
    Export.ExportConvertMode = false;
}

TEST(ZsmZcpWindow, AcceptAndCancel) {
    settings::DeleteSetting(QStringLiteral("ZsmZcp_txtZsm"));
    {
        frmZsmZcp d;
        EXPECT_EQ(d.windowTitle(), QStringLiteral("超级媒体/超级对比输出选项"));
        d.txtFileZsm->setText(QStringLiteral(" /tmp/a.zsm "));
        d.chkZcp->setChecked(false);
        d.cmdOK();
    }
    EXPECT_EQ(ZsmZcp.ZsmFile, QStringLiteral("/tmp/a.zsm"));
    EXPECT_TRUE(ZsmZcp.ZcpFile.isEmpty());
    {
        frmZsmZcp d;
        EXPECT_FALSE(d.chkZcp->isChecked());
        d.txtZsmPara[0]->setText(QStringLiteral("1-1"));
        d.cmdCancel();
    }
    EXPECT_TRUE(ZsmZcp.ZsmFile.isEmpty());
    EXPECT_EQ(LoadZsmZcpState().zsmPara[0], QStringLiteral("1-1"));  // edits kept after a cancel
}

TEST(PevrelWindow, MissingFolderKeepsDialogOpen) {
    RecordingMainServices rec;
    frmPevrel d(rec);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("定制格式转换"));
    d.txtFolder->setText(QStringLiteral("/no/such/folder"));
    d.cmdConvert();
    EXPECT_EQ(rec.panelText, QStringLiteral("指定的文件夹不存在，无法进行媒体转换。"));
    d.txtFolder->setText(testing_support::programFolder());
    d.optCode[1]->setChecked(true);
    d.cmdConvert();
    EXPECT_EQ(Pevrel.PevrelFolder, testing_support::programFolder());
    EXPECT_EQ(Pevrel.PevrelNumbering, 1);
}

TEST(OptionWindowsRegistry, OpenAndClose) {
    RecordingMainServices rec;
    RegisterOptionWindows(rec);
    auto& reg = ui::ToolWindowRegistry::instance();
    for (const char* name : {"frmPevrel", "frmZsmZcp", "frmExport"}) {
        QWidget* w = reg.ensure(QString::fromLatin1(name), nullptr);
        ASSERT_NE(w, nullptr) << name;
        EXPECT_TRUE(reg.close(QString::fromLatin1(name))) << name;
    }
    ZsmZcp = ZsmZcpHandover();
}
