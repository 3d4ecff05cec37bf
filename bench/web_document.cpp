// Downloaded media pages and imported media files read into media: table rows and cells of a
// large page, and whole imports through the document reader (no working set attached).
#include <benchmark/benchmark.h>

#include "model/GlobalTables.h"
#include "web/cDocument.h"
#include "workset/webdoc/DocumentMedia.h"

namespace {

constexpr int32_t kIssue = 2009069;

QString mediaPage(int rows) {
    QString page = QStringLiteral("<html><body><h1>猜猜猜PK赛</h1><table>\r\n");
    const QString picks = QStringLiteral("31-1-0-3-1-0-3-1-0-3-1-0-3-10");
    // The first arg call replaces both %1 places with the row number, and the second puts the
    // picks into %2. The picks have 14 groups, two of them doubles, so they stand for 2 x 2 = 4
    // single bets, the number in the fifth cell.
    for (int i = 0; i < rows; ++i)
        page += QStringLiteral(
                    "<tr "
                    "class=\"r\"><td>%1</td><td>作者%1</td><td>复式</td><td>%2</td><td>4</td><td>完成</td></"
                    "tr>\r\n")
                    .arg(i)
                    .arg(picks);
    return page + QStringLiteral("</table></body></html>");
}

// One media a line, with name, author and items parted by tabs. The items are the same as in the
// page rows, and only the author changes.
QString mediaLines(int lines) {
    QString text;
    for (int i = 0; i < lines; ++i)
        text += QStringLiteral("媒体\t作者%1\t31-1-0-3-1-0-3-1-0-3-1-0-3-10\r\n").arg(i);
    return text;
}

// Describes the layout that mediaPage builds, so the two must change together: pRecognize is the
// text of the page's heading, and a row has six cells. Cells count from 1 here: the author is in
// cell 2, and the picks are in cell 4 alone.
void useMediaTasks() {
    // Replaces the whole global table. The 15 entries make index 13 valid, and the reference below
    // is taken after the assignment because that may move the storage.
    model::TaskDefs.assign(15, model::TaskDef{});
    model::TaskDef& t = model::TaskDefs[13];
    t.Code = 604;
    t.MediaClass = QStringLiteral("第一彩PK赛");
    t.pRecognize = QStringLiteral("猜猜猜PK赛");
    t.RowCells = 6;
    t.AuthorCell = 2;
    t.FirstPickCell = 4;
    t.LastPickCell = 4;
}

void BM_TableRowsAndCells(benchmark::State& state) {
    const QString page = mediaPage(int(state.range(0)));
    for (auto _ : state) {
        // A new document each time, so no iteration can draw on rows that an earlier one has
        // already split.
        web::cDocument d;
        d.setSource(page);
        int64_t cells = 0;
        const int32_t n = d.RowsCount();
        for (int32_t i = 0; i < n; ++i) cells += d.RowItem(i)->CellTexts().size();
        benchmark::DoNotOptimize(cells);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TableRowsAndCells)->Arg(10000);

void BM_ImportMediaPage(benchmark::State& state) {
    useMediaTasks();
    const QString page = mediaPage(int(state.range(0)));
    for (auto _ : state) {
        std::vector<web::cDocument> docs(1);
        docs[0].setSource(page);
        // Has to equal the Code that useMediaTasks enters, which is why the table is filled before
        // the loop.
        docs[0].setTaskCode(604);
        const wsimport::ImportResult r = webdoc::ImportDocumentMedia(docs, nullptr, nullptr, kIssue, false);
        benchmark::DoNotOptimize(r.Media);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ImportMediaPage)->Arg(10000);

void BM_ImportMediaLines(benchmark::State& state) {
    const QString text = mediaLines(int(state.range(0)));
    for (auto _ : state) {
        // These documents get a source but no task code, unlike those of the page import. Building
        // them is part of the measured time.
        std::vector<web::cDocument> docs(1);
        docs[0].setSource(text);
        const wsimport::ImportResult r = webdoc::ImportDocumentMedia(docs, nullptr, nullptr, kIssue, false);
        benchmark::DoNotOptimize(r.Media);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ImportMediaLines)->Arg(20000);

}  // namespace
