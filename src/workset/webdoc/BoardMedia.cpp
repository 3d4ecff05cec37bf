/*
 * Turns a contest-board page into media through one shared routine; the three public functions
 * differ only in the reader that extracts text lines from the page.
 */
#include "workset/webdoc/BoardMedia.h"

#include <functional>

#include "formats/MediaLineParser.h"
#include "web/MediaBoards.h"
#include "workset/MediaWorkingSet.h"

namespace webdoc {

namespace {

wsimport::ImportResult boardToMedia(std::vector<web::cDocument>& documents, MediaWorkingSet* set,
                                    const std::function<QStringList(const QString&)>& reader) {
    wsimport::ImportResult r;
    if (documents.empty()) return r;
    // Only the first document is read. Both early returns come before BeginBatch, so a batch is
    // never left open.
    const QStringList lines = reader(documents.front().Source());
    if (lines.isEmpty()) return r;
    if (set) set->BeginBatch();
    for (const QString& line : lines) {
        ++r.Lines;
        model::cQuarnelby m = formats::ParseMediaTextLine(line);
        if (m.Amount() < 0) continue;
        ++r.Media;
        // Must be read before `m` is moved away below.
        r.Stakes += float(m.Amount());
        if (set)
            set->AddMedia(std::move(m));
        else
            r.media.push_back(std::move(m));
    }
    // The batch is closed before the panel is rewritten.
    if (set) {
        set->EndBatch();
        set->WriteMediaPanel();
    }
    return r;
}

}  // namespace

wsimport::ImportResult SinaPage2Media(std::vector<web::cDocument>& documents, MediaWorkingSet* set) {
    return boardToMedia(documents, set, [](const QString& page) { return web::Html2Sina(page); });
}

wsimport::ImportResult Media500Page2Media(std::vector<web::cDocument>& documents, int32_t lType,
                                          MediaWorkingSet* set) {
    // `lType` is captured by value and reaches the reader unchecked.
    return boardToMedia(documents, set,
                        [lType](const QString& page) { return web::Html2Media500(page, lType); });
}

wsimport::ImportResult DiYiCaiPage2Media(std::vector<web::cDocument>& documents, MediaWorkingSet* set) {
    return boardToMedia(documents, set, [](const QString& page) { return web::Html2DiYiCai(page); });
}

}  // namespace webdoc
