#pragma once
// Small .docx documents for the Word import tests: only word/document.xml matters to the
// reader, so a zip holding it (and an empty content-types part) is a usable document.
#include <zip.h>

#include <QByteArray>
#include <QFile>
#include <QString>

namespace docx_fixture {

inline bool writeDocx(const QString& path, const QByteArray& body) {
    const QByteArray xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
        "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>" +
        body + "</w:body></w:document>";
    const QByteArray types =
        "<?xml version=\"1.0\"?><Types "
        "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>";
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!z) return false;
    auto add = [&](const char* name, const QByteArray& data) {
        zip_source_t* s = zip_source_buffer(z, data.constData(), zip_uint64_t(data.size()), 0);
        return s && zip_file_add(z, name, s, ZIP_FL_OVERWRITE) >= 0;
    };
    const bool ok = add("[Content_Types].xml", types) && add("word/document.xml", xml);
    return zip_close(z) == 0 && ok;
}

// One cell, spanning `span` grid columns.
inline QByteArray cell(const QString& text, int span = 1) {
    QByteArray c = "<w:tc><w:tcPr>";
    if (span > 1) c += "<w:gridSpan w:val=\"" + QByteArray::number(span) + "\"/>";
    return c + "</w:tcPr><w:p><w:r><w:t>" + text.toUtf8() + "</w:t></w:r></w:p></w:tc>";
}
inline QByteArray row(const QByteArray& cells) { return "<w:tr>" + cells + "</w:tr>"; }

}  // namespace docx_fixture
