#pragma once
// What arrives without a menu command (command line, a second start, the clipboard watch, a
// drop on the mini window) as one request: files, a text or links.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

namespace wsimport {

struct LinkTask {
    QString PageUrl;  // the page whose media are to be collected
    QString Extra;    // travels with the link
};

struct ImportRequest {
    QString Text;
    QStringList Files;
    std::vector<LinkTask> Tasks;
    int32_t ImportType = 0;  // 0 files, 1 text, 2 links
    int32_t Source = 0;      // 0 command line, 1 second start, 2 clipboard watch, 3 drop
};

// The command line or a second start's text: an existing file becomes a files request; a text
// of exactly three parts joined by "+^_^+" a links request (page = part 1, extra = part 2).
// False (request untouched) for anything else, "WakeUpLastInstance" included.
bool RequestFromCommand(const QString& command, int32_t source, ImportRequest& request);

// A drop: format 1 text (a text holding an address anywhere becomes one link of the whole
// text, else a text request), 15 files joined by "|". False for an empty drop. After the
// first text drop the shared regular expression stays in multi-line mode.
bool RequestFromDrop(const QString& oleStr, int32_t oleFormat, ImportRequest& request);

}  // namespace wsimport
