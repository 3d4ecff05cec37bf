/*
 * Feeds header texts to cHttpResponse and checks the fields it reads out of them, the state it
 * leaves in the shared regular expression, and its date parser. The header tests go through
 * parsed(), which hands the text to setResponse and returns the filled object; a second
 * setResponse on the same object updates it rather than starting afresh. Dates are compared as VB
 * day numbers, with the day in the whole part and the time in the fraction.
 */
#include <gtest/gtest.h>

#include <array>

#include "platform/regexp/VbRegExp.h"
#include "platform/vb/VbDate.h"
#include "web/cHttpResponse.h"

namespace test_http_response {

using web::cHttpResponse;

cHttpResponse parsed(const QString& header) {
    cHttpResponse r;
    r.setResponse(header);
    return r;
}

TEST(HttpResponse, RedirectAndPlainAnswer) {
    const QString redirect = QStringLiteral(
        "HTTP/1.1 302 Found\r\nLocation: http://www.a.example/next/\r\nContent-Length: 0\r\n"
        "Content-Type: text/html; charset=gb2312;\r\nETag: \"abc\"-\"def\"\r\n"
        "Date: Tue, 15 Nov 1994 08:12:31 GMT\r\nLast-Modified: Mon, 14 Nov 1994 23:59:59 GMT\r\n\r\n");
    const cHttpResponse r = parsed(redirect);
    EXPECT_EQ(r.Response(), redirect);
    EXPECT_EQ(r.StatusCode(), 302);
    EXPECT_EQ(r.StatusStr(), QStringLiteral("HTTP/1.1 302 Found"));
    EXPECT_EQ(r.Location(), QStringLiteral("http://www.a.example/next"));  // the final "/" is lost
    EXPECT_EQ(r.ContentLength(), 0);
    EXPECT_EQ(r.ContentType(), QStringLiteral("text/html; charset=gb2312"));
    // Only the outermost quotes are dropped; those inside the value stay.
    EXPECT_EQ(r.Etag(), QStringLiteral("abc\"-\"def"));
    // The weekday is skipped. 08:12:31 is 29551 of 86400 seconds, so it adds about 0.342 to the
    // day number.
    EXPECT_DOUBLE_EQ(r.OrigDate(), vb::DateSerial(1994, 11, 15) + vb::TimeSerial(8, 12, 31));
    EXPECT_DOUBLE_EQ(r.LastModifiedDate(), vb::DateSerial(1994, 11, 14) + vb::TimeSerial(23, 59, 59));

    QString ok = redirect;
    // Changes the status words alone. The Location line is still in the text, so the empty result
    // below comes from the status 200.
    ok.replace(QStringLiteral("302 Found"), QStringLiteral("200 OK"));
    const cHttpResponse plain = parsed(ok);
    EXPECT_EQ(plain.StatusCode(), 200);
    EXPECT_TRUE(plain.Location().isEmpty());
}

TEST(HttpResponse, EdgesOfThePatterns) {
    // No reason phrase: no status line is read.
    cHttpResponse bare = parsed(QStringLiteral("HTTP/1.1 200\r\nContent-Length: 512\r\n\r\n"));
    EXPECT_EQ(bare.StatusCode(), 0);
    EXPECT_TRUE(bare.StatusStr().isEmpty());
    // The other fields are found on their own, even without a readable status line.
    EXPECT_EQ(bare.ContentLength(), 512);
    // Any three digits are the code: 000 reads as 0 with its line, 099 as 99; the first status
    // line wins over a later one.
    const cHttpResponse zero = parsed(QStringLiteral("HTTP/2.1 000 OK\r\nContent-Length: 5\r\n\r\n"));
    // A code of 0 also stands for a missing status line; StatusStr tells the two cases apart.
    EXPECT_EQ(zero.StatusCode(), 0);
    EXPECT_EQ(zero.StatusStr(), QStringLiteral("HTTP/2.1 000 OK"));
    EXPECT_EQ(parsed(QStringLiteral("HTTP/1.0 099 Odd\r\n\r\n")).StatusCode(), 99);
    EXPECT_EQ(parsed(QStringLiteral("HTTP/1.0 099 Odd\r\nX: HTTP/1.1 200 OK\r\n\r\n")).StatusCode(), 99);

    // Any letter case; the first line that holds the words wins ("X-Date:" before "Date:").
    const cHttpResponse mixed =
        parsed(QStringLiteral("http/1.0 404 not found\r\ncontent-length: 77\r\nCONTENT-TYPE: text/plain\r\n"
                              "X-Date: 01 Jan 2001 00:00:00 GMT\r\nDate: 15 Nov 1994 08:12:31 GMT\r\n\r\n"));
    EXPECT_EQ(mixed.StatusCode(), 404);
    EXPECT_EQ(mixed.ContentLength(), 77);
    EXPECT_EQ(mixed.ContentType(), QStringLiteral("text/plain"));
    EXPECT_DOUBLE_EQ(mixed.OrigDate(), vb::DateSerial(2001, 1, 1));
    // No Last-Modified line was given, and 0.0 is what the field holds then.
    EXPECT_EQ(mixed.LastModifiedDate(), 0.0);

    // A later header parses again over the earlier values; what does not match stays.
    cHttpResponse again =
        parsed(QStringLiteral("HTTP/1.1 301 Moved\r\nLocation: /a;\r\nContent-Length: 9\r\n"));
    EXPECT_EQ(again.Location(), QStringLiteral("/a"));
    // Has no status line and no Location, so both earlier values must survive. Its day and its
    // length are there but unusable.
    again.setResponse(QStringLiteral("Date: 32 Nov 1994 08:12:31 GMT\r\nContent-Length: 99999999999\r\n"));
    EXPECT_EQ(again.StatusCode(), 301);
    EXPECT_EQ(again.Location(), QStringLiteral("/a"));
    // 99999999999 is above 2147483647, so the 9 from the first header stays.
    EXPECT_EQ(again.ContentLength(), 9);  // beyond 32 bits: not taken
    EXPECT_EQ(again.OrigDate(), 0.0);     // no such day
}

TEST(HttpResponse, SharedRegExpIsGivenBack) {
    regexp::VbRegExp& shared = regexp::SharedRegExp();
    // The object is shared beyond this test, so its settings are noted here and put back at the
    // end. Only EXPECT is used in between, because a failed ASSERT would leave before that.
    const bool global = shared.Global(), ignoreCase = shared.IgnoreCase();
    for (const bool g : {true, false}) {
        shared.setGlobal(g);
        // With case sensitivity left on, the lower-case "location" is found only if the parser
        // sets the flag itself.
        shared.setIgnoreCase(false);
        const cHttpResponse r = parsed(QStringLiteral("HTTP/1.1 302 Found\r\nlocation: /x\r\n"));
        EXPECT_EQ(r.Location(), QStringLiteral("/x"));  // case-insensitive all the same
        EXPECT_EQ(shared.Global(), g);
        EXPECT_FALSE(shared.IgnoreCase());
    }
    shared.setGlobal(global);
    shared.setIgnoreCase(ignoreCase);
}

TEST(HttpResponse, DateTexts) {
    struct Case {
        QString text;
        double date;  // -1: not a date
    };
    // Covers a two-digit year (94 gives 1994), a full month name, missing seconds and a missing
    // time, which count as zero. 29 February passes in 2008 and fails in 2009, which is no leap
    // year.
    const QList<Case> cases = {
        {"15 Nov 1994 08:12:31", vb::DateSerial(1994, 11, 15) + vb::TimeSerial(8, 12, 31)},
        {"6-Nov-94 08:49:37", vb::DateSerial(1994, 11, 6) + vb::TimeSerial(8, 49, 37)},
        {"01 january 2010 7:05", vb::DateSerial(2010, 1, 1) + vb::TimeSerial(7, 5, 0)},
        {"29 Feb 2008", vb::DateSerial(2008, 2, 29)},
        {"29 Feb 2009 00:00:00", -1},
        {"15 Nox 1994 08:12:31", -1},
        {"15 Nov 1994 25:00:00", -1},
        {"Nov 15 1994", -1},
        {"", -1},
    };
    for (const Case& c : cases) {
        const auto d = cHttpResponse::ParseHttpDate(c.text);
        // The mark of -1 works because the valid dates in this table are all positive. Dates with
        // negative values have their own table below.
        if (c.date < 0)
            EXPECT_FALSE(d.has_value()) << c.text.toStdString();
        else
            EXPECT_DOUBLE_EQ(d.value_or(-1), c.date) << c.text.toStdString();
    }
    // Before 30 Dec 1899 a VB date counts its days back but its time forward: 06:00 on the day
    // -10 is -10.25, not -10 + 0.25 (which is 18:00 on the day after).
    struct Early {
        QString text;
        int year, month, day, hour, minute;
        double date;
    };
    // 29 Dec 1899 is day -1 and 18:00 is 0.75, so the result is -1 - 0.75 = -1.75.
    const QList<Early> early = {
        {"20 Dec 1899 06:00", 1899, 12, 20, 6, 0, -10.25},
        {"29-Dec-1899 18:00:00", 1899, 12, 29, 18, 0, -1.75},
        {"1 Jan 1800 12:30", 1800, 1, 1, 12, 30, vb::DateSerial(1800, 1, 1) - vb::TimeSerial(12, 30, 0)},
    };
    for (const Early& c : early) {
        const auto d = cHttpResponse::ParseHttpDate(c.text);
        // Must stop here when there is no value, since the lines below dereference d.
        ASSERT_TRUE(d.has_value()) << c.text.toStdString();
        EXPECT_DOUBLE_EQ(*d, c.date) << c.text.toStdString();
        // Takes the number apart again with the VB functions, so the parser and they have to agree
        // on the sign rule. Comparing arrays shows all five parts at once on failure.
        EXPECT_EQ((std::array{vb::Year(*d), vb::Month(*d), vb::Day(*d), vb::Hour(*d), vb::Minute(*d)}),
                  (std::array{c.year, c.month, c.day, c.hour, c.minute}))
            << c.text.toStdString();
    }
}

}  // namespace test_http_response
