// The export of the working set (ExportMediaToFile, as 导出 calls it) at 100,000 and at
// 1,000,000 media, one row per format, beside its floor, alternated in one process
// (BenchSides.h). The media are the benchmark's media file (BenchMediaFile.h) imported as
// the menu does it; the current issue has probabilities, odds choices and a result.
//
// The floor writes the same bytes through the same atomic writer with nothing but the
// work: each line built as GBK bytes straight from the 14 masks (mask texts, layouts and
// measures from tables made once, the hit bounds from one expected-hits sum per kind), each
// distinct name and author converted once, found again by its string's storage. Before
// timing, the two files are compared byte for byte; a row whose floor differs reports an
// error instead of times. Counters: export_cpu_per_floor (processor time) and
// export_per_floor (wall time), the sides' medians over three rounds.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

#include "BenchApp.h"
#include "BenchIssue.h"
#include "BenchMediaFile.h"
#include "BenchSides.h"
#include "model/BetCodes.h"
#include "model/GlobalTables.h"
#include "model/MediaMeasures.h"
#include "platform/text/TextFile.h"
#include "workset/MediaListModel.h"
#include "workset/MediaWorkingSet.h"
#include "workset/WorksetCommands.h"
#include "workset/export/ExportFormats.h"
#include "workset/import/ImportCommands.h"

namespace {

QApplication& app() { return bench::BenchApp("bench_media_export", true); }

// media points at the items inside set's working set, so the pointers hold only while that set
// lives and its items stay in place.
struct Loaded {
    bench::ImportedSet set;
    std::vector<const model::cQuarnelby*> media;
};

// The working set of the first `n` lines, imported once (the other size is let go first).
const Loaded& workingSet(int n) {
    // At most one size is held. A call with another n destroys the previous entry, so a reference
    // from an earlier call must not be used after it.
    static std::map<int, Loaded> sets;
    auto it = sets.find(n);
    if (it != sets.end()) return it->second;
    sets.clear();
    Loaded& l = sets[n];
    l.set = bench::ImportMediaLines(n);
    for (size_t i = 0; i < size_t(l.set.ws->Count()); ++i) l.media.push_back(&l.set.ws->at0(i).media);
    return l;
}

std::string gbk(const QString& s) {
    const QByteArray b = text::toGbk(s);
    return std::string(b.constData(), size_t(b.size()));
}

// An int64_t needs at most 20 characters with its sign, so 24 are enough and to_chars cannot run
// out of room. It writes no terminator; the end pointer it returns sets the length.
void appendInt(std::string& b, int64_t v) {
    char t[24];
    b.append(t, std::to_chars(t, t + sizeof t, v).ptr);
}

// v as QString::number(double(v), 'f', 2) writes it: the exact value rounded to hundredths,
// a half away from zero (v is m * 2^e with a 24-bit m, so m * 100 fits 31 bits). The media's
// measures are below a million and not negative; anything else goes through Qt.
void appendFixed2(std::string& b, float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    // 150 is the exponent bias 127 plus the 23 fraction bits, which makes the mantissa a whole
    // number. For 1.5 the exponent field is 127, so e is -23 and the mantissa 12582912.
    const int e = int((bits >> 23) & 0xFF) - 150;
    // The range test is written negated so that a NaN, which fails both comparisons, also goes to
    // Qt, and the sign bit sends -0.0 there. What remains has e between -43 and -4, so the right
    // shifts below stay under 64 bits.
    if (bits != 0 && (bits >> 31 || !(v >= 1e-6f && v < 1e6f))) {
        b += QString::number(double(v), 'f', 2).toStdString();
        return;
    }
    uint64_t h = 0;
    if (bits != 0) {
        // The leading 1 of a normal float is not stored, so it is put back here.
        const uint64_t x = uint64_t((bits & 0x7FFFFF) | 0x800000) * 100;
        // For negative e the shift drops the fraction and the highest dropped bit is added back,
        // which rounds a half up. For 0.125, x is 838860800 and e is -26: the shift gives 12, the
        // next bit is 1, and h becomes 13, written as 0.13.
        if (e >= 0)
            h = x << e;
        else
            h = (x >> -e) + ((x >> (-e - 1)) & 1);
    }
    appendInt(b, int64_t(h / 100));
    b += '.';
    // Tens and units are written apart so that a zero is kept: h = 105 gives 1.05.
    b += char('0' + h % 100 / 10);
    b += char('0' + h % 10);
}

// The floor writer (see the top of the file).
class Floor {
public:
    // The options and the context are kept as references, so both must outlive the object. The
    // global tables are read here once or kept as pointers, so the current issue must not change
    // between construction and write.
    Floor(const wsexport::ExportOptions& o, const wsexport::ExportContext& ctx, size_t setSize)
        : o_(o), ctx_(ctx), setSize_(setSize) {
        // A mask is a set of three bits, so eight entries cover every value and line only has to
        // look texts up. Mask 0, no pick, takes its plain text from the context.
        for (int m = 0; m < 8; ++m) {
            const model::MaskRecord& r = model::MaskTable(m);
            const QString plain = m == 0 ? ctx.MissText : r.Text;
            text_[m] = gbk(plain);
            width_[m] = text::gbkWidth(plain);
            // replace changes the string it is called on, so it works on a copy and leaves plain
            // as it is for the next line.
            comma_[m] = gbk(QString(plain).replace(u'-', u','));
            tab_[m] = gbk(QString(plain).replace(u'-', u'\t'));
            compact_[m] = gbk(r.Compact);
            letter_[m] = gbk(r.Letter);
            symbol_[m] = gbk(r.Symbol);
            // Bits 0, 1 and 2 stand for A, B and C, so mask 5 becomes AC; the empty mask becomes a
            // question mark.
            abc_[m] = m == 0 ? "?" : "";
            if (m & 1) abc_[m] += 'A';
            if (m & 2) abc_[m] += 'B';
            if (m & 4) abc_[m] += 'C';
        }
        const model::IssueRecord* rec = model::CurrentRecord();
        for (int i = 0; i < model::kMatches; ++i)
            for (int k = 0; k < 3; ++k) {
                // Without a record, or when its choices do not reach the last match, choice k
                // falls back to result k. The test on rec comes first, so a null record is not
                // read.
                const bool present = rec && rec->OddsChoices.UBound() == model::kMatches - 1;
                const int32_t c = present ? rec->OddsChoices(k, i) : k;
                // Stored as a bit so that line can test it against a mask with one AND. A choice
                // outside 0 to 2 becomes 0, which matches no mask.
                choice_[k][i] = c >= 0 && c <= 2 ? uint8_t(1u << c) : 0;
            }
        // Null here means the shares do not cover the matches; bound then uses mathExpectation
        // instead.
        probs_ = rec && model::coversMatches(rec->Probs) ? &rec->Probs : nullptr;
        stakes_ = model::coversMatches(model::StakeDistribution) ? &model::StakeDistribution : nullptr;
        expectTable_ = &model::ExpectTable();
        // The loop stops at the shorter of the two sizes. Matches without a result keep the 0 they
        // were initialized with and so can't count as hits.
        for (int i = 0; i < int(ctx.Result.size()) && i < model::kMatches; ++i)
            result_[i] = ctx.Result[size_t(i)] >= 0 && ctx.Result[size_t(i)] <= 2
                             ? uint8_t(1u << ctx.Result[size_t(i)])
                             : 0;
        digits_ = std::to_string(setSize).size();
        keep_ = gbk(QStringLiteral("保留"));
        hits_ = gbk(QStringLiteral("命中场数"));
        bets_ = gbk(QStringLiteral("注"));
        row_ = gbk(QStringLiteral("行"));
        prefix_ = gbk(ctx.TemplatePrefix);
    }

    // Builds one record at a time in a reused buffer and hands it to the writer; the outcome is
    // that of the final commit.
    bool write(const QString& path, const std::vector<const model::cQuarnelby*>& media) {
        text::AtomicFileWriter out(path);
        const int fmt = o_.FormatIndex;
        out.appendText(wsexport::ExportHeader(fmt, !ctx_.Result.empty()));
        std::string b;
        for (size_t i = 0; i < media.size(); ++i) {
            const model::cQuarnelby& m = *media[i];
            // Skipped media still use up their position, because i + 1 is passed on: with the
            // second of three killed, the others are numbered 1 and 3.
            if (m.Killed()) continue;
            b.clear();
            line(b, m, i + 1);
            // This format's records end in a semicolon and follow each other without line breaks.
            // In the others an empty buffer means that line had nothing to write, and the media
            // leaves no blank line.
            if (fmt != wsexport::FmtHappySuper) {
                if (b.empty()) continue;
                b += "\r\n";
            }
            out.append(QByteArrayView(b.data(), qsizetype(b.size())));
        }
        out.appendText(wsexport::ExportTrailer(fmt, int32_t(setSize_)));
        return out.commit();
    }

private:
    struct Name {
        std::string bytes;
        int width;
    };
    // Looks the string up by address and length, so a hit costs no conversion and no comparison of
    // text. Equal texts in different storage are converted again with the same result. The
    // returned reference stays good while the table grows, since unordered_map does not move its
    // elements.
    const Name& name(const QString& s) {
        auto [it, fresh] = names_.try_emplace({s.constData(), s.size()});
        if (fresh) it->second = {gbk(s), text::gbkWidth(s)};
        return it->second;
    }
    void padded(std::string& b, const QString& s, int width) {
        const Name& n = name(s);
        b += n.bytes;
        // Width is counted in GBK columns, not characters. A longer name is written whole; without
        // the test its negative difference would become a huge size.
        if (n.width < width) b.append(size_t(width - n.width), ' ');
    }
    // sep points to a single character, not to a terminated string, and null means no separator.
    // Media without items add nothing.
    static void join(std::string& b, const model::cQuarnelby& m, const std::array<std::string, 8>& t,
                     const char* sep) {
        if (!m.hasItems()) return;
        for (int i = 0; i < model::kMatches; ++i) {
            if (i && sep) b += *sep;
            b += t[m.masks()[size_t(i)]];
        }
    }
    int comboWidth(const model::cQuarnelby& m) const {
        if (!m.hasItems()) return 0;
        // Starts with the separators, one between each two neighbouring matches, then adds the
        // mask texts.
        int w = model::kMatches - 1;
        for (uint8_t k : m.masks()) w += width_[k];
        return w;
    }
    // Hit bounds of a range for one media.
    void bound(const model::cQuarnelby& m, float low, float high, int32_t kind, int64_t& lo,
               int64_t& hi) const {
        // Kind 0 takes the limits as absolute hit counts rounded to whole numbers. Kinds 1 to 3
        // take them as distances from the media's expected hits. Other kinds leave them as they
        // are until the clamp below.
        if (kind == 0) {
            low = float(std::nearbyint(double(low)));
            high = float(std::nearbyint(double(high)));
        } else if (kind >= 1 && kind <= 3) {
            float s = 0;
            if (m.hasItems()) {
                // Kind 1 weighs the masks with the probabilities and kind 3 with the stake shares.
                // Kind 2, or a table that is null, uses mathExpectation.
                const model::OutcomeShares* t = kind == 1 ? probs_ : kind == 3 ? stakes_ : nullptr;
                s = t ? model::expectedHits(m.masks(), *t) : model::mathExpectation(m.masks());
            }
            // The lower end is rounded down and the upper end up, except that a fraction below
            // about 0.01 is dropped. With s = 6.4 and limits -1.7 and 1.4 the sums 4.7 and 7.8
            // give 4 and 8. The sums are floats first; adding in double could land on the other
            // side of a whole number.
            const float lower = s + low, upper = s + high;
            low = float(std::floor(double(lower)));
            high = float(std::floor(double(upper) + 0.99));
        }
        // Keeps the bounds within the 14 matches: a lower end of -2 becomes 0. The cast cuts off
        // any fraction still left.
        lo = int64_t(std::max(0.0f, std::min(14.0f, low)));
        hi = int64_t(std::max(0.0f, std::min(14.0f, high)));
    }
    void bounds(std::string& b, int64_t lo1, int64_t hi1, int64_t lo2, int64_t hi2) const {
        appendInt(b, lo1);
        b += '-';
        appendInt(b, hi1);
        b += '|';
        appendInt(b, lo2);
        b += '-';
        appendInt(b, hi2);
    }

    // Appends one record in the chosen format, without a line end. position is the media's 1-based
    // place in the full list and is used only by the formats that number their lines.
    void line(std::string& b, const model::cQuarnelby& m, size_t position) {
        static const char dash = '-', comma = ',', tab = '\t', blank = ' ';
        int64_t lo1 = 0, hi1 = 0, lo2 = 0, hi2 = 0;
        // The bounds are worked out on demand, so formats that print none do not pay for the
        // expected hits.
        auto first = [&] { bound(m, o_.FirstLow, o_.FirstHigh, o_.FirstKind, lo1, hi1); };
        auto both = [&] {
            first();
            bound(m, o_.SecondLow, o_.SecondHigh, o_.SecondKind, lo2, hi2);
        };
        switch (o_.FormatIndex) {
            case wsexport::FmtKelvaraMedia:
                padded(b, m.Name(), 23);
                b += '\t';
                padded(b, m.Author(), 31);
                b += '\t';
                join(b, m, text_, &dash);
                break;
            case wsexport::FmtKelvaraCondition:
                first();
                join(b, m, text_, &dash);
                b += ',';
                appendInt(b, lo1);
                b += ',';
                appendInt(b, hi1);
                break;
            case wsexport::FmtDyjMedia:
                join(b, m, compact_, nullptr);
                break;
            case wsexport::FmtDyjSuper:
                both();
                b += "Y|";
                b += name(m.Author()).bytes;
                b += '|';
                join(b, m, compact_, nullptr);
                b += '|';
                bounds(b, lo1, hi1, lo2, hi2);
                b += '|';
                b += keep_;
                break;
            case wsexport::FmtHappyMedia:
                b += name(m.Author()).bytes;
                b += '=';
                join(b, m, text_, &blank);
                break;
            case wsexport::FmtHappySuper:
                both();
                b += "1|";
                b += name(m.Author()).bytes;
                b += '=';
                join(b, m, text_, &blank);
                b += "|YYYYYYYYYYYYYY|";
                b += hits_;
                b += '|';
                bounds(b, lo1, hi1, lo2, hi2);
                b += ';';
                break;
            case wsexport::FmtSmartMedia:
                // Leaving before anything is appended keeps the buffer empty, which makes write
                // drop the media.
                if (m.Amount() < 1) break;
                both();
                b += name(m.Author()).bytes;
                b += "     ";
                join(b, m, letter_, nullptr);
                b += "     ";
                appendInt(b, lo1);
                b += '-';
                appendInt(b, hi1);
                b += "     ";
                appendInt(b, lo2);
                b += '-';
                appendInt(b, hi2);
                break;
            case wsexport::FmtFeihuoCondition:
                if (m.Amount() < 1) break;
                first();
                b += "M=[";
                join(b, m, symbol_, nullptr);
                b += "] ZQ=[";
                appendInt(b, lo1);
                b += ',';
                appendInt(b, hi1);
                b += ']';
                break;
            case wsexport::FmtPlainCombo:
                join(b, m, text_, &dash);
                break;
            case wsexport::FmtDetailed: {
                padded(b, m.Name(), 23);
                b += '\t';
                padded(b, m.Author(), 31);
                b += '\t';
                join(b, m, text_, &dash);
                // Pads the combination to 47 columns so that the numbers line up. Were each of 14
                // mask texts one column wide, the combination would take 27 and get 20 blanks.
                if (comboWidth(m) < 47) b.append(size_t(47 - comboWidth(m)), ' ');
                int64_t t[3] = {0, 0, 0}, sl[3] = {0, 0, 0}, picks = 0, hits = 0;
                if (m.hasItems())
                    for (int i = 0; i < model::kMatches; ++i) {
                        const uint8_t k = m.masks()[size_t(i)];
                        // t[r] counts the matches whose mask holds result r, and sl[r] those whose
                        // mask holds the result that is odds choice r of that match. Mask 5 adds 1
                        // to t[0] and t[2].
                        for (int r = 0; r < 3; ++r) {
                            t[r] += (k >> r) & 1;
                            sl[r] += (k & choice_[r][i]) != 0;
                        }
                        picks += model::MaskCount[k];
                        hits += (k & result_[i]) != 0;
                    }
                const float e = m.hasItems() ? model::expectedHits(m.masks(), *expectTable_) : 0.0f;
                // Scales expected hits per pick so that one third gives 100: 5.6 expected hits on
                // 14 picks give 120. Masks that are all empty get 100 without a division by zero,
                // and media without items get 0.
                const float degree = !m.hasItems() ? 0.0f
                                     : picks == 0  ? 100.0f
                                                   : float(double(e) * 300.0 / double(picks));
                for (int64_t v : {int64_t(m.Amount()), t[0], t[1], t[2], sl[0], sl[1], sl[2]}) {
                    b += '\t';
                    appendInt(b, v);
                }
                b += '\t';
                appendFixed2(b, degree);
                b += '\t';
                appendFixed2(b, e);
                // The header is built with the same condition, so this column appears in both or
                // in neither.
                if (!ctx_.Result.empty()) {
                    b += '\t';
                    appendInt(b, hits);
                }
                break;
            }
            case wsexport::FmtKelvara2004:
                join(b, m, text_, &dash);
                if (comboWidth(m) < 47) b.append(size_t(47 - comboWidth(m)), ' ');
                b += " //";
                padded(b, m.Name(), 23);
                b += '\t';
                padded(b, m.Author(), 31);
                break;
            case wsexport::FmtQuenlor:
                join(b, m, comma_, &comma);
                break;
            case wsexport::FmtTarsick:
                b += name(m.Author()).bytes;
                b += '\t';
                appendInt(b, m.Amount());
                b += bets_;
                b += '\t';
                join(b, m, tab_, &tab);
                break;
            case wsexport::FmtMardvik:
                b += row_;
                appendInt(b, int64_t(position));
                b += '=';
                join(b, m, text_, &dash);
                break;
            case wsexport::FmtTemplate: {
                // The template format ignores the ranges in the options and uses two fixed ones
                // around mathExpectation. An expectation of 6 gives 5-8 and 4-9.
                bound(m, -1.0f, 1.5f, 2, lo1, hi1);
                bound(m, -2.0f, 2.5f, 2, lo2, hi2);
                b += "Y|";
                b += prefix_;
                b += '-';
                const std::string p = std::to_string(position);
                // Fills up to the digits of the set size: in a set of 100000, position 42 becomes
                // 000042. The comparison keeps the unsigned difference from wrapping.
                if (p.size() < digits_) b.append(digits_ - p.size(), '0');
                b += p;
                b += '|';
                if (m.hasItems())
                    for (int i = 0; i < model::kMatches; ++i) {
                        if (i) b += ',';
                        b += abc_[m.masks()[size_t(i)]];
                    }
                b += '|';
                bounds(b, lo1, hi1, lo2, hi2);
                b += '|';
                b += keep_;
                break;
            }
            // An unknown format leaves the buffer empty, so no media lines are written for it.
            default:
                break;
        }
    }

    // Equality compares the address, not the characters. A key is therefore valid only while the
    // string's storage stays allocated and unchanged.
    struct Key {
        const QChar* data;
        qsizetype size;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const { return std::hash<const void*>()(k.data) ^ size_t(k.size); }
    };

    const wsexport::ExportOptions& o_;
    const wsexport::ExportContext& ctx_;
    size_t setSize_, digits_ = 0;
    std::array<std::string, 8> text_, comma_, tab_, compact_, letter_, symbol_, abc_;
    std::array<int, 8> width_{};
    // Indexed by choice, then match; each entry is a result bit, or 0 for none.
    uint8_t choice_[3][model::kMatches] = {};
    uint8_t result_[model::kMatches] = {};
    const model::OutcomeShares *probs_ = nullptr, *stakes_ = nullptr, *expectTable_ = nullptr;
    std::string keep_, hits_, bets_, row_, prefix_;
    std::unordered_map<Key, Name, KeyHash> names_;
};

void BM_ExportBesideFloor(benchmark::State& state) {
    app();
    bench::SetUpBenchIssue().Results = {0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1};
    const int n = int(state.range(0));
    const Loaded& l = workingSet(n);
    wsexport::ExportOptions o;
    o.FormatIndex = int32_t(state.range(1));
    // The fractional limits make the rounding in bound matter. Together with the template's fixed
    // ranges, the comparison covers kinds 1 and 2.
    o.FirstLow = -1.7f, o.FirstHigh = 1.4f, o.FirstKind = 1;
    o.SecondLow = -2.7f, o.SecondHigh = 2.4f, o.SecondKind = 2;
    const wsexport::ExportContext ctx = wsexport::CurrentExportContext(int32_t(l.media.size()));
    QTemporaryDir dir;
    const QString exported = dir.filePath(QStringLiteral("export.txt"));
    const QString floored = dir.filePath(QStringLiteral("floor.txt"));
    auto runExport = [&] {
        benchmark::DoNotOptimize(wsexport::ExportMediaToFile(exported, l.media, o, ctx).count);
    };
    // A fresh floor each run: its name table is part of its work.
    auto runFloor = [&] { benchmark::DoNotOptimize(Floor(o, ctx, l.media.size()).write(floored, l.media)); };
    // One untimed run of each side produces the files to compare, before any round is measured.
    runExport();
    runFloor();
    const QByteArray a = text::readBytes(exported), b = text::readBytes(floored);
    // Two empty files would be equal, so an empty export is refused as well.
    if (a != b || a.isEmpty()) {
        state.SkipWithError("the floor's file differs from the export's");
        for (auto _ : state) {
        }
        return;
    }
    bench::runSides(state, {{"export", runExport}, {"floor", runFloor}});
    state.SetLabel(wsexport::ExportFormatList()[o.FormatIndex].toStdString());
    state.counters["MB"] = double(a.size()) / 1e6;
}

// The size is the outer loop, so all formats of one size run together and workingSet imports once
// per size. With the loops swapped, it would drop and import a set for every row.
void exportRows(benchmark::internal::Benchmark* b) {
    for (int n : {100000, 1000000})
        for (int f = 0; f < wsexport::ExportFormatCount; ++f) b->Args({n, f});
}
BENCHMARK(BM_ExportBesideFloor)
    ->ArgNames({"media", "format"})
    ->Apply(exportRows)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
