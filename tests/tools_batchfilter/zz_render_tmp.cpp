/*
 * Shows the select screen under each of two form names and saves a grabbed picture of it, with no
 * assertion on the result.
 */
#include <gtest/gtest.h>
#include <QPixmap>
#include "support/RecordingMainServices.h"
#include "tools/batchfilter/frmSelectScreen.h"
namespace zz_render_tmp {
TEST(ZzRender, Screens) {
    RecordingMainServices main;
    for (const char* n : {"frmSelectFix", "frmSelectIsu"}) {
        batchfilter::frmSelectScreen w(QString::fromLatin1(n), &main);
        w.show();
        w.adjustSize();
        w.grab().save(QStringLiteral("/tmp/%1.png").arg(QLatin1String(n)));
    }
}
}
