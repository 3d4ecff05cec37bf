/*
 * Moves the folder, prefix and numbering mode from the settings store into the dialog's state,
 * back into the store, and on to the handover values that the conversion reads.
 */
#include "tools/options/PevrelOptions.h"

#include <QFileInfo>

#include "platform/settings/Settings.h"
#include "util/TextHelpers.h"

namespace options {

PevrelHandover Pevrel;

PevrelState LoadPevrelState() {
    PevrelState s;
    const QString code = settings::GetSetting(QStringLiteral("Pevrel_Code"));
    s.eachFile = code == QStringLiteral("1");
    s.folder = settings::GetSetting(QStringLiteral("Pevrel_Folder"));
    s.prefix = settings::GetSetting(QStringLiteral("Pevrel_Prefix"));
    // SavePevrelState writes "0" or "1" as the code, so an empty code means that nothing was saved
    // yet. Once it has been, a prefix emptied by the user stays empty.
    if (s.prefix.isEmpty() && code.isEmpty()) s.prefix = QStringLiteral("MT");
    return s;
}

void SavePevrelState(const PevrelState& s) {
    settings::SaveSetting(QStringLiteral("Pevrel_Code"),
                          s.eachFile ? QStringLiteral("1") : QStringLiteral("0"));
    settings::SaveSetting(QStringLiteral("Pevrel_Folder"), s.folder);
    settings::SaveSetting(QStringLiteral("Pevrel_Prefix"), s.prefix);
}

bool PevrelFolderExists(const QString& text) {
    if (text.isEmpty()) return false;
    const QFileInfo fi(text);
    return fi.exists() && fi.isDir();
}

QString PevrelBrowseStart(const QString& text) {
    const QString t = util::TrimBlanks(text);
    return PevrelFolderExists(t) ? t : QString();
}

QString PevrelMissingFolderMessage() { return QStringLiteral("指定的文件夹不存在，无法进行媒体转换。"); }

void HandOverPevrel(const PevrelState& s, bool cancelled, PevrelHandover& out) {
    if (cancelled) {
        // Prefix and numbering keep the values of an earlier conversion, so a reader has to test
        // the folder first.
        out.PevrelFolder.clear();
        return;
    }
    out.PevrelFolder = s.folder;
    out.PevrelPrefix = s.prefix;
    out.PevrelNumbering = s.eachFile ? 1 : 0;
}

}  // namespace options
