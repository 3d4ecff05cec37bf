#include "workset/save/CustomFilters.h"

#include <QCursor>
#include <QGuiApplication>
#include <cmath>
#include <limits>
#include <vector>

#include "platform/settings/Settings.h"
#include "platform/vb/VbError.h"
#include "platform/vb/VbFormat.h"
#include "uikit/MainServices.h"
#include "util/RangeTexts.h"
#include "workset/MediaWorkingSet.h"
#include "workset/SetHold.h"

namespace wssave {

namespace {

// Progress of a run through the working set's services (which may be absent).
struct Progress {
    MainServices* s;
    void start(int32_t max, const QString& caption) {
        if (s) s->StartProgress(max, true, caption);
    }
    void set(int32_t v) {
        if (s) s->SetProgress(v);
    }
    void stop() {
        if (s) s->StopProgress();
    }
    void panel(const QString& t) {
        if (s) s->SetPanelText(t);
    }
};

// A run that killed nothing leaves the changed flag as it was: clearing it would make
// unsaved changes of earlier commands look saved.
void finishKills(MediaWorkingSet& ws, int32_t killed) {
    if (killed > 0) ws.setMediaListDirty(true);
}

// The expectation as the comparison reads it: written with two decimals and read back.
double roundedExpect(const model::cQuarnelby& m) {
    return vb::Format(double(m.Expect()), QStringLiteral("0.00")).toDouble();
}

}  // namespace

int32_t FilterNandrik(MediaWorkingSet& ws) {
    const int32_t n = ws.Count();
    if (n == 0) return 0;
    Progress p{ws.services()};
    p.start(n, QStringLiteral("Nandrik过滤"));
    int32_t killed = 0;
    for (int32_t i = 1; i <= n; ++i) {
        const model::cQuarnelby& m = ws.at0(size_t(i - 1)).media;
        if (!m.Killed() && m.sla() == m.t3() && m.slb() == m.t1() && m.slc() == m.t0() && ws.KillMedia(i))
            ++killed;
        p.set(i);
    }
    finishKills(ws, killed);
    p.stop();
    ws.WriteMediaPanel();
    return killed;
}

bool IsCorvelTriple(const model::MaskItems& a, const model::MaskItems& b, const model::MaskItems& c) {
    int same = 0, full = 0;
    for (int g = 0; g < model::kMatches; ++g) {
        const size_t i = size_t(g);
        if (a[i] == b[i] && b[i] == c[i]) ++same;
        if ((a[i] | b[i] | c[i]) == 7) ++full;
    }
    return same == 13 && full == 1;
}

int32_t SelectCorvelTriples(MediaWorkingSet& ws) {
    const int32_t n = ws.Count();
    if (n == 0) return 0;
    Progress p{ws.services()};
    std::vector<uint8_t> flag(static_cast<size_t>(n), 0);
    p.start(n, QStringLiteral("媒体定制选取"));
    for (int32_t i = 1; i <= n - 2; ++i) {
        if (!flag[size_t(i - 1)] &&
            IsCorvelTriple(ws.at0(size_t(i - 1)).media.masks(), ws.at0(size_t(i)).media.masks(),
                           ws.at0(size_t(i + 1)).media.masks())) {
            flag[size_t(i - 1)] = flag[size_t(i)] = flag[size_t(i + 1)] = 1;
        }
        p.set(i);
    }
    p.start(n, QStringLiteral("媒体定制选取"));
    int32_t selected = 0;
    for (int32_t i = 1; i <= n; ++i) {
        if (flag[size_t(i - 1)])
            ++selected;
        else
            ws.KillMedia(i);  // refuses a media already killed; a kill marks the set changed
        p.set(i);
    }
    p.stop();
    ws.WriteMediaPanel();
    p.panel(QStringLiteral("媒体定制选取完毕。"));
    return selected;
}

int32_t FilterByExpectDiff(MediaWorkingSet& ws, int32_t kind, int32_t order, float min, float max) {
    const int32_t n = ws.Count();
    if (n == 0) return 0;
    Progress p{ws.services()};
    // The rows are sorted, measured and killed by position through the turns: the set is
    // held meanwhile.
    const workset::SetHold hold(ws, QStringLiteral("期望值对比过滤"));
    if (!hold) {
        p.panel(ws.BusyMessage());
        return 0;
    }
    {
        // The hourglass while the rows are reordered.
        const bool gui = QGuiApplication::instance() != nullptr;
        if (gui) QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        ws.SortRowsByColumn(MediaWorkingSet::ColExpect, order == 0);
        if (ws.Yield) ws.Yield();
        if (gui) QGuiApplication::restoreOverrideCursor();
    }

    std::vector<double> e(static_cast<size_t>(n));
    std::vector<uint8_t> dead(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
        e[size_t(i)] = roundedExpect(ws.at0(size_t(i)).media);
        dead[size_t(i)] = ws.at0(size_t(i)).media.Killed() ? 1 : 0;
    }
    // The bounds are in range; a small allowance keeps a difference that only binary
    // fractions push past a bound (0.3 - 0.2 against 0.1) on the side the user meant.
    const double lo = double(min) - 1e-6, hi = double(max) + 1e-6;
    auto outOfRange = [&](int32_t a, int32_t b) {
        const double d = std::fabs(e[size_t(a)] - e[size_t(b)]);
        return d > hi || d < lo;
    };
    int32_t killed = 0;
    auto kill = [&](int32_t i0) {
        dead[size_t(i0)] = 1;
        if (ws.KillMedia(i0 + 1)) ++killed;
    };
    if (kind == 0) {
        const int32_t pairs = n / 2;
        p.start(pairs, QStringLiteral("期望值顺序对比过滤"));
        for (int32_t q = 1; q <= pairs; ++q) {
            const int32_t a = 2 * q - 2, b = 2 * q - 1;
            if (!dead[size_t(a)] && !dead[size_t(b)] && outOfRange(a, b)) kill(b);
            p.set(q);
            if (q % 243 == 1 && ws.Yield) ws.Yield();
        }
    } else {
        // The bar holds a 32-bit count; very large sets move it in coarser steps.
        const int64_t pairs = int64_t(n) * (n - 1) / 2;
        const int64_t scale = pairs / std::numeric_limits<int32_t>::max() + 1;
        p.start(int32_t(pairs / scale), QStringLiteral("期望值循环对比过滤"));
        int64_t counter = 0;
        for (int32_t i = 0; i + 1 < n; ++i) {
            if (dead[size_t(i)]) continue;
            for (int32_t k = i + 1; k < n; ++k) {
                if (!dead[size_t(k)] && outOfRange(i, k)) kill(k);
                ++counter;
                if (counter % scale == 0) p.set(int32_t(counter / scale));
                if (counter % 243 == 1 && ws.Yield) ws.Yield();
            }
        }
    }
    finishKills(ws, killed);
    p.stop();
    p.panel(QStringLiteral("媒体期望值对比过滤完毕。"));
    ws.WriteMediaPanel();
    return killed;
}

bool ReadExpectFilterSettings(int32_t& kind, int32_t& order, float& min, float& max) {
    const QString x = settings::GetSetting(QStringLiteral("Corvel_FilterExp_optX"));
    if (x != QStringLiteral("1") && x != QStringLiteral("0")) return false;
    const QString type = settings::GetSetting(QStringLiteral("Corvel_FilterExp_Type"));
    if (type != QStringLiteral("1") && type != QStringLiteral("0")) return false;
    const QString range = settings::GetSetting(QStringLiteral("Corvel_FilterExp_txtRange"));
    float lo = 0, hi = 0;
    try {
        if (range.isEmpty() || !util::GetDecimalRange(range, lo, hi)) return false;
    } catch (const vb::Error&) {
        return false;  // a stored bound beyond a Single is no usable range
    }
    order = x.toInt();
    kind = type.toInt();
    min = lo;
    max = hi;
    return true;
}

}  // namespace wssave
