#pragma once
// The grouped save by tasks as the main window runs it, and the registry entry of the custom
// grouping window.
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

#include "workset/WorksetCommands.h"

class MainServices;
class MediaWorkingSet;
class QWidget;

namespace grouptask {

// Shows the task dialog; the default shows frmGroupPro modally. It leaves its answer in
// wssave::GroupSaveState().
using ShowGroupPro = std::function<void(QWidget* owner, MainServices* services)>;
ShowGroupPro GroupProDialog();

// Nothing on an empty working set. Otherwise the dialog, then, when it handed over at least
// one task and a template, one file per non-empty planned group (issue from the issue box)
// and "媒体数据分组保存完毕。总计保存：n组。". An issue box without an issue number shows the
// failure's description instead, a working set held by another run its refusal; both write
// nothing. Returns the number of files written.
int32_t OpenGroupSavePro(MediaWorkingSet& ws, MainServices* services, QWidget* owner,
                         const ShowGroupPro& show);

// "GroupSaveMediaPro". `show` replaces the dialog (tests); empty shows frmGroupPro.
std::vector<workset::WorksetOperation> GroupTaskOperations(const workset::WorksetContext& context,
                                                           ShowGroupPro show = {});

// Registers "frmGroupCustom" with the tool-window registry.
void RegisterGroupTaskWindows(std::function<MainServices*()> services);

}  // namespace grouptask
