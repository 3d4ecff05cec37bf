#include "workset/grouptask/GroupTaskCommands.h"

#include "platform/ui/AddToolWindow.h"
#include "platform/vb/VbError.h"
#include "platform/vb/VbMath.h"
#include "platform/vb/VbNumeric.h"
#include "uikit/MainServices.h"
#include "workset/MediaWorkingSet.h"
#include "workset/grouptask/frmGroupCustom.h"
#include "workset/grouptask/frmGroupPro.h"
#include "workset/save/GroupSave.h"

namespace grouptask {

ShowGroupPro GroupProDialog() {
    return [](QWidget* owner, MainServices* services) {
        frmGroupPro d(services, owner);
        d.exec();
    };
}

int32_t OpenGroupSavePro(MediaWorkingSet& ws, MainServices* services, QWidget* owner,
                         const ShowGroupPro& show) {
    if (ws.isEmpty()) return 0;
    (show ? show : GroupProDialog())(owner, services);
    const wssave::GroupSaveSettings& s = wssave::GroupSaveState();
    if (s.GroupSavePlan.empty() || s.GroupSaveTemplate.isEmpty()) return 0;
    int32_t written = 0;
    QString failure;
    try {
        const auto issue = vb::parseNumber(services ? services->IssueBoxText() : QString());
        if (!issue) vb::raise(13);
        // The save holds the set (changes and other runs are refused, arrivals wait) until the
        // last group is written, as it reads the set by position across the turns it hands out.
        written = wssave::SaveGroupsByPlan(ws, s.GroupSavePlan, s.GroupSaveFormat, s.GroupSaveTemplate,
                                           vb::CLng(*issue), services, &failure);
    } catch (const vb::Error& e) {
        // A failure ends the run; its description is the status text, never the completion.
        if (services)
            services->SetPanelText(e.description.isEmpty() ? vb::standardDescription(e.number)
                                                           : e.description);
        return 0;
    }
    // A set that another run holds was left alone: its refusal stays on the status line.
    if (ws.BusyForCaller()) return 0;
    // A folder or file that could not be written ended the save: that failure, which the save
    // has shown, stays on the status line instead of the completion.
    if (!failure.isEmpty()) return written;
    if (services)
        services->SetPanelText(QStringLiteral("媒体数据分组保存完毕。总计保存：%1组。").arg(written));
    return written;
}

std::vector<workset::WorksetOperation> GroupTaskOperations(const workset::WorksetContext& context,
                                                           ShowGroupPro show) {
    std::vector<workset::WorksetOperation> ops;
    ops.push_back({QStringLiteral("GroupSaveMediaPro"), [context, show](int32_t, int32_t) -> int32_t {
                       MediaWorkingSet* ws = context.workingSet ? context.workingSet() : nullptr;
                       if (!ws) return 0;
                       return OpenGroupSavePro(*ws, context.services ? context.services() : nullptr,
                                               context.owner ? context.owner() : nullptr, show);
                   }});
    return ops;
}

void RegisterGroupTaskWindows(std::function<MainServices*()> services) {
    ui::AddDeleteOnCloseWindow<frmGroupCustom>(QStringLiteral("frmGroupCustom"), services);
}

}  // namespace grouptask
