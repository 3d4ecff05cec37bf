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

bool gbkSafe(const QString& s) { return text::fromGbk(text::toGbk(s)) == s; }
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

QStringList SaveMediaClassified(MediaWorkingSet& ws, int32_t cls, const QString& folder, int32_t issue,
                                const std::vector<int32_t>& result) {
    QStringList done;
    if (ws.isEmpty() || cls < 0 || cls > 14) return done;
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) return done;
    QString dir = text::normalizeSeparators(folder);
    if (!dir.endsWith(u'/')) dir += u'/';

    QStringList paths;              // in order of first occurrence
    QHash<QString, int32_t> count;  // media per path
    const int32_t total = ws.Count();
    MainServices* services = ws.services();
    if (services) services->StartProgress(total, true, QStringLiteral("分类保存媒体"));
    for (int32_t pos = 1; pos <= total; ++pos) {
        const model::cQuarnelby& m = ws.at0(size_t(pos - 1)).media;
        if (services) services->SetProgress(pos);
        if (m.Killed() || m.Amount() < 0) continue;
        const QString key = ClassifiedKey(m, cls, pos, result);
        // The file name is made safe: a class key taken from a media name never names a
        // folder, so nothing is written outside the chosen one.
        const QString path = dir + text::safeFileName(QStringLiteral("足彩-媒体数据-") + n(issue) +
                                                      QStringLiteral("-") + key + QStringLiteral(".txt"));
        QString line = PaddedMediaTextLine(m, m.Author());
        if (!gbkSafe(line)) line = PaddedMediaTextLine(m, QStringLiteral("佚名彩友"));
        if (gbkSafe(line)) text::appendText(path, line + QStringLiteral("\r\n"));
        auto it = count.find(path);
        if (it == count.end()) {
            count.insert(path, 1);
            paths << path;
        } else {
            ++*it;
        }
    }
    for (const QString& p : paths) {
        const QFileInfo fi(p);
        QString name = fi.fileName();
        name.replace(QStringLiteral(".txt"),
                     QStringLiteral("(") + n(count.value(p)) + QStringLiteral(").txt"), Qt::CaseSensitive);
        const QString target = fi.absolutePath() + u'/' + name;
        if (!QFile::exists(p)) continue;
        if (!QFile::exists(target) && QFile::rename(p, target))
            done << target;
        else
            done << p;
    }
    ws.setMediaListDirty(false);
    if (services) services->StopProgress();
    return done;
}

}  // namespace wssave
