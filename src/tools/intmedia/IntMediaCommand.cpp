#include "tools/intmedia/IntMediaCommand.h"

#include "model/cQuarnelby.h"
#include "platform/ui/ToolWindowRegistry.h"
#include "platform/ui/UiYield.h"
#include "tools/intmedia/frmInt.h"
#include "tools/kit/SharedHold.h"
#include "uikit/MainServices.h"
#include "workset/MediaWorkingSet.h"

namespace intmedia {

generate::IntRunHooks MainWindowHooks(MainServices& services, MediaWorkingSet* workingSet) {
    generate::IntRunHooks h;
    MainServices* s = &services;
    h.addMedia = [workingSet](const model::cQuarnelby& q) { return workingSet && workingSet->AddMedia(q); };
    h.beginAdd = [workingSet] {
        if (workingSet) workingSet->BeginBatch();
    };
    h.endAdd = [workingSet] {
        if (workingSet) workingSet->EndBatch();
    };
    h.writeMediaPanel = [workingSet] {
        if (workingSet) workingSet->WriteMediaPanel();
    };
    h.autoSizeColumns = [s] { s->lvwMedia_AutoSize(); };
    h.startProgress = [s](int32_t len, const QString& caption) { s->StartProgress(len, true, caption); };
    h.setProgress = [s](int32_t v) { s->SetProgress(v); };
    h.stopProgress = [s] { s->StopProgress(); };
    h.status = [s](const QString& text) { s->SetPanelText(text); };
    return h;
}

QString IntMediaHolder() { return QStringLiteral("智能媒体生成"); }

generate::IntRunResult GenerateIntelligentMedia(MainServices& services, MediaWorkingSet* workingSet) {
    {
        frmInt dialog(services);
        dialog.exec();
    }
    const generate::IntRequest& r = generate::IntRequestValues();
    if (r.IntBetIndex == -1 || r.IntMode == 0) return {};
    // The run rebuilds the draw table from the basis the dialog checked on the current issue
    // and adds the media it draws to the working set: from here to its end no other run
    // starts on the table or the set and the issue stays. The media join the set at the end.
    const kit::Hold hold(kit::Uses{kit::Shared::DrawTable | kit::Shared::CurrentIssue |
                                       (workingSet ? kit::Shared::WorkingSet : kit::Shared::None),
                                   workingSet},
                         IntMediaHolder());
    if (!hold) {
        generate::IntRunResult refused;
        refused.status = hold.refusal();
        services.SetPanelText(refused.status);
        return refused;
    }
    ui::yield();
    ui::yield();
    return generate::RunIntRequest(r, MainWindowHooks(services, workingSet));
}

void RegisterIntMediaWindows(MainServices& services) {
    ui::ToolWindowRegistry::instance().add(QStringLiteral("frmInt"), [&services](QWidget* owner) {
        auto* d = new frmInt(services, owner);
        d->setAttribute(Qt::WA_DeleteOnClose);
        return d;
    });
}

}  // namespace intmedia
