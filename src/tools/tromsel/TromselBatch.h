#pragma once
// The Tromsel batch run (the window's Tromsel批量): the pipeline's steps 2 to 6 over a series of
// media files, each file's survivors written as a super-media file, a comparison plan and an
// average-hit plan.
//
//   folder mode  the super-media files lying directly in a folder (not the "_超媒" outputs of
//                earlier runs); each file's outputs beside it, named from its file name:
//                a.zsm -> a_超媒.zsm, a_对比.zcp, a_平均.zcp (x.zsm.txt -> x_超媒.zsm.txt, ...);
//                the window's three output switches decide which are written
//   list mode    the list of the batch settings window (frmTromselFiles); the outputs go to
//                its three names, each numbered on (NextFreeFileName) before every write and
//                kept under its settings key
//
// The working set is lent to the run (kit::WorkingSetLoan): each file is loaded into it in
// turn, and on every way out, an exception included, the user's set comes back exactly as it
// was (media, order, kill marks; empty when it was empty). The settings are read afresh for
// every file. No output is written over a file of the run's input list; an output that cannot
// be written is counted in the final status.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

#include "tools/tromsel/TromselPipeline.h"

class MainServices;
class MediaWorkingSet;

namespace tromsel {

// What the batch settings window hands over to the list run, kept for the program run: the
// paths of its list when it last closed and the three output names ("" = not wanted). The
// list run moves the names on as it writes.
struct TromselBatchHandOver {
    QStringList files;
    QString zsmName, zcpName, aveName;
};
TromselBatchHandOver& BatchHandOver();

// The settings keys of the batch settings window.
namespace batchkeys {
inline const QString CheckZcp = QStringLiteral("TromselCheckZcpPro");
inline const QString CheckZsm = QStringLiteral("TromselCheckZsmPro");
inline const QString CheckAve = QStringLiteral("TromselCheckAvePro");
inline const QString ZcpFile = QStringLiteral("TromselZcpFilePro");
inline const QString ZsmFile = QStringLiteral("TromselZsmFilePro");
inline const QString AveFile = QStringLiteral("TromselAveFilePro");
}  // namespace batchkeys

// AppFolder() + "QuarnelbyCenter.Tromselst".
QString TromselListFilePath();

// The files directly in the folder whose file name holds ".zsm" (any letter case) but not
// "_超媒.zsm", in the folder's listing order; none for a missing folder.
QStringList GetZsmFiles(const QString& folder);
// The first fields of the lines of exactly two TAB-separated fields that name an existing
// file, in file order.
QStringList ReadListFilePaths(const QString& listFile);
// When neither the super-media nor the comparison name is set: each takes its stored file
// name when its stored switch reads "1". The average-hit name is never restored.
void RestoreBatchOutputNames(TromselBatchHandOver& handOver);

// Folder-mode output names of an input: in its file name every ".zsm" (any case) becomes
// "_超媒" + it, "_对比.zcp" and "_平均.zcp".
struct FolderOutputs {
    QString zsm, zcp, ave;
};
FolderOutputs FolderOutputNames(const QString& input);

// "批量处理：k Of n ..."
QString BatchProgressText(int32_t k, int32_t n);

struct TromselBatchRequest {
    bool folderMode = true;
    QString folder;  // txtMediaFolder
};

struct TromselBatchHooks {
    // The window's settings, read before every file (the shown type stored first).
    std::function<TromselRunSettings()> settings;
    // A file's turn begins (k of n) / the run has ended: the window's progress label.
    std::function<void(int32_t k, int32_t n)> fileStarted;
    std::function<void()> finished;
    // The message loop's turn (ui::yield when empty).
    std::function<void()> yield;
};

struct TromselBatchResult {
    bool ran = false;
    int32_t files = 0;
    int32_t valid = 0;
    QStringList failedOutputs;  // outputs whose write failed
    int32_t renamed = 0;        // outputs that took a numbered name: an input had theirs
};

TromselBatchResult RunTromselBatch(MainServices& services, MediaWorkingSet* ws,
                                   const TromselBatchRequest& request, const TromselBatchHooks& hooks);

}  // namespace tromsel
