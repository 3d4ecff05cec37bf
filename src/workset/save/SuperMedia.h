#pragma once
// The two condition files of the outside betting program made from the whole working set
// (killed media included, in list order): the super-media file, one line per media with two
// range fields, and the comparison plan, which compares every media with every other one.
#include <QString>
#include <cstdint>

class MainServices;
class MediaWorkingSet;
namespace model {
class cQuarnelby;
}

namespace wssave {

// ";" and the bell character: the end of every condition item of a comparison plan.
QString ComparisonTerminator();

// "Y|author|compact items|rangeA|rangeB|保留".
QString SuperMediaTextLine(const model::cQuarnelby& m, const QString& rangeA, const QString& rangeB);

// Writes the super-media file: the first and second lines when not empty, then one line per
// media. Nothing is written for an empty working set (returns false). Progress through the
// working set's services. Returns false and leaves an existing file intact when writing fails.
// `error` (when given) receives the reason of a failed write.
bool ExportSuperMedia(const MediaWorkingSet& ws, const QString& path, const QString& rangeA,
                      const QString& rangeB, const QString& firstLine, const QString& secondLine,
                      QString* error = nullptr);

// Writes the comparison plan: one item per pair of media on the condition line. The text is
// streamed to a temporary file beside the target and renamed over it at the end, so memory
// stays bounded whatever the size of the set. Nothing is written for an empty working set
// (returns false). Returns false and leaves an existing file intact when writing fails.
bool ExportSuperCompare(const MediaWorkingSet& ws, const QString& path, const QString& tolerance,
                        const QString& eRange, const QString& sRange, MainServices* services,
                        QString* error = nullptr);

}  // namespace wssave
