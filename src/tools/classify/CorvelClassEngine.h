#pragma once
// The two batch classifications of the window "媒体批量分类(Corvel定制)" (frmCorvelClassified).
// Both read the media of a file as summaries measured under the issue its name carries
// (formats::LoadMediaSummaries) and write the media lines exactly as read, CR LF after each.
//
//   By first-choice range (ClassifyMediaFile): the media whose first-choice count v lies in
//   the range form class v; a class sorted by last-choice count gives ranks s .. s + m - 1 to
//   the file base + "_" + v as "00" + "(" + m + ")" + extension, when it has that many media.
//   By picked matches (ClassifyByMatches): the media that pick the same matches form a group,
//   written to base + "-" + match numbers as "01_02_05" + "(" + size + ")" + extension.
//
// An empty output folder writes each class file beside its input file. A class file whose name
// is one of `listed` (the run's listed files) takes the next free copy-numbered name.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>

#include "util/ListedInputs.h"

namespace classify {

// What one file gave.
struct ClassFileOutcome {
    int32_t written = 0;  // class files written
    bool failed = false;  // a class file could not be written (the rest of the file was skipped)
};

// Classes by first-choice count from `min` to `max` (class values outside 0..14 hold no media),
// each sorted by last-choice count (equal counts in file order ascending, in reverse file
// order descending), ranks `start` .. `start` + `size` - 1 written. A missing file gives
// nothing.
ClassFileOutcome ClassifyMediaFile(const QString& path, const QString& outputFolder, int32_t min, int32_t max,
                                   bool descending, int32_t start, int32_t size,
                                   const std::function<void()>& yield = {},
                                   util::ListedInputs* listed = nullptr);

// Groups by the matches picked, every group written, in the order of first occurrence.
ClassFileOutcome ClassifyByMatches(const QString& path, const QString& outputFolder,
                                   const std::function<void()>& yield = {},
                                   util::ListedInputs* listed = nullptr);

// The match key of 14 masks: the numbers (two digits) of the picked matches joined by "_".
QString PickedMatchKey(const uint8_t* masks);

// The controls as a press finds them.
struct CorvelClassInputs {
    QString range = QStringLiteral("9-14");  // txtSlaRange
    bool descending = false;                 // 末赔降序
    QString from = QStringLiteral("1");      // txtFrom
    QString size = QStringLiteral("100");    // txtSize
    QString output;                          // txtOutput
};

struct CorvelClassHooks {
    std::function<void(const QString&)> status;
    std::function<void(int32_t n, const QString& caption)> startProgress;
    std::function<void(int32_t i)> setProgress;
    std::function<void()> yield;
};

// "分 类": the checks in order (range, selection, list), then every file; the closing text
// "媒体分类完毕。" (with the number of files that could not be finished). Returns false when
// the press was refused.
bool RunClassifyByRange(const QStringList& files, const CorvelClassInputs& in, const CorvelClassHooks& hooks);
// "按场次分类": the list check, then every file; "媒体按场次分类完毕。".
bool RunClassifyByMatches(const QStringList& files, const CorvelClassInputs& in,
                          const CorvelClassHooks& hooks);

}  // namespace classify
