/*
 * Writes one file of neighbouring bets for each bet of a set, by adding rows of changes to the bet
 * modulo 3. The table of changes depends only on n, so a run fetches it once and each bet merely
 * maps it to other characters. A file that cannot be written is counted and the run goes on with
 * the next bet; the summary carries the counts and the stop flag.
 */
#include "tools/convert/CorvelExtendEngine.h"

#include <QFileInfo>
#include <vector>

#include "model/BetCodes.h"
#include "model/GlobalTables.h"
#include "model/StakeFiles.h"
#include "platform/text/Paths.h"
#include "platform/text/TextFile.h"
#include "util/FileNames.h"
#include "util/FolderWalk.h"

namespace convert {

namespace CorvelExtendEngine_detail {

void extStatus(const ExtendHooks& h, const QString& t) {
    if (h.status) h.status(t);
}

}  // namespace CorvelExtendEngine_detail

using namespace CorvelExtendEngine_detail;

int32_t ExtendLineCount(int32_t n) {
    if (n < 1 || n > 13) return 0;
    // Entry k is where the rows with k changes begin, so entry n + 1 counts the rows with 0 to n
    // changes. For n = 1 that is 1 + 14 * 2 = 29.
    return model::NeighbourOffsets[size_t(n) + 1];
}

QStringList ExtendItemTexts() {
    QStringList items;
    for (int32_t n = 1; n <= 13; ++n)
        items << QStringLiteral("N+") + QString::number(n) + QStringLiteral("(1→") +
                     QString::number(ExtendLineCount(n)) + QLatin1Char(')');
    return items;
}

QString ExtendOutputPath(const QString& folder, const QString& input, int32_t n,
                         const std::array<int32_t, 14>& bet) {
    QString inFolder, base, ext;
    util::ParseFileName(input, inFolder, base, ext);
    return folder + base + QStringLiteral("_N+") + QString::number(n) + QLatin1Char('_') +
           model::Stake2StarText(bet) + ext;
}

int32_t WriteNeighbourFile(const std::array<int32_t, 14>& bet, const model::ChangePatternTable& table,
                           const QString& path, QString* error) {
    if (table.Rows <= 0) return 0;
    // Per match the character of each change: (bet value + change) mod 3 as "3", "1", "0".
    char chars[14][3];
    // Working out these 42 characters once spares the sum for each cell of the table. Bet value 2
    // ("0") with change 1 gives (2 + 1) % 3 = 0, hence "3".
    for (int m = 0; m < 14; ++m)
        for (int c = 0; c < 3; ++c) chars[m][c] = "310"[(bet[size_t(m)] + c) % 3];
    text::AtomicFileWriter out(path);
    constexpr int kLine = 16;
    constexpr int32_t kChunkRows = 8192;
    std::vector<char> chunk(size_t(kChunkRows) * kLine);
    // Rows go out in blocks of at most 8192 * 16 = 131072 bytes, so memory stays flat; the last
    // block is shorter. A failed write ends the loop early and is reported by the commit below.
    for (int32_t r = 0; r < table.Rows && out.ok(); r += kChunkRows) {
        const int32_t rows = std::min(kChunkRows, table.Rows - r);
        char* line = chunk.data();
        const uint8_t* row = table.row(r);
        for (int32_t i = 0; i < rows; ++i, row += 14, line += kLine) {
            for (int m = 0; m < 14; ++m) line[m] = chars[m][row[m] % 3];
            line[14] = '\r';
            line[15] = '\n';
        }
        out.append(QByteArrayView(chunk.data(), qsizetype(rows) * kLine));
    }
    if (!out.commit()) {
        if (error) *error = out.errorString();
        return -1;
    }
    return table.Rows;
}

QString RunCorvelExtend(const QString& fileText, const QString& folderText, int32_t n,
                        const ExtendHooks& hooks, ExtendSummary* summary) {
    ExtendSummary local;
    ExtendSummary& s = summary ? *summary : local;
    // Cleared before the checks, so an early return does not leave the counts of a previous run in
    // the caller's summary.
    s = ExtendSummary{};
    if (n <= 0 || n > 13) return QStringLiteral("扩展类型设置错误。");
    const QString input = util::FindExistingFile(fileText.trimmed());
    if (input.isEmpty()) return QStringLiteral("尚未指定单注集文件名，或指定的文件不存在。");
    QString inFolder, base, ext;
    util::ParseFileName(input, inFolder, base, ext);
    QString folder = folderText.trimmed();
    if (folder.isEmpty()) folder = inFolder;
    folder = text::normalizeSeparators(folder);
    // Must come before the directory test, which would otherwise refuse a folder that is yet to be
    // created.
    util::CreateFolderTree(folder);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return QStringLiteral("指定的输出目录不存在。") + util::FolderFailureText(folder);
    // ExtendOutputPath joins folder and name without adding a separator.
    if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');

    extStatus(hooks, QStringLiteral("准备扩展 ...请稍候。"));
    if (hooks.yield) hooks.yield();
    // For n = 13 the table has 4766585 rows of 14 bytes, about 67 MB, hence the status and the
    // yield ahead of it.
    const model::ChangePatternTable& table = model::CachedNeighbourStakes(n);

    extStatus(hooks, QStringLiteral("加载单注数据 ...请稍候。"));
    const model::cStakeSet set = model::LoadStakeSet(input);
    s.bets = set.TotalCount();
    if (s.bets == 0) return QStringLiteral("指定的单注集文件中没有有效的投注数据。");

    if (hooks.start) hooks.start(s.bets);
    // Bets are numbered from 1.
    for (int32_t i = 1; i <= s.bets; ++i) {
        if (hooks.progress) hooks.progress(i);
        const model::Stake bet = set.Stake(i);
        const QString target = ExtendOutputPath(folder, input, n, bet);
        QString why;
        if (WriteNeighbourFile(bet, table, target, &why) >= 0)
            ++s.written;
        else if (++s.failed == 1)
            s.firstFailure = text::failedWriteText(QStringLiteral("无法写入文件"), target, why);
        if (hooks.stopped && hooks.stopped()) {
            s.stopped = true;
            break;
        }
        if (hooks.yield) hooks.yield();
    }
    // A stopped run ends with the same text; only the summary's flag tells the two apart.
    QString done = QStringLiteral("足彩单注批量扩展完毕。");
    if (s.failed > 0)
        done += QStringLiteral("无法写入的文件：") + QString::number(s.failed) + QStringLiteral("个。") +
                s.firstFailure;
    return done;
}

}  // namespace convert
