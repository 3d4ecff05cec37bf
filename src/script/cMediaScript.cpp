// Fields, binding and the whole-media setters of the script object, and the engine that holds it.
#include "script/cMediaScript.h"

#include "model/BetCodes.h"
#include "platform/vb/VbError.h"

namespace mediascript {

namespace {

using model::kMatches;

// Group mask: bit 1 for a "3" anywhere in the group, bit 2 for "1", bit 4 for "0".
uint8_t groupMask(QStringView g) { return model::DigitsMask(g); }

const QString kAllThree = QStringLiteral("3-3-3-3-3-3-3-3-3-3-3-3-3-3");

}  // namespace

cMediaScript::cMediaScript() = default;

void cMediaScript::clear() {
    masks_.clear();
    amount_ = length_ = games_ = -1;
}

void cMediaScript::recount() {
    amount_ = 1;
    length_ = 0;
    games_ = 0;
    // Only the first 14 masks are read; a shorter list or a mask above 7 fails with error 9.
    for (int i = 0; i < kMatches; ++i) {
        if (static_cast<size_t>(i) >= masks_.size()) vb::raise(9);
        const uint8_t m = masks_[static_cast<size_t>(i)];
        if (m > 7) vb::raise(9);
        if (m == 0) continue;
        const int32_t c = model::MaskCount[m];
        length_ += c;
        amount_ *= c;
        ++games_;
    }
    if (length_ == 0) amount_ = -1;
}

void cMediaScript::setMedia(const model::cQuarnelby& rec) {
    name_ = rec.Name();
    author_ = rec.Author();
    if (rec.hasItems()) {
        const model::MaskItems& m = rec.masks();
        masks_.assign(m.begin(), m.end());
    } else {
        masks_.clear();
    }
    recount();
}

void cMediaScript::setItems(const std::vector<uint8_t>& bytItems) {
    masks_ = bytItems;
    recount();
}

QString cMediaScript::GameList() const {
    if (games_ < 1 || games_ == kMatches || !holds14()) return QString();
    QString out;
    out.reserve(3 * games_);
    for (int i = 0; i < kMatches; ++i) {
        if (masks_[static_cast<size_t>(i)] == 0) continue;
        if (!out.isEmpty()) out += u'_';
        const int n = i + 1;
        out += QChar(u'0' + n / 10);
        out += QChar(u'0' + n % 10);
    }
    return out;
}

std::vector<int32_t> cMediaScript::GetGames() const {
    std::vector<int32_t> games;
    if (games_ < 1 || !holds14()) return games;
    games.reserve(static_cast<size_t>(games_));
    for (int i = 0; i < kMatches; ++i)
        if (masks_[static_cast<size_t>(i)] != 0) games.push_back(i);
    return games;
}

int32_t cMediaScript::Item(int32_t gIdx) const {
    if (!holds14() || gIdx < 1 || gIdx > kMatches) return -1;
    return masks_[static_cast<size_t>(gIdx - 1)];
}

void cMediaScript::setGroupMasks(const QStringList& groups) {
    // 14 cleared masks, then one group per match; a missing group fails with error 9 with the
    // masks read so far set and the counts as they were.
    masks_.assign(kMatches, 0);
    for (int i = 0; i < kMatches; ++i) {
        if (i >= groups.size()) vb::raise(9);
        masks_[static_cast<size_t>(i)] = groupMask(groups[i]);
    }
    recount();
}

void cMediaScript::setComboStd(const QString& szCombo) {
    QString t = szCombo;
    t.replace(u',', u'-');
    setGroupMasks(t.split(u'-'));
}

void cMediaScript::setComboZsm(const QString& szCombo) {
    // The matches of [310#]|\([310]{2,3}\) from left to right: one digit or "#", or two or
    // three of the digits in parentheses. Exactly 14 of them set the masks.
    std::vector<uint8_t> m;
    m.reserve(kMatches);
    const QChar* s = szCombo.constData();
    const qsizetype n = szCombo.size();
    auto isDigit = [&](qsizetype i) { return i < n && (s[i] == u'3' || s[i] == u'1' || s[i] == u'0'); };
    for (qsizetype i = 0; i < n;) {
        const QChar c = s[i];
        if (c == u'3' || c == u'1' || c == u'0' || c == u'#') {
            m.push_back(groupMask(QStringView(s + i, 1)));
            ++i;
            continue;
        }
        if (c == u'(' && isDigit(i + 1) && isDigit(i + 2)) {
            qsizetype len = 0;
            if (i + 3 < n && s[i + 3] == u')')
                len = 4;
            else if (isDigit(i + 3) && i + 4 < n && s[i + 4] == u')')
                len = 5;
            if (len) {
                m.push_back(groupMask(QStringView(s + i, len)));
                i += len;
                continue;
            }
        }
        ++i;
    }
    if (m.size() != static_cast<size_t>(kMatches)) {
        clear();
        return;
    }
    masks_ = std::move(m);
    recount();
}

void cMediaScript::setStake(const QString& szStake) {
    // Fewer than 14 characters: error 9 at the first missing one, with the masks of the
    // characters before it set, the others cleared and the counts as they were.
    masks_.assign(kMatches, 0);
    int32_t picks = 0;
    for (int i = 0; i < kMatches; ++i) {
        if (i >= szStake.size()) vb::raise(9);
        const int c = szStake[i].unicode() & 0xFF;  // the low 8 bits of the character code
        uint8_t bit = 0;
        if (c == '3' || c == '1' || c == '0') bit = model::DigitMask[static_cast<size_t>(c - '0')];
        masks_[static_cast<size_t>(i)] = bit;
        if (bit) ++picks;
    }
    games_ = length_ = picks;
    amount_ = picks > 0 ? 1 : -1;
}

void cMediaScript::Init(const QString& MediaName, const QString& AuthorName, const QString& SuggestionStr) {
    QString text = Dyj2Std(SuggestionStr);
    name_ = MediaName.isEmpty() ? QStringLiteral("未知") : MediaName;
    author_ = AuthorName.isEmpty() ? QStringLiteral("佚名") : AuthorName;
    clear();
    if (text.isEmpty()) return;
    QStringList groups;
    if (text.size() == kMatches) {
        for (QChar c : text) groups.append(QString(c));
    } else {
        text.replace(u',', u'-');
        groups = text.split(u'-');
    }
    if (groups.size() != kMatches) return;
    setGroupMasks(groups);
}

// ---- the engine ----------------------------------------------------------------------------

MediaScriptEngine::MediaScriptEngine()
    : object_(std::make_shared<cMediaScript>()), host_(std::make_unique<script::ScriptHost>()) {
    object_->setComboStd(kAllThree);
    host_->AddObject(QStringLiteral("MediaInterface"), object_, true);
}

MediaScriptEngine::~MediaScriptEngine() {
    // The engine goes first, then the object.
    host_.reset();
    object_.reset();
}

namespace {
std::unique_ptr<MediaScriptEngine>& theEngine() {
    static std::unique_ptr<MediaScriptEngine> e;
    return e;
}
}  // namespace

MediaScriptEngine& ScriptEngine() {
    auto& e = theEngine();
    if (!e) e = std::make_unique<MediaScriptEngine>();
    return *e;
}

cMediaScript& ScriptObject() { return ScriptEngine().object(); }

void ReleaseScriptEngine() { theEngine().reset(); }

}  // namespace mediascript
