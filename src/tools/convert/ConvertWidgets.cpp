#include "tools/convert/ConvertWidgets.h"

#include <QFileInfo>

#include "platform/text/Paths.h"
#include "platform/ui/DialogService.h"
#include "tools/convert/ConvertPaths.h"

namespace convert {

void PickFolderInto(QWidget* owner, QLineEdit* box, const QString& title, bool withSeparator) {
    const auto isFolder = [](const QString& f) {
        return !f.isEmpty() && QFileInfo(text::normalizeSeparators(f)).isDir();
    };
    const QString current = util::TrimBlanks(box->text());
    const QString chosen =
        util::TrimNull(ui::dialogs().getFolder(owner, title, isFolder(current) ? current : QString()));
    if (!isFolder(chosen)) return;
    box->setText(withSeparator ? WithSeparator(chosen) : chosen);
}

}  // namespace convert
