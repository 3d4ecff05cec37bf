/*
 * Turns a media set into output files by preparing rows or keys and handing them to the plan
 * functions of groups. The super-media and average-hit writers copy each media into a PlanMedia
 * and pass the whole vector on. The two comparison writers build one text key per media and share
 * planFile, which runs a plan builder inside the file-writing callback. An empty set returns a
 * default PlanWrite before the path is used.
 */
#include "tools/supercompare/pipeline/DaskelnWriters.h"

#include "groups/PlanTexts.h"

namespace daskeln {

namespace DaskelnWriters_detail {

QString keyOf(const formats::MediaSummaryD& m) { return m.Author + QChar('|') + m.Text; }

groups::PlanWrite planFile(const QString& path, const groups::ZcpHead& head,
                           const std::function<bool(groups::ZcpPlanBuilder&)>& body,
                           const std::function<void()>& yield) {
    int64_t items = 0;
    QString error;
    // The builder lives only inside the callback, because it needs the sink given there. Its item
    // count is therefore copied out before it is destroyed, and finish() runs only when the body
    // succeeded.
    const bool ok = groups::WritePlanFile(
        path,
        [&](const groups::ZcpPlanBuilder::ByteSink& sink) {
            groups::ZcpPlanBuilder b(sink, head, yield, 256);
            const bool done = body(b) && b.finish();
            items = b.items();
            return done;
        },
        &error);
    groups::PlanWrite w;
    if (!ok) {
        // A failure that brings no message of its own, such as a body returning false, still gets
        // a text naming the path, so the caller has a reason to show.
        w.error = error.isEmpty() ? QStringLiteral("无法写入文件：") + path : error;
        return w;
    }
    w.count = items;
    w.written = true;
    return w;
}

}  // namespace DaskelnWriters_detail

QString PairPlanCredit() { return QStringLiteral("QuarnelbyCenter超级对比"); }
QString GroupPlanCredit() { return QStringLiteral("QuarnelbyCenter超级对比分组"); }

groups::PlanWrite WriteZsmFile(const MediaSet& set, const QString& path, const QString& range1,
                               const QString& range2, const QString& heading1, const QString& heading2) {
    if (set.empty()) return {};
    std::vector<groups::PlanMedia> media;
    media.reserve(set.size());
    for (const auto& m : set) {
        groups::PlanMedia p;
        p.author = m.Author;
        p.compact = m.Text;
        media.push_back(std::move(p));
    }
    // Both ranges travel as one argument joined by a bar: 8-10 and 7-10 become 8-10|7-10.
    return groups::WriteSuperMediaFile(path, media, groups::ZsmLines::Super, range1 + QChar('|') + range2,
                                       heading1, heading2);
}

groups::PlanWrite WritePairZcpFile(const MediaSet& set, const QString& matchRange, const QString& level,
                                   const QString& super, const QString& path,
                                   const std::function<void()>& yield) {
    if (set.empty()) return {};
    QStringList keys;
    keys.reserve(qsizetype(set.size()));
    for (const auto& m : set) keys << DaskelnWriters_detail::keyOf(m);
    // The number of pairs grows with the square of the set: 100 media make 100 * 99 / 2 = 4950.
    // That is why yield is passed down to the builder.
    return DaskelnWriters_detail::planFile(
        path, groups::ZcpHead{level, super, PairPlanCredit()},
        [&](groups::ZcpPlanBuilder& b) { return b.pairs(keys, groups::ZcpPairing::All, matchRange); }, yield);
}

groups::PlanWrite WriteGroupZcpFile(const MediaSet& set, const std::vector<int32_t>& groupA,
                                    const std::vector<int32_t>& groupB, const QString& matchRange,
                                    const QString& level, const QString& super, const QString& path,
                                    const std::function<void()>& yield) {
    if (set.empty() || groupA.empty() || groupB.empty()) return {};
    auto keys = [&](const std::vector<int32_t>& group) {
        QStringList out;
        // Positions outside the set are skipped, so a group that was not empty can still end up
        // without keys. The second emptiness check below covers that case before any file is
        // started.
        for (const int32_t p : group)
            if (p >= 0 && size_t(p) < set.size()) out << DaskelnWriters_detail::keyOf(set[size_t(p)]);
        return out;
    };
    const QStringList a = keys(groupA), b = keys(groupB);
    if (a.isEmpty() || b.isEmpty()) return {};
    return DaskelnWriters_detail::planFile(
        path, groups::ZcpHead{level, super, GroupPlanCredit()},
        [&](groups::ZcpPlanBuilder& pb) { return pb.cross(a, b, matchRange); }, yield);
}

groups::PlanWrite WriteAveZcpFile(const MediaSet& set, float low, float high, bool offset,
                                  const QString& path, int decimals, const std::function<void()>& yield) {
    if (set.empty()) return {};
    std::vector<groups::PlanMedia> media;
    media.reserve(set.size());
    for (const auto& m : set) {
        groups::PlanMedia p;
        p.compact = m.Text;
        // The expectation goes along because offset mode derives the bounds from the lowest and
        // highest of these values. The author is left unset here.
        p.expect = m.Expectation;
        media.push_back(std::move(p));
    }
    groups::AveRange range;
    // In offset mode both numbers are added, so a lower bound below the lowest expectation needs a
    // negative low: expectations from 6.5 to 8 with -2.11 and 3.11 give 4.39 to 11.11. The bounds
    // arrive as numbers, so the range is marked usable without any parsing.
    range.lower = low;
    range.upper = high;
    range.offset = offset;
    range.usable = true;
    return groups::WriteAverageHitPlanFile(path, media, range, decimals, yield);
}

}  // namespace daskeln
