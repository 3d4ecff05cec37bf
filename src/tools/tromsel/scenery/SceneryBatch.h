#pragma once
// The media-set batch run of the Scenery window (its 批量处理 button): for every media-set
// file of the list the three-step selection and the split, then up to five outputs per
// accepted set, each under the next free number of its file box's name, and at the end one
// report of every set with the files listed for it (Tromselist.txt in the program folder).
//
//   ZsmA  the selection, super-media lines with txtZsmPara 0..2
//   ZsmB  the subset, with txtZsmPara 3..5
//   Zcp   the selection, the comparison plan (tolerance, 本, 超; untrimmed)
//   Ave   the selection, the average-hit plan (only when the average range is usable)
//   Cyf   the selection against the subset, the batch comparison plan
//
// The settings are read afresh for every set. The stop flag (Esc) is honoured between sets;
// the report then lists the sets processed so far. No output is written over a listed set
// (it takes a numbered name, counted in the final status); outputs that could not be
// written, and a report that could not be written, are named in the final status.
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>

#include "tools/tromsel/scenery/ScenerySelection.h"
#include "util/ListedInputs.h"

namespace scenery {

enum SceneryOutput { OutZsmA = 0, OutZsmB, OutZcp, OutAve, OutCyf, OutputCount };

// The output rows of the window.
struct SceneryOutputSettings {
    std::array<bool, OutputCount> on{true, true, true, true, true};
    // Outputs whose box is grey (a stored value of 2): none is written, but they count as
    // chosen, so that the run is not refused for want of an output.
    std::array<bool, OutputCount> grey{};
    std::array<QString, 6> zsmPara{QStringLiteral("8-10|7-11"), QStringLiteral("E|0-33"),
                                   QStringLiteral("S|0-14"),    QStringLiteral("8-10|7-11"),
                                   QStringLiteral("E|0-33"),    QStringLiteral("S|0-14")};
    QString tolerance = QStringLiteral("-2~2|-4~4");
    QString basic = QStringLiteral("0-22");
    QString super = QStringLiteral("0-10");
    QString avePara = QStringLiteral("-2.11,+3.11");
    bool aveOffset = true;
    QString cyfPara = QStringLiteral("-0.11,0.22");
    int32_t afterDot = 2;  // OptTromselAfterDot
};

// The initial output names: Tromsel足彩A-1-0001.zsm, B-1-0001.zsm, MT-0001.zcp, PJ-0001.zcp and
// DB-0001.cyf in the user's home folder.
std::array<QString, OutputCount> DefaultSceneryFiles();

// The report file: AppFolder() + "Tromselist.txt".
QString SceneryReportFile();

// "媒体集列表为空，无法进行批量处理。" / "未勾选任何输出项目，无法进行批量处理。" (no output
// ticked or grey) / empty.
QString SceneryRefusal(const QStringList& sets, const std::array<bool, OutputCount>& on,
                       const std::array<bool, OutputCount>& grey = {});

// The outputs of one set. `files` are the file boxes' texts: each output written takes the
// next free name of its trimmed text (an empty text skips the output) and leaves it there.
// `inputs` are the listed sets: an output never replaces one, it takes the next free name
// past it (util::ListedInputs::serialName, counted there). Returns the set's report lines
// ("  " + path + CRLF each).
struct SetOutputs {
    QString report;
    QStringList failed;
    std::array<bool, OutputCount> pathChanged{};
};
SetOutputs WriteSetOutputs(const SummaryList& selection, const SelectionSettings& sel,
                           const SceneryOutputSettings& out, std::array<QString, OutputCount>& files,
                           util::ListedInputs& inputs);

struct SceneryRunSettings {
    SelectionSettings selection;
    SceneryOutputSettings outputs;
    std::array<QString, OutputCount> files;
};

struct SceneryBatchHooks {
    // The window's settings, read before every set.
    std::function<SceneryRunSettings()> settings;
    // A file box takes the name just used.
    std::function<void(int output, const QString& path)> setFile;
    std::function<void(int32_t max, const QString& caption)> startProgress;
    std::function<void(int32_t value)> setProgress;
    std::function<void()> yield;
    std::function<bool()> stopped;
};

struct SceneryBatchResult {
    bool ran = false;
    int32_t sets = 0;  // sets processed
    QString report;
    bool reportWritten = false;
    QStringList failedOutputs;
    int32_t renamed = 0;  // outputs that took a numbered name: a listed set had theirs
    QString status;       // the final status text
};

SceneryBatchResult RunSceneryBatch(const QStringList& sets, const SceneryBatchHooks& hooks);

}  // namespace scenery
