// The download task file: the input as the program's task file, read at start-up; then the
// input offered as a downloaded replacement (taken only when whole and valid, the old file
// kept as the backup); a taken file is loaded, written again from the loaded tasks with
// another stamp, offered and loaded once more, and must give the same tasks.
#include <QStringList>
#include <cstring>

#include "FuzzSupport.h"
#include "model/GlobalTables.h"
#include "platform/settings/AppPaths.h"
#include "platform/text/Paths.h"
#include "platform/text/TextFile.h"
#include "util/TextHelpers.h"

namespace {

QString taskFile() { return text::resolveCi(app::AppFolder(), QStringLiteral("QuarnelbyCenter.std")); }

QByteArray readTaskFile() {
    bool ok = false;
    const QByteArray b = text::readBytes(taskFile(), &ok);
    fuzzing::check(ok, "the task file could not be read back");
    return b;
}

// Whether a text comes back unchanged from the file (GBK, at most 65535 bytes); the Url is
// stored with its letters mirrored.
bool keepsText(const QString& s) {
    const QByteArray b = text::toGbk(s);
    return b.size() <= 0xFFFF && text::fromGbk(b) == s;
}
bool keepsUrl(const QString& s) {
    const QString mirrored = util::MirrorLetters(s);
    return keepsText(s) && keepsText(mirrored) && util::MirrorLetters(mirrored) == s;
}
bool keepsTexts(const model::TaskDef& t) {
    for (const QString* s : {&t.MediaClass, &t.Title, &t.Host, &t.Submit, &t.pRecognize, &t.pIssue, &t.pHrefs,
                             &t.pPageMax, &t.DefaultCookie, &t.Reserved})
        if (!keepsText(*s)) return false;
    return keepsUrl(t.Url);
}
bool sameTask(const model::TaskDef& a, const model::TaskDef& b) {
    return a.Code == b.Code && a.MediaClass == b.MediaClass && a.Title == b.Title && a.Url == b.Url &&
           a.Host == b.Host && a.Method == b.Method && a.Submit == b.Submit && a.DayOffset == b.DayOffset &&
           a.pRecognize == b.pRecognize && a.pIssue == b.pIssue && a.pHrefs == b.pHrefs &&
           a.pPageMax == b.pPageMax && a.NextOnly == b.NextOnly && a.DefaultCookie == b.DefaultCookie &&
           a.RowCells == b.RowCells && a.AuthorCell == b.AuthorCell && a.FirstPickCell == b.FirstPickCell &&
           a.LastPickCell == b.LastPickCell && a.Reserved == b.Reserved;
}

int32_t recordCount(const QByteArray& b) {
    int32_t n = 0;
    std::memcpy(&n, b.constData() + 10, 4);
    return n;
}

// What start-up makes of the task file now on disk.
model::GlobalLoadReport loadChecked(const QByteArray& file) {
    const model::GlobalLoadReport report = model::LoadGlobalData();
    const auto& defs = model::TaskDefs;
    fuzzing::check(int32_t(defs.size()) >= model::kMinTaskRecords, "fewer tasks than the URL entry needs");
    fuzzing::check(defs[6].Url == model::TaskFileUrl, "the URL-configuration task fetches another address");
    if (report.taskFileOk) {
        fuzzing::check(file.size() >= 14 && int32_t(defs.size()) == recordCount(file),
                       "a whole task file loaded with another number of tasks");
    } else {
        fuzzing::check(!report.messages.isEmpty(), "a task file not read whole without a message");
    }
    if (file.size() >= 10)
        fuzzing::check(std::memcmp(model::TaskDefsStampBytes.data(), file.constData() + 2, 8) == 0,
                       "the loaded stamp bytes are not the file's");
    return report;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::init();
    const QByteArray in = fuzzing::bytes(data, size);

    // Read at start-up.
    fuzzing::writeFile(taskFile(), in);
    (void)loadChecked(in);

    // Offered as a download over the built-in table's file.
    fuzzing::check(model::LoadTaskDefs(), "the built-in task file could not be written");
    const QByteArray before = readTaskFile();
    if (!model::SaveTaskFile(in)) {
        fuzzing::check(readTaskFile() == before, "a refused task file changed the file");
        return 0;
    }
    fuzzing::check(readTaskFile() == in, "a taken task file was not written as it came");
    bool ok = false;
    fuzzing::check(text::readBytes(taskFile() + QStringLiteral(".bak"), &ok) == before && ok,
                   "the backup is not the old task file");
    const model::GlobalLoadReport first = loadChecked(in);
    fuzzing::check(first.taskFileOk, "a taken task file does not load whole");

    // Written again from the loaded tasks with another stamp: taken and loaded the same.
    const std::vector<model::TaskDef> loaded = model::TaskDefs;
    bool keeps = true;
    for (const model::TaskDef& t : loaded) keeps = keeps && keepsTexts(t);
    // A stamp whose bytes differ from the loaded one (the file's may be any 8 bytes).
    double stamp = model::TaskDefsStamp + 1.0;
    if (std::memcmp(&stamp, model::TaskDefsStampBytes.data(), 8) == 0) stamp = model::TaskDefsStamp == 0 ? 1.0 : 0.0;
    const QByteArray again = model::TaskFileBytes(loaded, stamp);
    QString why;
    if (!model::SaveTaskFile(again, &why)) {
        fuzzing::check(!keeps, "the loaded tasks written again are refused");
        return 0;
    }
    const model::GlobalLoadReport second = loadChecked(again);
    fuzzing::check(second.taskFileOk, "the loaded tasks written again do not load whole");
    fuzzing::check(model::TaskDefs.size() == loaded.size(), "saving and loading changed the number of tasks");
    if (!keeps) return 0;
    for (size_t i = 0; i < loaded.size(); ++i)
        fuzzing::check(sameTask(model::TaskDefs[i], loaded[i]), "saving and loading changed a task");
    return 0;
}
