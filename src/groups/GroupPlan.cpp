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
#include "groups/cMediaGroupA.h"
#include "platform/text/TextFile.h"
#include "platform/vb/VbError.h"
#include "util/FileNames.h"

namespace groups {

namespace {

// The credit text of the head.
const QString kCredit = QStringLiteral("QuarnelbyCenter");
const QString kTerminator = QStringLiteral(";\a");
constexpr qsizetype kPiece = 1 << 20;

// The plan's rows as texts: row 0 and one row per unmarked record; rows beyond the unmarked
// records stay empty.
struct PlanParts {
    QString head;
    QStringList prefix;  // row k "-"
    QStringList suffix;  // row m ":" range terminator
};

template <typename S>
struct Encoded {
    S start, head, end;
    std::vector<S> prefix, suffix;
};

// Walks every pair item of the plan into `out`, handing out the pieces through `flush`
// whenever they reach kPiece. Lets the message loop run after pair items 1, 513, 1025, ...
template <typename S, typename Flush>
bool emitPlan(const Encoded<S>& e, Flush&& flush) {
    S out;
    out.reserve(kPiece + 4096);
    out.append(e.start);
    out.append(e.head);
    const size_t rows = e.prefix.size();
    int64_t count = 0;
    for (size_t k = 0; k + 1 < rows; ++k) {
        const S& first = e.prefix[k];
        for (size_t m = k + 1; m < rows; ++m) {
            out.append(first);
            out.append(e.suffix[m]);
            if (++count % 512 == 1) util::detail::yieldToEvents();
            if (out.size() >= kPiece) {
                if (!flush(out)) return false;
                out.clear();
            }
        }
    }
    out.append(e.end);
    return flush(out);
}

// Builds the plan's pieces as texts; false when no plan is due (AfterCompare < 1).
bool planParts(const cMediaGroupA& g, int32_t afterCompare, const QString& szFirst, const QString& szRange,
               const QString& szBasic, const QString& szSuper, PlanParts& parts) {
    if (afterCompare < 1) return false;
    QString head;
    if (!szBasic.isEmpty()) head += QStringLiteral("E|") + szBasic + kTerminator;
    if (!szSuper.isEmpty()) head += QStringLiteral("S|") + szSuper + kTerminator;
    if (!head.isEmpty()) head += u'|' + kCredit + u';';

    // Rows 0..n; a record that would go past row n stops the plan before anything is written.
    const int32_t n = afterCompare;
    std::vector<QString> rows(static_cast<size_t>(n) + 1);
    rows[0] = szFirst;
    const uint8_t* skipped = g.skippedData();
    size_t next = 1;
    for (int32_t i = 0; i < g.Count(); ++i) {
        if (skipped[i]) continue;
        if (next > static_cast<size_t>(n)) vb::raise(9, kGroupASource);
        QString row = g.Author(i + 1);
        row += u'|';
        if (!AppendMediaLine(row, g.masks(i), QString(), QString(), 3)) vb::raise(9, kGroupASource);
        rows[next++] = row;
    }
    parts.head = head;
    parts.prefix.clear();
    parts.suffix.clear();
    parts.prefix.reserve(n + 1);
    parts.suffix.reserve(n + 1);
    const QString tail = u':' + szRange + kTerminator;
    for (const QString& r : rows) {
        parts.prefix.append(r + u'-');
        parts.suffix.append(r + tail);
    }
    return true;
}

const QString kStart = QStringLiteral("[过滤]\r\n超级媒体对比过滤=");
const QString kEnd = QStringLiteral("\r\n[容错]\r\n高级过滤=\r\n总容错=N|0-0\r\n");

Encoded<QString> asText(const PlanParts& p) {
    Encoded<QString> e;
    e.start = kStart;
    e.head = p.head;
    e.end = kEnd;
    e.prefix.assign(p.prefix.begin(), p.prefix.end());
    e.suffix.assign(p.suffix.begin(), p.suffix.end());
    return e;
}

Encoded<QByteArray> asGbk(const PlanParts& p) {
    Encoded<QByteArray> e;
    e.start = text::toGbk(kStart);
    e.head = text::toGbk(p.head);
    e.end = text::toGbk(kEnd);
    e.prefix.reserve(static_cast<size_t>(p.prefix.size()));
    e.suffix.reserve(static_cast<size_t>(p.suffix.size()));
    for (const QString& s : p.prefix) e.prefix.push_back(text::toGbk(s));
    for (const QString& s : p.suffix) e.suffix.push_back(text::toGbk(s));
    return e;
}

}  // namespace

QString cMediaGroupA::MediaZcpText(const QString& szFirst, const QString& szRange, const QString& szBasic,
                                   const QString& szSuper) const {
    PlanParts parts;
    if (!planParts(*this, afterCompare_, szFirst, szRange, szBasic, szSuper, parts)) return QString();
    QString text;
    emitPlan(asText(parts), [&text](const QString& piece) {
        text += piece;
        return true;
    });
    return text;
}

bool cMediaGroupA::MediaZcpStream(const PlanSink& sink, const QString& szFirst, const QString& szRange,
                                  const QString& szBasic, const QString& szSuper) const {
    PlanParts parts;
    if (!planParts(*this, afterCompare_, szFirst, szRange, szBasic, szSuper, parts)) return false;
    return emitPlan(asText(parts), [&sink](const QString& piece) { return sink(QStringView(piece)); });
}

bool cMediaGroupA::SaveZcpFile(const QString& path, const QString& szFirst, const QString& szRange,
                               const QString& szBasic, const QString& szSuper, QString* error) const {
    PlanParts parts;
    if (!planParts(*this, afterCompare_, szFirst, szRange, szBasic, szSuper, parts)) {
        if (error) *error = QStringLiteral("没有可写的媒体。");
        return false;
    }
    text::AtomicFileWriter file(path);
    if (!file.open()) {
        if (error) *error = file.errorString();
        return false;
    }
    const bool written =
        emitPlan(asGbk(parts), [&file](const QByteArray& piece) { return file.write(piece); });
    if (!written) {
        if (error) *error = file.errorString();
        file.cancel();
        return false;
    }
    if (!file.commit()) {
        if (error) *error = file.errorString();
        return false;
    }
    return true;
}

}  // namespace groups
