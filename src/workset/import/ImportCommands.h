#pragma once
// The main window's import commands and its one entry for what arrives without a command.
//
// Commands (for the command dispatch, see ImportOperations): media files picked in the open
// dialog, every media file of a picked folder, an odds file for the current issue (kept or
// also saved), the reload of the current issue from its files, and the extraction of a Word
// sheet into one media file per tipster.
//
// Entries for the main window: RunImport takes one ImportRequest (files, a text or links);
// ImportCommandText, ImportClipboardText and OleDropPick build the request of the command
// line or a later start's hand-off, of the clipboard watch and of a drop on the mini window.
// LoadMediaFiles and AutoLoadMediaFiles fill the working set for tool windows.
//
// Everything reports through MainServices and changes the working set of the context; what
// only the main window can do (redraw the issue information, queue collection jobs, read a
// saved page) comes in through ImportHooks.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

#include "workset/WorksetCommands.h"
#include "workset/import/FileImport.h"
#include "workset/import/ImportRequest.h"
#include "workset/import/TextImport.h"

class MainServices;

namespace wsimport {

struct ImportHooks {
    // Shows the current issue's information again (its record was changed or reloaded).
    std::function<void()> showIssueInfo;
    // Hides the job list and shows the issue information list.
    std::function<void()> showBasicList;
    // Queues one collection job per link (started at once); the number queued.
    std::function<int32_t(const std::vector<LinkTask>& tasks)> addLinkJobs;
    // Popularity data of a pasted text (a complete 3 x 14 table or the empty one); empty for
    // the pool operator's popularity reader.
    PopularityReader popularity;
    // A single picked file that is a saved data page (given its text): its table goes onto
    // the clipboard; the page kind (above 0 when recognised). Empty for the reader of saved
    // game pages.
    std::function<int32_t(const QString& page)> copyGamePageTable;
    // The folder of the sheet files; empty for SheetFolder().
    QString sheetFolder;
};

// Full path of the first file of the last file or folder import (set before it starts).
QString& LastImportedFile();
// "读取媒体文件，请稍候 ..."
QString ReadingFilesText();

// ---- the shared file step ----

// Reads the files into documents under the "预处理" progress bar, then hands them to the
// document import, which adds their media to the working set (Esc stops it; a saved media page
// of another issue adds nothing and says so in Message) and rewrites the Media panel. The
// progress moves with the blocks of a large file, and the Main panel says that the files are
// being read (ReadingFilesText) until the bar shows: the first thing the window draws once the
// dialog is gone. That text gives way to the one before it at the end; otherwise no Main panel
// text of its own, except the saved-page notice for a single file.
ImportResult ImportFilesToWorkingSet(const QStringList& files, const workset::WorksetContext& context,
                                     const ImportHooks& hooks = {});

// ---- what arrives without a command ----

// Runs one request: files into the working set ("添加媒体：n条，m注。" when any came), the text
// chain (forecast media, sheet files, pasted odds and votes of the current issue), or links
// as collection jobs ("添加任务：n个。").
void RunImport(ImportRequest& request, const workset::WorksetContext& context, const ImportHooks& hooks = {});

// The command line at start-up (source 0) or a later start's hand-off (source 1): an existing
// file or a three-part link text fills `pending` and runs it. False when the text starts
// nothing ("WakeUpLastInstance" included: the window wakes itself).
bool ImportCommandText(const QString& command, int32_t source, ImportRequest& pending,
                       const workset::WorksetContext& context, const ImportHooks& hooks = {});

// A new clipboard text while the watch is on, as a fresh text request (source 2). The
// caller compares it with the last clipboard text first.
void ImportClipboardText(const QString& text, const workset::WorksetContext& context,
                         const ImportHooks& hooks = {});

// A drop on the mini window: format 1 text, 15 full paths joined by "|". Empty data and
// other formats do nothing.
void OleDropPick(const QString& oleStr, int32_t oleFormat, ImportRequest& pending,
                 const workset::WorksetContext& context, const ImportHooks& hooks = {});

// ---- commands ----

// "导入(&I)...": the open dialog (several files), then the Word table import when the first
// file is a Word document, else the file step. The number of media added.
int32_t ImportMediaFile(const workset::WorksetContext& context, const ImportHooks& hooks = {});
// "导入文件夹...": the folder picker, then the folder's own media files.
int32_t ImportMediaFolder(const workset::WorksetContext& context, const ImportHooks& hooks = {});
// "导入赔率..." (save false) and "导入赔率并保存..." (save true): true when a 14-match table
// became the current issue's odds. The caller says "赔率数据导入完毕。" or
// "未检索到有效的赔率数据。"; with save, `saveCode` receives the odds file's write status
// (0 written, else the failure; untouched when no table was taken).
bool ImportOddsFileCommand(bool save, const workset::WorksetContext& context, const ImportHooks& hooks = {},
                           int32_t* saveCode = nullptr);
// The panel text of an odds file of `issue` that was taken but could not be saved (the file
// and the reason of the last failed write).
QString OddsSaveFailedText(int32_t saveCode, int32_t issue);
// Reloads the current issue's record from the files that changed, derives it and shows it.
void ReloadMatch(const ImportHooks& hooks = {});
// Ctrl+W after the document was chosen: one media file per tipster column of its first
// table into the sheet folder; the number of files written.
int32_t ExtractWordMediaCommand(const QString& path, const workset::WorksetContext& context,
                                const ImportHooks& hooks = {});

// For tool windows: the file step over a list, no panel text; the number of media added.
int32_t LoadMediaFiles(const QStringList& files, const workset::WorksetContext& context,
                       const ImportHooks& hooks = {});
// The current issue's media files under `mediaRoot` + "toto-" + issue (any-9 files when
// `anyNine`), with the file import's panel text; nothing when there are none.
void AutoLoadMediaFiles(const QString& mediaRoot, bool anyNine, const workset::WorksetContext& context,
                        const ImportHooks& hooks = {});
// The same for a tool window that holds only the main window's services (their working set).
int32_t LoadMediaFiles(const QStringList& files, MainServices* services);
void AutoLoadMediaFiles(const QString& mediaRoot, bool anyNine, MainServices* services);

// ---- the command dispatch's operations ----

struct ImportOpArgs {
    int32_t arg = 0;
    int32_t arg2 = 0;
    QString text;  // a path
};
struct ImportOpResult {
    int32_t n = 0;
    bool ok = true;   // false: nothing found (the dispatch's "not found" text)
    QString message;  // a failure on the way, shown in place of the completion text
};
struct ImportOperation {
    QString name;
    std::function<ImportOpResult(const ImportOpArgs&)> run;
};
// "ImportMediaFiles", "ImportMediaFolder" (n: media added), "ImportOdds" (arg: 1 to save;
// ok: a table was taken), "ReloadMatch", "ImportWordMedia" (text: the document; n: files
// written).
std::vector<ImportOperation> ImportOperations(const workset::WorksetContext& context,
                                              const ImportHooks& hooks = {});

}  // namespace wsimport
