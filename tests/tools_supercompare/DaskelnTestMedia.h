#pragma once
// Media summaries for the super comparison tests, built field by field.
#include <QString>
#include <vector>

#include "formats/MediaListLoaders.h"

namespace daskeln_test_media {

struct MediaShape {
    int amount = 1;
    float expect = 0;
    int sla = 0, slb = 0, slc = 0;
    const char* masks = "11111111111111";  // 1 admits "3", 2 "1", 4 "0"
    int author = 0;
    int t3 = 0, t1 = 0, t0 = 0;
    float degree = 0;
};

inline formats::MediaSummaryD md(const MediaShape& s, const QString& name = QString()) {
    formats::MediaSummaryD m;
    for (int i = 0; i < 14; ++i) m.Items[size_t(i)] = uint8_t(s.masks[i] - '0');
    m.Author = name;
    m.Amount = s.amount;
    m.Expectation = s.expect;
    m.FirstChoices = s.sla;
    m.SecondChoices = s.slb;
    m.ThirdChoices = s.slc;
    m.AuthorNo = s.author;
    m.Count3 = s.t3;
    m.Count1 = s.t1;
    m.Count0 = s.t0;
    m.Degree = s.degree;
    return m;
}

// The authors of a set, in order (tests name each media by its author).
inline QStringList names(const std::vector<formats::MediaSummaryD>& set) {
    QStringList out;
    for (const auto& m : set) out << m.Author;
    return out;
}

}  // namespace daskeln_test_media
