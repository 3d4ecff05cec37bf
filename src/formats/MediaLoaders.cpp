/*
 * Reads media files or text into media groups. A path is resolved to an existing file, its text is
 * cut into spans (CR LF lines, or pattern matches for compact files), each span goes through
 * ParseMediaTextLine, and media with at least one bet are added to the group. The detail helpers
 * do the reading, splitting and event pumping and also serve the list loaders. Errors caught here
 * do not reach the caller: the group is returned with whatever was added before the error.
 */
#include "formats/MediaLoaders.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <exception>

#include "formats/MediaLineParser.h"
#include "platform/regexp/VbRegExp.h"
#include "platform/text/Paths.h"
#include "platform/text/TextFile.h"
#include "platform/turns/Turns.h"
#include "platform/vb/VbError.h"
#include "platform/vb/VbMath.h"
#include "platform/vb/VbNumeric.h"
#include "util/CrLfLines.h"
#include "util/FileNames.h"

namespace formats {

namespace detail {

// The result tells a failed read from an empty file, which also gives an empty text; loadMany
// treats the two differently.
bool readMediaText(const QString& path, QString& text) {
    bool ok = false;
    text = text::readText(path, &ok);
    return ok;
}

// Spans are offsets into text, without the line end: "ab\r\ncd\r\n" gives {0, 2} and {4, 2}. They
// fit only the text they were made from, so any change such as fixLastLine must come before this
// call.
std::vector<LineSpan> crLfLines(const QString& text) {
    std::vector<LineSpan> out;
    const QChar* const base = text.constData();
    util::ForEachCrLfLine(QStringView(text), [&](QStringView line) {
        out.push_back({line.data() - base, line.size()});
    });
    return out;
}

// Other handlers may run inside this call, so a caller must set shared objects again afterwards.
void pumpEvents() { turns::HandTurn(); }

}  // namespace detail

namespace {

constexpr int32_t kFirstIssue = 2004027;  // groups keep issues after this one
// Allocation size for loads over several files whose total number of lines is not known in
// advance.
constexpr int32_t kBatchGrowth = 1024;

int32_t issueOfPath(const QString& path) {
    QString folder, base, ext;
    return util::ParseFileName(path, folder, base, ext);
}

// The splitter yields only runs that a line end closes, so without this the "b" of "a\r\nb" would
// be lost.
void fixLastLine(QString& text) {
    if (!text.endsWith(text::kCrLf)) text += text::kCrLf;
}

int32_t spanCount(const std::vector<detail::LineSpan>& spans) { return static_cast<int32_t>(spans.size()); }

// Called as the last step of a load, so a group cut short by an error has neither file name nor
// issue set. The comparison is strict: 2004027 itself is not stored, 2004028 is.
void finishGroup(groups::cMediaGroupA& g, const QString& path, int32_t issue) {
    g.setFilename(path);
    if (issue > kFirstIssue) g.setIssue(issue);
}

// Files sizes the group per file, passes over missing files and pumps no events. FilesB uses the
// fixed size, stops at a missing file and pumps events. Batch does the same as FilesB and also
// filters by media name.
enum class Many { Files, FilesB, Batch };

// One group collects the media of all files read; its file name and issue are not set here. An
// exception ends the whole run, not just the current file, and adds nothing to skipped.
groups::cMediaGroupA loadMany(const QStringList& paths, Many kind, const QString& namePattern,
                              QStringList* skipped) {
    groups::cMediaGroupA g;
    if (kind != Many::Files) g.setAllocationSize(kBatchGrowth);
    try {
        for (const QString& path : paths) {
            const QString file = util::FindExistingFile(path);
            QString text;
            if (file.isEmpty() || !detail::readMediaText(file, text)) {
                // When the load stops here, just the path that stopped it is listed; the paths
                // after it are neither read nor reported.
                if (skipped) skipped->append(path);
                // Only the plain multi-file loader tests each path first and passes over a
                // missing file; the others open it as listed, so it ends their load, and a
                // file that cannot be read ends every load.
                if (file.isEmpty() && kind == Many::Files) continue;
                break;
            }
            // A readable but empty file is no failure: it is passed over in every mode and not
            // listed in skipped.
            if (text.isEmpty()) continue;
            fixLastLine(text);
            const auto spans = detail::crLfLines(text);
            if (kind == Many::Files) g.setAllocationSize(spanCount(spans));
            for (size_t i = 0; i < spans.size(); ++i) {
                const model::cQuarnelby media = ParseMediaTextLine(text.mid(spans[i].start, spans[i].length));
                bool keep = media.Amount() > 0;
                if (keep && kind == Many::Batch) {
                    // Other handlers may use the shared object while events run, so the
                    // pattern is set again before every test.
                    regexp::VbRegExp& re = regexp::SharedRegExp();
                    re.setIgnoreCase(true);
                    re.setPattern(namePattern);
                    // The test sees the name the parser set, which for several line formats is a
                    // fixed text and not part of the line.
                    keep = re.Test(media.Name());
                }
                if (keep) g.AddMedia(media);
                // The index restarts with each file, so events run after its 2nd, 102nd and 202nd
                // line, and a file of one line never pumps.
                if (kind != Many::Files && i % 100 == 1) detail::pumpEvents();
            }
        }
    } catch (const vb::Error&) {
    } catch (const std::exception&) {
    }
    return g;
}

}  // namespace

// Reads one number or two as a range; min and max are written only on success. "5%-10%" becomes
// "5,10" and gives 5 and 10. Each "-" is taken as a separator, so a bound cannot carry a minus
// sign.
bool ParseRange(const QString& source, int32_t& min, int32_t& max) {
    QString t = source;
    t.remove(QLatin1Char('%'));
    // Must come before the single dash: otherwise "3--5" would turn into "3,,5", three parts, and
    // be refused.
    t.replace(QStringLiteral("--"), QStringLiteral(","));
    t.replace(QLatin1Char('-'), QLatin1Char(','));
    if (t.isEmpty()) return false;
    const QStringList parts = t.split(QLatin1Char(','));
    // Also keeps the index into v below within its two elements.
    if (parts.size() > 2) return false;
    int32_t v[2] = {0, 0};
    try {
        for (qsizetype i = 0; i < parts.size(); ++i) {
            const auto x = vb::parseNumber(parts[i]);
            if (!x) return false;
            v[i] = vb::CLng(*x);
        }
    } catch (const vb::Error&) {
        return false;  // beyond the Long range
    }
    if (parts.size() == 1) {
        min = max = v[0];
    } else {
        // The bounds may come in either order: "10-5" gives min 5 and max 10.
        min = std::min(v[0], v[1]);
        max = std::max(v[0], v[1]);
    }
    return true;
}

groups::cMediaGroupA LoadMediaGroupA(const QString& path) {
    groups::cMediaGroupA g;
    try {
        const QString file = util::FindExistingFile(path);
        if (file.isEmpty()) return g;
        const int32_t issue = issueOfPath(path);
        QString text;
        if (!detail::readMediaText(file, text) || text.isEmpty()) return g;
        fixLastLine(text);
        const auto spans = detail::crLfLines(text);
        g.setAllocationSize(spanCount(spans));
        for (const auto& s : spans) {
            const QString line = text.mid(s.start, s.length);
            model::cQuarnelby media = ParseMediaTextLine(line);
            if (media.Amount() > 0) {
                // The parser leaves Source unset, so the line is attached here, before the media
                // goes into the group.
                media.setSource(line);
                g.AddMedia(media);
            }
        }
        finishGroup(g, path, issue);
    } catch (const vb::Error&) {
    } catch (const std::exception&) {
    }
    return g;
}

// Keeps neither file name nor issue, and takes an unterminated last line as MediaGroupFromText
// does: of "X\r\nY" only X is read, where LoadMediaGroupA reads both.
groups::cMediaGroup LoadMediaGroup(const QString& path) {
    groups::cMediaGroup g;
    try {
        const QString file = util::FindExistingFile(path);
        if (file.isEmpty()) return g;
        QString text;
        if (!detail::readMediaText(file, text) || text.isEmpty()) return g;
        return MediaGroupFromText(text);
    } catch (const vb::Error&) {
    } catch (const std::exception&) {
    }
    return g;
}

// Text without any CR LF gives an empty group, even if it holds a valid media line.
groups::cMediaGroup MediaGroupFromText(const QString& text) {
    groups::cMediaGroup g;
    try {
        const auto spans = detail::crLfLines(text);  // no last-line fix
        g.setAllocationSize(spanCount(spans));
        for (const auto& s : spans) {
            const model::cQuarnelby media = ParseMediaTextLine(text.mid(s.start, s.length));
            if (media.Amount() > 0) g.AddMedia(media);
        }
    } catch (const vb::Error&) {
    } catch (const std::exception&) {
    }
    return g;
}

groups::cMediaGroupA LoadCompactMediaFile(const QString& path) {
    groups::cMediaGroupA g;
    try {
        const QString file = util::FindExistingFile(path);
        if (file.isEmpty()) return g;
        const int32_t issue = issueOfPath(path);
        QString text;
        if (!detail::readMediaText(file, text) || text.isEmpty()) return g;
        // Fourteen units, each a single 3, 1, 0 or "#", or two or three picks in parentheses.
        // "(31)0310310310310" matches with 17 characters: one group and 13 single picks. The match
        // may sit anywhere in a line, and the text around it is not passed on, so an author beside
        // it is not kept.
        static const regexp::VbRegExp re(QStringLiteral("(?:[310#]|\\([310]{2,3}\\)){14}"), true, false);
        std::vector<detail::LineSpan> found;
        re.ForEachMatch(text, [&](const regexp::VbMatchSpan& m) {
            found.push_back({m.start, m.length});
            return true;
        });
        // The matches are collected first so that their number is known before the first media is
        // added.
        g.setAllocationSize(spanCount(found));
        for (const auto& s : found) {
            const model::cQuarnelby media = ParseMediaTextLine(text.mid(s.start, s.length));
            if (media.Amount() > 0) g.AddMedia(media);
        }
        finishGroup(g, path, issue);
    } catch (const vb::Error&) {
    } catch (const std::exception&) {
    }
    return g;
}

groups::cMediaGroupA LoadMediaGroupAFiles(const QStringList& paths, QStringList* skipped) {
    return loadMany(paths, Many::Files, QString(), skipped);
}

groups::cMediaGroupA LoadMediaGroupAFilesB(const QStringList& paths, QStringList* skipped) {
    return loadMany(paths, Many::FilesB, QString(), skipped);
}

groups::cMediaGroupA LoadMediaGroupABatch(const QStringList& paths, const QString& namePattern,
                                          QStringList* skipped) {
    return loadMany(paths, Many::Batch, namePattern, skipped);
}

}  // namespace formats
