/*
 * Decides whether a clipboard text is worth importing by trying the media parser line by line
 * first and the issue parser on the whole text only when no media is found.
 */
#include "mainwin/ClipboardMonitor.h"

#include <QStringView>

#include "formats/IssueText.h"
#include "formats/MediaTextParser.h"
#include "model/IssueRecord.h"

namespace mainwin {

bool ClipboardTextImportable(const QString& text) {
    if (text.trimmed().isEmpty()) return false;
    int looked = 0;
    for (QStringView line : QStringView(text).tokenize(u'\n')) {
        if (line.endsWith(u'\r')) line.chop(1);
        if (line.trimmed().isEmpty()) continue;
        // Blank lines do not count against the limit; passing it only ends the search for media,
        // and the issue check still runs.
        if (++looked > kClipboardMediaLineLimit) break;
        if (formats::ParseMediaText(line.toString()).Amount() != -1) return true;
    }
    model::IssueRecord record;
    const std::vector<int32_t> kinds = formats::ParseIssueText(text, record);
    if (kinds.size() < size_t(formats::kIssueLineKinds)) return false;
    for (const int k : {formats::IssueLineFixture, formats::IssueLineOdds, formats::IssueLineVotes,
                        formats::IssueLineResult, formats::IssueLinePrizes})
        if (kinds[size_t(k)] > 0) return true;
    return false;
}

}  // namespace mainwin
