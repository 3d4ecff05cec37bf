#include "workset/webdoc/DocumentMedia.h"

#include <QFileInfo>
#include <algorithm>
#include <exception>

#include "formats/MediaTextParser.h"
#include "formats/SharedTexts.h"
#include "formats/WebTableReader.h"
#include "platform/regexp/VbRegExp.h"
#include "platform/text/Paths.h"
#include "platform/text/TextFile.h"
#include "platform/text/TextSearch.h"
#include "platform/ui/UiYield.h"
#include "platform/vb/VbError.h"
#include "uikit/ClipboardWatch.h"
#include "uikit/MainServices.h"
#include "web/GamePageTables.h"
#include "workset/MediaWorkingSet.h"

namespace webdoc {

namespace {

// The media-list task whose table layout reads the rows of media pages.
constexpr int32_t kMediaTableTask = 13;

bool inRange(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }

// A row of 15 fields (author, 14 picks) split at `sep`; nothing for any other field count.
std::optional<model::cQuarnelby> fixedLayoutMedia(const QString& line, QChar sep, const QString& mediaClass) {
    static const regexp::VbRegExp rankRe(QStringLiteral("\\[\\d*\\]"), true, true, false);
    const QStringList fields = line.split(sep);
    if (fields.size() != 15) return std::nullopt;
    const QString author = rankRe.Replace(fields[0], QString());
    model::cQuarnelby m;
    m.Init(mediaClass, author, fields.mid(1).join(QLatin1Char('-')));
    return m;
}

class Run {
public:
    Run(MediaWorkingSet* set, MainServices* services, bool mayYield, wsimport::ImportResult& r)
        : set_(set), services_(services), mayYield_(mayYield), r_(r) {}

    // A media whose name and author come from texts() already shares them.
    void add(model::cQuarnelby&& m, bool shared = false) {
        if (!shared) m.shareTexts(texts_.text(m.Name()), texts_.text(m.Author()));
        ++r_.Media;
        r_.Stakes += float(m.Amount());
        if (set_)
            set_->AddMedia(std::move(m));
        else
            r_.media.push_back(std::move(m));
    }

    // After each line or row: true when the stop request is set; otherwise the bar moves and
    // every 7th item (the 1st, 8th, ...) hands the message loop a turn.
    bool afterItem() {
        if (services_ && services_->StopRequested()) return true;
        ++done_;
        if (services_) services_->SetProgress(done_);
        if (mayYield_ && done_ % 7 == 1) {
            if (set_ && set_->Yield)
                set_->Yield();
            else if (!set_)
                ui::yield();
        }
        return false;
    }
    bool stopRequested() const { return services_ && services_->StopRequested(); }

    // Media of one import mostly repeat a few names and authors: equal texts share one copy.
    formats::SharedTexts& texts() { return texts_; }

private:
    formats::SharedTexts texts_;
    MediaWorkingSet* set_;
    MainServices* services_;
    bool mayYield_;
    wsimport::ImportResult& r_;
    int32_t done_ = 0;
};

}  // namespace

wsimport::ImportResult ImportDocumentMedia(std::vector<web::cDocument>& documents, MediaWorkingSet* set,
                                           MainServices* services, int32_t currentIssue, bool mayYield) {
    wsimport::ImportResult r;
    MainServices* sv = services ? services : (set ? set->services() : nullptr);
    int32_t lastPageIssue = 0;

    try {
        int64_t total = 0;
        for (web::cDocument& d : documents) {
            const int32_t type = d.FileType();
            if (type == 0) total += d.LineCount();
            if (type == 1) total += d.RowsCount();
        }
        if (sv)
            sv->StartProgress(int32_t(std::min<int64_t>(total, INT32_MAX)), true, QStringLiteral("添加数据"));
        // Room for every line at once: no list copies while the media come in.
        if (set) set->ReserveMore(size_t(total));
    } catch (const std::exception&) {
        r.failed = true;
        return r;
    }

    Run run(set, sv, mayYield, r);
    if (set) set->BeginBatch();
    const formats::ImportScope importScope;
    try {
        for (web::cDocument& d : documents) {
            const int32_t type = d.FileType();
            if (type == 0) {
                const int32_t code = d.TaskCode();
                const QString mediaClass = d.MediaClass();
                const int32_t lines = d.LineCount();
                QString line;
                for (int32_t i = 0; i < lines; ++i) {
                    d.LineItemTo(i, line);
                    std::optional<model::cQuarnelby> m;
                    if (inRange(code, 600, 619))
                        m = fixedLayoutMedia(line, QLatin1Char(','), mediaClass);
                    else if (inRange(code, 620, 639))
                        m = fixedLayoutMedia(line, QLatin1Char('@'), mediaClass);
                    else if (code < 600)
                        m = formats::ParseMediaText(line, &run.texts());
                    ++r.Lines;
                    if (m && m->Length() >= 2 && m->Amount() >= 0) run.add(std::move(*m), code < 600);
                    if (run.afterItem()) break;
                }
            } else if (type == 1 && inRange(d.TaskCode(), 500, 699)) {
                lastPageIssue = d.Issue();
                if (lastPageIssue < 1 || lastPageIssue == currentIssue) {
                    const int32_t rows = d.RowsCount();
                    for (int32_t i = 0; i < rows; ++i) {
                        ++r.Lines;
                        std::optional<model::cQuarnelby> m =
                            formats::ParseHtmlMediaTable(d.RowItem(i)->CellTexts(), kMediaTableTask);
                        if (m && m->Amount() >= 0) run.add(std::move(*m));
                        if (run.afterItem()) break;
                    }
                }
            }
            ++r.Files;
            if (run.stopRequested()) {
                r.stopped = true;
                break;
            }
        }
    } catch (const std::exception&) {
        // The run ends; what was counted until now stays in the result.
        r.failed = true;
    }
    if (set) {
        set->TrimSpare();
        set->EndBatch();
        set->WriteMediaPanel();
    }
    if (lastPageIssue > 0 && lastPageIssue != currentIssue)
        r.Message = QStringLiteral("页面中的媒体不是本期数据，请切换到") + QString::number(lastPageIssue) +
                    QStringLiteral("期再采集。");
    if (sv) sv->StopProgress();
    return r;
}

int32_t CopyGamePageTable(const QString& path) {
    if (path.isEmpty() || !text::fileExistsCi(path)) return 0;
    // The file as it is named on disk, whatever the case of the name given.
    const QFileInfo given(text::normalizeSeparators(path));
    bool ok = false;
    const QString page = text::readText(text::resolveCi(given.path(), given.fileName()), &ok);
    if (!ok) return 0;
    return CopyGamePageText(page);
}

int32_t CopyGamePageText(const QString& page, const std::function<void()>& between) {
    constexpr qsizetype kBlock = qsizetype(4) << 20;
    const QStringList markers = web::GamePageMarkers();
    qsizetype overlap = 0;
    for (const QString& m : markers) overlap = std::max(overlap, m.size() - 1);
    const QStringView v(page);
    bool marked = false;
    // Blocks overlap by a marker's length less one, so a marker across a block end is found.
    for (qsizetype from = 0; from < v.size() && !marked; from += kBlock) {
        const QStringView block = v.mid(from, kBlock + overlap);
        for (const QString& m : markers) marked = marked || text::containsText(block, m);
        if (!marked && from + kBlock < v.size() && between) between();
    }
    return marked ? CopyGamePageText(page) : 0;
}

int32_t CopyGamePageText(const QString& page) {
    const web::GamePageText t = web::GamePageTableText(page);
    if (t.kind == 0) return 0;
    uikit::CopyTextToClipboard(t.text);
    return t.kind;
}

}  // namespace webdoc
