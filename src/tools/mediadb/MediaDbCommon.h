#pragma once
// What the three media-database windows share: the working set as plain database items, the
// progress and message-loop turns of a writing run, and the class list's entry icon.
#include <QIcon>
#include <QString>
#include <cstdint>
#include <vector>

#include "formats/MediaDb.h"

class MainServices;
class MediaWorkingSet;
class QWidget;

namespace mediadb_ui {

// The media of the working set in list order, killed ones included (the runs count them).
std::vector<mediadb::MediaDbItem> CollectMedia(const MediaWorkingSet& ws);

// The progress callback of a run: moves the bar to every media and hands the message loop a
// turn at media 1, 11, 21 ...
mediadb::ProgressFn RunProgress(MainServices* services);

// A write or delete of the media database holds it (kit::Shared::MediaDb) under the window's
// caption: the runs hand the message loop turns inside their transaction, so a second writer
// meanwhile (another window, the main window's 媒体→数据库) is refused with a text naming the
// holder instead of waiting on the database lock.
QString MediaDbHolder();  // the caption of frmMedia2Db, for the main window's command

// The trimmed path names an existing file.
bool DbFileExists(const QString& path);

// The icon of every class-list entry.
QIcon ClassIcon(const QWidget* w);

// The answer of the maintenance questions: true only for Yes.
bool ConfirmDbOperation(QWidget* owner, const QString& question);

// A text as a whole issue number (the issue box's seven digits); 0 when it is none.
int32_t IssueNumber(const QString& text);

}  // namespace mediadb_ui
