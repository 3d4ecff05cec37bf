#include "workset/import/ImportCommands.h"

#include <QFileInfo>
#include <optional>

#include "formats/IssueFiles.h"
#include "formats/IssueRefresh.h"
#include "model/IssueArrays.h"
#include "model/IssueTable.h"
#include "platform/settings/Settings.h"
#include "platform/text/ReadableNames.h"
#include "platform/text/TextFile.h"
#include "platform/text/TextPieces.h"
#include "platform/ui/DialogService.h"
#include "platform/vb/VbNumeric.h"
#include "uikit/MainServices.h"
#include "uikit/cCommonDialog.h"
#include "util/FolderWalk.h"
#include "util/SystemHelpers.h"
#include "util/TextHelpers.h"
#include "web/VoteJson.h"
#include "web/cDocument.h"
#include "workset/MediaWorkingSet.h"
#include "workset/import/DocxReader.h"
#include "workset/import/ImportHandOver.h"
#include "workset/webdoc/DocumentMedia.h"

namespace wsimport {
namespace {

const QString kImportFailed = QStringLiteral("导入媒体失败。");
const QString kFolderKey = QStringLiteral("ImportMediaFromFolder");
const QString kOddsKey = QStringLiteral("OddsFileName");
const QString kMediaFilter = QStringLiteral(
    "媒体文件(*.txt;*.zsm;*.mt;*.fltC01;*.htm;*.html;*.doc;*.docx)|*.txt;*.zsm;*.mt;*.fltC01;*.htm;*.html;*."
    "doc;"
    "*.docx|文本文件(*.txt)|*.txt|超级媒体(*.zsm)|*.zsm|欢乐媒体(*.fltC01)|*.fltC01|网页文件(*.htm;html)|*."
    "htm;*.html|"
    "所有文件 (*.*)|*.*");
const QString kOddsFilter = QStringLiteral("赔率文件(*.txt;*.pl)|*.txt;*.pl|所有文件 (*.*)|*.*");
constexpr int32_t kMediaOpenFlags = 530945;  // Explorer, several files, path and file must exist, read-only
constexpr int32_t kOddsOpenFlags = 530433;   // Explorer, path and file must exist, read-only

// What the commands remember while the program runs.
struct Memory {
    QString dialogPath;  // folder and first name of the last file import
    QString oddsFile;    // the last odds file
    QString lastImported;
};
Memory& memory() {
    static Memory m;
    return m;
}

MediaWorkingSet* workingSetOf(const workset::WorksetContext& c) {
    return c.workingSet ? c.workingSet() : nullptr;
}
MainServices* servicesOf(const workset::WorksetContext& c) { return c.services ? c.services() : nullptr; }
QWidget* ownerOf(const workset::WorksetContext& c) { return c.owner ? c.owner() : nullptr; }

void panel(MainServices* s, const QString& text) {
    if (s) s->SetPanelText(text);
}

void yieldTimes(MediaWorkingSet* ws, int times) {
    if (!ws || !ws->Yield) return;
    for (int i = 0; i < times; ++i) ws->Yield();
}

// An import under way: the set refuses every other change until it ends.
class ImportHold {
public:
    explicit ImportHold(MediaWorkingSet& ws) : ws_(ws) { ws_.BeginImport(); }
    ~ImportHold() { ws_.EndImport(); }
    ImportHold(const ImportHold&) = delete;
    ImportHold& operator=(const ImportHold&) = delete;

private:
    MediaWorkingSet& ws_;
};

// The preprocessing pass's progress. It moves with the blocks of the files as they are read,
// scanned and decoded (a turn each), not only from file to file, so that a single large file
// shows its progress from its first block on.
class PreProgress {
public:
    PreProgress(MainServices* s, const QStringList& files) : s_(s) {
        for (const QString& f : files) {
            const qint64 size = std::max<qint64>(QFileInfo(f).size(), 0);
            const qint64 blocks = (size + kBlock - 1) / kBlock;
            ends_.push_back(total_ += int32_t(std::min<qint64>(3 * blocks, 30000)) + kFileSteps);
        }
    }
    void start() {
        if (s_) s_->StartProgress(total_, true, QStringLiteral("预处理"));
    }
    // A turn inside file i: one step on, short of the file's end.
    void step(int i) {
        if (done_ + 1 < ends_[size_t(i)]) set(done_ + 1);
    }
    // File i is done.
    void fileDone(int i) { set(ends_[size_t(i)]); }

private:
    static constexpr qint64 kBlock = qint64(4) << 20;  // readTextInPieces' block
    static constexpr int32_t kFileSteps = 4;
    void set(int32_t v) {
        done_ = v;
        if (s_) s_->SetProgress(v);
    }
    MainServices* s_;
    std::vector<int32_t> ends_;
    int32_t total_ = 0, done_ = 0;
};

void writeMediaPanel(MediaWorkingSet& ws, MainServices* s) {
    if (s) s->SetMediaText(MediaWorkingSet::RecountText(ws.MediaCount(), ws.MediaStakes()));
}

// After media were added: the list's columns fit them, then the Media panel counts them.
void showAdded(MediaWorkingSet& ws, MainServices* s) {
    if (s) s->lvwMedia_AutoSize();
    writeMediaPanel(ws, s);
}

bool isFile(const QString& path) { return !path.isEmpty() && QFileInfo(path).isFile(); }

// A name the next dialog may start at: a file that a reader takes. A refused one (a pipe, a
// device, a /proc file) is not remembered: the dialog that preselected it would read it.
bool mayRemember(const QString& path) { return isFile(path) && text::readRefusal(path).isEmpty(); }

// The first name of a pick that may be remembered; empty when there is none.
QString firstToRemember(const QStringList& paths) {
    for (const QString& p : paths)
        if (mayRemember(p)) return p;
    return QString();
}

// The record pasted or imported data belongs to: that of the issue selected in the main
// window, found by its number, whatever record a running evaluation has made current.
int32_t selectedIssuePosition() {
    const int32_t issue = model::CurrentIssue();
    return issue > 0 ? model::IssuePosition(issue) : -1;
}

// The routing of a pick by its first file: the Word table import for all files, or the file
// step. Gives the Main panel text; failed when the Word import could not read a table to its
// end (the media read before stay in the working set).
struct PathsOutcome {
    int32_t media = 0;
    QString message;
    bool failed = false;
};
PathsOutcome importPaths(const QStringList& paths, const workset::WorksetContext& c, const ImportHooks& h) {
    PathsOutcome o;
    MediaWorkingSet* ws = workingSetOf(c);
    if (IsWordRoute(paths.first())) {
        panel(servicesOf(c), QStringLiteral("读取 Word 文件，请稍候 ..."));
        std::optional<ImportHold> hold;
        if (ws) hold.emplace(*ws);
        yieldTimes(ws, 1);
        FileImportOutcome w = ImportMediaPaths(paths);
        o.media = ws ? AddImportedMedia(*ws, std::move(w.result.media)) : 0;
        if (ws && o.media > 0) showAdded(*ws, servicesOf(c));
        o.message = w.message;
        o.failed = w.failed;
        return o;
    }
    const ImportResult r = ImportFilesToWorkingSet(paths, c, h);
    o.media = r.Media;
    o.failed = r.failed;
    // A run that broke off says so; the media it added stay.
    o.message = r.failed ? kImportFailed + ImportMessage(r) : ImportMessage(r);
    return o;
}

}  // namespace

QString& LastImportedFile() { return memory().lastImported; }

QString ReadingFilesText() { return QStringLiteral("读取媒体文件，请稍候 ..."); }

// ---------------------------------------------------------------- the file step

ImportResult ImportFilesToWorkingSet(const QStringList& files, const workset::WorksetContext& c,
                                     const ImportHooks& h) {
    ImportResult r;
    MediaWorkingSet* ws = workingSetOf(c);
    if (files.isEmpty() || !ws) return r;  // no working set (the window is gone): nothing to do
    MainServices* s = servicesOf(c);
    // Nothing else changes the set while the import hands the message loop turns.
    ImportHold hold(*ws);

    // Progress shows before anything is read. Every file is read (once) and split before any
    // media is parsed; a large file is read and decoded a block at a time with message-loop
    // turns between. A file that is not text is left out (its document stays empty) and named
    // in the panel text at the end.
    PreProgress progress(s, files);
    const QString before = s ? s->GetPanelText() : QString();
    progress.start();
    panel(s, ReadingFilesText());
    // Whatever the import ends with, the reading notice does not outlive it.
    struct Restore {
        MainServices* s;
        const QString& before;
        ~Restore() {
            if (s && s->GetPanelText() == ReadingFilesText()) s->SetPanelText(before);
        }
    } restore{s, before};
    yieldTimes(ws, 1);
    // A single picked text file may be a saved data page: it is looked at on the same read.
    const bool lookForPage = files.size() == 1;
    std::vector<web::cDocument> docs(size_t(files.size()));
    QStringList refused, notRegular, missing;
    for (int i = 0; i < files.size(); ++i) {
        // Esc here ends the run before anything is added (the adding pass would clear it).
        if (s && s->StopRequested()) {
            r.stopped = true;
            r.refused = refused;
            r.notRegular = notRegular;
            r.missing = missing;
            s->StopProgress();
            return r;
        }
        web::cDocument& d = docs[size_t(i)];
        // A pipe or a device is never opened: its reading could wait for ever.
        if (IsNotRegularFile(files[i])) {
            notRegular << files[i];
            progress.fileDone(i);
            continue;
        }
        if (IsBinaryFile(files[i])) {
            refused << files[i];
            progress.fileDone(i);
            continue;
        }
        if (!files[i].isEmpty() && text::fileExistsCi(files[i])) {
            bool ok = false;
            QString t = text::readTextInPieces(web::cDocument::FileOnDisk(files[i]), &ok, [ws, &progress, i] {
                progress.step(i);
                yieldTimes(ws, 1);
            });
            if (!ok) t.clear();
            if (lookForPage && ok) {
                const int32_t kind = h.copyGamePageTable
                                         ? h.copyGamePageTable(t)
                                         : webdoc::CopyGamePageText(t, [ws] { yieldTimes(ws, 1); });
                if (kind > 0) panel(s, QStringLiteral("采集成功，数据已存放到系统剪贴板上。"));
                yieldTimes(ws, 1);
            }
            d.setFileText(files[i], std::move(t));
            yieldTimes(ws, 1);
        } else {
            missing << files[i];  // gone since it was named (a hand-off that waited)
        }
        const int32_t type = d.FileType();
        yieldTimes(ws, 1);
        // An imported file reads by the download task that recognises it: the table rows of a
        // media page, or the fixed layouts of a plain-text media list.
        const int32_t task = type >= 0 ? d.MediaType() : 0;
        if (type == 1 || (type == 0 && task >= 600 && task <= 639)) d.setTaskCode(task);
        // A plain text is only read line by line from here on: it keeps its lines alone.
        if (type == 0) d.KeepLinesOnly([ws] { yieldTimes(ws, 1); });
        if (type == 1) d.RowsCount();
        progress.fileDone(i);
        yieldTimes(ws, 1);
    }
    if (s) s->StopProgress();

    r = webdoc::ImportDocumentMedia(docs, ws, s, model::CurrentIssue(), true);
    if (r.Media > 0 && s) s->lvwMedia_AutoSize();
    r.refused = refused;
    r.notRegular = notRegular;
    r.missing = missing;
    if (s) s->StopProgress();
    // The texts of a large import are freed here: hand their memory back to the system.
    std::vector<web::cDocument>().swap(docs);
    util::ReleaseFreeMemory();
    return r;
}

// ---------------------------------------------------------------- requests

namespace {

void runImport(ImportRequest& request, const workset::WorksetContext& c, const ImportHooks& h) {
    MainServices* s = servicesOf(c);
    MediaWorkingSet* ws = workingSetOf(c);
    switch (request.ImportType) {
        case 0: {
            const ImportResult r = ImportFilesToWorkingSet(request.Files, c, h);
            if (r.failed)
                panel(s, kImportFailed);
            else if (r.stopped)
                panel(s, StoppedMessage(r) + RefusedMessage(r));
            else if (r.Media >= 1)
                panel(s, QStringLiteral("添加媒体：") + QString::number(r.Media) + QStringLiteral("条，") +
                             vb::numberToString(double(r.Stakes), true) + QStringLiteral("注。") +
                             RefusedMessage(r));
            else  // what became of files that gave nothing: gone, refused, or without media
                panel(s, ImportMessage(r));
            return;
        }
        case 1: {
            if (request.Text.isEmpty()) return;
            const int32_t position = selectedIssuePosition();
            model::IssueRecord scratch;
            model::IssueRecord* record = position >= 0 ? model::RecordAt(position) : nullptr;
            // The forecast media joins the working set before the later steps run.
            auto addForecast = [&](const model::cQuarnelby& m, const QString& message) {
                if (!ws) return;
                ws->BeginBatch();
                ws->AddMedia(m);
                ws->EndBatch();
                showAdded(*ws, s);
                panel(s, message);
            };
            const TextImportResult r = RunTextChain(
                request.Text, record ? model::CurrentIssue() : 0, record ? *record : scratch,
                h.sheetFolder.isEmpty() ? SheetFolder() : h.sheetFolder,
                h.popularity ? h.popularity : PopularityReader(web::ParsePopularityText), addForecast);
            if (r.data.stored) {
                if (r.data.recalcArrays && position >= 0) model::CalcIssueArrays(position);
                if (r.data.showIssueInfo && h.showIssueInfo) h.showIssueInfo();
                if (r.data.kind == 3 && h.showBasicList) h.showBasicList();
            }
            if (!r.message.isEmpty() && (!r.media || r.message != r.forecastMessage)) panel(s, r.message);
            return;
        }
        case 2: {
            const int32_t n = h.addLinkJobs ? h.addLinkJobs(request.Tasks) : 0;
            panel(s, QStringLiteral("添加任务：") + QString::number(n) + QStringLiteral("个。"));
            return;
        }
        default:
            return;
    }
}

}  // namespace

void RunImport(ImportRequest& request, const workset::WorksetContext& c, const ImportHooks& h) {
    // The sources are window and clipboard events: an error ends the import here (what the
    // earlier steps did stays done) and is reported instead of reaching the event loop.
    try {
        runImport(request, c, h);
    } catch (...) {
        panel(servicesOf(c), request.ImportType == 0 ? kImportFailed : QStringLiteral("导入失败。"));
    }
}

bool ImportCommandText(const QString& command, int32_t source, ImportRequest& pending,
                       const workset::WorksetContext& c, const ImportHooks& h) {
    if (!RequestFromCommand(command, source, pending)) return false;
    RunImport(pending, c, h);
    return true;
}

void ImportClipboardText(const QString& text, const workset::WorksetContext& c, const ImportHooks& h) {
    ImportRequest r;
    r.ImportType = 1;
    r.Source = 2;
    r.Text = text;
    RunImport(r, c, h);
}

void OleDropPick(const QString& oleStr, int32_t oleFormat, ImportRequest& pending,
                 const workset::WorksetContext& c, const ImportHooks& h) {
    // A drop of another format leaves the pending request alone and runs nothing, so an
    // earlier request is never imported a second time.
    if (!RequestFromDrop(oleStr, oleFormat, pending)) return;
    RunImport(pending, c, h);
}

// ---------------------------------------------------------------- commands

int32_t ImportMediaFile(const workset::WorksetContext& c, const ImportHooks& h) {
    if (!workingSetOf(c)) return 0;
    MainServices* s = servicesOf(c);
    Memory& mem = memory();
    try {
        if (!mayRemember(mem.dialogPath)) mem.dialogPath.clear();
        cCommonDialog dlg;
        QString fileName = mem.dialogPath.contains(QChar(0)) ? QString() : mem.dialogPath;
        QString title;
        QString filter = kMediaFilter;
        int32_t filterIndex = 1;
        int32_t flags = kMediaOpenFlags;
        bool readOnly = true;
        // A cancelled dialog ends the command quietly.
        if (!dlg.VBGetOpenFileName(fileName, title, true, true, readOnly, false, filter, filterIndex,
                                   QString(), QStringLiteral("打开媒体文件"), QString(), ownerOf(c), flags))
            return 0;
        const QStringList paths = dlg.Files();
        if (paths.isEmpty()) return 0;
        const QString taken = firstToRemember(paths);
        if (!taken.isEmpty()) mem.dialogPath = taken;
        yieldTimes(workingSetOf(c), 4);
        if (!taken.isEmpty()) mem.lastImported = taken;
        const PathsOutcome o = importPaths(paths, c, h);
        panel(s, o.message);
        return o.media;
    } catch (...) {
        panel(s, kImportFailed);
        return 0;
    }
}

int32_t ImportMediaFolder(const workset::WorksetContext& c, const ImportHooks& h) {
    if (!workingSetOf(c)) return 0;
    MainServices* s = servicesOf(c);
    try {
        QString start = settings::GetSetting(kFolderKey);
        if (!start.isEmpty() && !QFileInfo(start).isDir()) start.clear();
        QString folder = util::TrimNull(
            ui::dialogs().getFolder(ownerOf(c), QStringLiteral("导入指定文件夹下的所有媒体文件："), start));
        if (folder.isEmpty() || !QFileInfo(folder).isDir()) return 0;
        if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
        settings::SaveSetting(kFolderKey, folder);
        yieldTimes(workingSetOf(c), 2);
        QStringList list;
        util::ListMediaFilesNoData(folder, list);
        if (list.isEmpty()) {
            panel(s, QStringLiteral("指定的文件夹下没有有效的媒体文件。"));
            return 0;
        }
        memory().lastImported = text::shownPath(list.first());
        const PathsOutcome o = importPaths(list, c, h);
        panel(s, o.message);
        return o.media;
    } catch (...) {
        panel(s, kImportFailed);
        return 0;
    }
}

QString OddsSaveFailedText(int32_t saveCode, int32_t issue) {
    if (saveCode == formats::IssueFolderMissing)
        return QStringLiteral("赔率数据已导入，但本期数据文件夹不存在，赔率文件未保存。");
    return text::failedWriteText(QStringLiteral("赔率数据已导入，但赔率文件保存失败。"),
                                 formats::IssueOddsFile(issue), text::lastWriteError());
}

bool ImportOddsFileCommand(bool save, const workset::WorksetContext& c, const ImportHooks& h,
                           int32_t* saveCode) {
    Memory& mem = memory();
    try {
        QString start = mem.oddsFile;
        if (!mayRemember(start)) start = settings::GetSetting(kOddsKey);
        if (!mayRemember(start)) start.clear();
        cCommonDialog dlg;
        QString title;
        QString filter = kOddsFilter;
        int32_t filterIndex = 1;
        int32_t flags = kOddsOpenFlags;
        bool readOnly = false;
        if (!dlg.VBGetOpenFileName(start, title, true, false, readOnly, false, filter, filterIndex, QString(),
                                   QStringLiteral("打开足彩赔率文件"), QStringLiteral("txt"), ownerOf(c),
                                   flags))
            return false;
        const QString path = dlg.Files().value(0);
        if (!isFile(path)) return false;
        if (mayRemember(path)) {
            mem.oddsFile = path;
            settings::SaveSetting(kOddsKey, path);
        }
        const int32_t position = selectedIssuePosition();
        model::IssueRecord* record = model::RecordAt(position);
        if (!record) return false;
        int32_t code = 0;
        if (!ImportOddsFile(path, save, model::CurrentIssue(), *record, &code)) return false;
        if (saveCode) *saveCode = code;
        model::CalcIssueArrays(position);
        if (h.showIssueInfo) h.showIssueInfo();
        return true;
    } catch (...) {
        return false;
    }
}

void ReloadMatch(const ImportHooks& h) {
    const int32_t position = model::CurrentIssueIndex();
    model::IssueRecord* record = model::RecordAt(position);
    if (!record) return;
    formats::RefreshIssueRecord(model::IssueNumberAt(position), *record, 0);
    model::CalcIssueArrays(position);
    if (h.showIssueInfo) h.showIssueInfo();
}

int32_t ExtractWordMediaCommand(const QString& path, const workset::WorksetContext& c, const ImportHooks& h) {
    if (!isFile(path)) return 0;
    MainServices* s = servicesOf(c);
    panel(s, QStringLiteral("从Word文件中提取媒体数据 ..."));
    const WordExtractResult r = ExtractWordMedia(path, h.sheetFolder, [&](int32_t n) {
        panel(s, QStringLiteral("从Word文件中提取媒体数据：") + QString::number(n));
        yieldTimes(workingSetOf(c), 1);
    });
    if (!r.message.isEmpty()) panel(s, r.message);
    return r.written;
}

int32_t LoadMediaFiles(const QStringList& files, const workset::WorksetContext& c, const ImportHooks& h) {
    return ImportFilesToWorkingSet(files, c, h).Media;
}

namespace {
workset::WorksetContext contextOf(MainServices* services) {
    workset::WorksetContext c;
    c.services = [services] { return services; };
    c.workingSet = [services]() -> MediaWorkingSet* { return services ? services->WorkingSet() : nullptr; };
    return c;
}
}  // namespace

int32_t LoadMediaFiles(const QStringList& files, MainServices* services) {
    return LoadMediaFiles(files, contextOf(services));
}

void AutoLoadMediaFiles(const QString& mediaRoot, bool anyNine, MainServices* services) {
    AutoLoadMediaFiles(mediaRoot, anyNine, contextOf(services));
}

void AutoLoadMediaFiles(const QString& mediaRoot, bool anyNine, const workset::WorksetContext& c,
                        const ImportHooks& h) {
    const QString folder = mediaRoot + QStringLiteral("toto-") + QString::number(model::CurrentIssue());
    QStringList list;
    util::ListMediaFiles(folder, list, anyNine);
    if (list.isEmpty()) return;
    const ImportResult r = ImportFilesToWorkingSet(list, c, h);
    panel(servicesOf(c), ImportMessage(r));
}

// ---------------------------------------------------------------- operations

std::vector<ImportOperation> ImportOperations(const workset::WorksetContext& context,
                                              const ImportHooks& hooks) {
    auto count = [](int32_t n) {
        ImportOpResult r;
        r.n = n;
        return r;
    };
    return {
        {QStringLiteral("ImportMediaFiles"),
         [=](const ImportOpArgs&) { return count(ImportMediaFile(context, hooks)); }},
        {QStringLiteral("ImportMediaFolder"),
         [=](const ImportOpArgs&) { return count(ImportMediaFolder(context, hooks)); }},
        {QStringLiteral("ImportOdds"),
         [=](const ImportOpArgs& a) {
             ImportOpResult r;
             int32_t code = 0;
             r.ok = ImportOddsFileCommand(a.arg != 0, context, hooks, &code);
             r.n = r.ok ? 1 : 0;
             if (r.ok && code != 0) r.message = OddsSaveFailedText(code, model::CurrentIssue());
             return r;
         }},
        {QStringLiteral("ReloadMatch"),
         [=](const ImportOpArgs&) {
             ReloadMatch(hooks);
             return ImportOpResult{};
         }},
        {QStringLiteral("ImportWordMedia"),
         [=](const ImportOpArgs& a) { return count(ExtractWordMediaCommand(a.text, context, hooks)); }},
    };
}

}  // namespace wsimport
