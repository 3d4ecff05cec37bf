#pragma once
// Recognition of one line of pasted, dropped or downloaded text as a media.
//
// ParseMediaText first gives the line to the media line parser; a line it reads is returned
// at once. Any other line goes to the user's pretreatment step (the script of
// QuarnelbyCenter.tms, when one is installed), then to the built-in layouts: a line with a
// "//" comment, tab-separated rows, a super-media line without ranges, bare items, a row of
// 16 tab-separated fields, and the blank-separated rows of the media boards of several web
// sites, told apart by their number of words.
//
// The pretreatment step is reached through MediaPretreatment, which the script layer
// implements and installs; this layer knows nothing of the script engine. A script that
// fails on a line ends that line's recognition, as any failure does: the record Init makes
// from nothing (未知, 佚名, no items) comes back and the layouts are not tried.
#include <QString>
#include <memory>

#include "model/cQuarnelby.h"

namespace formats {

// The user's pretreatment step.
class MediaPretreatment {
public:
    virtual ~MediaPretreatment() = default;
    // Lets the script build the media from media->Source() (the line without CR and LF)
    // through the record's members. Returns false when the script failed on this line (the
    // implementation reports that itself); the caller then ends the line's recognition with
    // the record Init makes from nothing (what the script set is discarded).
    virtual bool Pretreat(const std::shared_ptr<model::cQuarnelby>& media) = 0;
    // One import of many lines starts or ends (ImportScope); a step may keep state for the
    // length of one import, such as having switched itself off after a line ran out of time.
    virtual void BeginImport() {}
    virtual void EndImport() {}
};

// Marks the lines parsed while it lives as one import for the installed pretreatment step
// (the one installed when the scope began).
class ImportScope {
public:
    ImportScope();
    ~ImportScope();
    ImportScope(const ImportScope&) = delete;
    ImportScope& operator=(const ImportScope&) = delete;

private:
    std::shared_ptr<MediaPretreatment> pretreatment_;
};

// Installs the pretreatment step (null: none, the start-up state).
void SetMediaPretreatment(std::shared_ptr<MediaPretreatment> pretreatment);
const std::shared_ptr<MediaPretreatment>& CurrentMediaPretreatment();

// The record of the last call that the line parser did not settle; the one the script sees
// as "Media". Replaced by a new record on each such call.
extern std::shared_ptr<model::cQuarnelby> ScriptMedia;

class SharedTexts;

// One line to a media; Amount -1 when it was not recognised. With `share`, the name and the
// author of a recognised line are the shared copies of equal texts.
model::cQuarnelby ParseMediaText(const QString& Text, SharedTexts* share = nullptr);

// ---- the built-in steps (each gives a name, an author and an items text) ----------------

struct MediaFields {
    QString name;
    QString author;
    QString items;
};

// True when the text is not empty, holds no blank and splits at "-" into exactly 14 parts.
bool IsItemsText(const QString& S);
// "items,min,max", or a row of 3, 4, 12, 13 (name, author, items) or 5, 6, 9 (name in field
// 2, author 3, items 5) tab-separated fields.
bool ParseDelimitedMedia(const QString& Body, MediaFields& out);
// Items in the body, name and author (TAB between) or the author alone in the comment.
bool ParseCommentedItems(const QString& Body, const QString& Comment, MediaFields& out);
// The body is the items ("," read as "-").
bool ParseBareItems(const QString& Body, MediaFields& out);
// A row of 16 tab-separated fields: author, one unused field, 14 picks.
bool ParseTabbedItems(const QString& Body, MediaFields& out);
// The web-site rows told apart by their number of blank-separated words, header words
// included; false when the body holds no word. Items are empty where no layout fits.
bool ParseWordLayout(const QString& Body, MediaFields& out);

}  // namespace formats
