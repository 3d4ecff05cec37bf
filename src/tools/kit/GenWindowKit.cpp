#include "tools/kit/GenWindowKit.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>
#include <optional>

#include "platform/ui/DialogService.h"
#include "tools/intbat9/IntBat9Panel.h"

namespace kit {

int GenListIndex(const QComboBox* box, bool typedIsNone) {
    const int i = box->currentIndex();
    if (!typedIsNone || i < 0 || !box->isEditable()) return i;
    return box->itemText(i) == box->currentText() ? i : -1;
}

void BindGenListIndex(ui::SettingsBinder& b, QComboBox* box, const QString& key, bool typedIsNone) {
    QPointer<QComboBox> c(box);
    b.custom(
        key,
        [c](const QString& t) {
            if (!c) return;
            if (const std::optional<int> i = intbat9::StoredListIndex(t, c->count())) c->setCurrentIndex(*i);
        },
        [c, typedIsNone] { return QString::number(c ? GenListIndex(c, typedIsNone) : -1); });
}

void RefillGenLayouts(const QComboBox* games, QComboBox* media, int32_t& gamesCount) {
    const std::optional<int64_t> n = intbat9::GamesOfText(games->currentText());
    if (!n || *n < 1 || *n > 14 || *n == gamesCount) return;
    gamesCount = int32_t(*n);
    media->clear();
    media->addItems(intbat9::LayoutItems(gamesCount));
    if (media->count() > 0) media->setCurrentIndex(0);
}

void BrowseGenOutputFolder(QWidget* owner, QLineEdit* box, const QString& prompt) {
    const QString now = box->text();
    const QString start = !now.isEmpty() && QFileInfo(now).isDir() ? now : QString();
    QString folder = ui::dialogs().getFolder(owner, prompt, start);
    const qsizetype nul = folder.indexOf(QChar(0));
    if (nul >= 0) folder.truncate(nul);
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) return;
    if (!folder.endsWith(QLatin1Char('/')) && !folder.endsWith(QLatin1Char('\\'))) folder += QLatin1Char('/');
    box->setText(folder);
}

}  // namespace kit
