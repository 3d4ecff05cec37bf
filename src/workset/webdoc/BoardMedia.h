#pragma once
// Media of a finished contest-board page into the working set: the first document's text goes
// to the board's reader, each line it gives is parsed as a media line, and every media with a
// bet count of 0 or more is appended (nothing is compared with the media already there). The
// result counts the lines (Lines), the media added and their bets; Files stays 0. A page that
// gives no line returns zeros and touches neither the working set nor the Media panel;
// otherwise the Media panel is rewritten. Without a working set the media come back in
// result.media.
#include <cstdint>
#include <vector>

#include "web/cDocument.h"
#include "workset/import/FileImport.h"

class MediaWorkingSet;

namespace webdoc {

wsimport::ImportResult SinaPage2Media(std::vector<web::cDocument>& documents, MediaWorkingSet* set);
// lType 1 the fourteen-match board, 2 the any-nine board.
wsimport::ImportResult Media500Page2Media(std::vector<web::cDocument>& documents, int32_t lType,
                                          MediaWorkingSet* set);
wsimport::ImportResult DiYiCaiPage2Media(std::vector<web::cDocument>& documents, MediaWorkingSet* set);

}  // namespace webdoc
