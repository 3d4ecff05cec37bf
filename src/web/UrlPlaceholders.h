#pragma once
// The placeholders of a download task's address and POST body, filled from an issue number
// (examples for issue 2005001):
//   "<issue>" the issue number                                   2005001
//   "<isu>"   issue mod 2000000, five digits with leading zeros  05001 (plain form: 5001)
//   "<issu>"  (issue div 1000) x 100 + issue mod 1000            200501
//   "<iu>"    (issue div 1000) mod 100 and issue mod 100, two digits each   0501
//   "<idx>"   the page number                                    1
//   "<num>"   issue - 2005990                                    -989
// Each caller names the placeholders it fills; the others stay in the text.
#include <QString>
#include <cstdint>

namespace web {

enum UrlFill : uint32_t {
    UrlIssue = 1,
    UrlIsu = 2,
    UrlIssu = 4,
    UrlIu = 8,
    UrlIdx = 16,
    UrlNum = 32,
    UrlIsuPlain = 64,  // with UrlIsu: "<isu>" without leading zeros
};

// Job creation: the issue forms; "<idx>" stays for the page number.
inline constexpr uint32_t kJobUrlFills = UrlIssu | UrlIu | UrlIsu | UrlIssue;
// Addresses sent to the results and vote channels.
inline constexpr uint32_t kChannelUrlFills = kJobUrlFills | UrlIsuPlain;
// An address opened in the browser: everything, the page being 1.
inline constexpr uint32_t kBrowserUrlFills = kJobUrlFills | UrlIdx | UrlNum;

// Replaces the placeholders named in `fills` (case-sensitively); "<idx>" takes `page`.
QString FillUrlPlaceholders(QString address, int32_t issue, uint32_t fills = kBrowserUrlFills,
                            int32_t page = 1);

}  // namespace web
