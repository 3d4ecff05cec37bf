/*
 * Fills a fixed-field condition from tab-separated text. LoadFilterFile reads the file and splits
 * it into lines and fields, and applyLine turns the first field into a key through keyOf and
 * writes the matching setting. All lines work on one condition in file order, so a later line with
 * the same key replaces what an earlier one set. A vb::Error ends the loop, and the condition
 * keeps what was filled before it.
 */
#include "filter/FilterFile.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>
#include <optional>

#include "model/BetCodes.h"
#include "platform/text/Paths.h"
#include "platform/text/TextFile.h"
#include "platform/vb/VbError.h"
#include "util/RangeTexts.h"

namespace filter {

namespace {

// The keys of the file and the fields they fill.
enum class Key { None, Name, Author, Stakes, Degree, Expect, T3, T1, T0, Sla, Slb, Slc, Hits };

// Text that is not in the table gives Key::None, for which applyLine changes nothing.
Key keyOf(const QString& k) {
    static const struct {
        const char16_t* text;
        Key key;
    } keys[] = {
        {u"媒体名称", Key::Name},   {u"媒体作者", Key::Author}, {u"注数范围", Key::Stakes},
        {u"冷热指数", Key::Degree}, {u"期望命中", Key::Expect}, {u"胜局", Key::T3},
        {u"平局", Key::T1},         {u"负局", Key::T0},         {u"首选", Key::Sla},
        {u"次选", Key::Slb},        {u"末选", Key::Slc},        {u"单注命中", Key::Hits},
    };
    for (const auto& e : keys)
        if (k == QStringView(e.text)) return e.key;
    return Key::None;
}

// Applies one line's fields to the condition.
void applyLine(cFilter& f, const QStringList& fields) {
    // The caller passes lines of at least two fields, because fields 0 and 1 are read here without
    // a test.
    const Key key = keyOf(fields[0]);
    const qsizetype n = fields.size();
    const QString& value = fields[1];
    int32_t lo = 0, hi = 0;
    float slo = 0, shi = 0;
    // The range is parsed into lo and hi first, so text that is no range leaves the condition's
    // bounds as they were. Parsing comes before the field count, so a switched-off line still goes
    // through the parser.
    const auto longRange = [&](int32_t& min, int32_t& max) {
        if (util::GetIntRange(value, lo, hi) && n == 2) {
            min = lo;
            max = hi;
        }
    };
    const auto singleRange = [&](float& min, float& max) {
        if (util::ParseSingleRange(value, slo, shi) && n == 2) {
            min = slo;
            max = shi;
        }
    };
    switch (key) {
        case Key::Name:
            if (n == 2) f.MediaPtrn = value;
            break;
        case Key::Author:
            if (n == 2) f.AuthorPtrn = value;
            break;
        case Key::Stakes:
            // Stakes bounds are stored as float but read as whole numbers, so neither of the two
            // lambdas fits.
            if (util::GetIntRange(value, lo, hi) && n == 2) {
                f.Stakes_Min = static_cast<float>(lo);
                f.Stakes_Max = static_cast<float>(hi);
            }
            break;
        case Key::Degree:
            singleRange(f.Degree_Min, f.Degree_Max);
            break;
        case Key::Expect:
            singleRange(f.Expect_Min, f.Expect_Max);
            break;
        case Key::T3:
            longRange(f.t3_min, f.t3_max);
            break;
        case Key::T1:
            longRange(f.t1_min, f.t1_max);
            break;
        case Key::T0:
            longRange(f.t0_min, f.t0_max);
            break;
        case Key::Sla:
            longRange(f.sla_min, f.sla_max);
            break;
        case Key::Slb:
            longRange(f.slb_min, f.slb_max);
            break;
        case Key::Slc:
            longRange(f.slc_min, f.slc_max);
            break;
        case Key::Hits:
            // The bet takes the second field here and the range the third, so a live line has
            // three fields and a switched-off one four. A third field of 9,12 sets the hits from 9
            // to 12.
            if (n == 3 && util::GetIntRange(fields[2], lo, hi)) {
                f.setHits_Min(lo);
                f.setHits_Max(hi);
                // A bet that cannot be read still sets the hit range, and it clears the stake to
                // an empty list instead of keeping an earlier one.
                const std::optional<model::Stake> s = model::Str2Stake(value);
                f.setStake(s ? std::vector<int32_t>(s->begin(), s->end()) : std::vector<int32_t>());
            }
            break;
        case Key::None:
            break;
    }
}

}  // namespace

// The error is reset before any early return, so a value left over from an earlier call cannot be
// taken for this one's.
cFilter LoadFilterFile(const QString& path, std::optional<vb::Error>* cut) {
    cFilter f;
    if (cut) cut->reset();
    if (path.isEmpty() || !text::fileExistsCi(path)) return f;
    const QFileInfo fi(text::normalizeSeparators(path));
    bool ok = false;
    const QString content = text::readText(text::resolveCi(fi.path(), fi.fileName()), &ok);
    // A file that cannot be read is treated like an empty one: the defaults come back and no error
    // is set.
    if (!ok || content.isEmpty()) return f;
    static const QRegularExpression lineEnd(QStringLiteral("\r?\n"));
    // The try encloses the whole loop, so an error on the third line keeps the first two and
    // leaves the rest unread.
    try {
        for (const QString& line : content.split(lineEnd)) {
            if (line.isEmpty()) continue;
            const QStringList fields = line.split(u'\t');
            // A line without a tab gives one field and is dropped here, which keeps the read of
            // fields[1] in applyLine within range.
            if (fields.size() < 2) continue;
            applyLine(f, fields);
        }
    } catch (const vb::Error& e) {
        // The condition as filled so far.
        if (cut) *cut = e;
    }
    return f;
}

}  // namespace filter
