#pragma once
// Registers the modal option dialogs "frmPevrel", "frmZsmZcp" and "frmExport" with the
// tool-window registry. The caller sets options::Export.ExportConvertMode before it shows
// "frmExport" and reads the handover values after the dialog has closed.
class MainServices;

namespace options {
void RegisterOptionWindows(MainServices& services);
}
