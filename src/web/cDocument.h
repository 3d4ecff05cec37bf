#pragma once
// One text to read media or issue data from: a page a download job received, or a file the
// user imports. The document recognises the download task the page belongs to (by the task
// definitions' recognition patterns) and the issue written in it, and builds its lists on the
// first request, keeping them until the text changes: lines, links, table rows, the match
// names and 1x2 odds of an odds-comparison page, and e-mail addresses.
//
// Positions count from 0. Items outside a list give empty text or a null pointer. Lists are
// built at most once per text; setting Source or Filename (of an existing file) drops them.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "web/cHtmlRef.h"
#include "web/cHtmlTabRow.h"

namespace web {

class cDocument {
public:
    cDocument() = default;

    // Values the download job hands over; setting them drops nothing.
    int32_t TaskCode() const { return taskCode_; }
    void setTaskCode(int32_t lCode) { taskCode_ = lCode; }
    int32_t Qihao() const { return qihao_; }
    void setQihao(int32_t lQihao) { qihao_ = lQihao; }
    const QString& MediaClass() const { return mediaClass_; }
    void setMediaClass(const QString& szMediaName) { mediaClass_ = szMediaName; }

    // The text. Setting it turns every line end (CR LF, lone CR, lone LF) into CR LF.
    const QString& Source() const { return source_; }
    void setSource(const QString& DocStr);

    // Reads the file (GBK, or UTF-8 with a byte-order mark) as the document's text. A file
    // that does not exist changes nothing; one that cannot be read gives an empty text. A
    // text that begins with "{超级媒体过滤}" becomes the rest with every ";" a line end.
    const QString& Filename() const { return filename_; }
    void setFilename(const QString& FileNameStr);
    // The same with the file already read by the caller (its text as text::readText gives it,
    // empty when it could not be read); the name is only kept.
    void setFileText(const QString& FileNameStr, QString fileText);
    // The file a name stands for as it exists on disk, whatever the case it was given in.
    static QString FileOnDisk(const QString& FileNameStr);

    // -1 empty text, 0 plain text, 1 HTML-like text (recognised against the tasks).
    int32_t FileType();
    // Position in model::TaskDefs of the first task whose recognition pattern matches; -1.
    int32_t MediaIndex();
    // Code, MediaClass and Title of the recognised task; 0 or empty when none.
    int32_t MediaType();
    QString MediaName();
    QString Title();
    // The issue written in the page (seven digits), -1 when none was read.
    int32_t Issue();

    // Recognition of a text: sets MediaIndex and Issue (-1 when none) and returns the file type.
    // A task pattern that does not compile raises vb::Error.
    int32_t GetMediaInfo(const QString& SourceStr, int32_t& MediaIndex, int32_t& Issue);
    // A "<BODY...>" or "<TD...>" tag, or "|||" (the data service's combined data).
    static bool isHtml(const QString& myStr);

    int32_t LineCount();
    QString LineItem(int32_t Index);
    // The same text as LineItem(Index), written into `line` (whose storage is used again
    // when no other text shares it): for reading every line of a large text in turn.
    void LineItemTo(int32_t Index, QString& line);
    // For a plain text about to be read line by line (a media import): keeps only its lines,
    // stored as UTF-8 in about half the room. Afterwards LineCount and LineItem answer as
    // before, the recognition keeps its answer, and everything else sees an empty text.
    // A large text is stored a block of lines at a time, with `between` called after each.
    void KeepLinesOnly(const std::function<void()>& between = {});
    int32_t HrefCount();
    std::shared_ptr<cHtmlRef> HrefItem(int32_t Index);
    int32_t RowsCount();
    std::shared_ptr<cHtmlTabRow> RowItem(int32_t Index);
    int32_t TotoMatchCount();
    QString TotoMatchItem(int32_t Index);
    int32_t Toto1x2Count();
    QString Toto1x2Item(int32_t Index);
    int32_t EmailCount();
    QString EmailItem(int32_t Index);

    // The list builders work on the text they are given and fill the list given to them;
    // each returns the number of entries.
    static int32_t GetHyperRefs(const QString& SourceStr, std::vector<std::shared_ptr<cHtmlRef>>& Refs);
    static std::shared_ptr<cHtmlRef> GetRefObject(const QString& Anchor);
    // One row per "</TR>": the text after the last "<TR...>" tag before it (empty when none).
    static int32_t GetTableRows(const QString& SourceStr, std::vector<std::shared_ptr<cHtmlTabRow>>& Rows);
    static std::shared_ptr<cHtmlTabRow> GetRowObject(const QString& RowStr);
    // The home-away parts of the odds links after the last "Winner".
    static int32_t GetTotoMatches(const QString& SourceStr, QStringList& TotoMatches);
    // "1.85-3.20-4.10" for every row of this document's table rows that has more than five
    // cells and exactly three bracketed odds.
    int32_t GetToto1x2(const QString& SourceStr, QStringList& Toto1x2);
    static int32_t GetEmails(const QString& SourceStr, QStringList& Emails);

    // The text after the last match of the pattern; empty when it does not match.
    static QString GetRightRegExp(const QString& myStr, const QString& pStr);

private:
    void dropLists();
    void recognise();

    QString source_;
    QString filename_;
    int32_t fileType_ = -1;  // -1: not recognised yet
    int32_t qihao_ = 0;
    int32_t mediaIndex_ = -1;
    int32_t issue_ = -1;
    std::vector<std::shared_ptr<cHtmlTabRow>> rows_;
    int32_t rowsCount_ = -1;
    std::vector<std::shared_ptr<cHtmlRef>> refs_;
    int32_t hrefCount_ = -1;
    // Where each line of source_ starts; a line ends at the CR LF before the next start.
    std::vector<qsizetype> lineStarts_;
    QByteArray linesOnly_;  // KeepLinesOnly: the text as UTF-8; lineStarts_ count its bytes
    bool keptLinesOnly_ = false;
    int32_t lineCount_ = -1;
    QStringList emails_;
    int32_t emailCount_ = -1;
    QStringList totoMatches_;
    int32_t totoMatchCount_ = -1;
    QStringList toto1x2_;
    int32_t toto1x2Count_ = -1;
    int32_t taskCode_ = 0;
    QString mediaClass_;
};

}  // namespace web
