#include "workset/save/GroupSave.h"

#include <QDir>
#include <QFileInfo>

#include "platform/text/TextFile.h"
#include "uikit/MainServices.h"
#include "workset/MediaWorkingSet.h"
#include "workset/save/ClassifiedSave.h"
#include "workset/save/NameTemplate.h"

namespace wssave {

GroupSaveSettings& GroupSaveState() {
    static GroupSaveSettings state;
    return state;
}

QString GroupMediaLine(const model::cQuarnelby& m, int32_t format) {
    switch (format) {
        case 1:
            return QStringLiteral("Y|") + m.Author() + u'|' + m.GetString(1) +
                   QStringLiteral("|0-14|0-14|保留");
        case 2:
            return m.GetString(1);
        default:
            return PaddedMediaTextLine(m, m.Author());
    }
}

int32_t SaveGroupsByPlan(MediaWorkingSet& ws, const std::vector<GroupTaskSpec>& plan, int32_t format,
                         const QString& templ, int32_t issue, MainServices* services) {
    const int32_t n = ws.Count();
    if (n == 0 || plan.empty()) return 0;
    if (services) services->StartProgress(int32_t(plan.size()), true, QStringLiteral("媒体分组"));
    const QString ext = format == 1 ? QStringLiteral("zsm") : QStringLiteral("txt");
    int32_t written = 0;
    int32_t rowsDone = 0;
    for (const GroupTaskSpec& row : plan) {
        const int64_t step = row.Step;
        const int64_t start = row.Start;
        QString buffer;
        int32_t k = 0;
        auto add = [&](int64_t pos) {
            if (pos < 1 || pos > n) return;
            buffer += GroupMediaLine(ws.at0(size_t(pos - 1)).media, format);
            buffer += QStringLiteral("\r\n");
            ++k;
        };
        // A step of 0 would never end its progression; such a row is skipped.
        if (step > 0) {
            // Positions below 1 are skipped by jumping straight to the first one in range.
            int64_t pos = start;
            if (pos < 1) pos += ((1 - pos + step - 1) / step) * step;
            for (; pos <= n; pos += step) add(pos);
        } else if (step < 0) {
            // Counting down while not below N: at most the media at position N, when the
            // progression meets it.
            if (start >= n && (start - n) % (-step) == 0) add(n);
        }
        if (k > 0) {
            const int32_t number = written + 1;
            const QString path = FileName2ConvertReg(templ, issue, number, row.Step, row.Start, k, ext);
            const QFileInfo fi(path);
            if (!QDir().mkpath(fi.absolutePath()) || !text::writeTextAtomic(path, buffer)) break;
            written = number;
        }
        ++rowsDone;
        if (ws.Yield) ws.Yield();
        if (services) services->SetProgress(rowsDone);
    }
    if (services) services->StopProgress();
    return written;
}

}  // namespace wssave
