// The Word document reader: the input as a .docx container (or, by its first bytes, an HTML
// or RTF file named .doc), its tables turned into media, and the match-by-tipster sheet text.
#include <QStringList>

#include "FuzzSupport.h"
#include "model/cQuarnelby.h"
#include "workset/import/DocxReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::init();
    const QByteArray in = fuzzing::bytes(data, size);
    // A binary .doc goes to an outside program: not this reader's business.
    if (in.startsWith("\xD0\xCF\x11\xE0")) return 0;
    const QString path = fuzzing::writeFile(fuzzing::file(QStringLiteral("fuzz-word.docx")), in);
    std::vector<wsimport::WordTable> tables;
    QString error;
    const bool ok = wsimport::ReadWordTables(path, tables, error);
    fuzzing::check(ok || !error.isEmpty(), "a failed read without a message");
    if (!ok) fuzzing::check(tables.empty(), "a failed read with tables");
    for (const auto& t : tables) fuzzing::check(t.columns >= 0, "a table with a negative column count");
    const wsimport::WordImportResult r = wsimport::ImportWordTables(tables);
    for (const model::cQuarnelby& m : r.media) fuzzing::checkMedia(m);

    QStringList authors, lines;
    const int cols = wsimport::ParseWordMediaTable(fuzzing::text(in), authors, lines);
    fuzzing::check(cols >= 0, "negative column count of the sheet");
    return 0;
}
