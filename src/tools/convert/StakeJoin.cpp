#include "tools/convert/StakeJoin.h"

#include <QFile>
#include <QFileInfo>
#include <array>
#include <vector>

#include "model/BetCodes.h"
#include "platform/text/Paths.h"
#include "platform/text/TextFile.h"
#include "util/CrLfLines.h"
#include "util/FileNames.h"

namespace convert {

namespace StakeJoin_detail {

constexpr int32_t kCodesPerStep = 47829;
constexpr int32_t kCodesPerYield = 2187;
const QString kTotalRow = QStringLiteral("合计");

// The file a listed path names (its letter case need not match), or empty when none exists;
// the total row names none.
QString joinExistingFile(const QString& listed) {
    return listed == kTotalRow ? QString() : util::FindExistingFile(listed);
}

// The 14 values of a line: 14 characters, or 27 read at every other character. Lines with
// bytes beyond ASCII are decoded first, so their length counts characters.
bool joinLineStake(const char* p, qsizetype len, model::Stake& out) {
    bool ascii = true;
    for (qsizetype i = 0; i < len && ascii; ++i) ascii = static_cast<unsigned char>(p[i]) < 0x80;
    if (!ascii) {
        const std::optional<model::Stake> s = model::Str2Stake(text::fromGbk(QByteArray(p, len)));
        if (!s) return false;
        out = *s;
        return true;
    }
    int step;
    if (len == model::kMatches)
        step = 1;
    else if (len == 2 * model::kMatches - 1)
        step = 2;
    else
        return false;
    for (int m = 0; m < model::kMatches; ++m)
        out[static_cast<size_t>(m)] = model::ByteOutcome(static_cast<unsigned char>(p[m * step]));
    return true;
}

void joinRemoveForced(const QString& path) {
    if (!QFileInfo::exists(path)) return;
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::WriteOwner);
    QFile::remove(path);
}

}  // namespace StakeJoin_detail

QString JoinStatusText(const JoinResult& r, const QString& noFilesText) {
    switch (r.end) {
        case JoinResult::End::Done:
            return QStringLiteral("场次拼接完毕。生成并保存投注数据：") + QString::number(r.count) +
                   QStringLiteral("注。");
        case JoinResult::End::NoFiles:
            return noFilesText;
        default:
            return QStringLiteral("场次拼接出错：") + r.error;
    }
}

QString JoinCountedName(const QString& outPath, int32_t count) {
    const int sep = util::LastSeparator(outPath);
    const QString folder = outPath.left(sep + 1);
    QString name = outPath.mid(sep + 1);
    name.replace(QStringLiteral(".txt"), QLatin1Char('(') + QString::number(count) + QStringLiteral(").txt"),
                 Qt::CaseSensitive);
    return folder + name;
}

bool AnyJoinFileExists(const QStringList& paths) {
    for (const QString& p : paths)
        if (!StakeJoin_detail::joinExistingFile(p).isEmpty()) return true;
    return false;
}

JoinResult JoinStakeFiles(const QStringList& paths, const QString& outPath, JoinOutput output,
                          const JoinHooks& hooks, JoinWithoutFiles without) {
    using namespace StakeJoin_detail;
    JoinResult r;
    const int64_t step = hooks.lineStep > 0 ? hooks.lineStep : 1;
    // cover[c]: how many of the files read so far cover bet c, kept only while c is in every
    // one of them; so cover[c] == k while file k is read also marks c as counted for it.
    std::vector<int32_t> cover(static_cast<size_t>(model::kStakeCount), 0);
    std::array<bool, model::kMatches> fixed{};
    model::Stake s{};

    for (const QString& listed : paths) {
        if (hooks.fileStarted) hooks.fileStarted(listed);
        const QString path = joinExistingFile(listed);
        if (path.isEmpty()) continue;
        QFile f(path);
        QByteArray bytes;
        if (text::openForReading(f)) bytes = f.readAll();
        if (!f.isOpen() || f.error() != QFileDevice::NoError) {
            r.end = JoinResult::End::ReadFailed;
            r.error = QStringLiteral("无法读取单注集文件：") + listed;
            return r;
        }
        f.close();
        const int32_t k = ++r.files;
        int32_t* const c = cover.data();
        util::ForEachCrLfLine(QByteArrayView(bytes), [&](const char* p, qsizetype len) {
            ++r.lines;
            if (joinLineStake(p, len, s)) {
                if (output == JoinOutput::Hash)
                    for (int m = 0; m < model::kMatches; ++m) fixed[size_t(m)] |= s[size_t(m)] <= 2;
                model::ForEachWildStakeCode(s, [c, k](model::StakeCode code) {
                    if (c[code] == k - 1) c[code] = k;
                });
            }
            if (hooks.lineRead && r.lines % step == 0) hooks.lineRead(r.lines);
            if (hooks.yield && r.lines % 9 == 1) hooks.yield();
        });
    }
    if (r.files == 0 && without == JoinWithoutFiles::Nothing) {
        // Every bet would count as common to "all" of no files: this caller writes nothing.
        r.end = JoinResult::End::NoFiles;
        return r;
    }

    if (hooks.writing) hooks.writing();
    const bool hashed =
        output == JoinOutput::Hash && std::find(fixed.begin(), fixed.end(), false) != fixed.end();
    // Hash form: a text is identified by the bet's digits at the fixed matches alone.
    std::vector<bool> written(hashed ? size_t(model::kStakeCount) : 0, false);
    std::array<int32_t, model::kMatches> openWeight{};
    int open = 0;
    if (hashed)
        for (int m = 0; m < model::kMatches; ++m)
            if (!fixed[size_t(m)]) openWeight[size_t(open++)] = model::Pow3[size_t(model::kMatches - 1 - m)];

    text::AtomicFileWriter out(outPath);
    constexpr int kLine = model::kMatches + 2;
    constexpr int kChunkLines = 4096;
    std::vector<char> chunk(size_t(kLine) * kChunkLines);
    int inChunk = 0;
    const int32_t files = r.files;
    for (int32_t code = 0; code < model::kStakeCount; ++code) {
        if (cover[size_t(code)] == files) {
            bool take = true;
            if (hashed) {
                model::StakeCode key = code;
                for (int o = 0; o < open; ++o)
                    key -= (code / openWeight[size_t(o)]) % 3 * openWeight[size_t(o)];
                take = !written[size_t(key)];
                if (take) written[size_t(key)] = true;
            }
            if (take) {
                char* line = chunk.data() + size_t(inChunk) * kLine;
                model::Code2StakeChars(code, line);
                if (hashed)
                    for (int m = 0; m < model::kMatches; ++m)
                        if (!fixed[size_t(m)]) line[m] = '#';
                line[model::kMatches] = '\r';
                line[model::kMatches + 1] = '\n';
                ++r.count;
                if (++inChunk == kChunkLines) {
                    out.append(QByteArrayView(chunk.data(), qsizetype(inChunk) * kLine));
                    inChunk = 0;
                }
            }
        }
        if (hooks.codesDone && (code + 1) % kCodesPerStep == 0) hooks.codesDone(code + 1);
        if (hooks.yield && code % kCodesPerYield == 0) hooks.yield();
    }
    if (inChunk > 0) out.append(QByteArrayView(chunk.data(), qsizetype(inChunk) * kLine));

    if (r.count == 0) {
        out.cancel();
        joinRemoveForced(outPath);
        return r;
    }
    if (!out.commit()) {
        r.end = JoinResult::End::WriteFailed;
        r.error = text::failedWriteText(QStringLiteral("无法写入文件"), outPath, out.errorString());
        r.count = 0;
        return r;
    }
    r.path = outPath;
    const QString named = JoinCountedName(outPath, r.count);
    // The name change may fail (a file of that name exists): the output keeps the chosen name.
    if (named != outPath && !QFileInfo::exists(named) && QFile::rename(outPath, named)) r.path = named;
    return r;
}

}  // namespace convert
