// Conversion of media files into the export formats, the merged output and the folder runs.
#include "workset/export/BatchConvert.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <cmath>

#include "formats/MediaListLoaders.h"
#include "formats/MediaTextParser.h"
#include "platform/settings/Settings.h"
#include "platform/text/TextFile.h"
#include "platform/vb/VbNumeric.h"
#include "util/FileNames.h"
#include "util/FolderWalk.h"

namespace wsexport {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

QString folderOf(const QString& path) {
    const int k = util::detail::lastSeparator(path);
    return k < 0 ? QString() : path.left(k + 1);
}

QString withSeparator(const QString& folder) {
    if (folder.isEmpty() || folder.endsWith(u'/') || folder.endsWith(u'\\')) return folder;
    return folder + u'/';
}

// The names this conversion writes, so that a rerun does not take them for sources.
bool isOwnOutput(const QString& fileName) {
    for (const char* p : {"转换_", "条件_", "超媒_", "超媒合并_"})
        if (fileName.startsWith(QString::fromUtf8(p))) return true;
    return false;
}

bool isIssueDataName(const QString& fileName) {
    static const QRegularExpression re(QStringLiteral("^toto-\\d+-[a-z]+\\.txt$"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re.match(fileName).hasMatch();
}

// "E|A-B" (or "容错：A,B") and, for the super-media forms, "S|A-B".
QString toleranceLines(const ToleranceOptions& t, int64_t n, bool withSecond, const QString& head,
                       const QChar& sep, bool endSecond) {
    QString out;
    if (!t.On) return out;
    const auto a = ToleranceValues(t.First, n);
    if (!a) return out;
    out += kCrLf + head + QString::number(a->first) + sep + QString::number(a->second);
    if (withSecond) {
        if (const auto b = ToleranceValues(t.Second, n)) {
            out +=
                kCrLf + QStringLiteral("S|") + QString::number(b->first) + sep + QString::number(b->second);
        }
    }
    if (endSecond) out += kCrLf;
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

std::optional<PercentRange> ParsePercentRange(const QString& text) {
    PercentRange r;
    QString s = text;
    if (s.contains(u'%') || s.contains(QChar(0xFF05))) {
        r.Percent = true;
        s.remove(u'%');
        s.remove(QChar(0xFF05));
    }
    s.replace(u'-', u',');
    const QStringList parts = s.split(u',');
    std::vector<double> v;
    for (const QString& p : parts) {
        const auto x = vb::parseNumber(p.trimmed());
        if (!x) return std::nullopt;
        v.push_back(*x);
    }
    if (v.size() == 1) {
        r.Low = 0;
        r.High = v[0];
    } else if (v.size() == 2) {
        r.Low = std::min(v[0], v[1]);
        r.High = std::max(v[0], v[1]);
    } else {
        return std::nullopt;
    }
    return r;
}

std::optional<std::pair<int64_t, int64_t>> ToleranceValues(const QString& text, int64_t n) {
    const auto r = ParsePercentRange(text);
    if (!r || r->Low < 0 || r->High < 0) return std::nullopt;
    if (!r->Percent)
        return std::make_pair(static_cast<int64_t>(std::floor(r->Low)),
                              static_cast<int64_t>(std::floor(r->High)));
    const double a = r->Low * static_cast<double>(n) / 100.0;
    const double b = r->High * static_cast<double>(n) / 100.0;
    return std::make_pair(static_cast<int64_t>(std::floor(a)), static_cast<int64_t>(std::nearbyint(b)));
}

QString ConvertTargetName(const QString& source, int32_t format) {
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
    for (const QString& line : lines) {
        const model::cQuarnelby media = formats::ParseMediaText(line);
        if (media.Amount() >= 0) {
            ++n;
            if (fmt != FmtTemplate) {
                const QString text = ExportMediaLine(media, options, ctx, n);
                if (fmt == FmtHappySuper) {
                    out += text;
                } else if (!text.isEmpty()) {
                    out += text + kCrLf;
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
    if (!text::writeBytesAtomic(target, text::toGbk(out))) r.ok = false;
    (void)readOk;
    return r;
}

bool MergeMediaFiles(const QStringList& files, const QString& target, const ToleranceOptions& tolerance,
                     const std::function<void()>& yield) {
    QString out;
    int64_t n = 0;
    for (const QString& f : files) {
        for (const formats::MediaListRecord& rec : formats::LoadMediaFileToList(f, false)) {
            out += rec.Source + kCrLf;
            ++n;
        }
        if (yield) yield();
    }
    if (tolerance.On) {
        if (const auto a = ToleranceValues(tolerance.First, n)) {
            out += kCrLf + QStringLiteral("E|") + QString::number(a->first) + u'-' +
                   QString::number(a->second) + kCrLf;
            if (const auto b = ToleranceValues(tolerance.Second, n))
                out += QStringLiteral("S|") + QString::number(b->first) + u'-' + QString::number(b->second);
        }
    }
    out += kCrLf;
    return text::writeBytesAtomic(target, text::toGbk(out));
}

QStringList ListConvertSources(const QString& folder) {
    QStringList out;
    const QDir dir(folder);
    if (!dir.exists()) return out;
    static const QRegularExpression media(QStringLiteral("\\.txt|\\.zsm"),
                                          QRegularExpression::CaseInsensitiveOption);
    auto take = [&](const QDir& d) {
        const QFileInfoList files = d.entryInfoList(QDir::Files, QDir::Name | QDir::IgnoreCase);
        for (const QFileInfo& fi : files) {
            if (!media.match(fi.filePath()).hasMatch()) continue;
            if (isIssueDataName(fi.fileName()) || isOwnOutput(fi.fileName())) continue;
            out << fi.filePath();
        }
    };
    take(dir);
    const QFileInfoList subs =
        dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& s : subs) take(QDir(s.filePath()));
    return out;
}

QString MergedFileName(const QString& folder) {
    QString f = folder;
    while (f.size() > 1 && (f.endsWith(u'/') || f.endsWith(u'\\'))) f.chop(1);
    const QString last = util::FileNameOfPath(f);
    return withSeparator(f) + QStringLiteral("超媒合并_") + last + QStringLiteral(".zsm");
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
        if (!c.ok) ++r.failed;
        files[i] = target;
        if (hooks.progress) hooks.progress(i + 1, r.files);
        if (hooks.yield) {
            hooks.yield();
            hooks.yield();
        }
    }
    r.merged = MergedFileName(folder);
    r.mergedOk = MergeMediaFiles(files, r.merged, tolerance, hooks.yield);
    return r;
}

std::vector<LineCountEntry> ListFolderLineCounts(const QString& folder, int64_t& total) {
    std::vector<LineCountEntry> out;
    total = 0;
    const QDir dir(folder);
    if (!dir.exists()) return out;
    for (const QFileInfo& fi : dir.entryInfoList(QDir::Files, QDir::Name | QDir::IgnoreCase)) {
        if (fi.fileName().endsWith(QStringLiteral(".mt.txt"))) continue;
        const int32_t n = util::GetFileLineCount(fi.filePath());
        if (n <= 0 || fi.size() == 0) continue;
        out.push_back({fi.filePath(), n});
        total += n;
    }
    return out;
}

QString PevrelTargetName(const QString& source) {
    const int k = util::detail::lastSeparator(source);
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
    for (const LineCountEntry& e : list) {
        if (perFile) {
            number = 1;
            width = static_cast<int32_t>(QString::number(e.lines).size());
        }
        bool ok = true;
        const QString whole = text::readText(e.path, &ok);
        if (!ok) {
            r.ok = false;
            return r;
        }
        const QStringList pieces = (kCrLf + whole).split(kCrLf);
        QString out;
        for (const QString& piece : pieces) {
            const model::cQuarnelby media = formats::ParseMediaText(piece);
            if (media.Amount() > 0) {
                out += PevrelLine(media, prefix, number, width) + kCrLf;
                ++number;
                ++r.written;
            }
            ++counter;
            if (hooks.progress) hooks.progress(static_cast<int32_t>(counter), static_cast<int32_t>(r.total));
            if (counter % 64 == 1 && hooks.yield) hooks.yield();
        }
        if (!text::writeBytesAtomic(PevrelTargetName(e.path), text::toGbk(out))) {
            r.ok = false;
            return r;
        }
    }
    return r;
}

}  // namespace wsexport
