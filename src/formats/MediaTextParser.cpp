/*
 * Turns one line of text into a media record by trying recognisers in a fixed order until one
 * yields a usable bet count. ParseMediaText asks the line parser first and hands what that does
 * not settle to otherLayouts, which runs the installed pretreatment step and then the Parse
 * functions. Those only cut the line into name, author and items by its shape; the record's Init
 * judges the items, and a refused layout lets the next one try. The installed step and ScriptMedia
 * are shared by all calls, so calls must not overlap.
 */
#include "formats/MediaTextParser.h"

#include <QStringList>
#include <exception>

#include "formats/MediaLineParser.h"
#include "formats/SharedTexts.h"
#include "platform/vb/VbError.h"
#include "platform/vb/VbNumeric.h"
#include "util/TextHelpers.h"

namespace formats {

std::shared_ptr<model::cQuarnelby> ScriptMedia = std::make_shared<model::cQuarnelby>();

namespace {

std::shared_ptr<MediaPretreatment>& pretreatmentSlot() {
    static std::shared_ptr<MediaPretreatment> p;
    return p;
}

// w[from], "-", ..., "-", w[to]
QString joinWords(const QStringList& w, int from, int to) {
    QString out;
    for (int i = from; i <= to; ++i) {
        if (i > from) out += u'-';
        out += w[i];
    }
    return out;
}

bool isNumber(const QString& w) { return vb::IsNumeric(w); }

bool numberNotAbove2000(const QString& w) {
    const auto v = vb::parseNumber(w);
    return v && *v <= 2000.0;
}

// The board names of the five- and 21-word rows, by the length of their items.
QString nameByItemsLength(const QString& items) {
    // Fourteen picks need 13 dashes, so 27 characters means one result per match, a single bet. 34
    // fits seven matches with two results (13 + 21 characters, 2^7 = 128 bets) and 38 fits eleven
    // (13 + 25, 2^11 = 2048).
    switch (items.size()) {
        case 38:
            return QStringLiteral("500wan2048比拼");
        case 34:
            return QStringLiteral("500wan128比拼");
        case 27:
            return QStringLiteral("500wan2元比拼");
        default:
            return QStringLiteral("未知媒体");
    }
}

bool isHeaderWord(QString author) {
    author.remove(QChar(0x3000));
    static const char* const kHeaders[] = {"正确结果", "体育首页", "发起人",   "(元)",    "场次",
                                           "结果",     "命中场次", "媒体个数", "所占比例"};
    for (const char* h : kHeaders)
        if (author == QString::fromUtf8(h)) return true;
    return author.contains(QStringLiteral("的比例"));
}

const QString kUnknown = QStringLiteral("未知");
const QString kNobody = QStringLiteral("佚名");

}  // namespace

void SetMediaPretreatment(std::shared_ptr<MediaPretreatment> pretreatment) {
    pretreatmentSlot() = std::move(pretreatment);
}

const std::shared_ptr<MediaPretreatment>& CurrentMediaPretreatment() { return pretreatmentSlot(); }

// The scope keeps its own reference, so BeginImport and EndImport reach the same object even if
// another step is installed in between.
ImportScope::ImportScope() : pretreatment_(pretreatmentSlot()) {
    if (pretreatment_) pretreatment_->BeginImport();
}

ImportScope::~ImportScope() {
    if (pretreatment_) pretreatment_->EndImport();
}

bool IsItemsText(const QString& S) {
    if (S.isEmpty() || S.contains(u' ')) return false;
    // Only the dashes are counted: parts may be empty or hold anything but a blank, and Init is
    // left to judge them.
    return S.count(u'-') == model::kMatches - 1;
}

bool ParseDelimitedMedia(const QString& Body, MediaFields& out) {
    if (Body.isEmpty()) return false;
    const QStringList commas = Body.split(u',');
    if (commas.size() == 3 && IsItemsText(commas[0])) {
        out = {QStringLiteral("Kelvara过滤条件"), kNobody, commas[0]};
        return true;
    }
    const QStringList f = Body.split(u'\t');
    int name = 0, author = 0, items = 0;
    switch (f.size()) {
        case 3:
        case 4:
        case 12:
        case 13:
            name = 0, author = 1, items = 2;
            break;
        case 5:
        case 6:
        case 9:
            name = 1, author = 2, items = 4;
            break;
        default:
            return false;
    }
    const QString it = util::TrimBlanks(f[items]);
    if (!IsItemsText(it)) return false;
    out = {util::TrimBlanks(f[name]), util::TrimBlanks(f[author]), it};
    return true;
}

bool ParseCommentedItems(const QString& Body, const QString& Comment, MediaFields& out) {
    if (!IsItemsText(Body) || Comment.isEmpty()) return false;
    const QStringList f = Comment.split(u'\t');
    // Exactly one TAB gives name and author; with none, or more than one, the first field is the
    // author under a fixed name.
    if (f.size() == 2)
        out = {util::TrimBlanks(f[0]), f[1], util::TrimBlanks(Body)};
    else
        out = {QStringLiteral("Kelvara2004媒体"), util::TrimBlanks(f[0]), util::TrimBlanks(Body)};
    return true;
}

bool ParseBareItems(const QString& Body, MediaFields& out) {
    QString s = Body;
    s.replace(u',', u'-');
    if (!IsItemsText(s)) return false;
    out = {QStringLiteral("定制格式"), kNobody, util::TrimBlanks(s)};
    return true;
}

bool ParseTabbedItems(const QString& Body, MediaFields& out) {
    if (Body.isEmpty()) return false;
    const QStringList f = Body.split(u'\t');
    if (f.size() != 16) return false;
    // Fields 2 to 15 are the picks. Testing the joined text again rejects a row in which a pick
    // itself holds a dash or a blank.
    const QString items = joinWords(f, 2, 15);
    if (!IsItemsText(items)) return false;
    out = {QStringLiteral("定制格式"), f[0], items};
    return true;
}

bool ParseWordLayout(const QString& Body, MediaFields& out) {
    QString s = Body;
    // Two passes bring runs of up to four blanks down to one. Commas turn into blanks only
    // afterwards, so a comma beside a blank leaves an empty word, which counts in the switch
    // below.
    s.replace(QStringLiteral("  "), QStringLiteral(" "));
    s.replace(QStringLiteral("  "), QStringLiteral(" "));
    s.replace(u',', u' ');
    s = util::TrimBlanks(s);
    if (s.isEmpty()) return false;
    const QStringList w = s.split(u' ');
    QString name = kUnknown, author = kNobody, items;
    auto set = [&](const QString& n, const QString& a, const QString& i) {
        name = n;
        author = a;
        items = i;
    };
    switch (w.size()) {
        case 1:
            items = w[0];
            break;
        case 5:
            set(nameByItemsLength(w[2]), w[1], w[2]);
            break;
        case 6:
        case 7:
            set(QStringLiteral("媒体推介"), w[0], w[1]);
            break;
        case 8:
            if (w[1] != QStringLiteral("新浪首页")) set(QStringLiteral("500wan合买复式"), w[1], w[3]);
            break;
        case 15:
            if (!w[0].contains(QStringLiteral("期胜负彩")))
                set(QStringLiteral("Brisomar推介汇总"), w[0], joinWords(w, 1, 14));
            break;
        case 16:
        case 17:
            if (!w[0].contains(QStringLiteral("期开奖结果")))
                set(QStringLiteral("新浪媒体擂台"), w[0], joinWords(w, 1, 14));
            break;
        case 18:
            // A last word without a colon settles the first board. With one, a first word of 35
            // gives the 2048 board, while 2500 falls to the last branch, where that first word is
            // the author.
            if (!w[17].contains(u':'))
                set(QStringLiteral("搜狐合买复式"), w[0], joinWords(w, 2, 15));
            else if (isNumber(w[0]) && numberNotAbove2000(w[0]))
                set(QStringLiteral("500wan2048比拼"), w[1], joinWords(w, 2, 15));
            else
                set(QStringLiteral("实战彩票网擂台"), w[0], joinWords(w, 2, 15));
            break;
        case 19:
            // The order of the tests matters. In the colon case the picks start one word later
            // than in the 18-word row, so words 1 and 2 together form the author.
            if (isNumber(w[1]))
                set(QStringLiteral("球探网合买复式"), w[2], joinWords(w, 3, 16));
            else if (w[1].contains(QStringLiteral("元比拼")))
                set(QStringLiteral("500wan擂台之") + w[1], w[0], joinWords(w, 2, 15));
            else if (w[18].contains(u':'))
                set(QStringLiteral("500wan2048比拼"), w[1] + w[2], joinWords(w, 3, 16));
            else
                set(QStringLiteral("媒体推介"), w[1], joinWords(w, 2, 15));
            break;
        case 20:
            if (isNumber(w[0]))
                set(QStringLiteral("媒体推介"), w[1], joinWords(w, 2, 15));
            else if (w[0] != QStringLiteral("按本月积分排序"))
                set(QStringLiteral("中国体彩网媒体擂台"), w[0], joinWords(w, 1, 14));
            break;
        case 21: {
            const QString it = joinWords(w, 2, 15);
            set(nameByItemsLength(it), w[1], it);
            break;
        }
        case 23:
        case 24:
        case 25:
            if (!w[1].contains(QStringLiteral("期开奖结果")))
                set(QStringLiteral("新浪媒体擂台"), w[1], joinWords(w, 2, 15));
            break;
        case 28:
        case 29:
            if (w[2] != QStringLiteral("新浪首页")) {
                QString a = w[2];
                a.remove(QStringLiteral("(保)"));
                set(QStringLiteral("500wan合买复式"), a, joinWords(w, 6, 19));
            }
            break;
        default:
            break;
    }
    // A heading row can have as many words as a data row; clearing the items keeps its cells from
    // being read as picks, though the call still returns true.
    if (isHeaderWord(author)) items.clear();
    out = {name, author, items};
    return true;
}

namespace {

// A line the line parser did not read: the pretreatment script, then the built-in layouts.
model::cQuarnelby otherLayouts(const QString& Text) {
    // Each call gets a fresh record, so a record still held from an earlier line is not changed.
    // The reference below points into it, so ScriptMedia must not be replaced before this function
    // returns.
    ScriptMedia = std::make_shared<model::cQuarnelby>();
    model::cQuarnelby& media = *ScriptMedia;
    // Any failure ends the call with the record Init makes from nothing (未知, 佚名, no items).
    const auto unread = [&media] {
        media.Init(QString(), QString(), QString());
        return media;
    };
    try {
        QString clean = Text;
        clean.remove(u'\n');
        clean.remove(u'\r');
        media.setSource(clean);

        // the user's pretreatment script; one that fails on the line ends the call
        if (const auto& pre = CurrentMediaPretreatment()) {
            if (!pre->Pretreat(ScriptMedia)) return unread();
            if (media.Amount() >= 0) return media;
        }

        QString body;
        const QString comment = util::SplitComment(clean, body);
        if (body.isEmpty()) return media;

        MediaFields f;
        // A matching shape is not enough: Init must also leave an Amount of at least 0. After a
        // refusal the next layout runs Init on the same record.
        auto accept = [&]() {
            media.Init(f.name, f.author, f.items);
            return media.Amount() >= 0;
        };
        if (ParseDelimitedMedia(body, f) && accept()) return media;
        if (ParseCommentedItems(body, comment, f) && accept()) return media;
        {
            // There is no shape test here: given three or more fields between bars, Init alone
            // decides on the third.
            const QStringList bars = body.split(u'|');
            if (bars.size() >= 3) {
                f = {QStringLiteral("大赢家超级媒体"), bars[1], bars[2]};
                if (accept()) return media;
            }
        }
        if (ParseBareItems(body, f) && accept()) return media;
        if (ParseTabbedItems(body, f) && accept()) return media;

        // This layout must stay last: it succeeds on any body with a word in it, even with empty
        // items, so nothing after it would be tried.
        if (!ParseWordLayout(body, f)) return media;
        media.Init(f.name, f.author, f.items);
        // Games is asked only after Init has taken in the items, so the nine-match variant is
        // renamed here and not in ParseWordLayout.
        if (media.Name() == QStringLiteral("500wan合买复式") && media.Games() == 9)
            media.setName(QStringLiteral("500wan任9场合买复式"));
        return media;
    } catch (const std::exception&) {
        return unread();
    }
}

}  // namespace

model::cQuarnelby ParseMediaText(const QString& Text, SharedTexts* share) {
    // 1. the program's own and the outside programs' line formats
    model::cQuarnelby lineMedia = ParseMediaTextLine(Text, share);
    lineMedia.setSource(Text);
    // At least one bet is needed here, where the later steps accept 0, so a line read with none is
    // tried again below. Its Source keeps any CR and LF, which otherLayouts strips.
    if (lineMedia.Amount() >= 1) return lineMedia;
    model::cQuarnelby media = otherLayouts(Text);
    // Unrecognised lines stay out of the table, so they use up none of its bounded places.
    if (share && media.Amount() >= 0)
        media.shareTexts(share->text(media.Name()), share->text(media.Author()));
    return media;
}

}  // namespace formats
