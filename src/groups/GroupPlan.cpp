// cMediaGroupA: the comparison plan (.zcp) of the records that the last comparison
// discretization left unmarked.
//
//   [过滤]
//   超级媒体对比过滤=<head><pair items>
//   [容错]
//   高级过滤=
//   总容错=N|0-0
//
// The head is "E|" basic ";" BEL when a basic range is given, "S|" super ";" BEL when a super
// range is given, and then the credit field "|" credit ";" when either was written. A pair
// item is row k "-" row m ":" range ";" BEL for every k < m; row 0 is the caller's first text,
// rows 1..n the unmarked records as author "|" compact masks. Every line ends with CR LF.
//
// The number of pair items grows with the square of the rows, so the text is produced in
// pieces of about a megabyte and handed on as it grows: to a sink, to a file (encoded to GBK
// once per row, not once per item) or, for small plans, into one string.
#include "groups/GroupText.h"
#include "groups/PlanTexts.h"
#include "groups/cMediaGroupA.h"
#include "platform/vb/VbError.h"
#include "util/FileNames.h"

namespace groups {

namespace GroupPlan_detail {

// Rows 0..n as plan keys: the caller's first text, then one row per unmarked record; false
// when no plan is due (AfterCompare < 1). A record that would go past row n, or one without
// masks, stops the plan before anything is written.
bool planRows(const cMediaGroupA& g, int32_t afterCompare, const QString& szFirst, QStringList& rows) {
    if (afterCompare < 1) return false;
    const int32_t n = afterCompare;
    rows.clear();
    rows.reserve(n + 1);
    rows.append(szFirst);
    const uint8_t* skipped = g.skippedData();
    for (int32_t i = 0; i < g.Count(); ++i) {
        if (skipped[i]) continue;
        if (rows.size() > n) vb::raise(9, kGroupASource);
        const QString key = ZcpMediaKey(g.Author(i + 1), g.masks(i));
        if (key.isEmpty()) vb::raise(9, kGroupASource);
        rows.append(key);
    }
    // Rows the unmarked records do not reach stay empty.
    while (rows.size() <= n) rows.append(QString());
    return true;
}

template <typename AnySink>
bool writeRows(const AnySink& sink, const QStringList& rows, const QString& szRange, const QString& szBasic,
               const QString& szSuper) {
    // The group's plan lets the message loop run after pair items 1, 513, 1025, ...
    ZcpPlanBuilder b(sink, ZcpHead{szBasic, szSuper, kZcpCredit}, util::detail::yieldToEvents, 512);
    b.pairs(rows, ZcpPairing::All, szRange);
    return b.finish();
}

}  // namespace GroupPlan_detail

QString cMediaGroupA::MediaZcpText(const QString& szFirst, const QString& szRange, const QString& szBasic,
                                   const QString& szSuper) const {
    QStringList rows;
    if (!GroupPlan_detail::planRows(*this, afterCompare_, szFirst, rows)) return QString();
    QString text;
    GroupPlan_detail::writeRows(ZcpPlanBuilder::Sink([&text](QStringView piece) {
                                    text += piece;
                                    return true;
                                }),
                                rows, szRange, szBasic, szSuper);
    return text;
}

bool cMediaGroupA::MediaZcpStream(const PlanSink& sink, const QString& szFirst, const QString& szRange,
                                  const QString& szBasic, const QString& szSuper) const {
    QStringList rows;
    if (!GroupPlan_detail::planRows(*this, afterCompare_, szFirst, rows)) return false;
    return GroupPlan_detail::writeRows(sink, rows, szRange, szBasic, szSuper);
}

bool cMediaGroupA::SaveZcpFile(const QString& path, const QString& szFirst, const QString& szRange,
                               const QString& szBasic, const QString& szSuper, QString* error) const {
    QStringList rows;
    if (!GroupPlan_detail::planRows(*this, afterCompare_, szFirst, rows)) {
        if (error) *error = QStringLiteral("没有可写的媒体。");
        return false;
    }
    return WritePlanFile(
        path,
        [&](const ZcpPlanBuilder::ByteSink& sink) {
            return GroupPlan_detail::writeRows(sink, rows, szRange, szBasic, szSuper);
        },
        error);
}

}  // namespace groups
