/*
 * Writes the plan files and reports each outcome as a PlanWrite. The super-media, average-hit and
 * batch plans are built as one text and go through textFile, while the comparison plan, which
 * grows with the square of the media, is streamed through a ZcpPlanBuilder into WritePlanFile.
 * Empty input returns a default PlanWrite: not written, but not failed either, so callers must
 * check both.
 */
#include "groups/PlanFiles.h"

#include "groups/PlanTexts.h"
#include "platform/text/TextFile.h"

namespace groups {

namespace PlanFiles_detail {

PlanWrite textFile(const QString& path, const QString& text, int64_t count) {
    PlanWrite w;
    QString error;
    if (!text::writeTextAtomic(path, text, &error)) {
        // failed() looks only at the error text, so a failure without a reason still needs one.
        // The count stays 0 on this path.
        w.error = error.isEmpty() ? QStringLiteral("无法写入文件：") + path : error;
        return w;
    }
    w.count = count;
    w.written = true;
    return w;
}

}  // namespace PlanFiles_detail

PlanWrite WriteSuperMediaFile(const QString& path, const std::vector<PlanMedia>& media, ZsmLines lines,
                              const QString& rangeText, const QString& headE, const QString& headS) {
    if (media.empty()) return {};
    QStringList out;
    out.reserve(qsizetype(media.size()));
    // In Source mode only m.source is used; the author, the compact text and rangeText have no
    // effect.
    for (const PlanMedia& m : media)
        out << (lines == ZsmLines::Source ? m.source : SuperMediaLine(m.author, m.compact, rangeText));
    return PlanFiles_detail::textFile(path, SuperMediaFileText(headE, headS, out), int64_t(media.size()));
}

PlanWrite WriteComparisonPlanFile(const QString& path, const std::vector<PlanMedia>& media,
                                  const QString& tolerance, const QString& base, const QString& super,
                                  const std::function<void()>& yield) {
    if (media.empty()) return {};
    QStringList keys;
    keys.reserve(qsizetype(media.size()));
    for (const PlanMedia& m : media) keys << m.author + QChar('|') + m.compact;
    ZcpHead head{base, super, QString(), false};
    int64_t items = 0;
    QString error;
    const bool ok = WritePlanFile(
        path,
        [&](const ZcpPlanBuilder::ByteSink& sink) {
            ZcpPlanBuilder b(sink, head, yield, 256);
            // When pairs is refused, finish is skipped and the false result makes WritePlanFile
            // drop the temporary file.
            const bool done = b.pairs(keys, ZcpPairing::All, tolerance) && b.finish();
            // The builder lives only inside this callback, so its item count is carried out here.
            // A single media gives a written plan with count 0, as it has no pair.
            items = b.items();
            return done;
        },
        &error);
    PlanWrite w;
    if (!ok) {
        w.error = error.isEmpty() ? QStringLiteral("无法写入文件：") + path : error;
        return w;
    }
    w.count = items;
    w.written = true;
    return w;
}

PlanWrite WriteAverageHitPlanFile(const QString& path, const std::vector<PlanMedia>& media,
                                  const AveRange& range, int decimals, const std::function<void()>& yield) {
    if (media.empty()) return {};
    std::vector<float> expectations;
    expectations.reserve(media.size());
    QStringList items;
    items.reserve(qsizetype(media.size()));
    int64_t count = 0;
    for (const PlanMedia& m : media) {
        expectations.push_back(m.expect);
        items << m.compact;
        // The counter starts at 0 and is raised first, so remainder 1 hits media 1, 257, 513;
        // after the loop it is also the reported count.
        if (++count % 256 == 1 && yield) yield();
    }
    const auto [lower, upper] =
        AverageHitBounds(expectations, range.lower, range.upper, range.offset, decimals);
    return PlanFiles_detail::textFile(path, AverageHitPlanText(lower, upper, items), count);
}

QString BatchComparePlanText(const QStringList& combosA, const QStringList& combosB,
                             const QString& parameter) {
    QString s = QStringLiteral("[过滤设置]\r\n批媒对比=0+Y;平均命中差;") + parameter + QChar(';');
    // Each A combo is followed by "$", the last one too, but the B combos are only joined by it: A
    // of x, y and B of u, v give "x$y$;u$v+N,0,0".
    for (const QString& a : combosA) s += a + QChar('$');
    s += QChar(';');
    s += combosB.join(QChar('$'));
    s += QStringLiteral("+N,0,0\r\n");
    return s;
}

PlanWrite WriteBatchComparePlanFile(const QString& path, const QStringList& combosA,
                                    const QStringList& combosB, const QString& parameter) {
    if (combosA.isEmpty() || combosB.isEmpty()) return {};
    return PlanFiles_detail::textFile(path, BatchComparePlanText(combosA, combosB, parameter),
                                      int64_t(combosA.size()) + combosB.size());
}

}  // namespace groups
