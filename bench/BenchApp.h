#pragma once
// The one offscreen application object of a benchmark program that drives window-side code
// (the working set, its list model, the import and export commands), made on first use. With
// `withTasks` the built-in download tasks are in place first, as the import needs them.
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

#include "BenchMediaFile.h"
#include "model/GlobalTables.h"
#include "workset/MediaListModel.h"
#include "workset/MediaWorkingSet.h"
#include "workset/WorksetCommands.h"
#include "workset/import/ImportCommands.h"

namespace bench {

inline QApplication& BenchApp(const char* program, bool withTasks) {
    if (withTasks && model::TaskDefs.empty()) model::TaskDefs = model::BuiltInTaskDefs();
    static int argc = 1;
    static QByteArray name(program);
    static char* argv[] = {name.data(), nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication a(argc, argv);
    return a;
}

// A working set with its list model, filled by the import command from the generated media
// file of `lines` lines.
struct ImportedSet {
    std::unique_ptr<MediaWorkingSet> ws;
    std::unique_ptr<MediaListModel> model;
};
inline ImportedSet ImportMediaLines(int lines) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("media.txt"));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(mediaFileBytes(lines));
    f.close();
    ImportedSet l;
    l.ws = std::make_unique<MediaWorkingSet>();
    l.ws->Yield = nullptr;
    l.model = std::make_unique<MediaListModel>(*l.ws);
    workset::WorksetContext c;
    MediaWorkingSet* ws = l.ws.get();
    c.workingSet = [ws] { return ws; };
    wsimport::ImportFilesToWorkingSet({path}, c, {});
    return l;
}

}  // namespace bench
