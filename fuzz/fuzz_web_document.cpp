// The web document model: a page or imported file as lines, links, table rows and their
// cells, e-mail addresses, and the recognition of its download task and issue.
#include <QStringList>

#include "FuzzSupport.h"
#include "model/GlobalTables.h"
#include "web/cDocument.h"
#include "web/cHtmlRef.h"
#include "web/cHtmlTabCell.h"
#include "web/cHtmlTabRow.h"

// Feeds one input to the document model twice: first as decoded text, where the counts and items
// are walked and compared, then as a file on disk. Getter results cast to void are not judged;
// those calls only have to get through.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::init();
    const QByteArray in = fuzzing::bytes(data, size);
    const QString text = fuzzing::text(in);

    web::cDocument doc;
    doc.setSource(text);
    const int32_t type = doc.FileType();
    fuzzing::check(type >= -1 && type <= 1, "file type outside -1..1");
    const int32_t mi = doc.MediaIndex();
    // An index of -1 passes as no task; anything else must be usable as a subscript of TaskDefs,
    // so the table's size itself is already too large.
    fuzzing::check(mi >= -1 && mi < static_cast<int32_t>(model::TaskDefs.size()),
                   "task index outside the tasks");
    const int32_t issue = doc.Issue();
    fuzzing::check(issue == -1 || (issue >= 1000000 && issue <= 9999999), "issue not seven digits");
    (void)doc.MediaType();
    (void)doc.MediaName();
    (void)doc.Title();

    const int32_t lines = doc.LineCount();
    // Text of n characters holds at most n line breaks and so at most n + 1 lines: three
    // characters with a break in the middle give 2, and empty text may still give 1.
    fuzzing::check(lines >= 0 && lines <= doc.Source().size() + 1, "more lines than characters");
    for (int32_t i = 0; i < lines && i < 200; ++i) (void)doc.LineItem(i);
    // Line indexes start at 0, so the count is the first index past the end. Both it and -1 must
    // give an empty string.
    fuzzing::check(doc.LineItem(lines).isEmpty() && doc.LineItem(-1).isEmpty(), "a line outside the list");

    const int32_t hrefs = doc.HrefCount();
    fuzzing::check(hrefs >= 0, "negative link count");
    for (int32_t i = 0; i < hrefs && i < 200; ++i) {
        auto r = doc.HrefItem(i);
        fuzzing::check(r != nullptr, "a link inside the list is missing");
        (void)r->Link();
        (void)r->Text();
        (void)r->TextLink();
    }
    // Links answer an index past the end with a null pointer, where lines answer with an empty
    // string; rows and cells follow the links.
    fuzzing::check(doc.HrefItem(hrefs) == nullptr, "a link outside the list");

    const int32_t rows = doc.RowsCount();
    fuzzing::check(rows >= 0, "negative row count");
    for (int32_t i = 0; i < rows && i < 200; ++i) {
        auto row = doc.RowItem(i);
        fuzzing::check(row != nullptr, "a row inside the list is missing");
        const int32_t cells = row->CellCount();
        const QStringList texts = row->CellTexts();
        // CellTexts and CellCount describe the same row, so a row of 3 cells must give 3 texts,
        // with blank cells included.
        fuzzing::check(texts.size() == cells, "cell texts differ from the cell count");
        for (int32_t k = 0; k < cells && k < 64; ++k) {
            auto cell = row->Item(k);
            fuzzing::check(cell != nullptr, "a cell inside the row is missing");
            (void)cell->Text();
            (void)cell->FontName();
            (void)cell->FontSize();
            (void)cell->ForeColor();
        }
        fuzzing::check(row->Item(cells) == nullptr, "a cell outside the row");
        (void)row->RowText(QStringLiteral("\t"));
    }
    fuzzing::check(doc.RowItem(rows) == nullptr, "a row outside the list");
    // These two lists are walked to their full count without a cap, and the count is asked again
    // on each pass.
    for (int32_t i = 0; i < doc.TotoMatchCount(); ++i) (void)doc.TotoMatchItem(i);
    for (int32_t i = 0; i < doc.Toto1x2Count(); ++i) (void)doc.Toto1x2Item(i);
    const int32_t mails = doc.EmailCount();
    for (int32_t i = 0; i < mails; ++i)
        fuzzing::check(doc.EmailItem(i).contains(QLatin1Char('@')), "an e-mail address without @");

    // The same text as an imported file.
    web::cDocument fileDoc;
    // The raw bytes are written, not the decoded text, so this pass starts from the file as an
    // import would.
    fileDoc.setFilename(fuzzing::writeFile(fuzzing::file(QStringLiteral("fuzz-page.htm")), in));
    (void)fileDoc.FileType();
    (void)fileDoc.RowsCount();
    return 0;
}
