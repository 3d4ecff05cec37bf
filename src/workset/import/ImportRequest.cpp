/*
 * Turns a command text or a drop into an ImportRequest. Each path fills the one field its kind
 * uses and leaves the others as the caller passed them, so ImportType decides which field counts.
 */
#include "workset/import/ImportRequest.h"

#include <QFileInfo>

#include "platform/regexp/VbRegExp.h"

namespace wsimport {

bool RequestFromCommand(const QString& command, int32_t source, ImportRequest& request) {
    if (command.isEmpty() || command == QLatin1String("WakeUpLastInstance")) return false;
    if (QFileInfo(command).isFile()) {
        request.ImportType = 0;
        request.Files = QStringList{command};
        request.Source = source;
        return true;
    }
    // Exactly two separators are needed: "a+^_^+b+^_^+c" gives page a and extra b, while c is
    // dropped.
    const QStringList parts = command.split(QStringLiteral("+^_^+"));
    if (parts.size() != 3) return false;
    request.ImportType = 2;
    request.Tasks = {LinkTask{parts[0], parts[1]}};
    request.Source = source;
    return true;
}

bool RequestFromDrop(const QString& oleStr, int32_t oleFormat, ImportRequest& request) {
    if (oleStr.isEmpty()) return false;
    // Set before the format is known, so an unsupported format returns false with Source already
    // changed.
    request.Source = 3;
    if (oleFormat == 1) {
        regexp::VbRegExp& re = regexp::SharedRegExp();
        re.setMultiLine(false);
        re.setPattern(QStringLiteral(
            "((http)://)?(((([\\d]+\\.)+){3}[\\d]+(/[\\w./]+)?)|([a-z]\\w*((\\.\\w+)+){2,})([/][\\w.~]*)*)"));
        if (re.Test(oleStr)) {
            request.ImportType = 2;
            request.Tasks = {LinkTask{oleStr, QString()}};
        } else {
            request.ImportType = 1;
            request.Text = oleStr;
        }
        re.setMultiLine(true);
        return true;
    }
    if (oleFormat == 15) {
        request.ImportType = 0;
        request.Files = oleStr.split(QLatin1Char('|'));
        return true;
    }
    return false;
}

}  // namespace wsimport
