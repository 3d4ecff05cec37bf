#include "tools/cover/FixedTables.h"

#include <QStringList>
#include <cmath>

#include "platform/vb/VbNumeric.h"

namespace cover {

namespace FixedTables_detail {

// The 5转2 table: A and B, then D and E, fixed alike (C never).
const std::vector<const char*> k5to2 = {"00###", "11###", "33###", "###00", "###11", "###33"};

// The 5转3 table: the seven odd-"0" patterns on A B C, the same on C D E, then four pairs.
const std::vector<const char*> k5to3 = {
    "000##", "011##", "033##", "101##", "110##", "303##", "330##",  // A B C
    "##000", "##011", "##033", "##101", "##110", "##303", "##330",  // C D E
    "#0#13", "#0#31",                                               // B D E
    "#13#1", "#31#3",                                               // B C E
    "1#31#", "3#13#",                                               // A C D
    "13##0", "31##0",                                               // A B E
};

// The 5转4 table: the 21 even patterns on A B C D, then E = "0", "1" and "3" each with the six
// orders of 0, 1, 3 on three of the other cells.
const std::vector<const char*> k5to4 = {
    "0000#", "0011#", "0033#", "0101#", "0110#", "0303#", "0330#", "1001#", "1010#", "1100#", "1111#",
    "1133#", "1313#", "1331#", "3003#", "3030#", "3113#", "3131#", "3300#", "3311#", "3333#",  // A B C D
    "#0130", "#0310", "#1030", "#1300", "#3010", "#3100",                                      // E = 0
    "0#131", "0#311", "1#031", "1#301", "3#011", "3#101",                                      // E = 1
    "01#33", "03#13", "10#33", "13#03", "30#13", "31#03",                                      // E = 3
};

ReductionTable make(int k, const std::vector<const char*>& rows) {
    ReductionTable t;
    t.k = k;
    t.prefix = QStringLiteral("5转%1_").arg(k);
    t.status = QStringLiteral("5场转换为%1场并N-1 ...").arg(k);
    t.rows = ParseCellRows(rows);
    return t;
}

int8_t cellOf(char c) {
    switch (c) {
        case '3':
            return 0;
        case '1':
            return 1;
        case '0':
            return 2;
        default:
            return kOpenCell;
    }
}

}  // namespace FixedTables_detail

namespace ftd = FixedTables_detail;

std::vector<TableRow> ParseCellRows(const std::vector<const char*>& rows) {
    std::vector<TableRow> out;
    out.reserve(rows.size());
    for (const char* r : rows) {
        TableRow row{};
        for (int k = 0; k < kGroupSize; ++k) row[size_t(k)] = ftd::cellOf(r[k]);
        out.push_back(row);
    }
    return out;
}

const ReductionTable& ReductionTableOf(int k) {
    static const ReductionTable t2 = ftd::make(2, ftd::k5to2);
    static const ReductionTable t3 = ftd::make(3, ftd::k5to3);
    static const ReductionTable t4 = ftd::make(4, ftd::k5to4);
    static const ReductionTable none;
    switch (k) {
        case 2:
            return t2;
        case 3:
            return t3;
        case 4:
            return t4;
        default:
            return none;
    }
}

QString NineToFiveText(int rows) {
    if (rows == 27)
        return QStringLiteral(
            "21,22,23,33,34,35,63,64,65,81,82,83,120,121,122,159,160,161,177,178,179,207,208,209,219,220,"
            "221");
    if (rows == 61)
        return QStringLiteral(
            "0,4,8,10,12,20,24,28,30,36,40,44,50,52,56,60,68,70,72,76,80,82,84,90,94,98,104,106,108,112,116,"
            "118,120,128,132,140,142,146,150,154,156,164,168,176,178,180,184,188,194,196,200,204,208,210,216,"
            "220,224,226,228,236,240");
    return {};
}

std::vector<TableRow> ParseBase3Rows(const QString& text) {
    std::vector<TableRow> out;
    const QStringList items = text.split(QLatin1Char(','));
    out.reserve(size_t(items.size()));
    for (const QString& item : items) {
        TableRow row{};
        const std::optional<double> v = vb::parseNumber(item);
        // A number gives its five lowest base-3 digits (d4 first); a negative number or one past
        // a Long has no digits to give and stays the row of five "3", as a text that is no number.
        if (v && *v > -0.5 && *v < 2147483647.5) {
            int64_t x = static_cast<int64_t>(std::nearbyint(*v));
            for (int k = kGroupSize - 1; k >= 0; --k) {
                row[size_t(k)] = static_cast<int8_t>(x % 3);
                x /= 3;
            }
        }
        out.push_back(row);
    }
    return out;
}

QString RowText(const TableRow& row) {
    static const char kChars[] = {'3', '1', '0'};
    QString s;
    for (const int8_t c : row) s += c >= 0 && c <= 2 ? QLatin1Char(kChars[c]) : QLatin1Char('#');
    return s;
}

}  // namespace cover
