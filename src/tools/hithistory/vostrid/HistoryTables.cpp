/*
 * Turns grids and lists into TAB-separated text and back, and keeps a list's file in step with its
 * rows. The grid pair works on strings alone; the list pair works on files, with SaveListViewFile
 * building its text through ListViewToText and handing an empty list to RemoveListFile. A line
 * with data is taken only when its number of fields fits the table. The long loops call `yield` at
 * intervals, so the caller can let other work run between rows.
 */
#include "tools/hithistory/vostrid/HistoryTables.h"

#include <QFile>
#include <QFileInfo>

#include "formats/MediaLoaders.h"
#include "platform/text/Paths.h"
#include "platform/text/TextFile.h"
#include "platform/ui/KeyedListModel.h"
#include "platform/vb/VbNumeric.h"
#include "uikit/MainServices.h"

namespace hithistory {

QString GridToText(const GridCells& grid, MainServices* main, const std::function<void()>& yield) {
    if (main) main->StartProgress(grid.rows, true, QStringLiteral("导出表格"));
    QString out;
    for (int r = 0; r < grid.rows; ++r) {
        for (int c = 0; c < grid.cols; ++c) {
            if (c) out += QLatin1Char('\t');
            out += grid.text(r, c);
        }
        out += QStringLiteral("\r\n");
        if (main) main->SetProgress(r + 1);
        if (yield) yield();
    }
    if (main) main->StopProgress();
    return out;
}

std::optional<GridCells> TextToGrid(const QString& text, MainServices* main,
                                    const std::function<void()>& yield,
                                    const std::function<void(const GridCells&)>& show) {
    if (text.isEmpty()) return std::nullopt;
    QStringList lines;
    for (const formats::detail::LineSpan& span : formats::detail::crLfLines(text))
        lines << text.mid(span.start, span.length);
    if (lines.isEmpty()) return std::nullopt;
    // The first line sets the width for the whole text: when it has 3 fields, later lines with 2
    // or 4 are dropped.
    const int fields = int(lines.front().split(QLatin1Char('\t')).size());
    if (main) main->StartProgress(int32_t(lines.size()), true, QStringLiteral("解析文本"));
    std::vector<QStringList> kept;
    for (int i = 0; i < lines.size(); ++i) {
        QStringList f = lines[i].split(QLatin1Char('\t'));
        if (f.size() == fields) kept.push_back(std::move(f));
        if (main) main->SetProgress(i + 1);
        if ((i + 1) % 10 == 1 && yield) yield();
    }
    if (main) main->StopProgress();
    if (kept.empty()) return std::nullopt;
    if (main) main->StartProgress(int32_t(kept.size()), true, QStringLiteral("显示表格"));
    GridCells g;
    g.resize(int(kept.size()), fields);
    for (int r = 0; r < g.rows; ++r) {
        for (int c = 0; c < fields; ++c) g.setText(r, c, kept[size_t(r)][c]);
        if (main) main->SetProgress(r + 1);
        if ((r + 1) % 10 == 1 && yield) yield();
    }
    if (show) show(g);
    if (main) main->StopProgress();
    return g;
}

QString ListViewToText(const ui::KeyedListModel& list, const std::function<void()>& yield) {
    if (list.headers().isEmpty() || list.count() == 0) return {};
    const int columns = int(list.headers().size());
    QString out;
    auto line = [&](const QStringList& cells) {
        for (int c = 0; c < columns; ++c) {
            if (c) out += QLatin1Char('\t');
            // value(c) gives an empty string past the end, so a row without texts in a list of 3
            // columns is written as two TABs, which LoadListViewFile reads back as an empty row.
            out += cells.value(c);
        }
        out += text::kCrLf;
    };
    line(list.headers());
    for (int r = 0; r < list.count(); ++r) {
        line(list.row(r).texts);
        if ((r + 1) % 729 == 728 && yield) yield();
    }
    return out;
}

bool RemoveListFile(const QString& path, QString* error) {
    const QString p = text::normalizeSeparators(path);
    // QFile::remove reports failure for a missing file, so existence is tested first and a file
    // already gone counts as success.
    if (!QFileInfo::exists(p) || QFile::remove(p)) return true;
    if (error) *error = QStringLiteral("无法删除文件：") + path;
    return false;
}

int32_t SaveListViewFile(const ui::KeyedListModel& list, const QString& path, QString* error,
                         const std::function<void()>& yield) {
    if (list.count() == 0) return RemoveListFile(path, error) ? 0 : -1;
    // A list without columns has no text (ListViewToText): its file is written empty.
    return text::writeTextAtomic(path, ListViewToText(list, yield), error) ? list.count() : -1;
}

int32_t LoadListViewFile(ui::KeyedListModel& list, const QString& path, int icon,
                         const std::function<void()>& yield) {
    const QString p = text::normalizeSeparators(path);
    // Tested ahead of list.clear(): a missing file, or a folder with that name, leaves the rows as
    // they were.
    if (!QFileInfo(p).isFile()) return 0;
    const QStringList pieces = text::splitLineEnds(text::readText(p));
    const int columns = int(list.headers().size());
    list.clear();
    list.beginBatch();
    int32_t counted = 0;
    for (int i = 0; i < pieces.size(); ++i) {
        const QString& piece = pieces[i];
        // remove() edits in place, so it works on a copy and leaves `piece` intact for the split
        // below.
        if (QString(piece).remove(QLatin1Char('\t')).isEmpty()) {
            list.addRow(ui::KeyedListModel::Row{});
        } else {
            const QStringList f = piece.split(QLatin1Char('\t'));
            // With 3 columns "a, 5, b" is loaded, while "a, x, b" fails the number test and "a, 5"
            // the field count.
            if (f.size() == columns && vb::IsNumeric(f.value(1))) {
                ui::KeyedListModel::Row row;
                row.texts = f;
                row.icon = icon;
                list.addRow(std::move(row));
                ++counted;
            }
        }
        if (i % 243 == 242 && yield) yield();
    }
    // No return lies between beginBatch and this call; an early exit added to the loop would have
    // to end the batch as well.
    list.endBatch();
    return counted;
}

}  // namespace hithistory
