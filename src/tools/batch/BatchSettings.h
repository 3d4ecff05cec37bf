#pragma once
// The stored options of the batch media window (keys MediaBatch_..., group "status") with
// their read rules: a check box only from exactly "0" or "1", a combo position only when
// numeric and inside the list (else the first item), option indexes by their own rules, the
// window position only as exactly four "~" fields. No widgets: the window copies the
// struct into its controls and back.
#include <QString>
#include <array>
#include <cstdint>

namespace batch {

inline constexpr int kSortItems = 11;
inline constexpr int kDisperseItems = 13;

struct BatchSettings {
    std::array<bool, 14> games{};
    bool deleteSource = true;
    int replace = 0;    // optReplace 0..7
    int optFormat = 0;  // 0..3
    bool gamesX = false, map310X = false, exclude = true;
    QString output, outputSel, outputMix;
    int disperse = 0, sortType = 0, disperseM = 0, sortTypeM = 0;
    int sortDirect = 0, sortDirectM = 0;
    QString sortFrom = QStringLiteral("1"), sortFromM = QStringLiteral("1");
    QString sortSize = QStringLiteral("100"), sortSizeM = QStringLiteral("10");
    bool sortCheck = true, sortCheckM = true, rangeCheck = true, rangeCheckM = true;
    bool only = true, onlyM = true, disperseCheck = true, disperseCheckM = true;
    bool issue = false;
    int optSelect = 1;  // 1 segments, 0 range
    QString size3 = QStringLiteral("10,10,10");
    bool abandon = true, refer = false, reverse = false;
    int cboOutput = 0;
    QString position;  // "left~top~width~height" or empty when none applies
};

// Reads every key in order; outputItems is the number of template history items.
BatchSettings LoadBatchSettings(int outputItems);
void SaveBatchSettings(const BatchSettings& s);

// The read rules, usable on their own.
void ReadCheck(const QString& text, bool& value);                // "0"/"1" only
int ReadComboPosition(const QString& text, int items);           // numeric and in range, else 0
bool ReadGames(const QString& text, std::array<bool, 14>& games);  // exactly 14 "~" fields

}  // namespace batch
