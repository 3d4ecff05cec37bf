#include "workset/save/ClassifiedSave.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include "platform/text/Paths.h"
#include "platform/text/TextFile.h"
#include "platform/vb/VbFormat.h"
#include "uikit/MainServices.h"
#include "util/TextHelpers.h"
#include "workset/MediaWorkingSet.h"
#include "workset/SetHold.h"

namespace wssave {

namespace {
struct ClassInfo {
    const char16_t* key;
    const char16_t* caption;
};
constexpr ClassInfo kClasses[] = {
    {u"AutoSaveByName", u"按媒体名称"},    {u"AutoSaveByCount", u"按复式注数"},
    {u"AutoSaveByExpect", u"按期望命中"},  {u"AutoSaveByDegree", u"按冷热指数"},
    {u"AutoSaveBySla", u"按首选个数"},     {u"AutoSaveBySlb", u"按次选个数"},
    {u"AutoSaveBySlc", u"按末选个数"},     {u"AutoSaveByT3", u"按胜局个数"},
    {u"AutoSaveByT1", u"按平局个数"},      {u"AutoSaveByT0", u"按负局个数"},
    {u"AutoSaveByHits", u"按实中场次"},    {u"AutoSaveBy310", u"按胜平负码型"},
    {u"AutoSaveByABC", u"按首次末码型"},   {u"AutoSaveByGames", u"按选择场次"},
    {u"AutoSaveByOddEven", u"按序号奇偶"},
};

QString n(int32_t v) { return QString::number(v); }

// The GBK bytes of a line, when GBK holds every character of it.
bool encodeGbk(const QString& line, QByteArray& bytes) {
    bytes = text::toGbk(line);
    return text::fromGbk(bytes) == line;
}
}  // namespace

QString ClassifiedMenuKey(int32_t cls) {
    return cls >= 0 && cls < 15 ? QString::fromUtf16(kClasses[cls].key) : QString();
}
QString ClassifiedCaption(int32_t cls) {
    return cls >= 0 && cls < 15 ? QString::fromUtf16(kClasses[cls].caption) : QString();
}

QString ClassifiedKey(const model::cQuarnelby& m, int32_t cls, int32_t position,
                      const std::vector<int32_t>& result) {
    const QString d = QStringLiteral("-");
    const QString u = QStringLiteral("_");
    switch (cls) {
        case ByName:
            return m.Name();
        case ByCount:
            return QStringLiteral("注数") + d + n(m.Amount());
        case ByExpect:
            return QStringLiteral("期望") + d + vb::Format(double(m.Expect()), QStringLiteral("0.00"));
        case ByDegree:
            return QStringLiteral("冷热") + d + vb::Format(double(m.Degree()), QStringLiteral("0.00"));
        case BySla:
            return QStringLiteral("首选") + d + n(m.sla());
        case BySlb:
            return QStringLiteral("次选") + d + n(m.slb());
        case BySlc:
            return QStringLiteral("末选") + d + n(m.slc());
        case ByT3:
            return QStringLiteral("胜局") + d + n(m.t3());
        case ByT1:
            return QStringLiteral("平局") + d + n(m.t1());
        case ByT0:
            return QStringLiteral("负局") + d + n(m.t0());
        case ByHits:
            return QStringLiteral("命中") + d +
                   (result.size() == size_t(model::kMatches) ? n(m.hits(result)) : QStringLiteral("未知"));
        case By310:
            return QStringLiteral("胜平负") + d + n(m.t3()) + u + n(m.t1()) + u + n(m.t0());
        case ByABC:
            return QStringLiteral("首次末") + d + n(m.sla()) + u + n(m.slb()) + u + n(m.slc());
        case ByGames: {
            const QString list = m.GameList();
            if (list.isEmpty()) return QStringLiteral("14场");
            return QStringLiteral("%1").arg(m.Games(), 2, 10, QChar(u'0')) + QStringLiteral("场") + d + list;
        }
        case ByOddEven:
            return position % 2 ? QStringLiteral("奇数") : QStringLiteral("偶数");
        default:
            return QString();
    }
}

QString PaddedMediaTextLine(const model::cQuarnelby& m, const QString& author) {
    const QChar tab(u'\t');
    // Combo writes an unpicked match with the plain text of mask 0 ("?"), so every line keeps
    // its 14 fields.
    return util::PadLeftB(m.Name(), 23) + tab + util::PadLeftB(author, 31) + tab + m.Combo();
}

namespace {

// The media of one class, gathered before anything is written.
struct ClassFile {
    QString path;
    QByteArray lines;  // GBK, each line ended by CR LF
    int32_t count = 0;
    double stakes = 0;
};

// The lines a file holds: its pieces between line ends that are not empty.
int32_t countLines(const QByteArray& bytes) {
    int32_t n = 0;
    qsizetype from = 0;
    while (from < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', from);
        if (end < 0) end = bytes.size();
        qsizetype len = end - from;
        if (len > 0 && bytes[end - 1] == '\r') --len;
        if (len > 0) ++n;
        from = end + 1;
    }
    return n;
}

QString failedText(const QString& path, const QString& why) {
    return text::failedWriteText(QStringLiteral("分类保存媒体失败。"), path, why);
}

// Writes one class: the lines of a file of the same name left from before, then the class's
// own, in one atomic replacement; then the name with the count. False (with the failure
// text) when the file could not be read or written; the old file is then as it was.
bool writeClass(const ClassFile& c, QString& finalPath, QString& failure) {
    QByteArray bytes;
    if (QFileInfo::exists(c.path)) {
        bool ok = false;
        bytes = text::readBytes(c.path, &ok);
        if (!ok) {
            const QString refusal = text::readRefusal(c.path);
            failure = failedText(c.path, refusal.isEmpty() ? QStringLiteral("无法读取原有文件") : refusal);
            return false;
        }
        // An old last line without its end is not joined to the first new one.
        if (!bytes.isEmpty() && !bytes.endsWith('\n')) bytes += "\r\n";
    }
    const int32_t count = countLines(bytes) + c.count;
    bytes += c.lines;
    QString why;
    if (!text::writeBytesAtomic(c.path, bytes, &why)) {
        failure = failedText(c.path, why);
        return false;
    }
    const QFileInfo fi(c.path);
    QString name = fi.fileName();
    name.replace(QStringLiteral(".txt"), QStringLiteral("(") + n(count) + QStringLiteral(").txt"),
                 Qt::CaseSensitive);
    const QString target = fi.absolutePath() + u'/' + name;
    // A numbered name that is taken leaves the file under its plain name (QFile::rename never
    // replaces a file).
    finalPath = target != c.path && QFile::rename(c.path, target) ? target : c.path;
    return true;
}

}  // namespace

ClassifiedSaveResult SaveMediaClassified(MediaWorkingSet& ws, int32_t cls, const QString& folder,
                                         int32_t issue, const std::vector<int32_t>& result) {
    ClassifiedSaveResult out;
    if (ws.isEmpty() || cls < 0 || cls > 14) return out;
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) return out;
    QString dir = text::normalizeSeparators(folder);
    if (!dir.endsWith(u'/')) dir += u'/';
    // The media stay where they are while the save hands out turns.
    const workset::SetHold hold(ws, QStringLiteral("分类保存媒体"));
    if (!hold) {
        out.failure = ws.BusyMessage();
        return out;
    }

    MainServices* services = ws.services();
    const auto stopRequested = [services] { return services && services->StopRequested(); };
    std::vector<ClassFile> classes;  // in order of first occurrence
    QHash<QString, size_t> byPath;
    const int32_t total = ws.Count();
    if (services) services->StartProgress(total, true, QStringLiteral("分类保存媒体"));
    for (int32_t pos = 1; pos <= total; ++pos) {
        const model::cQuarnelby& m = ws.at0(size_t(pos - 1)).media;
        if (services) services->SetProgress(pos);
        if (!m.Killed() && m.Amount() >= 0) {
            const QString key = ClassifiedKey(m, cls, pos, result);
            // The file name is made safe: a class key taken from a media name never names a
            // folder, so nothing is written outside the chosen one.
            const QString path = dir + text::safeFileName(QStringLiteral("足彩-媒体数据-") + n(issue) +
                                                          QStringLiteral("-") + key + QStringLiteral(".txt"));
            auto it = byPath.find(path);
            if (it == byPath.end()) {
                it = byPath.insert(path, classes.size());
                classes.push_back(ClassFile{path, {}, 0, 0});
            }
            // A line that the code page cannot hold, even with the author replaced, is lost as a
            // line that cannot be written; the count of its file counts only the lines it holds.
            QByteArray line;
            if (encodeGbk(PaddedMediaTextLine(m, m.Author()), line) ||
                encodeGbk(PaddedMediaTextLine(m, QStringLiteral("佚名彩友")), line)) {
                ClassFile& c = classes[*it];
                c.lines += line;
                c.lines += "\r\n";
                ++c.count;
                c.stakes += double(m.Amount());
            }
        }
        if (pos % 64 == 1) ws.Yield();
        if (stopRequested()) {
            out.stopped = true;
            break;
        }
    }
    for (const ClassFile& c : classes) {
        if (c.count == 0) continue;
        if (!out.stopped && stopRequested()) {
            out.stopped = true;
            break;
        }
        QString finalPath;
        if (!writeClass(c, finalPath, out.failure)) break;
        out.files << finalPath;
        out.media += c.count;
        out.stakes += float(c.stakes);
        ws.Yield();
    }
    if (out.failure.isEmpty() && !out.stopped) ws.setMediaListDirty(false);
    if (services) services->StopProgress();
    return out;
}

}  // namespace wssave
