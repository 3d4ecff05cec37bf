/*
 * Turns a media file into a vector of plain records, one for each kept line that parses to at
 * least one bet. The loaders share loadRecords, which finds and reads the file, splits it, parses
 * the lines and calls a fill callback for each media with a bet; the callbacks copy the values
 * their record type needs, and the one for the unique list also turns repeats away. Values are
 * copied while the chosen issue is current, because the measures depend on it. An error caught
 * during that loop discards the records gathered so far, so no partial list comes back from it.
 */
#include "formats/MediaListLoaders.h"

#include <exception>
#include <limits>
#include <optional>
#include <string>
#include <unordered_set>

#include "formats/IssueRefresh.h"
#include "formats/MediaLineParser.h"
#include "formats/MediaLoaders.h"
#include "model/cQuarnelby.h"
#include "platform/regexp/VbRegExp.h"
#include "platform/vb/VbError.h"
#include "platform/vb/VbFormat.h"
#include "util/FileNames.h"

namespace formats {
namespace {

// Current leaves the current issue alone; FileIssue makes loadRecords install the switch guard for
// the issue named in the path.
enum class Issue { Current, FileIssue };

// ParseFileName needs somewhere to put folder, base name and extension; just its return value,
// taken as the issue number, is used here.
int32_t listIssueOfPath(const QString& path) {
    QString folder, base, ext;
    return util::ParseFileName(path, folder, base, ext);
}

// Reads the file and hands every media with a bet, with its line, to fill(record, media,
// line), which returns false to leave the record out. The issue guard lives for the whole
// load, so the current issue is back before the records are returned or an error empties
// them. pumpEvery > 0 lets the interface run after each line whose index leaves remainder 1.
template <typename Rec, typename Fill>
std::vector<Rec> loadRecords(const QString& path, Issue issue, int pumpEvery, Fill&& fill) {
    std::vector<Rec> out;
    const QString file = util::FindExistingFile(path);
    if (file.isEmpty()) return out;
    QString text;
    if (!detail::readMediaText(file, text) || text.isEmpty()) return out;
    try {
        // Declared inside the try block, so unwinding destroys it before a handler runs. With
        // Issue::Current it stays empty and nothing is switched.
        std::optional<IssueSwitchGuard> guard;
        // The path as the caller gave it is parsed, not the name that FindExistingFile returned.
        if (issue == Issue::FileIssue) guard.emplace(listIssueOfPath(path));
        const auto spans = detail::crLfLines(text);
        if (spans.empty()) return out;
        // A line gives at most one record, so this capacity is enough and push_back does not
        // reallocate during the loop.
        out.reserve(spans.size());
        for (size_t i = 0; i < spans.size(); ++i) {
            const QString line = text.mid(spans[i].start, spans[i].length);
            const model::cQuarnelby media = ParseMediaTextLine(line);
            // A line that no format reads keeps Amount -1, so this one test drops unread lines and
            // media without a bet alike.
            if (media.Amount() > 0) {
                Rec r;
                if (fill(r, media, line)) out.push_back(std::move(r));
            }
            // With 10, the indexes 1, 11 and 21 pump. With 1 the remainder is always 0, so an
            // interval has an effect from 2 upwards. The record of this line is already stored
            // when events run.
            if (pumpEvery > 0 && i % static_cast<size_t>(pumpEvery) == 1) detail::pumpEvents();
        }
    } catch (const vb::Error&) {
        return {};
    } catch (const std::exception&) {
        return {};
    }
    // The reserve counted every line; the slots of lines that gave no record are handed back here.
    if (out.size() < out.capacity()) out.shrink_to_fit();
    return out;
}

}  // namespace

QString ExpectationText(float expect) {
    // A Single is written from its own seven significant digits, as VB formats it.
    const double v = QString::number(expect, 'g', 7).toDouble();
    QString s = vb::Format(v, QStringLiteral("0.00"));
    // "9.50" has four characters and becomes " 9.50", which sorts before "12.34" because a blank
    // precedes the digits; "12.34" has five and stays as it is.
    if (s.size() <= 4) s.prepend(QLatin1Char(' '));
    return s;
}

int32_t AuthorNumber(const QString& author) {
    regexp::VbRegExp& re = regexp::SharedRegExp();
    // The object is shared and other code sets its pattern too, so the pattern has to be set on
    // each call.
    re.setPattern(QStringLiteral("\\:(\\d+)"));
    const regexp::VbMatches m = re.Execute(author);
    if (m.isEmpty()) return 0;
    const QString digits = m[0].SubMatch(0);
    int64_t v = 0;
    for (const QChar c : digits) {
        v = v * 10 + (c.unicode() - u'0');
        // Tested after each digit, so v never exceeds 21474836479 and the int64_t cannot overflow,
        // however long the run of digits is. "2147483647" passes, "2147483648" raises.
        if (v > std::numeric_limits<int32_t>::max()) vb::raise(6);
    }
    return static_cast<int32_t>(v);
}

std::vector<MediaListRecord> LoadMediaFileToList(const QString& path, bool uniqueOnly) {
    // Lives outside the callback, so a repeat is found however far apart the two lines are.
    std::unordered_set<std::string> seen;
    return loadRecords<MediaListRecord>(
        path, Issue::Current, 0, [&](MediaListRecord& r, const model::cQuarnelby& m, const QString& line) {
            if (uniqueOnly) {
                const auto& k = m.masks();
                // The mask bytes themselves are the key. The length is passed explicitly because a
                // "#" group has mask 0, which would end a C string early. The second member is
                // false when the key was already there, so the first media of equal ones stays.
                if (!seen.emplace(reinterpret_cast<const char*>(k.data()), k.size()).second) return false;
            }
            r.Items = m.masks();
            r.Name = m.Name();
            r.Author = m.Author();
            r.Count3 = m.t3();
            r.Count1 = m.t1();
            r.Count0 = m.t0();
            r.Source = line;
            return true;
        });
}

std::vector<MediaSummary> LoadMediaSummaries(const QString& path) {
    return loadRecords<MediaSummary>(path, Issue::FileIssue, 0,
                                     [](MediaSummary& r, const model::cQuarnelby& m, const QString& line) {
                                         r.Source = line;
                                         r.Items = m.masks();
                                         r.ExpectText = ExpectationText(m.Expect());
                                         r.FirstChoices = m.sla();
                                         r.ThirdChoices = m.slc();
                                         return true;
                                     });
}

namespace {

// Common body of the B and C loaders, which differ in the issue they measure under and in whether
// the measures are optional.
std::vector<MediaSummaryB> loadSummariesB(const QString& path, Issue issue, bool withMeasures) {
    return loadRecords<MediaSummaryB>(path, issue, 0,
                                      [&](MediaSummaryB& r, const model::cQuarnelby& m, const QString&) {
                                          r.Author = m.Author();
                                          r.Text = m.GetString(1);
                                          r.Amount = m.Amount();
                                          r.Expectation = m.Expect();
                                          // Without measures Items stays an empty optional, which
                                          // tells a caller that the zeros in the other measure
                                          // fields are defaults and not results.
                                          if (withMeasures) {
                                              r.Items = m.masks();
                                              r.Count3 = m.t3();
                                              r.Count1 = m.t1();
                                              r.Count0 = m.t0();
                                              r.FirstChoices = m.sla();
                                              r.SecondChoices = m.slb();
                                              r.ThirdChoices = m.slc();
                                              r.Degree = m.Degree();
                                          }
                                          return true;
                                      });
}

}  // namespace

std::vector<MediaSummaryB> LoadMediaSummariesB(const QString& path, bool withMeasures) {
    return loadSummariesB(path, Issue::FileIssue, withMeasures);
}

std::vector<MediaSummaryB> LoadMediaSummariesC(const QString& path) {
    return loadSummariesB(path, Issue::Current, true);
}

std::vector<MediaSummaryD> LoadMediaSummariesD(const QString& path, float& averageAmount) {
    // Set before loading, so a load that comes back empty reports 0 and not the caller's old
    // value.
    averageAmount = 0;
    auto out = loadRecords<MediaSummaryD>(
        path, Issue::FileIssue, 0, [](MediaSummaryD& r, const model::cQuarnelby& m, const QString&) {
            r.AuthorNo = AuthorNumber(m.Author());  // beyond a Long: the overflow ends the load
            r.Items = m.masks();
            r.Author = m.Author();
            r.Amount = m.Amount();
            r.Combination = m.Combo();
            r.Text = m.GetString(1);
            r.Count3 = m.t3();
            r.Count1 = m.t1();
            r.Count0 = m.t0();
            r.FirstChoices = m.sla();
            r.SecondChoices = m.slb();
            r.ThirdChoices = m.slc();
            r.Expectation = m.Expect();
            r.Degree = m.Degree();
            return true;
        });
    if (!out.empty()) {
        // Summed as a double, so large bet counts cannot overflow an int32_t; just the mean is
        // narrowed to float. Amounts 2 and 3 give 2.5.
        double sum = 0;
        for (const auto& r : out) sum += r.Amount;
        averageAmount = static_cast<float>(sum / static_cast<double>(out.size()));
    }
    return out;
}

std::vector<MediaSummaryE> LoadMediaSummariesE(const QString& path) {
    // The 10 is pumpEvery. ToolNumber, Flag and Marked are not filled and keep their defaults for
    // the caller.
    return loadRecords<MediaSummaryE>(path, Issue::FileIssue, 10,
                                      [](MediaSummaryE& r, const model::cQuarnelby& m, const QString&) {
                                          r.Items = m.masks();
                                          r.Author = m.Author();
                                          r.Amount = m.Amount();
                                          r.Combination = m.Combo();
                                          r.Text = m.GetString(1);
                                          r.FirstChoices = m.sla();
                                          r.SecondChoices = m.slb();
                                          r.ThirdChoices = m.slc();
                                          r.Expectation = m.Expect();
                                          r.Degree = m.Degree();
                                          return true;
                                      });
}

}  // namespace formats
