// HTTP answers as the download jobs receive them: the header block read into its properties,
// the dates of its header lines, and the whole answer handed to a job in pieces (header found
// once, chunked framing removed). The first byte sets the piece size; the rest is the answer.
#include <cmath>

#include "FuzzSupport.h"
#include "platform/regexp/VbRegExp.h"
#include "platform/text/TextFile.h"
#include "platform/vb/VbDate.h"
#include "web/cHttpResponse.h"
#include "web/cJob.h"

namespace {

// VB dates of the years 100..9999.
bool isVbDate(double d) { return std::isfinite(d) && d >= -657434.0 && d < 2958466.0; }

void checkHeader(const web::cHttpResponse& r) {
    const int32_t status = r.StatusCode();
    fuzzing::check(status >= 0 && status <= 999, "a status code outside 0..999");
    fuzzing::check(r.StatusStr().isEmpty()
                       ? status == 0
                       : r.StatusStr().startsWith(QStringLiteral("HTTP/"), Qt::CaseInsensitive),
                   "a status line that is not one");
    fuzzing::check(r.ContentLength() >= 0, "a negative Content-Length");
    fuzzing::check(r.Location().isEmpty() || (status >= 300 && status <= 399),
                   "a Location outside a redirect");
    fuzzing::check(r.OrigDate() == 0 || isVbDate(r.OrigDate()), "a Date outside the VB dates");
    fuzzing::check(r.LastModifiedDate() == 0 || isVbDate(r.LastModifiedDate()),
                   "a Last-Modified outside the VB dates");
}

// A date read back from the way it is printed gives the same date.
void checkDate(const QString& text) {
    const std::optional<double> d = web::cHttpResponse::ParseHttpDate(text);
    if (!d) return;
    fuzzing::check(isVbDate(*d), "a header date outside the VB dates");
    static const char* const kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const int month = vb::Month(*d);
    fuzzing::check(month >= 1 && month <= 12, "a header date without a month");
    const QString printed = QStringLiteral("%1 %2 %3 %4:%5:%6")
                                .arg(vb::Day(*d))
                                .arg(QLatin1String(kMonths[month - 1]))
                                .arg(vb::Year(*d), 4, 10, QLatin1Char('0'))
                                .arg(vb::Hour(*d), 2, 10, QLatin1Char('0'))
                                .arg(vb::Minute(*d), 2, 10, QLatin1Char('0'))
                                .arg(vb::Second(*d), 2, 10, QLatin1Char('0'));
    const std::optional<double> back = web::cHttpResponse::ParseHttpDate(printed);
    fuzzing::check(back && std::fabs(*back - *d) < 1.0 / 86400 / 2, "a header date does not read back");
}

// The answer given to a job `step` bytes at a time.
struct Received {
    bool header = false;
    int32_t status = 0;
    int32_t length = 0;
    QByteArray body;
    bool closedWhole = false;
};
Received receive(const QByteArray& answer, qsizetype step) {
    web::cJob job;
    auto row = std::make_shared<web::JobRow>();
    job.AttachItem(row);
    for (qsizetype at = 0; at < answer.size(); at += step) job.SaveData(answer.mid(at, step));
    Received r;
    r.header = job.Response() != nullptr;
    if (r.header) {
        checkHeader(*job.Response());
        r.status = job.Response()->StatusCode();
        r.length = job.Response()->ContentLength();
    }
    r.body = job.BinaryData();
    fuzzing::check(r.header || r.body.isEmpty(), "a body without a header");
    fuzzing::check(r.body.size() <= answer.size(), "a body longer than the answer");
    (void)job.Content();
    (void)job.ContentUTF8();
    r.closedWhole = job.PageClosed();
    fuzzing::check(!r.closedWhole || r.header, "a page whole without a header");
    return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::init();
    if (size == 0) return 0;
    const qsizetype step = 1 + data[0] % 64;
    const QByteArray answer = fuzzing::bytes(data + 1, size - 1);
    const QString text = text::fromGbk(answer);

    // The header object on the whole text, with the shared expression given back as it was.
    regexp::VbRegExp& shared = regexp::SharedRegExp();
    shared.setGlobal(true);
    shared.setIgnoreCase(false);
    web::cHttpResponse r;
    r.setResponse(text);
    checkHeader(r);
    fuzzing::check(r.Response() == text, "the header text is not kept");
    fuzzing::check(shared.Global() && !shared.IgnoreCase(), "the shared expression not given back as it was");

    // Every line read as a date, and the part after a colon.
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        checkDate(line);
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        if (colon >= 0) checkDate(line.mid(colon + 1));
    }

    // The answer in pieces and whole: the same header, body and verdict.
    const Received pieces = receive(answer, step);
    const Received whole = receive(answer, answer.size() + 1);
    fuzzing::check(
        pieces.header == whole.header && pieces.status == whole.status && pieces.length == whole.length,
        "the header depends on how the answer arrived");
    fuzzing::check(pieces.body == whole.body, "the body depends on how the answer arrived");
    fuzzing::check(pieces.closedWhole == whole.closedWhole, "the verdict depends on how the answer arrived");

    // Chunked framing: decoding never grows the data; framing the answer and decoding it
    // gives it back whole.
    bool complete = false;
    const QByteArray decoded = web::DecodeChunkedBody(answer, &complete);
    fuzzing::check(decoded.size() <= answer.size(), "a decoded chunked body longer than its framing");
    QByteArray framed;
    for (qsizetype at = 0; at < answer.size(); at += step) {
        const QByteArray part = answer.mid(at, step);
        framed += QByteArray::number(part.size(), 16) + (at % 2 ? ";x=1\r\n" : "\r\n") + part + "\r\n";
    }
    framed += "0\r\nTrailer: y\r\n\r\n";
    const QByteArray back = web::DecodeChunkedBody(framed, &complete);
    fuzzing::check(complete && back == answer, "a chunked body does not decode to its data");
    return 0;
}
