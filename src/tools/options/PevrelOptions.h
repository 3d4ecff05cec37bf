#pragma once
// Options of the custom-format conversion ("媒体定制转换"): the folder of the media files,
// the prefix of the serial names and the numbering mode, as the dialog shows them and as it
// hands them back. Widget-free; the settings keys are Pevrel_Code, Pevrel_Folder and
// Pevrel_Prefix.
#include <QString>
#include <cstdint>

namespace options {

// What the dialog shows.
struct PevrelState {
    bool eachFile = false;  // optCode(1) "各文件单独编号"; else optCode(0) "多文件统一编号"
    QString folder;
    QString prefix;
};

// What the conversion command reads after the dialog has closed.
struct PevrelHandover {
    QString PevrelFolder;         // "" when the dialog was cancelled
    QString PevrelPrefix;         // set only on a conversion
    int16_t PevrelNumbering = 0;  // 1 each file by itself, 0 one numbering over all files
};

// The program's handover values (they outlive the dialog).
extern PevrelHandover Pevrel;

// The stored state; a prefix of "MT" when the dialog has never been closed before.
PevrelState LoadPevrelState();
// Stores the state (also after a cancel).
void SavePevrelState(const PevrelState& s);

// Whether the text, exactly as typed, names an existing folder (the conversion's check).
bool PevrelFolderExists(const QString& text);
// Start folder of the browser: the text with blanks trimmed when that folder exists, else "".
QString PevrelBrowseStart(const QString& text);
// The message when the typed folder does not exist.
QString PevrelMissingFolderMessage();

// Closing: a cancel empties only the folder; a conversion hands over all three values.
void HandOverPevrel(const PevrelState& s, bool cancelled, PevrelHandover& out);

}  // namespace options
