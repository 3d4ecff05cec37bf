#pragma once
// Media from documents (imported files and downloaded pages) into the working set, and the
// saved pages of the smaller pool games copied to the clipboard as tables.
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

#include "web/VoteJson.h"
#include "web/cDocument.h"
#include "workset/import/FileImport.h"

class MainServices;
class MediaWorkingSet;

namespace webdoc {

using web::Max3;

// Reads each document line by line (plain text) or table row by table row (HTML-like text):
//   - plain text, task code below 600 (an imported file has 0): ParseMediaText per line;
//   - plain text, task code 600..619 / 620..639: rows of 15 fields separated by "," / "@"
//     (author, 14 picks) named after the document's MediaClass;
//   - HTML-like text whose document TaskCode (set by the download job) is 500..699: its table
//     rows with the table layout of the media-list task, when the page states no issue or the
//     current one (other HTML, such as a page chosen in the import dialog, adds nothing, though
//     its rows count in the progress total); a page of another
//     issue adds nothing and its issue comes back in Message ("页面中的媒体不是本期数据，请切换到"
//     + issue + "期再采集。").
// A media is taken when its Length is 2 or more and its Amount 0 or more. With a working set
// the media are appended to it in one batch (and the Media panel rewritten); without one they
// come back in result.media. Progress ("添加数据") and the stop request (Esc) go through
// `services` (the working set's services when null). The message loop gets a turn after every
// 7th item while mayYield is true (a run started from a finished download passes false).
// Files counts the documents handled, Lines the lines and rows read; an unexpected error ends
// the run with failed set, keeping what was added until then.
wsimport::ImportResult ImportDocumentMedia(std::vector<web::cDocument>& documents, MediaWorkingSet* set,
                                           MainServices* services, int32_t currentIssue,
                                           bool mayYield = true);

// Reads a saved page of the smaller pool games, recognises its kind and puts its number table
// on the clipboard (stored in LastClipboardText first). Returns the kind (1..4), or 0 when the
// file is missing, of no known kind or without a full table (the clipboard is left alone).
int32_t CopyGamePageTable(const QString& path);
// The same on a page already read.
int32_t CopyGamePageText(const QString& page);
// The same, looking first a block at a time, with `between` called after each block, for the
// texts every page holds: a long text without them (a media file) is passed over in steps.
int32_t CopyGamePageText(const QString& page, const std::function<void()>& between);

}  // namespace webdoc
