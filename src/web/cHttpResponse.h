#pragma once
// The header block of an HTTP response (status line and header lines up to the first empty
// line) read into typed properties. Each property is taken from the first line that matches
// its pattern, without regard to case and anywhere in a line (so "X-Date:" before "Date:" is
// taken for the date); a property whose pattern does not match keeps its earlier value.
#include <QString>
#include <cstdint>
#include <optional>

namespace web {

class cHttpResponse {
public:
    cHttpResponse() = default;

    // Stores the header text and reads the properties from it. Runs on the program's shared
    // regular expression with Global off, and gives that object back as it found it.
    const QString& Response() const { return response_; }
    void setResponse(const QString& szResponseHeaders);

    // From "HTTP/1.1 302 Found": 302 and the whole line (a status line without a reason
    // phrase is not read; any three digits are a code, "000" too). 0 and empty when none was
    // read.
    int32_t StatusCode() const { return statusCode_; }
    const QString& StatusStr() const { return statusStr_; }
    // Up to the last letter, digit or underscore of the line.
    const QString& ContentType() const { return contentType_; }
    // The text between the first and the last double quote of the line.
    const QString& Etag() const { return etag_; }
    // 0 when absent (a value beyond 32 bits is not taken).
    int32_t ContentLength() const { return contentLength_; }
    // Only for status codes 300..399; up to the last letter, digit or underscore of the line.
    const QString& Location() const { return location_; }
    // VB dates of the "Date:" and "Last-Modified:" lines; 0 when absent or unreadable.
    double OrigDate() const { return origDate_; }
    double LastModifiedDate() const { return lastModifiedDate_; }

    // Day, month name (English, three letters or in full), year (two or four digits) and an
    // optional time "hh:mm[:ss]", separated by blanks or "-": "15 Nov 1994 08:12:31",
    // "06-Nov-94 08:49:37". The VB date, or nothing when the text does not read as one.
    static std::optional<double> ParseHttpDate(const QString& text);

private:
    QString response_;
    int32_t statusCode_ = 0;
    QString statusStr_;
    QString contentType_;
    QString etag_;
    int32_t contentLength_ = 0;
    QString location_;
    double origDate_ = 0;
    double lastModifiedDate_ = 0;
};

}  // namespace web
