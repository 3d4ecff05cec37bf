#pragma once
// Media and working sets for the Tromsel tests: a media from 14 mask digits (1 admits "3",
// 2 "1", 4 "0"; 3 is "31", 7 "310"), and a working set that reports to a recording stand-in.
#include <QLocale>
#include <QString>

#include "model/cQuarnelby.h"
#include "support/RecordingMainServices.h"
#include "workset/MediaWorkingSet.h"

namespace tromsel_test_media {

inline model::cQuarnelby mk(const QString& name, const QString& author, const char* digits) {
    model::MaskItems m{};
    for (int i = 0; i < 14; ++i) m[size_t(i)] = uint8_t(digits[i] - '0');
    model::cQuarnelby q;
    q.setName(name);
    q.setAuthor(author);
    q.setMasks(m);
    return q;
}

struct WorkingSetFixture {
    RecordingMainServices rec;
    MediaWorkingSet ws;
    WorkingSetFixture() {
        QLocale::setDefault(QLocale::c());
        ws.setServices(&rec);
        ws.Yield = nullptr;
        rec.workingSet = &ws;
    }
    // Adds a media named "m<position>".
    void add(const char* digits, const QString& author = QStringLiteral("甲")) {
        ws.AddMedia(mk(QStringLiteral("m%1").arg(ws.Count() + 1), author, digits));
    }
};

}  // namespace tromsel_test_media
