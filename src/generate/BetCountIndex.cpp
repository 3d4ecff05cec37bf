/*
 * Finds the row of a bet count from its decimal text and formats a row for display. Lookups share
 * one static index, filled on first use and checked against the live table at each call, so
 * callers need no build step.
 */
#include "generate/BetCountIndex.h"

#include "model/GlobalTables.h"

namespace generate {

namespace BetCountIndex_detail {

struct Held {
    QHash<QString, int32_t> index;
    bool built = false;
    std::vector<model::BetCountRecord> source;  // the table it was built from
};

Held& held() {
    static Held h;
    return h;
}

}  // namespace BetCountIndex_detail

const QHash<QString, int32_t>& BetCountIndex() {
    BetCountIndex_detail::Held& h = BetCountIndex_detail::held();
    if (!h.built || h.source != model::BetCountTable) {
        h.index.clear();
        for (size_t i = 0; i < model::BetCountTable.size(); ++i) {
            // If two rows hold the same count, the later row replaces the earlier one in the hash.
            const int32_t count = model::BetCountTable[i].BetCount;
            // A table that could not be read holds zeros: they are no bet counts.
            if (count > 0) h.index.insert(QString::number(count), int32_t(i));
        }
        h.source = model::BetCountTable;
        h.built = true;
    }
    // The reference is to the shared index itself: a rebuild or a release changes what an earlier
    // caller still holds.
    return h.index;
}

int32_t BetCountRow(const QString& betCountText) { return BetCountIndex().value(betCountText, -1); }

QString BetCountItemText(int32_t row) {
    if (row < 0 || row >= int32_t(model::BetCountTable.size())) return QString();
    const model::BetCountRecord& r = model::BetCountTable[size_t(row)];
    return QStringLiteral("%1[%2,%3,%4]")
        .arg(r.BetCount)
        .arg(14 - r.Triples - r.Doubles)
        .arg(r.Doubles)
        .arg(r.Triples);
}

void ReleaseBetCountIndex() {
    BetCountIndex_detail::Held& h = BetCountIndex_detail::held();
    h.index.clear();
    h.source.clear();
    h.built = false;
}

}  // namespace generate
