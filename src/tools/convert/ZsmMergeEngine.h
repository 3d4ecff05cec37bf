#pragma once
// The super-media merge in groups, without widgets: the super-media files of one folder
// (".zsm" anywhere in the path), ordered by the number in their names, cut into groups of a
// fixed number of files, each group written to the next free numbered output name: the two
// header lines, then every line longer than 15 characters of the group's files in order.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace convert {

struct ZsmSource {
    QString path;
    int32_t number = 0;
};

// The number of a super-media file: the first run of digits directly followed by "." in its
// file name (lower case), else in the whole path; nothing when there is none or it does not
// fit 32 bits.
std::optional<int32_t> ZsmFileNumber(const QString& path);
// The files directly in the folder whose path holds ".zsm" (any case) and that have a
// number, in the folder listing's order.
std::vector<ZsmSource> ScanZsmFolder(const QString& folder);
// Ascending by number, compared exactly; equal numbers keep their order.
void SortZsmSources(std::vector<ZsmSource>& files);

struct ZsmMergeHooks {
    std::function<void(const QString&)> status;  // shown at once
    std::function<void(int32_t groups)> start;
    std::function<void(int32_t done)> progress;
    std::function<void()> yield;  // after every source file
};
struct ZsmMergeResult {
    QString status;      // the closing text
    QString lastOutput;  // the last output name used (empty when no group was named)
    int32_t groups = 0;
    int32_t written = 0;
    int32_t failed = 0;   // groups that could not be read or written
    int32_t unnamed = 0;  // groups left out: no free numbered name was left
};

// The merge run from the window's texts (trimmed here). A group whose output name is not
// free (a name without digits that is taken, or 10,000 numbers taken) is not written, nor
// is any group after it: no existing file is replaced and no two groups share a name.
ZsmMergeResult RunZsmMerge(const QString& inputText, const QString& outputText, const QString& groupSizeText,
                           const QString& headE, const QString& headS, const ZsmMergeHooks& hooks = {});

}  // namespace convert
