// Single-bet line options and the cover-set writers.
#include "workset/export/StakeExport.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/settings/AppPaths.h"
#include "platform/settings/Ini.h"
#include "platform/text/TextFile.h"
#include "platform/vb/VbMath.h"
#include "platform/vb/VbNumeric.h"

namespace wsexport {

namespace {

// Lets an ini value spell out a space or a TAB as a word. Every occurrence is replaced and other
// text stays, so the word for a space written twice gives two spaces.
QString expandWords(QString value) {
    value.replace(QStringLiteral("空格"), QStringLiteral(" "));
    value.replace(QStringLiteral("制表符"), QStringLiteral("\t"));
    return value;
}

// Counts characters of the decimal form, so 1500 gives 4; a minus sign would count as well.
int32_t decimalWidth(int64_t n) { return static_cast<int32_t>(QString::number(n).size()); }

// Builds lines as bytes into a flat buffer that is flushed to the file in large pieces.
// Consecutive codes (the usual case in a cover set) advance the 14 digits in place.
class LineWriter {
public:
    // The delimiter and sequence texts are converted to GBK once here, so that line() only copies
    // bytes.
    LineWriter(const StakeLineFormat& f, int64_t)
        : delim_(text::toGbk(f.Delimiter)),
          seq_(text::toGbk(f.Sequence)),
          width_(f.NumberWidth),
          numbered_(!f.Sequence.isEmpty()) {
        // Upper bound for one line: the padding, the sequence text and 14 digits with their
        // delimiters, while the 24 covers the number itself (at most 19 digits) and the CR LF.
        const size_t lineMax = 24 + static_cast<size_t>(std::max(width_, 0)) + seq_.size() +
                               14 * (1 + static_cast<size_t>(delim_.size()));
        // line() and emptyLine() do no bounds check. They rely on used_ being below kChunk when a
        // bet starts, which leaves room past kChunk for one longest line and one empty line. The
        // caller must therefore call flushIfFull() after every bet.
        buf_.resize(kChunk + lineMax + 4);
    }

    // Appends one line to the buffer. `number` must not be negative, since the digit loop works
    // with v % 10 and stops as soon as v is no longer above 0.
    void line(model::StakeCode code, int64_t number) {
        char* p = buf_.data() + used_;
        if (numbered_) {
            char digits[24];
            int nd = 0;
            int64_t v = number;
            // Digits come out lowest first and are copied in reverse below. The do loop runs at
            // least once, so that 0 would still give a digit.
            do {
                digits[nd++] = static_cast<char>('0' + v % 10);
                v /= 10;
            } while (v > 0);
            // Pads on the left up to width_: number 7 with width 3 gets two spaces. A number
            // longer than the width is written in full.
            for (int k = nd; k < width_; ++k) *p++ = ' ';
            while (nd > 0) *p++ = digits[--nd];
            std::memcpy(p, seq_.constData(), static_cast<size_t>(seq_.size()));
            p += seq_.size();
        }
        // Adds one in base 3, where the characters '3', '1', '0' stand for the digits 0, 1, 2 and
        // the last character is the lowest digit. A line ending in "30" becomes "13": '0' wraps to
        // '3' and carries, then '3' turns to '1' and the loop stops. The test on last_ keeps res_
        // from being advanced before a first code has filled it.
        if (code == last_ + 1 && last_ >= 0) {
            for (int i = model::kMatches - 1; i >= 0; --i) {
                char& c = res_[i];
                c = c == '3' ? '1' : c == '1' ? '0' : '3';
                if (c != '3') break;
            }
        } else {
            model::Code2StakeChars(code, res_);
        }
        last_ = code;
        if (delim_.isEmpty()) {
            std::memcpy(p, res_, model::kMatches);
            p += model::kMatches;
        } else {
            const size_t dn = static_cast<size_t>(delim_.size());
            for (int i = 0; i < model::kMatches; ++i) {
                if (i) {
                    std::memcpy(p, delim_.constData(), dn);
                    p += dn;
                }
                *p++ = res_[i];
            }
        }
        *p++ = '\r';
        *p++ = '\n';
        used_ = static_cast<size_t>(p - buf_.data());
    }
    void emptyLine() {
        buf_[used_++] = '\r';
        buf_[used_++] = '\n';
    }
    // True when there was nothing to do yet or the write went through; false only for a failed
    // write.
    bool flushIfFull(text::AtomicFileWriter& f) { return used_ < kChunk || flush(f); }
    bool flush(text::AtomicFileWriter& f) {
        if (used_ == 0) return true;
        const bool ok = f.write(buf_.data(), static_cast<qint64>(used_));
        // The buffer is emptied even when the write failed, so those bytes are gone and the caller
        // has to give up the file.
        used_ = 0;
        return ok;
    }

private:
    static constexpr size_t kChunk = size_t{1} << 20;
    QByteArray delim_, seq_;
    int32_t width_;
    bool numbered_;
    std::vector<char> buf_;
    size_t used_ = 0;
    // Holds the characters of last_ between calls; line() must update both together or the
    // in-place step yields wrong digits.
    char res_[model::kMatches] = {};
    model::StakeCode last_ = -2;
};

// Without a stopRequested hook the run can't be stopped.
bool stopNow(const StakeRunHooks& h) { return h.stopRequested && h.stopRequested(); }

// Reports the count so far (every bet: the progress bar's own step decides what it draws) and
// hands the message loop a turn when `turn` is set.
void reportAndYield(const StakeRunHooks& h, int64_t n, bool turn) {
    if (h.progress) h.progress(n);
    if (turn && h.yield) h.yield();
}

// Puts the written file in place when all went well (`ok`), else drops it; true when it
// stands.
bool commitOrCancel(text::AtomicFileWriter& file, bool ok) {
    // A failed commit falls through to cancel() too, so both ways of failing drop the new file.
    if (ok && file.commit()) return true;
    file.cancel();
    return false;
}

// written and files keep their default 0, which tells the caller that nothing was kept.
StakeExportResult failedExport(const QString& path, const QString& why) {
    StakeExportResult r;
    r.ok = false;
    r.failedFile = path;
    r.error = why;
    return r;
}

// The result of a writer of one file: the file put in place (or dropped when `ok` is false
// or the commit fails) and, when it stands, the last progress report and the count.
StakeExportResult finishSingleFile(const QString& path, text::AtomicFileWriter& file, bool ok,
                                   int64_t written, const StakeRunHooks& hooks) {
    // The reason is read after cancel() has run, so the writer has to keep its error text across a
    // cancel.
    if (!commitOrCancel(file, ok)) return failedExport(path, file.errorString());
    StakeExportResult r;
    if (hooks.progress) hooks.progress(written);
    r.written = written;
    r.files = 1;
    return r;
}

}  // namespace

StakeLineFormat ReadStakeFormatFrom(const QString& iniFile, int32_t TotalCount) {
    StakeLineFormat f;
    f.Delimiter =
        expandWords(settings::ReadIniString(iniFile, QStringLiteral("Format"), QStringLiteral("Delimiter")));
    f.Sequence =
        expandWords(settings::ReadIniString(iniFile, QStringLiteral("Format"), QStringLiteral("Sequence")));
    const QString blank = settings::ReadIniString(iniFile, QStringLiteral("Format"), QStringLiteral("Blank"));
    f.Blank = 0;
    // A value that is no number, or one that CLng rejects by throwing, gives 0, which switches the
    // empty lines off. A bad ini entry thus doesn't keep the export from running.
    if (const auto v = vb::parseNumber(blank)) {
        try {
            f.Blank = vb::CLng(*v);
        } catch (...) {
            f.Blank = 0;
        }
    }
    // The width comes from the largest number to be expected, so that the numbers line up on the
    // right: with a total of 1500, bet 7 gets three leading spaces.
    f.NumberWidth = decimalWidth(TotalCount);
    return f;
}

StakeLineFormat ReadStakeFormat(int32_t TotalCount) {
    return ReadStakeFormatFrom(app::IniFile(), TotalCount);
}

// Gives the same layout as LineWriter, but as a QString and from outcome indexes instead of a
// code. Outcomes 0, 2, 1 with delimiter ",", sequence ". ", width 3 and number 7 give "  7.
// 3,0,1".
QString FormatStakeLine(std::span<const model::OutcomeIndex> Outcomes, const StakeLineFormat& Format,
                        int32_t Number) {
    // No outcomes give an empty string, without even the running number.
    if (Outcomes.empty()) return QString();
    QString body;
    body.reserve(static_cast<qsizetype>(Outcomes.size()) * (1 + Format.Delimiter.size()));
    for (size_t i = 0; i < Outcomes.size(); ++i) {
        const model::OutcomeIndex k = Outcomes[i];
        body += (k >= 0 && k <= 2) ? QChar(u'0' + model::OutcomeDigit[k]) : QChar(u'?');
        if (i + 1 < Outcomes.size()) body += Format.Delimiter;
    }
    if (Format.Sequence.isEmpty()) return body;
    const QString num = QString::number(Number);
    // Held at 0 because a number wider than NumberWidth would make the pad negative.
    const qsizetype pad = std::max<qsizetype>(0, Format.NumberWidth - num.size());
    return QString(pad, u' ') + num + Format.Sequence + body;
}

// Streams all sets through one LineWriter, so the running number and the in-place step carry on
// from one set to the next.
StakeExportResult WriteStakesToFile(const QString& path,
                                    std::span<const std::span<const model::StakeCode>> sets,
                                    const StakeLineFormat& format, const StakeRunHooks& hooks) {
    text::AtomicFileWriter file(path);
    if (!file.open()) return failedExport(path, file.errorString());
    LineWriter w(format, 0);
    int64_t n = 0;
    bool ok = true;
    bool stop = false;
    for (const auto& set : sets) {
        for (const model::StakeCode code : set) {
            ++n;
            w.line(code, n);
            // Counted over the whole file, not per set: with Blank = 5 the empty line follows bets
            // 5, 10, 15, also when that bet is the last one.
            if (format.Blank > 0 && n % format.Blank == 0) w.emptyLine();
            if (!(ok = w.flushIfFull(file))) break;
            // The message loop gets its turn at bets 1, 244, 487 and so on; progress is reported
            // for every bet.
            reportAndYield(hooks, n, n % 243 == 1);
            if (stopNow(hooks)) {
                stop = true;
                break;
            }
        }
        // The breaks above leave only the inner loop; this one ends the run over the sets.
        if (stop || !ok) break;
    }
    // A stop leaves `ok` true, so the rest of the buffer is written and the shorter file is
    // committed. After a failed write the flush is skipped and the file is dropped.
    return finishSingleFile(path, file, ok && w.flush(file), n, hooks);
}

QString ClassifiedStakeFileName(const QString& folder, const QString& issueText, int32_t level,
                                double mediaStakes, int64_t setSize) {
    QString dir = folder;
    // An empty folder gets no slash, which would turn the relative name into one at the root.
    if (!dir.isEmpty() && !dir.endsWith(u'/') && !dir.endsWith(u'\\')) dir += u'/';
    // With mediaStakes 100 and level 2 this is floor(130 / 2) = 65, so folder "out", issue "24001"
    // and 500 bets give "out/24001_002_65(500).txt". A level of 0 or less gives 0 instead of a
    // division by it.
    const int64_t middle = level > 0 ? static_cast<int64_t>(std::floor(mediaStakes * 1.3 / level)) : 0;
    return dir + issueText + u'_' + QStringLiteral("%1").arg(level, 3, 10, QChar(u'0')) + u'_' +
           QString::number(middle) + u'(' + QString::number(setSize) + QStringLiteral(").txt");
}

StakeExportResult WriteStakesClassified(const QString& folder, const QString& issueText, double mediaStakes,
                                        std::span<const int32_t> levels,
                                        std::span<const std::span<const model::StakeCode>> sets,
                                        const StakeLineFormat& format, const StakeRunHooks& hooks) {
    StakeExportResult r;
    // Levels and sets are paired by index; a surplus on either side is left out.
    const size_t count = std::min(levels.size(), sets.size());
    int64_t total = 0;
    for (size_t s = 0; s < count; ++s) {
        const auto& set = sets[s];
        const QString name = ClassifiedStakeFileName(folder, issueText, levels[s], mediaStakes,
                                                     static_cast<int64_t>(set.size()));
        text::AtomicFileWriter file(name);
        const auto failed = [&] {
            r.ok = false;
            r.failedFile = name;
            r.error = file.errorString();
        };
        if (!file.open()) {
            failed();
            break;
        }
        // A new writer for each file, since the buffer and the last code belong to the file
        // before.
        LineWriter w(format, 0);
        int64_t i = 0;
        bool ok = true;
        for (const model::StakeCode code : set) {
            ++i;
            w.line(code, i);
            if (!(ok = w.flushIfFull(file))) break;
            // Progress runs on over all files, while the number in the line is `i` alone.
            reportAndYield(hooks, total + i, (total + i) % 234 == 1);
        }
        if (!commitOrCancel(file, ok && w.flush(file))) {
            failed();
            break;
        }
        // Added only once the file is in place, so `written` leaves out the bets of a file that
        // failed.
        total += i;
        ++r.files;
        // Asked between files only, so a stop never leaves a shortened file behind.
        if (stopNow(hooks)) break;
    }
    if (hooks.progress) hooks.progress(total);
    r.written = total;
    return r;
}

namespace {
// The 16 bytes of one record at rec.
inline void fillBetRecord(char* rec, model::StakeCode code, const BetRecordLayout& layout) {
    // Indexed by code % 3, so the code must not be negative.
    static constexpr char kDigit[3] = {'3', '1', '0'};
    std::fill(rec, rec + 14, layout.open);
    rec[14] = '\r';
    rec[15] = '\n';
    if (layout.fixesNone) {
        // every match open
    } else if (layout.matches.empty()) {
        // The lowest base-3 digit belongs to match 14, so the record is filled from the back while
        // the code is divided down.
        for (int k = 13; k >= 0; --k, code /= 3) rec[k] = kDigit[code % 3];
    } else {
        // Fills the listed matches from last to first. Matches {0, 5} with code 5 = 1 * 3 + 2 put
        // '0' at position 5, then '1' at position 0: "1****0********". Digits of the code beyond
        // the listed matches are dropped.
        for (size_t p = layout.matches.size(); p-- > 0; code /= 3) rec[layout.matches[p]] = kDigit[code % 3];
    }
}
}  // namespace

// The layout is taken as it is: the caller must see to it that its matches lie in 0..13, because
// they serve as positions in the 16-byte record.
void AppendBetRecord(QByteArray& out, model::StakeCode code, const BetRecordLayout& layout) {
    char rec[kBetRecordBytes];
    fillBetRecord(rec, code, layout);
    out.append(rec, kBetRecordBytes);
}

namespace {
// The matches are checked even when fixesNone is set. A match listed twice passes; the earlier
// entry then wins, as it is filled last.
bool betLayoutValid(const BetRecordLayout& layout) {
    return layout.matches.size() <= 14 && std::none_of(layout.matches.begin(), layout.matches.end(),
                                                       [](int32_t m) { return m < 0 || m > 13; });
}
}  // namespace

// layoutOk_ is computed from the moved-in layout_, which works because the class declares layout_
// before layoutOk_. The buffer takes 40000 * 16 = 640000 bytes.
BetRecordWriter::BetRecordWriter(const QString& path, BetRecordLayout layout)
    : file_(std::make_unique<text::AtomicFileWriter>(path, qsizetype(kBetRecordsPerWrite) * kBetRecordBytes)),
      layout_(std::move(layout)),
      layoutOk_(betLayoutValid(layout_)) {
    buf_.resize(size_t(kBetRecordsPerWrite) * kBetRecordBytes);
}

// Defined here because the header only declares AtomicFileWriter, and unique_ptr needs the
// complete type to delete it.
BetRecordWriter::~BetRecordWriter() = default;

bool BetRecordWriter::ok() const { return layoutOk_ && file_->ok(); }

QString BetRecordWriter::errorString() const {
    // A layout error is reported ahead of anything the file has to say.
    if (!layoutOk_) return QStringLiteral("单注记录的场次设置错误。");
    return file_->errorString();
}

void BetRecordWriter::setLayout(BetRecordLayout layout) {
    layout_ = std::move(layout);
    // A bad layout fails the writer for good: a valid one set later doesn't bring layoutOk_ back.
    // Records already in the buffer keep the form they were made in.
    if (!betLayoutValid(layout_)) layoutOk_ = false;
}

bool BetRecordWriter::flush() {
    // An empty buffer is not counted as a write, so a record count that fills the buffers exactly
    // adds no extra write at commit().
    if (used_ == 0) return file_->ok();
    ++writes_;
    const bool wrote = file_->write(buf_.data(), qint64(used_));
    used_ = 0;
    return wrote;
}

void BetRecordWriter::add(model::StakeCode code, int32_t times) {
    if (times < 1 || !ok()) return;
    // The record is made once in place and copied for its repeats.
    char* first = buf_.data() + used_;
    fillBetRecord(first, code, layout_);
    char rec[kBetRecordBytes];
    // A flush in the middle of the repeats sends used_ back to 0, so the later copies come from
    // `rec` and not from a place in the buffer that may be written over.
    std::memcpy(rec, first, kBetRecordBytes);
    for (int32_t t = 0; t < times; ++t) {
        if (t > 0) std::memcpy(buf_.data() + used_, rec, kBetRecordBytes);
        used_ += kBetRecordBytes;
        ++records_;
        // Flushing as soon as the buffer is full keeps used_ below its size between calls. As the
        // size is a multiple of 16, the next record always fits whole.
        if (used_ >= buf_.size() && !flush()) return;
    }
}

bool BetRecordWriter::commit() {
    // Without any records flush() just passes on the file's state, so an empty file can be
    // committed.
    const bool good = ok() && flush();
    if (!good) {
        file_->cancel();
        return false;
    }
    return file_->commit();
}

StakeExportResult WriteBetRecords(const QString& path, std::span<const model::StakeCode> codes,
                                  const BetRecordLayout& layout, const StakeRunHooks& hooks) {
    BetRecordWriter file(path, layout);
    if (!file.ok()) return failedExport(path, file.errorString());
    // add() takes the repeat as an argument and ignores a count below 1, so the layout's value is
    // raised to 1 here.
    const int32_t repeat = std::max(layout.repeat, 1);
    int64_t bets = 0;
    for (const model::StakeCode code : codes) {
        file.add(code, repeat);
        if (!file.ok()) break;
        // Counted in bets, so that repeats of any count still reach the yield.
        if (++bets % 243 == 1) reportAndYield(hooks, file.records(), true);
        // Asked after all repeats of a bet are in, so a bet is never kept with only some of them.
        if (stopNow(hooks)) break;
    }
    if (!file.commit()) return failedExport(path, file.errorString());
    StakeExportResult r;
    if (hooks.progress) hooks.progress(file.records());
    // Counts records, not bets: 10 codes with repeat 3 give 30.
    r.written = file.records();
    r.files = 1;
    return r;
}

}  // namespace wsexport
