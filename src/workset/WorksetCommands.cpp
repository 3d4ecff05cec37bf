#include "workset/WorksetCommands.h"

#include "platform/ui/ToolWindowRegistry.h"
#include "uikit/ClipboardWatch.h"
#include "uikit/MainServices.h"
#include "workset/MediaWorkingSet.h"
#include "workset/WorksetDialogs.h"
#include "workset/frmSort.h"

namespace workset {

WorksetChoosers DialogChoosers(QWidget* owner, MainServices* services) {
    WorksetChoosers c;
    c.chooseGames = [owner] {
        frmMediaSelect d(owner);
        d.exec();
        return d.SelectGames;
    };
    c.chooseExchange = [owner, services] {
        frmExchange d(owner);
        if (services) d.SetPanelText = [services](const QString& t) { services->SetPanelText(t); };
        d.exec();
        return d.ExchangeMap;
    };
    c.chooseReplace = [owner] {
        frmMediaReplace d(owner);
        d.exec();
        return std::make_pair(d.ReplaceGames, d.ReplaceMask);
    };
    return c;
}

int32_t SelectMediaByGames(MediaWorkingSet& ws, const WorksetChoosers& ask) {
    if (ws.isEmpty() || !ask.chooseGames) return 0;
    const std::vector<int32_t> games = ask.chooseGames();
    if (games.empty()) return 0;
    return ws.SelectMediaByGames(games);
}

void ExchangeMediaList(MediaWorkingSet& ws, const WorksetChoosers& ask) {
    if (ws.isEmpty() || !ask.chooseExchange) return;
    const auto map = ask.chooseExchange();
    if (!map.empty()) ws.ExchangeMediaList(map);
}

void ReplaceMediaList(MediaWorkingSet& ws, const WorksetChoosers& ask) {
    if (ws.isEmpty() || !ask.chooseReplace) return;
    const auto [games, mask] = ask.chooseReplace();
    if (mask < 8 && !games.empty()) ws.ReplaceMediaList(games, mask);
}

void CopyCurrentMediaCombo(MediaWorkingSet& ws, MainServices* services) {
    const QString text = ws.CurrentMediaComboText();
    if (text.isEmpty()) return;
    uikit::CopyTextToClipboard(text);
    if (services) services->SetPanelText(QStringLiteral("当前媒体复式已复制到系统剪贴板上。"));
}

void ShowMediaSortDialog(MediaWorkingSet& ws, QWidget* owner) {
    ui::ToolWindowRegistry& reg = ui::ToolWindowRegistry::instance();
    if (ws.isEmpty() || reg.isOpen(QStringLiteral("frmSort"))) return;
    reg.showModeless(QStringLiteral("frmSort"), owner);
}

void RegisterWorksetWindows(MediaWorkingSet& ws, MainServices* services) {
    ui::ToolWindowRegistry::instance().add(
        QStringLiteral("frmSort"),
        [&ws, services](QWidget* owner) -> QWidget* { return new frmSort(ws, services, owner); });
}

}  // namespace workset
