/*
 * Holds one text and answers questions about it: its kind, the download task and issue it belongs
 * to, and its lines, links, table rows, odds and e-mail addresses. Text enters through setSource
 * or setFileText, which bring the line ends to CR LF and then drop what was derived from the
 * previous text. Derived answers are cached beside a count or type in which -1 means not worked
 * out yet. KeepLinesOnly swaps the UTF-16 source for UTF-8 lines; from then until a new text is
 * set, the line readers and the recognition still answer while the other lists count as empty.
 */
#include "web/cDocument.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "model/GlobalTables.h"
#include "platform/mem/HugePages.h"
#include "platform/text/Paths.h"
#include "platform/text/TextFile.h"
#include "platform/text/TextSearch.h"
#include "platform/vb/VbMath.h"
#include "platform/vb/VbNumeric.h"
#include "web/PageRegex.h"

namespace web {

namespace {

using regexp::VbRegExp;

const QString kDocumentSuperMediaMarker = QStringLiteral("{超级媒体过滤}");

// Every CR LF, lone CR and lone LF becomes CR LF, in one pass (a text that already ends
// every line with CR LF is kept as it is).
QString normaliseDocumentLineEnds(QString s) {
    const QStringView v(s);
    const qsizetype n = v.size();
    // Most texts end every line with CR LF already: a unit is an LF exactly where the one
    // before it is a CR, and the text does not end with a CR. Checked several units at a
    // time, without a branch per unit.
    bool clean = true;
    {
        const char16_t* p = v.utf16();
        // The first unit has no unit before it, so an LF there is lone by definition; the loops
        // can then start at 1 and read i - 1 freely.
        unsigned bad = n > 0 && p[0] == u'\n';
        qsizetype i = 1;
#ifdef __SSE2__
        // Eight units at a time: the LFs against the CRs one unit before.
        const __m128i lf = _mm_set1_epi16(u'\n'), cr = _mm_set1_epi16(u'\r');
        __m128i differ = _mm_setzero_si128();
        for (; i + 8 <= n; i += 8) {
            const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
            const __m128i before = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i - 1));
            differ =
                _mm_or_si128(differ, _mm_xor_si128(_mm_cmpeq_epi16(here, lf), _mm_cmpeq_epi16(before, cr)));
        }
        // The differences of all blocks are gathered first and tested once; a single mismatch
        // anywhere sends the text to the rewriting path.
        bad |= _mm_movemask_epi8(differ) != 0;
#endif
        for (; i + 4 <= n; i += 4)
            for (int k = 0; k < 4; ++k) bad |= unsigned(p[i + k] == u'\n') ^ unsigned(p[i + k - 1] == u'\r');
        for (; i < n; ++i) bad |= unsigned(p[i] == u'\n') ^ unsigned(p[i - 1] == u'\r');
        // A CR in last place has no following unit to be compared with, so the loops cannot see it
        // and it is tested apart.
        clean = !bad && !(n > 0 && p[n - 1] == u'\r');
    }
    if (clean) return s;
    // Each lone CR or LF grows by one unit while a CR LF pair keeps its size: "a\nb\r\nc\r" has 7
    // units and two lone ends, so the result has 9.
    qsizetype extra = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = v[i].unicode();
        if (c == u'\r') {
            if (i + 1 < n && v[i + 1] == u'\n')
                ++i;
            else
                ++extra, clean = false;
        } else if (c == u'\n') {
            ++extra, clean = false;
        }
    }
    if (clean) return s;
    // The buffer is exactly as long as the count above says and starts uninitialised, so the loop
    // below must classify every line end just as the counting loop did.
    QString out(n + extra, Qt::Uninitialized);
    char16_t* o = reinterpret_cast<char16_t*>(out.data());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = v[i].unicode();
        if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 < n && v[i + 1] == u'\n') ++i;
            *o++ = u'\r';
            *o++ = u'\n';
        } else {
            *o++ = c;
        }
    }
    return out;
}

// The result points into the global table and is null for any position outside it, which includes
// the -1 of an unrecognised text. The sign is tested before the cast, since a negative index would
// turn into a huge size_t.
const model::TaskDef* documentTaskAt(int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= model::TaskDefs.size()) return nullptr;
    return &model::TaskDefs[static_cast<size_t>(index)];
}

}  // namespace

// ---- text ----

void cDocument::dropLists() {
    // Resetting the type is enough to renew the recognition: GetMediaInfo sets media index and
    // issue afresh when it next runs.
    fileType_ = -1;
    rows_.clear();
    rowsCount_ = -1;
    refs_.clear();
    hrefCount_ = -1;
    lineStarts_.clear();
    // clear() alone would keep the capacity, which may be large after a long text.
    lineStarts_.shrink_to_fit();
    lineCount_ = -1;
    linesOnly_.clear();
    // A new text also ends the kept-lines state, so the line readers go back to source_.
    keptLinesOnly_ = false;
    emails_.clear();
    emailCount_ = -1;
    totoMatches_.clear();
    totoMatchCount_ = -1;
    toto1x2_.clear();
    toto1x2Count_ = -1;
}

void cDocument::setSource(const QString& DocStr) {
    source_ = normaliseDocumentLineEnds(DocStr);
    dropLists();
}

QString cDocument::FileOnDisk(const QString& FileNameStr) {
    const QString path = text::normalizeSeparators(FileNameStr);
    // The directory part keeps its slash: "a/b.txt" is resolved as "a/" and "b.txt". A bare name
    // is resolved with an empty directory.
    const qsizetype cut = path.lastIndexOf(QLatin1Char('/'));
    return cut < 0 ? text::resolveCi(QString(), path)
                   : text::resolveCi(path.left(cut + 1), path.mid(cut + 1));
}

void cDocument::setFilename(const QString& FileNameStr) {
    if (FileNameStr.isEmpty() || !text::fileExistsCi(FileNameStr)) return;
    bool ok = false;
    QString t = text::readText(FileOnDisk(FileNameStr), &ok);
    if (!ok) t.clear();
    setFileText(FileNameStr, std::move(t));
}

void cDocument::setFileText(const QString& FileNameStr, QString t) {
    filename_ = FileNameStr;
    // The text must be longer than the marker, so a file holding the marker alone is kept as
    // ordinary text. Behind the marker "a;b" becomes two lines, and a ";" already followed by a
    // line end yields an extra empty line.
    if (t.size() > kDocumentSuperMediaMarker.size() && t.startsWith(kDocumentSuperMediaMarker)) {
        t = t.mid(kDocumentSuperMediaMarker.size());
        t.replace(QLatin1Char(';'), text::kCrLf);
    }
    // Files written on this platform may end their lines with LF alone; the lines are read at
    // CR LF, so every line end is made one.
    source_ = normaliseDocumentLineEnds(std::move(t));
    // The lists go after the text is replaced; any line starts left over would be offsets into the
    // old text.
    dropLists();
}

// ---- recognition ----

bool cDocument::isHtml(const QString& myStr) {
    static const VbRegExp bodyRe = detail::pageRegExp(QStringLiteral("<BODY[^>]*>"));
    static const VbRegExp cellRe = detail::pageRegExp(QStringLiteral("<TD[^>]*>"));
    // Both tags start with "<": a text without one (a long media list) skips both pattern runs.
    if (myStr.contains(u'<')) {
        if (bodyRe.Test(myStr)) return true;
        if (cellRe.Test(myStr)) return true;
    }
    return text::containsText(myStr, u"|||");
}

int32_t cDocument::GetMediaInfo(const QString& SourceStr, int32_t& MediaIndex, int32_t& Issue) {
    // Both results are reset before any return, so empty, plain and unmatched texts leave -1 in
    // them. recognise passes the document's own fields here, which clears the answers of the
    // previous text.
    MediaIndex = -1;
    Issue = -1;
    if (SourceStr.isEmpty()) return -1;
    if (!isHtml(SourceStr)) return 0;

    const auto& defs = model::TaskDefs;
    for (size_t i = 0; i < defs.size(); ++i) {
        // An empty pattern would match every text and hide all tasks after it.
        if (defs[i].pRecognize.isEmpty()) continue;
        // The first match wins, so the order of the table decides between tasks whose patterns
        // both fit a page.
        if (detail::pageRegExp(defs[i].pRecognize).Test(SourceStr)) {
            MediaIndex = static_cast<int32_t>(i);
            break;
        }
    }
    if (MediaIndex < 0) return 1;

    const QString& pIssue = defs[static_cast<size_t>(MediaIndex)].pIssue;
    if (!pIssue.isEmpty()) {
        const QString g = detail::firstGroup(detail::pageRegExp(pIssue), SourceStr);
        const std::optional<double> v = g.isNull() ? std::nullopt : vb::parseNumber(g);
        // The range is checked on the double before CLng converts it, because a long run of digits
        // can exceed 32 bits. An issue that is missing, not numeric or too large stays -1, while
        // the task remains recognised.
        if (v && std::fabs(*v) < 2147483647.0) {
            Issue = vb::CLng(*v);
            // Short issues get the century added: 24035 becomes 2024035, while 2024035 is above
            // the range and stays as it is.
            if (Issue >= 1 && Issue <= 1999999) Issue += 2000000;
        }
    }
    return 1;
}

void cDocument::recognise() {
    // The type -1 also stands for an empty text, so that case is evaluated again at each call,
    // which costs little as GetMediaInfo returns at once.
    if (fileType_ == -1) fileType_ = GetMediaInfo(source_, mediaIndex_, issue_);
}

int32_t cDocument::FileType() {
    recognise();
    return fileType_;
}

int32_t cDocument::MediaIndex() {
    recognise();
    return mediaIndex_;
}

int32_t cDocument::Issue() {
    recognise();
    return issue_;
}

int32_t cDocument::MediaType() {
    recognise();
    // Only the position is cached, and the entry is looked up at each call. The position therefore
    // has meaning only while TaskDefs keeps its order.
    const model::TaskDef* t = documentTaskAt(mediaIndex_);
    return t ? t->Code : 0;
}

QString cDocument::MediaName() {
    recognise();
    const model::TaskDef* t = documentTaskAt(mediaIndex_);
    return t ? t->MediaClass : QString();
}

QString cDocument::Title() {
    recognise();
    const model::TaskDef* t = documentTaskAt(mediaIndex_);
    return t ? t->Title : QString();
}

// ---- lines ----

int32_t cDocument::LineCount() {
    // This must come before the test for an empty source, because KeepLinesOnly leaves source_
    // empty while its lines are still there.
    if (keptLinesOnly_) return lineCount_;
    if (source_.isEmpty()) return 0;
    if (lineCount_ < 0) {
        // The pieces between CR LFs (the source's line ends are all CR LF), an empty piece
        // after a final CR LF included.
        const QStringView v(source_);
        lineStarts_.clear();
        lineStarts_.push_back(0);
        for (qsizetype from = 0;;) {
            const qsizetype lf = v.indexOf(u'\n', from);
            if (lf < 0) break;
            from = lf + 1;
            lineStarts_.push_back(from);
        }
        lineCount_ = static_cast<int32_t>(std::min<size_t>(lineStarts_.size(), INT32_MAX));
    }
    return lineCount_;
}

QString cDocument::LineItem(int32_t Index) {
    // LineCount also fills lineStarts_, so it has to run before the starts are read.
    const int32_t n = LineCount();
    if (Index < 0 || Index >= n) return QString();
    if (keptLinesOnly_) {
        // In this state the starts are byte offsets into linesOnly_, not positions in UTF-16
        // units.
        const qsizetype from = lineStarts_[size_t(Index)];
        const qsizetype to =
            size_t(Index) + 1 < lineStarts_.size() ? lineStarts_[size_t(Index) + 1] - 2 : linesOnly_.size();
        return QString::fromUtf8(linesOnly_.constData() + from, to - from);
    }
    const qsizetype from = lineStarts_[size_t(Index)];
    const qsizetype to =
        size_t(Index) + 1 < lineStarts_.size() ? lineStarts_[size_t(Index) + 1] - 2 : source_.size();
    return source_.mid(from, to - from);
}

namespace {

// Well-formed UTF-8 (as the kept lines are written) into UTF-16 at `out`; the number of units,
// or -1 for anything else (an ill-formed sequence, or a byte-order mark), which is left to
// Qt's decoder.
qsizetype utf8ToUnits(const uint8_t* s, qsizetype n, char16_t* out) {
    char16_t* o = out;
    for (qsizetype i = 0; i < n;) {
        const uint8_t b = s[i];
        if (b < 0x80) {
            // Runs of ASCII sixteen bytes at a time.
#ifdef __SSE2__
            const __m128i zero = _mm_setzero_si128();
            while (i + 16 <= n) {
                const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
                // A set top bit means a byte outside ASCII; the byte loop below then takes the
                // ASCII bytes in front of it. At least one byte is consumed, so the outer loop
                // always advances.
                if (_mm_movemask_epi8(v) != 0) break;
                // Interleaving with zero bytes widens each ASCII byte to one little-endian UTF-16
                // unit, the low eight bytes here and the high eight next.
                _mm_storeu_si128(reinterpret_cast<__m128i*>(o), _mm_unpacklo_epi8(v, zero));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(o + 8), _mm_unpackhi_epi8(v, zero));
                o += 16;
                i += 16;
            }
#endif
            while (i < n && s[i] < 0x80) *o++ = s[i++];
            continue;
        }
        // Gives the six payload bits of a continuation byte, or 0x100 when the byte is absent or
        // of another kind. That value lies above 0x3F, so one comparison finds the failure.
        auto tail = [&](qsizetype k) {
            return i + k < n && (s[i + k] & 0xC0) == 0x80 ? s[i + k] & 0x3Fu : 0x100u;
        };
        if ((b & 0xF0) == 0xE0 && i + 2 < n && (s[i + 1] & 0xC0) == 0x80 && (s[i + 2] & 0xC0) == 0x80) {
            // Three bytes: most characters of Chinese text.
            const uint32_t u = (b & 0x0Fu) << 12 | (s[i + 1] & 0x3Fu) << 6 | (s[i + 2] & 0x3Fu);
            // Refuses overlong forms, encoded surrogates and the byte-order mark. A valid case is
            // E4 B8 AD: 0x4000, 0xE00 and 0x2D combine to U+4E2D.
            if (u < 0x800 || (u >= 0xD800 && u <= 0xDFFF) || u == 0xFEFF) return -1;
            *o++ = char16_t(u);
            i += 3;
        } else if ((b & 0xE0) == 0xC0) {
            const uint32_t c1 = tail(1);
            const uint32_t u = (b & 0x1Fu) << 6 | c1;
            // A value below 0x80 would be an overlong form of an ASCII character.
            if (c1 > 0x3F || u < 0x80) return -1;
            *o++ = char16_t(u);
            i += 2;
        } else if ((b & 0xF8) == 0xF0) {
            const uint32_t c1 = tail(1), c2 = tail(2), c3 = tail(3);
            const uint32_t u = (b & 0x07u) << 18 | c1 << 12 | c2 << 6 | c3;
            // A single bad continuation byte lifts the combined value above 0x3F. What passes
            // becomes a surrogate pair: U+1F600 less 0x10000 is 0xF600, which gives D83D and DE00.
            if ((c1 | c2 | c3) > 0x3F || u < 0x10000 || u > 0x10FFFF) return -1;
            *o++ = char16_t(0xD800 + ((u - 0x10000) >> 10));
            *o++ = char16_t(0xDC00 + ((u - 0x10000) & 0x3FF));
            i += 4;
        } else {
            // Reached by stray continuation bytes, by lead bytes above F7 and by three-byte leads
            // whose continuation is broken or cut off.
            return -1;
        }
    }
    return o - out;
}

}  // namespace

void cDocument::LineItemTo(int32_t Index, QString& line) {
    if (!keptLinesOnly_) {
        line = LineItem(Index);
        return;
    }
    const int32_t n = LineCount();
    if (Index < 0 || Index >= n) {
        line.clear();
        return;
    }
    const qsizetype from = lineStarts_[size_t(Index)];
    const qsizetype to =
        size_t(Index) + 1 < lineStarts_.size() ? lineStarts_[size_t(Index) + 1] - 2 : linesOnly_.size();
    // Never more units than bytes.
    if (line.isDetached() && line.capacity() >= to - from)
        line.resize(to - from);
    else
        line = QString(to - from, Qt::Uninitialized);
    // The byte count served as an upper bound for the size, and the units really written decide
    // the final length: three Chinese characters of three bytes each get nine units and are cut to
    // three.
    const qsizetype units = utf8ToUnits(reinterpret_cast<const uint8_t*>(linesOnly_.constData() + from),
                                        to - from, reinterpret_cast<char16_t*>(line.data()));
    // The fallback decodes the line again from its first byte, so units written before the failure
    // do not matter.
    if (units < 0)
        line = QString::fromUtf8(linesOnly_.constData() + from, to - from);
    else
        line.truncate(units);
}

void cDocument::KeepLinesOnly(const std::function<void()>& between) {
    // Recognition needs the full source and must run before it is released. A non-empty text gets
    // type 0 or 1, so recognise will not run again on the emptied source.
    recognise();
    if (keptLinesOnly_ || source_.isEmpty()) return;
    // The same pieces, counted in bytes: every line end is CR LF, so each LF starts a line.
    // The text goes over in blocks that end after a line feed (never inside a character).
    constexpr qsizetype kBlock = qsizetype(2) << 20;
    const QStringView v(source_);
    // Room for the UTF-8 of the whole text at once (never more than three bytes a unit), so
    // the bytes are stored without a reallocation and without a pass to size them first; the
    // room beyond what is written is never touched.
    linesOnly_.clear();
    linesOnly_.reserve(v.size() * 3);
    // Written once from start to end: on huge pages (few page faults) when it is large.
    mem::AdviseHugePages(linesOnly_.data(), size_t(linesOnly_.capacity()));
    lineStarts_.clear();
    lineStarts_.push_back(0);
    for (qsizetype from = 0; from < v.size();) {
        qsizetype to = std::min(v.size(), from + kBlock);
        // A block holds at least 2097152 units unless the text ends sooner, and is stretched to
        // just after the next LF. A very long line therefore makes a longer block rather than
        // being split.
        if (to < v.size()) {
            const qsizetype lf = v.indexOf(u'\n', to);
            to = lf < 0 ? v.size() : lf + 1;
        }
        // Searching from the end of the earlier blocks makes each start an offset into the whole
        // buffer. A byte search is sufficient, as UTF-8 never uses the LF byte inside a longer
        // sequence.
        const qsizetype base = linesOnly_.size();
        linesOnly_.append(v.sliced(from, to - from).toUtf8());
        for (qsizetype at = base;;) {
            const qsizetype lf = linesOnly_.indexOf('\n', at);
            if (lf < 0) break;
            at = lf + 1;
            lineStarts_.push_back(at);
        }
        from = to;
        // Not called after the last block. The callback must leave this document alone: `v` still
        // views source_, and lineStarts_ is only partly filled.
        if (between && from < v.size()) between();
    }
    // Released only after the last block, since `v` views this text. The flag set at the end then
    // switches the line readers to the bytes.
    source_ = QString();
    lineStarts_.shrink_to_fit();
    lineCount_ = static_cast<int32_t>(std::min<size_t>(lineStarts_.size(), INT32_MAX));
    keptLinesOnly_ = true;
}

// ---- links ----

std::shared_ptr<cHtmlRef> cDocument::GetRefObject(const QString& Anchor) {
    return std::make_shared<cHtmlRef>(Anchor);
}

int32_t cDocument::GetHyperRefs(const QString& SourceStr, std::vector<std::shared_ptr<cHtmlRef>>& Refs) {
    static const VbRegExp anchorRe = detail::pageRegExp(QStringLiteral("<a[\\s\\S]+?</a>"));
    Refs.clear();
    QString flat = SourceStr;
    // The patterns in cHtmlRef use ".", which does not match a line feed in VBScript expressions,
    // so an anchor spread over lines is joined first. Nothing replaces the break: words separated
    // only by a line end run together.
    flat.remove(text::kCrLf);
    anchorRe.ForEachMatch(flat, [&](const regexp::VbMatchSpan& m) {
        // The match positions belong to `flat`, so the piece must be cut from it and not from
        // SourceStr.
        Refs.push_back(GetRefObject(flat.mid(m.start, m.length)));
        return true;
    });
    return static_cast<int32_t>(Refs.size());
}

int32_t cDocument::HrefCount() {
    // Testing the source before the cached count makes the answer 0 after KeepLinesOnly, even if
    // links had been listed earlier.
    if (source_.isEmpty()) return 0;
    if (hrefCount_ < 0) hrefCount_ = GetHyperRefs(source_, refs_);
    return hrefCount_;
}

std::shared_ptr<cHtmlRef> cDocument::HrefItem(int32_t Index) {
    const int32_t n = HrefCount();
    // The caller shares the object with the list, so changes made through it show at the next
    // request; a held link outlives a change of text.
    return (Index >= 0 && Index < n) ? refs_[static_cast<size_t>(Index)] : nullptr;
}

// ---- table rows ----

QString cDocument::GetRightRegExp(const QString& myStr, const QString& pStr) {
    int32_t end = -1;
    detail::pageRegExp(pStr).ForEachMatch(myStr, [&](const regexp::VbMatchSpan& m) {
        // Each match overwrites the end, so the last one remains: for the pattern "\d", "a1b2c"
        // gives the ends 2 and 4 and the result "c". A match at the very end gives empty text,
        // just like no match.
        end = m.start + m.length;
        return true;
    });
    return end < 0 ? QString() : myStr.mid(end);
}

std::shared_ptr<cHtmlTabRow> cDocument::GetRowObject(const QString& RowStr) {
    return std::make_shared<cHtmlTabRow>(RowStr);
}

int32_t cDocument::GetTableRows(const QString& SourceStr, std::vector<std::shared_ptr<cHtmlTabRow>>& Rows) {
    static const VbRegExp rowEndRe = detail::pageRegExp(QStringLiteral("</TR>"));
    static const VbRegExp rowStartRe = detail::pageRegExp(QStringLiteral("<TR.*?>"));
    Rows.clear();
    int32_t start = 0;
    rowEndRe.ForEachMatch(SourceStr, [&](const regexp::VbMatchSpan& m) {
        // A piece reaches from the previous "</TR>" to this one; text after the final "</TR>"
        // belongs to no row.
        const QString piece = SourceStr.mid(start, m.start - start);
        int32_t openEnd = -1;
        rowStartRe.ForEachMatch(piece, [&](const regexp::VbMatchSpan& t) {
            openEnd = t.start + t.length;
            return true;
        });
        // A row is added even without an opening tag. In a nested "<TR><TR>in</TR>out</TR>" the
        // first row is "in" and the second is empty, as the piece "out" holds no "<TR>".
        Rows.push_back(GetRowObject(openEnd < 0 ? QString() : piece.mid(openEnd)));
        start = m.start + m.length;
        return true;
    });
    return static_cast<int32_t>(Rows.size());
}

int32_t cDocument::RowsCount() {
    if (source_.isEmpty()) return 0;
    if (rowsCount_ < 0) rowsCount_ = GetTableRows(source_, rows_);
    return rowsCount_;
}

std::shared_ptr<cHtmlTabRow> cDocument::RowItem(int32_t Index) {
    const int32_t n = RowsCount();
    return (Index >= 0 && Index < n) ? rows_[static_cast<size_t>(Index)] : nullptr;
}

// ---- odds-comparison pages ----

int32_t cDocument::GetTotoMatches(const QString& SourceStr, QStringList& TotoMatches) {
    static const VbRegExp linkRe = detail::pageRegExp(QStringLiteral("oddsOverview/(.*?-.*?)/ev"));
    TotoMatches.clear();
    // Links before the last "Winner" are ignored, and a page without that word gives an empty
    // list.
    const QString tail = GetRightRegExp(SourceStr, QStringLiteral("Winner"));
    if (tail.isEmpty()) return 0;
    TotoMatches = detail::allGroups(linkRe, tail);
    return static_cast<int32_t>(TotoMatches.size());
}

int32_t cDocument::TotoMatchCount() {
    if (source_.isEmpty()) return 0;
    if (totoMatchCount_ < 0) totoMatchCount_ = GetTotoMatches(source_, totoMatches_);
    return totoMatchCount_;
}

QString cDocument::TotoMatchItem(int32_t Index) {
    const int32_t n = TotoMatchCount();
    return (Index >= 0 && Index < n) ? totoMatches_[Index] : QString();
}

int32_t cDocument::GetToto1x2(const QString& /*SourceStr*/, QStringList& Toto1x2) {
    // The odds are read from the document's own table rows.
    static const VbRegExp oddsRe = detail::pageRegExp(QStringLiteral("\\((\\d{1,2}\\.\\d{2})\\)"));
    Toto1x2.clear();
    // RowsCount builds rows_ when needed, so it must be called before rows_ is indexed below.
    const int32_t rows = RowsCount();
    for (int32_t i = 0; i < rows; ++i) {
        cHtmlTabRow& row = *rows_[static_cast<size_t>(i)];
        if (row.CellCount() <= 5) continue;
        // One or two digits, a point and two decimals must fill the brackets: "(1.85)" and
        // "(12.50)" count, "(1.5)" and "(101.00)" do not. A row with two or four such values is
        // left out.
        const QStringList odds = detail::allGroups(oddsRe, row.RowText(QStringLiteral("~")));
        if (odds.size() == 3) Toto1x2 << odds.join(QLatin1Char('-'));
    }
    return static_cast<int32_t>(Toto1x2.size());
}

int32_t cDocument::Toto1x2Count() {
    if (source_.isEmpty()) return 0;
    if (toto1x2Count_ < 0) toto1x2Count_ = GetToto1x2(source_, toto1x2_);
    return toto1x2Count_;
}

QString cDocument::Toto1x2Item(int32_t Index) {
    const int32_t n = Toto1x2Count();
    return (Index >= 0 && Index < n) ? toto1x2_[Index] : QString();
}

// ---- e-mail addresses ----

int32_t cDocument::GetEmails(const QString& SourceStr, QStringList& Emails) {
    static const VbRegExp mailRe =
        detail::pageRegExp(QStringLiteral("\\w+([-+.]\\w+)*@\\w+([-.]\\w+)*\\.\\w+([-.]\\w+)*"));
    Emails.clear();
    // Addresses are kept in page order, and one that occurs twice is listed twice. The pattern
    // wants a dot in the domain, so "a@b" is no match.
    mailRe.ForEachMatch(SourceStr, [&](const regexp::VbMatchSpan& m) {
        Emails << SourceStr.mid(m.start, m.length);
        return true;
    });
    return static_cast<int32_t>(Emails.size());
}

int32_t cDocument::EmailCount() {
    if (source_.isEmpty()) return 0;
    if (emailCount_ < 0) emailCount_ = GetEmails(source_, emails_);
    return emailCount_;
}

QString cDocument::EmailItem(int32_t Index) {
    const int32_t n = EmailCount();
    return (Index >= 0 && Index < n) ? emails_[Index] : QString();
}

}  // namespace web
