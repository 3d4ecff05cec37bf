#pragma once
// The one offscreen application object of a benchmark program that drives window-side code
// (the working set, its list model, the import and export commands), made on first use. With
// `withTasks` the built-in download tasks are in place first, as the import needs them.
#include <QApplication>

#include "model/GlobalTables.h"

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

}  // namespace bench
