#pragma once
// What the two fixed-table windows (frmCorvel925N, frmCorvel925) share besides the match
// choice and the table writer: the reporter that sends status texts to the main window and
// progress to the window's own bar, and the output-folder picker.
#include <QString>

#include "tools/kit/RunScope.h"

class MainServices;
class QLineEdit;
class QProgressBar;
class QWidget;

namespace ui {
class DialogMemory;
}

namespace cover {

// Status texts to the main window's status panel; progress on `bar`, shown while a run
// draws on it and hidden again at its end.
kit::Reporter TableReporter(MainServices* main, QProgressBar* bar);

// The folder picker of `box`: starts at the box's folder when it exists, else at the last
// folder picked in this window; a chosen folder that exists goes into the box with a
// separator at its end; anything else leaves the box as it is.
void BrowseTableFolder(QWidget* owner, ui::DialogMemory& memory, QLineEdit* box);

// The title of that picker.
QString TableFolderTitle();  // "请选择转换结果存放目录："

}  // namespace cover
