// Conversion of media files into the export formats, the merged output and the folder runs.
#include "workset/export/BatchConvert.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <cmath>
#include <limits>

#include "formats/MediaListLoaders.h"
#include "formats/MediaTextParser.h"
#include "platform/settings/Settings.h"
#include "platform/text/ReadableNames.h"
#include "platform/text/TextFile.h"
#include "platform/vb/VbNumeric.h"
#include "util/FileNames.h"
#include "util/FolderWalk.h"
#include "workset/import/FileImport.h"

namespace wsexport {

namespace {

QString folderOf(const QString& path) {
    const int k = util::LastSeparator(path);
    return k < 0 ? QString() : path.left(k + 1);
}

// Folder and base name (the file name up to its first "."), letter case ignored: the part of a
// source that its converted copy keeps.
QString sourceKey(const QString& path) {
    QString folder, base, ext;
    util::ParseFileName(text::shownPath(path), folder, base, ext);
    return (folder + base).toLower();
}

// A file that an earlier conversion wrote beside one of the listed sources: a prefixed copy
// ("转换_a.txt", "条件_a.txt", "超媒_a.zsm") of a source "a" of the same folder, or a merged file.
bool isOwnOutput(const QString& listed, const QSet<QString>& sources) {
    const QString path = text::shownPath(listed);
    const QFileInfo fi(path);
    const QString name = fi.fileName();
    QString folder, base, ext;
    util::ParseFileName(path, folder, base, ext);
    for (const char* p : {"转换_", "条件_", "超媒_"}) {
        const QString prefix = QString::fromUtf8(p);
        if (base.startsWith(prefix) && sources.contains((folder + base.mid(prefix.size())).toLower()))
            return true;
    }
    // A merged file of a subfolder: "超媒合并_" and the name of the folder it lies in.
    return name.compare(QStringLiteral("超媒合并_") + fi.dir().dirName() + QStringLiteral(".zsm"),
                        Qt::CaseInsensitive) == 0;
}

// "E|A-B" (or "容错：A,B") and, for the super-media forms, "S|A-B".
QString toleranceLines(const ToleranceOptions& t, int64_t n, bool withSecond, const QString& head,
                       const QChar& sep, bool endSecond) {
    QString out;
    if (!t.On) return out;
    const auto a = ToleranceValues(t.First, n);
    if (!a) return out;
    out += text::kCrLf + head + QString::number(a->first) + sep + QString::number(a->second);
    if (withSecond) {
        if (const auto b = ToleranceValues(t.Second, n)) {
            out += text::kCrLf + QStringLiteral("S|") + QString::number(b->first) + sep +
                   QString::number(b->second);
        }
    }
    if (endSecond) out += text::kCrLf;
    return out;
}

}  // namespace

ToleranceOptions ReadToleranceOptions() {
    ToleranceOptions t;
    t.On = settings::GetSetting(QStringLiteral("frmExport_chkFault")) == QStringLiteral("1");
    t.First = settings::GetSetting(QStringLiteral("frmExport_txtFault1"), QStringLiteral("5%,10%"));
    t.Second = settings::GetSetting(QStringLiteral("frmExport_txtFault2"), QStringLiteral("2%,15%"));
    return t;
}

std::optional<std::pair<int64_t, int64_t>> ToleranceValues(const QString& text, int64_t n, bool* beyondLong,
                                                           bool decimalOnly) {
    if (beyondLong) *beyondLong = false;
    float low = -1, high = -1;
    const bool percent = wsimport::ParsePercentRange(text, low, high, true, decimalOnly);
    if (low < 0 || high < 0) return std::nullopt;
    double a = std::floor(static_cast<double>(low));
    double b = std::floor(static_cast<double>(high));
    if (percent) {
        a = std::floor(static_cast<double>(low) * static_cast<double>(n) / 100.0);
        b = std::nearbyint(static_cast<double>(high) * static_cast<double>(n) / 100.0);
    }
    // The written counts are Longs: a larger one would be wrapped or garbled.
    if (!(b <= double(std::numeric_limits<int32_t>::max()))) {
        if (beyondLong) *beyondLong = true;
        return std::nullopt;
    }
    return std::make_pair(static_cast<int64_t>(a), static_cast<int64_t>(b));
}

QString ConvertTargetName(const QString& listed, int32_t format) {
    // A source read through its readable name is named by the name it shows, in its folder.
    const QString source = text::shownPath(listed);
    QString folder, base, ext;
    util::ParseFileName(source, folder, base, ext);
    const QString prefix = format == FmtKelvaraCondition ? QStringLiteral("条件_")
                           : format == FmtDyjSuper       ? QStringLiteral("超媒_")
                                                         : QStringLiteral("转换_");
    return folderOf(source) + prefix + base +
           (format == FmtDyjSuper ? QStringLiteral(".zsm") : QStringLiteral(".txt"));
}

ConvertResult ConvertMediaFile(const QString& source, const ExportOptions& options, const ExportContext& ctx,
                               const ToleranceOptions& tolerance, QString& target,
                               const std::function<void()>& yield) {
    ConvertResult r;
    target.clear();
    if (!QFileInfo(source).isFile()) return r;
    target = ConvertTargetName(source, options.FormatIndex);
    const int32_t fmt = options.FormatIndex;
    bool readOk = true;
    const QStringList lines = text::readLines(source, &readOk);
    QString out = ExportHeader(fmt, !ctx.Result.empty());
    int32_t n = 0, w = 0;
    const formats::ImportScope importScope;
    for (const QString& line : lines) {
        const model::cQuarnelby media = formats::ParseMediaText(line);
        if (media.Amount() >= 0) {
            ++n;
            if (fmt != FmtTemplate) {
                const QString text = ExportMediaLine(media, options, ctx, n);
                if (fmt == FmtHappySuper) {
                    out += text;
                } else if (!text.isEmpty()) {
                    out += text + text::kCrLf;
                    ++w;
                }
            }
        }
        if (w % 16 == 1 && yield) yield();
    }
    switch (fmt) {
        case FmtKelvaraCondition:
            out += toleranceLines(tolerance, w, false, QStringLiteral("容错："), u',', true);
            break;
        case FmtDyjSuper:
            out += toleranceLines(tolerance, w, true, QStringLiteral("E|"), u'-', true);
            break;
        case FmtFeihuoCondition:
        case FmtQuenlor:
            out += ExportTrailer(fmt, w);
            break;
        default:
            break;
    }
    r.count = fmt == FmtHappySuper ? n : w;
    if (!text::writeBytesAtomic(target, text::toGbk(out))) {
        r.ok = false;
        r.count = 0;  // the target was not written: no media went into it
    }
    (void)readOk;
    return r;
}

bool MergeMediaFiles(const QStringList& files, const QString& target, const ToleranceOptions& tolerance,
                     const std::function<void()>& yield) {
    QString out;
    int64_t n = 0;
    for (const QString& f : files) {
        // A file that cannot be read would leave its media out of a merge that claims them all.
        if (!QFileInfo(f).isFile() || !text::readRefusal(f).isEmpty()) return false;
        for (const formats::MediaListRecord& rec : formats::LoadMediaFileToList(f, false)) {
            out += rec.Source + text::kCrLf;
            ++n;
        }
        if (yield) yield();
    }
    if (tolerance.On) {
        if (const auto a = ToleranceValues(tolerance.First, n)) {
            out += text::kCrLf + QStringLiteral("E|") + QString::number(a->first) + u'-' +
                   QString::number(a->second) + text::kCrLf;
            if (const auto b = ToleranceValues(tolerance.Second, n))
                out += QStringLiteral("S|") + QString::number(b->first) + u'-' + QString::number(b->second);
        }
    }
    out += text::kCrLf;
    return text::writeBytesAtomic(target, text::toGbk(out));
}

QStringList ListConvertSources(const QString& folder) {
    const QStringList all = wsimport::ListTreeFiles(folder, QStringLiteral("\\.txt|\\.zsm"));
    // Sources by folder and base name, to recognise the copies a conversion wrote beside them.
    QSet<QString> bases;
    for (const QString& f : all) bases.insert(sourceKey(f));
    QStringList out;
    for (const QString& f : all)
        if (!isOwnOutput(f, bases)) out << f;
    return out;
}

QString MergedFileName(const QString& folder) {
    QString f = folder;
    while (f.size() > 1 && (f.endsWith(u'/') || f.endsWith(u'\\'))) f.chop(1);
    const QString last = util::FileNameOfPath(f);
    return util::WithSeparator(f) + QStringLiteral("超媒合并_") + last + QStringLiteral(".zsm");
}

FolderConvertResult ConvertMediaFolderFiles(const QString& folder, const ExportOptions& options,
                                            const ExportContext& ctx, const ToleranceOptions& tolerance,
                                            const FolderConvertHooks& hooks) {
    FolderConvertResult r;
    QStringList files = ListConvertSources(folder);
    r.files = static_cast<int32_t>(files.size());
    if (files.isEmpty()) return r;
    for (int i = 0; i < files.size(); ++i) {
        QString target;
        const ConvertResult c = ConvertMediaFile(files[i], options, ctx, tolerance, target, hooks.yield);
        if (!c.ok)
            ++r.failed;
        else if (!target.isEmpty())
            ++r.converted;
        files[i] = target;
        if (hooks.progress) hooks.progress(i + 1, r.files);
        if (hooks.yield) {
            hooks.yield();
            hooks.yield();
        }
    }
    r.merged = MergedFileName(folder);
    // The merged file holds the media of every source or is not written: with a converted file
    // missing (a full disk) an earlier merged file stays as it was.
    r.mergedOk = r.failed == 0 && MergeMediaFiles(files, r.merged, tolerance, hooks.yield);
    return r;
}

std::vector<LineCountEntry> ListFolderLineCounts(const QString& folder, int64_t& total) {
    std::vector<LineCountEntry> out;
    total = 0;
    if (!QDir(folder).exists()) return out;
    // Names that are not text come through their readable names, tested by the names they show;
    // hidden files stay out.
    for (const QString& path : text::listFolderReadable(folder, text::ListKind::Files)) {
        const QString name = QFileInfo(text::shownPath(path)).fileName();
        if (name.startsWith(u'.') || name.endsWith(QStringLiteral(".mt.txt"))) continue;
        // Lines as a text reader sees them: a last line end does not open another line.
        const int32_t n = static_cast<int32_t>(text::readLines(path).size());
        if (n <= 0) continue;
        out.push_back({path, n});
        total += n;
    }
    return out;
}

QString PevrelTargetName(const QString& source) {
    const int k = util::LastSeparator(source);
    QString name = source.mid(k + 1);
    if (name.contains(QStringLiteral(".txt")))
        name.replace(QStringLiteral(".txt"), QStringLiteral(".mt.txt"));
    else
        name += QStringLiteral(".mt.txt");
    return source.left(k + 1) + name;
}

QString PevrelLine(const model::cQuarnelby& media, const QString& prefix, int64_t number, int32_t width) {
    return prefix + QStringLiteral("%1").arg(number, width, 10, QChar(u'0')) + u'=' +
           ExportCombo(media, QStringLiteral("?")).replace(u'-', u' ');
}

PevrelResult ConvertMediaFolderPevrel(const QString& folder, const QString& prefix, bool perFile,
                                      const FolderConvertHooks& hooks) {
    PevrelResult r;
    const std::vector<LineCountEntry> list = ListFolderLineCounts(folder, r.total);
    r.files = static_cast<int32_t>(list.size());
    if (list.empty() || r.total == 0) {
        r.total = 0;
        return r;
    }
    int64_t number = 1;
    int32_t width = static_cast<int32_t>(QString::number(r.total).size());
    int64_t counter = 0;
    const formats::ImportScope importScope;
    for (const LineCountEntry& e : list) {
        if (perFile) {
            number = 1;
            width = static_cast<int32_t>(QString::number(e.lines).size());
        }
        bool ok = true;
        const QString whole = text::readText(e.path, &ok);
        if (!ok) {
            r.ok = false;
            r.failure =
                QStringLiteral("无法读取文件：") + text::fileAndReason(e.path, text::readRefusal(e.path));
            return r;
        }
        const QStringList pieces = text::splitLineEnds(text::kCrLf + whole);
        QString out;
        int64_t lines = 0;
        for (const QString& piece : pieces) {
            const model::cQuarnelby media = formats::ParseMediaText(piece);
            if (media.Amount() > 0) {
                out += PevrelLine(media, prefix, number, width) + text::kCrLf;
                ++number;
                ++lines;
            }
            ++counter;
            if (hooks.progress) hooks.progress(static_cast<int32_t>(counter), static_cast<int32_t>(r.total));
            if (counter % 64 == 1 && hooks.yield) hooks.yield();
        }
        // Beside its source, also one reached through its readable name.
        const QString target = PevrelTargetName(text::shownPath(e.path));
        QString why;
        if (!text::writeBytesAtomic(target, text::toGbk(out), &why)) {
            r.ok = false;
            r.failure = text::failedWriteText(QStringLiteral("无法写入文件"), target, why);
            return r;
        }
        ++r.converted;
        r.written += lines;
    }
    return r;
}

}  // namespace wsexport
