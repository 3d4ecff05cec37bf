/*
 * Small helpers for the media-database windows: they turn the working set into database items,
 * drive progress during a run, and check paths, answers and issue texts. None keeps state between
 * calls.
 */
#include "tools/mediadb/MediaDbCommon.h"

#include <QApplication>
#include <QFileInfo>
#include <QStyle>
#include <QWidget>

#include "platform/ui/DialogService.h"
#include "platform/ui/UiYield.h"
#include "uikit/MainServices.h"
#include "workset/MediaWorkingSet.h"

namespace mediadb_ui {

std::vector<mediadb::MediaDbItem> CollectMedia(const MediaWorkingSet& ws) {
    std::vector<mediadb::MediaDbItem> out;
    out.reserve(static_cast<size_t>(ws.Count()));
    for (size_t i = 0; i < static_cast<size_t>(ws.Count()); ++i)
        out.push_back(mediadb::FromMedia(ws.at0(i).media));
    return out;
}

mediadb::ProgressFn RunProgress(MainServices* services) {
    // Without services the bar is skipped, but the message loop still gets its turns.
    return [services](int32_t j) {
        if (services) services->SetProgress(j);
        if (j % 10 == 1) ui::yield();
    };
}

QString MediaDbHolder() { return QStringLiteral("媒体→数据库"); }

bool DbFileExists(const QString& path) {
    const QString p = path.trimmed();
    return !p.isEmpty() && QFileInfo(p).isFile();
}

QIcon ClassIcon(const QWidget* w) {
    const QStyle* s = w ? w->style() : QApplication::style();
    return s ? s->standardIcon(QStyle::SP_DirIcon) : QIcon();
}

bool ConfirmDbOperation(QWidget* owner, const QString& question) {
    return ui::dialogs().messageBox(owner, question, ui::kYesNoCancel | ui::kQuestion,
                                    QStringLiteral("数据库操作确认")) == ui::kYes;
}

int32_t IssueNumber(const QString& text) {
    bool ok = false;
    // toInt clears ok for empty text, letters or a number beyond int, so " 2024015 " gives
    // 2024015, while "", "12a" and "-5" give 0.
    const int v = text.trimmed().toInt(&ok);
    return ok && v > 0 ? v : 0;
}

}  // namespace mediadb_ui
