#pragma once
// The exports of the hit-history window built on its hit grid and per-file bounds, without
// widgets: the hit-range conditions of the working set's media for the Kelvara program, the
// same ranges as a 500wan super-media file (.ymt), and the hit-distribution conditions.
// Each file is built in memory and written in one atomic write; no file without a line.
#include <QHash>
#include <QString>
#include <cstdint>
#include <functional>

#include "tools/hithistory/vostrid/GridCells.h"

class MainServices;
class MediaWorkingSet;

namespace hithistory {

struct MediaStatBounds;

// Keys typed into a "设置范围" cell (control keys pass besides).
inline const QString kSetRangeKeys = QStringLiteral("0123456789-");

// The hit grid counts as filled when its cell in the last row and column 1 has a back colour
// other than white (an unset colour counts as white).
bool HitsGridFilled(const GridCells& grid);
// Copies the "命中范围" row into the "设置范围" row of every author column.
void CopyHitRangeToSetRange(GridCells& grid);

// Author -> range text of every author column whose chosen row ("命中范围" when `hitRange`,
// else "设置范围") is not empty; the first column of a name wins.
QHash<QString, QString> RangeByAuthor(const GridCells& grid, bool hitRange);

// Result of a writer: the lines written, or -1 when the write failed (the target unchanged).
// "items,lo,hi  //author" per media whose author (compared exactly) has a range. `yield` runs
// after media 1, 82, 163, ... (the .ymt file: 1, 11, 21, ...): the caller holds the set.
int32_t WriteKelvaraHitConditions(const QString& path, const MediaWorkingSet& set,
                                  const QHash<QString, QString>& ranges, MainServices* main = nullptr,
                                  QString* error = nullptr, const std::function<void()>& yield = {});
// "Y TAB author TAB items TAB range TAB 0-14 TAB 保留" per media whose author has a range.
int32_t WriteYmtFile(const QString& path, const MediaWorkingSet& set, const QHash<QString, QString>& ranges,
                     MainServices* main = nullptr, QString* error = nullptr,
                     const std::function<void()>& yield = {});
// The 18 lines "[中14]=min,max" .. "[中0]=", "[平均命中]=", "[赔率偏差]=", "[数学偏差]="; 18 when
// written, 0 (no file) when the bounds are not complete.
int32_t WriteDistConditions(const QString& path, const MediaStatBounds& bounds, QString* error = nullptr);
// The text of WriteDistConditions ("" when the bounds are not complete).
QString DistConditionsText(const MediaStatBounds& bounds);

}  // namespace hithistory
