#pragma once
// The output-format buttons of the batch windows as data: for each window, the captions of
// its optFormat row and, per button, the media text code (MediaTextCode) it writes, the
// extension of its files and the heading line some windows put before the media lines.
//
// Button sets: A "Quarnelby/Kelvara", "大赢家超级媒体", "欢乐足彩", "大赢家标准媒体";
// B the same with "简约格式" as button 2 (most B windows write it as code 4); C and D three
// buttons (C' chooses its third at design); E the short captions of the distribution tools.
// A button a window does not show keeps its format: a stored choice of it still writes.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

namespace wssave {

struct OutputFormat {
    int32_t code = 0;   // MediaTextCode handed to the group's text output
    QString extension;  // ".txt", ".zsm" or ".mt.txt"; empty where the window names its files itself
    QString firstLine;  // written before the media lines when not empty
    bool shown = true;  // the button is visible in the window
    bool operator==(const OutputFormat&) const = default;
};

struct FormatWindow {
    QString window;        // frmIntBatX ...
    QString settingsKey;   // where the window keeps its choice (empty: its condition file)
    QStringList captions;  // by button index
    std::vector<OutputFormat> buttons;
    int32_t defaultButton = 0;  // the button chosen at design
};

// Every window with format buttons.
const std::vector<FormatWindow>& OutputFormatTable();
// The window's row; nullptr for a window without format buttons.
const FormatWindow* FindFormatWindow(const QString& window);
// The format of one button (also of a button the window does not show); nothing for an
// unknown window or an index outside its row.
std::optional<OutputFormat> OutputFormatOf(const QString& window, int32_t button);
// The format of one button of a window that has format buttons; a button outside its row gives
// the row's first format.
OutputFormat OutputFormatOrFirst(const QString& window, int32_t button);

// A file named by its content count: base + "(" + count + ")" + the extension.
QString CountedOutputName(const QString& base, int64_t count, const OutputFormat& format);
// Group file g of `groups`: g padded with zeros to the digits of groups + the extension.
QString GroupOutputName(int64_t g, int64_t groups, const OutputFormat& format);
// The file's whole text: the heading line (with CR LF) when the format has one, then the
// media text as given.
QString WithFirstLine(const OutputFormat& format, const QString& mediaText);

}  // namespace wssave
