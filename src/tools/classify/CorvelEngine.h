#pragma once
// The two classifications of the Corvel window (frmCorvel) over media files. Each input file
// is loaded in turn into the main window's working set, which the press borrows
// (kit::WorkingSetLoan: the user's media, kill marks included, come back on every way out).
//
//   Corvel run: the media are ranked by expectation or cold/hot index and the ranked list is
//   cut into runs of neighbours whose first-, second- and last-choice counts stay within
//   limits; every run of at least 5 media is a group.
//   Choice-count classification: the media with equal first-, second- and last-choice counts
//   form a class; every class of at least 5 media is a group.
//
// Every group is written as a super-media file (.zsm) and/or a comparison plan (.zcp) named
// output folder + issue box text + "_" + group number as "0000" + "(" + size + ").zsm/.zcp".
// The group number starts at 1 with each press and runs on across the files of the press.
// All measures are taken under the main window's current issue, over the 14 matches.
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "util/ListedInputs.h"

class MediaWorkingSet;

namespace kit {
class WorkingSetLoan;
}

namespace classify {

enum class CorvelMode { Corvel, ChoiceCounts };

// The controls as the press finds them.
struct CorvelInputs {
    QString output;  // txtOutput
    QString sla = QStringLiteral("5"), slb = QStringLiteral("5"), slc = QStringLiteral("5");
    bool checkAB = false;         // 首选大于次选
    bool checkBC = false;         // 次选大于末选
    bool zsm = true, zcp = true;  // 输出ZSM / 输出ZCP
    int sort = 0;  // optSort: 期望值降序, 期望值升序, 冷热值降序, 冷热值升序
    std::array<QString, 3> zsmPara{QStringLiteral("0-14|0-14"), QStringLiteral("0-33"),
                                   QStringLiteral("0-14")};
    std::array<QString, 3> zcpPara{QStringLiteral("-2~2|-4~4"), QStringLiteral("0-22"),
                                   QStringLiteral("0-10")};
};

// The settings of one press, checked.
struct CorvelSettings {
    QString outputFolder;  // ends with a separator
    bool zsm = true, zcp = true;
    QString zsmRange, zsmE, zsmS;
    QString zcpRange, zcpE, zcpS;
    int sort = 0;
    int32_t limitFirst = 5, limitSecond = 5, limitLast = 5;
    bool firstAboveSecond = false, secondAboveLast = false;
    QString issueText;  // the issue box text: the head of every output name
    // The press's listed files: a group file whose name is one of them takes the next free
    // copy-numbered name.
    util::ListedInputs listed;
};

// The checks of a press in their order; the refusal text, or nothing with `out` filled. An
// output folder that does not exist is made (its last level only). The choice-count
// classification reads neither the limits nor the order checks.
std::optional<QString> PrepareCorvelPress(CorvelMode mode, const QStringList& files, const CorvelInputs& in,
                                          CorvelSettings& out);

// The class key of the choice-count classification: sla, slb and slc as two digits each,
// joined by "_" (08_04_02).
QString ChoiceCountKey(int32_t sla, int32_t slb, int32_t slc);

// The credit item of the comparison plans this window writes.
QString CorvelZcpCredit();

// One press's work on the borrowed working set.
class CorvelClassifier {
public:
    CorvelClassifier(MediaWorkingSet& ws, kit::WorkingSetLoan& loan, CorvelSettings settings,
                     std::function<void()> yield = {});

    // The number the next group gets (1 at the start of a press).
    int32_t groupCounter = 1;
    // The files whose group files could not all be written (they are not valid either).
    int32_t failedFiles = 0;

    // One input file of the Corvel run; true when it ran to the end (a file that is missing,
    // empty or without media, or that fails while being written, gives false; a failed write
    // also counts in failedFiles).
    bool CorvelClassifyFile(const QString& path, int32_t minimum);
    // One input file of the choice-count classification.
    bool ClassifyByChoiceCounts(const QString& path, int32_t minimum);

    // Loads a media file into the borrowed set and takes the choice counts of its media; the
    // number of media.
    int32_t LoadFile(const QString& path);
    // The length of the run that starts at `start` of the ranked order (positions 1-based in
    // the working set).
    int32_t CorvelRuns(const std::vector<int32_t>& order, int32_t start) const;
    // Writes the group's files under the current group counter (the caller advances it).
    // Raises when a file cannot be written.
    void WriteGroupFiles(const std::vector<int32_t>& group);
    // The comparison plan of the group; the number of pairs. Raises when it cannot be written.
    int64_t WriteCorvelZcp(const std::vector<int32_t>& group, const QString& range, const QString& e,
                           const QString& s, const QString& path);

    const CorvelSettings& settings() const { return s_; }

private:
    QString groupPath(int32_t size, const QString& ext);
    // WriteGroupFiles; false (counted in failedFiles) when a file cannot be written.
    bool writeGroup(const std::vector<int32_t>& group);

    MediaWorkingSet& ws_;
    kit::WorkingSetLoan& loan_;
    CorvelSettings s_;
    std::function<void()> yield_;
    // sla, slb, slc of the loaded media (index = working-set position - 1).
    std::vector<int32_t> sla_, slb_, slc_;
};

// What a press reports.
struct CorvelHooks {
    std::function<void(const QString&)> status;        // refusals and the closing text
    std::function<void(int32_t files)> startProgress;  // caption " Corvel分类 "
    std::function<void(int32_t i)> setProgress;
    std::function<void(int32_t i, int32_t n)> showFile;  // "正在处理：i Of n ..."; i = 0 hides it
    std::function<void()> yield;
};

// A whole press: the checks, the loan of the working set, every file, the closing text
// "Corvel分类处理完毕。处理有效文件：n个。" (with "，m 个文件处理失败。" in place of its full stop
// when the group files of m files could not be written; and the count of group files that took
// a numbered name because a listed file had theirs). Returns the number of valid files, -1 when
// the press was refused (without a working set: "媒体列表正忙，无法分类。"; a set held by another
// run is not lent, and the refusal names that run's window).
int32_t CorvelPress(CorvelMode mode, MediaWorkingSet* ws, const QStringList& files, const CorvelInputs& in,
                    const QString& issueText, const CorvelHooks& hooks);

// The text a press without a working set gives.
QString CorvelBusyText();

}  // namespace classify
