/*
 * Loads and saves the batch window's options as text under MediaBatch_ keys. Loading starts from
 * the defaults of BatchSettings and lets a stored text replace a field when it passes that field's
 * rule, so a missing or damaged key costs one option and not the rest. Combo positions differ:
 * they fall back to 0 whatever the field held. Saving writes the same keys without checks and
 * leaves the judging to the next load. Reader and writer must agree on each key and its text form.
 */
#include "tools/batch/BatchSettings.h"

#include <QStringList>
#include <cmath>

#include "platform/settings/SettingRules.h"
#include "platform/settings/Settings.h"
#include "platform/vb/VbNumeric.h"

namespace batch {

void ReadCheck(const QString& text, bool& value) {
    if (const auto v = settings::ParseCheck(text)) value = *v;
}

int ReadComboPosition(const QString& text, int items) { return settings::ReadIndex(text, items, 0); }

// The result is copied after the whole text has parsed, so a refused text leaves the caller's
// array untouched and returns false.
bool ReadGames(const QString& text, std::array<bool, 14>& games) {
    const auto f = settings::ParseFlags(text, 14);
    if (!f) return false;
    for (int i = 0; i < 14; ++i) games[size_t(i)] = (*f)[size_t(i)];
    return true;
}

namespace {
QString get(const char* key) { return settings::GetSetting(QString::fromLatin1(key)); }
void put(const char* key, const QString& v) { settings::SaveSetting(QString::fromLatin1(key), v); }
QString b(bool v) { return v ? QStringLiteral("1") : QStringLiteral("0"); }
// With numeric set the text must pass IsNumeric, otherwise it must not be empty; v keeps its value
// when the test fails. A size3 box saved empty therefore comes back as "10,10,10".
void readText(const char* key, QString& v, bool numeric) {
    const QString t = get(key);
    if (numeric ? vb::IsNumeric(t) : !t.isEmpty()) v = t;
}
void readOption01(const char* key, int& v) {
    const QString t = get(key);
    if (t == QStringLiteral("0") || t == QStringLiteral("1")) v = t.toInt();
}
}  // namespace

BatchSettings LoadBatchSettings(int outputItems) {
    BatchSettings s;
    ReadGames(get("MediaBatch_Games"), s.games);
    ReadCheck(get("MediaBatch_chkDeleteSource"), s.deleteSource);
    // Rounded before the range test, halves to even: "2.5" gives 2, while "7.5" gives 8 and is
    // refused. The range matters because the window uses the value as an index into its eight
    // replacement buttons.
    if (auto n = vb::parseNumber(get("MediaBatch_Replace"))) {
        double r = std::nearbyint(*n);
        if (r >= 0 && r <= 7) s.replace = static_cast<int>(r);
    }
    {
        const QString t = get("MediaBatch_optFormat");
        // Compared as exact text, so "01" or " 1" keeps the default; the value indexes four format
        // buttons.
        if (t == "0" || t == "1" || t == "2" || t == "3") s.optFormat = t.toInt();
    }
    ReadCheck(get("MediaBatch_chkGamesX"), s.gamesX);
    ReadCheck(get("MediaBatch_chk310X"), s.map310X);
    ReadCheck(get("MediaBatch_chkExclude"), s.exclude);
    readText("MediaBatch_txtOutput", s.output, false);
    readText("MediaBatch_txtOutputSel", s.outputSel, false);
    s.disperse = ReadComboPosition(get("MediaBatch_Disperse"), kDisperseItems);
    s.sortType = ReadComboPosition(get("MediaBatch_SortType"), kSortItems);
    readOption01("MediaBatch_SortDirect", s.sortDirect);
    readOption01("MediaBatch_SortDirectM", s.sortDirectM);
    readText("MediaBatch_SortFrom", s.sortFrom, true);
    readText("MediaBatch_SortFromM", s.sortFromM, true);
    readText("MediaBatch_SortSize", s.sortSize, true);
    // Taken as any text that is not empty, because this box may hold a list of counts such as
    // "10,20,30".
    readText("MediaBatch_SortSizeM", s.sortSizeM, false);
    ReadCheck(get("MediaBatch_SortCheck"), s.sortCheck);
    ReadCheck(get("MediaBatch_SortCheckM"), s.sortCheckM);
    ReadCheck(get("MediaBatch_SortRangeCheck"), s.rangeCheck);
    ReadCheck(get("MediaBatch_SortRangeCheckM"), s.rangeCheckM);
    ReadCheck(get("MediaBatch_chkOnly"), s.only);
    ReadCheck(get("MediaBatch_chkOnlyM"), s.onlyM);
    ReadCheck(get("MediaBatch_chkDisperse"), s.disperseCheck);
    ReadCheck(get("MediaBatch_chkDisperseM"), s.disperseCheckM);
    ReadCheck(get("MediaBatch_chkIssue"), s.issue);
    readOption01("MediaBatch_optSelect", s.optSelect);
    readText("MediaBatch_txtSize3", s.size3, false);
    s.disperseM = ReadComboPosition(get("MediaBatch_DisperseM"), kDisperseItems);
    s.sortTypeM = ReadComboPosition(get("MediaBatch_SortTypeM"), kSortItems);
    readText("MediaBatch_txtOutputMix", s.outputMix, false);
    ReadCheck(get("MediaBatch_chkAbandon"), s.abandon);
    ReadCheck(get("MediaBatch_chkRefer"), s.refer);
    ReadCheck(get("MediaBatch_chkReverse"), s.reverse);
    // The bound is the length of the template history, so the caller must fill that combo first.
    s.cboOutput = ReadComboPosition(get("MediaBatch_cboOutput"), outputItems);
    {
        const QString t = get("MediaBatch_frmPos8");
        if (t.split(QLatin1Char('~')).size() == 4) s.position = t;
    }
    return s;
}

void SaveBatchSettings(const BatchSettings& s) {
    // Fourteen flags joined with "~": with matches 1 and 3 ticked the text starts "1~0~1~0", and
    // ReadGames refuses it with any other number of fields.
    QStringList g;
    for (bool v : s.games) g << b(v);
    put("MediaBatch_Games", g.join(QLatin1Char('~')));
    put("MediaBatch_chkDeleteSource", b(s.deleteSource));
    put("MediaBatch_Replace", QString::number(s.replace));
    put("MediaBatch_optFormat", QString::number(s.optFormat));
    put("MediaBatch_chkGamesX", b(s.gamesX));
    put("MediaBatch_chk310X", b(s.map310X));
    put("MediaBatch_chkExclude", b(s.exclude));
    put("MediaBatch_txtOutput", s.output.trimmed());
    put("MediaBatch_txtOutputSel", s.outputSel.trimmed());
    put("MediaBatch_Disperse", QString::number(s.disperse));
    put("MediaBatch_SortType", QString::number(s.sortType));
    put("MediaBatch_SortDirect", QString::number(s.sortDirect));
    put("MediaBatch_SortDirectM", QString::number(s.sortDirectM));
    put("MediaBatch_SortFrom", s.sortFrom);
    put("MediaBatch_SortFromM", s.sortFromM);
    put("MediaBatch_SortSize", s.sortSize);
    put("MediaBatch_SortSizeM", s.sortSizeM);
    put("MediaBatch_SortCheck", b(s.sortCheck));
    put("MediaBatch_SortCheckM", b(s.sortCheckM));
    put("MediaBatch_SortRangeCheck", b(s.rangeCheck));
    put("MediaBatch_SortRangeCheckM", b(s.rangeCheckM));
    put("MediaBatch_chkOnly", b(s.only));
    put("MediaBatch_chkOnlyM", b(s.onlyM));
    put("MediaBatch_chkDisperse", b(s.disperseCheck));
    put("MediaBatch_chkDisperseM", b(s.disperseCheckM));
    put("MediaBatch_chkIssue", b(s.issue));
    put("MediaBatch_optSelect", QString::number(s.optSelect));
    put("MediaBatch_txtSize3", s.size3);
    put("MediaBatch_DisperseM", QString::number(s.disperseM));
    put("MediaBatch_SortTypeM", QString::number(s.sortTypeM));
    put("MediaBatch_txtOutputMix", s.outputMix.trimmed());
    put("MediaBatch_chkAbandon", b(s.abandon));
    put("MediaBatch_chkRefer", b(s.refer));
    put("MediaBatch_chkReverse", b(s.reverse));
    put("MediaBatch_cboOutput", QString::number(s.cboOutput));
    // The window hands over its settings with no position and stores that key itself, so an empty
    // value must not overwrite it.
    if (!s.position.isEmpty()) put("MediaBatch_frmPos8", s.position);
}

}  // namespace batch
