#pragma once
// The random batch generation of frmIntGorsk without its window: groups of intelligent media
// for the current issue, each media taking its layout from a slot of the stake-count pool
// (drawn uniformly) and its results from the outcome table of the odds or the votes, the
// random source reseeded for every group. Each group is sorted by the chosen key, made
// unique when asked, named with running numbers across the run and written into "排序/" under
// the next free file number; a slice of it, renamed with its own running numbers, goes into
// "选取/" under the same number.
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

namespace vb {
class RndGenerator;
}

namespace generate {

QString IntGorskDoneText();  // "批量智能媒体生成完毕。"

struct IntGorskInput {
    QString outputText;          // txtOutput
    int32_t basis = 0;           // optBase: 0 odds, 1 votes, 2 the stake distribution (refused)
    int32_t formatCode = 0;      // MediaTextCode of the chosen format
    QString extension = ".txt";  // and its extension
    QString groupText = "10";    // txtGroup
    QString sizeText = "100";    // txtSize
    QString taskText = "2048";   // txtTask
    bool enhanced = true;        // chkEnhanced
    bool exclude = false;        // chkExclude
    int32_t sortKey = 2;         // cboSort position + 2 when chkSort is ticked, else 0
    bool descending = false;     // optSort(1)
    bool select = true;          // chkSelect when the run starts
    QString fromText = "1";      // txtFrom
    QString selectText = "100";  // txtSelect
    QString indexText = "1";     // txtIndex when the run starts
};

struct IntGorskHooks {
    std::function<void(int32_t len, const QString& caption)> startProgress;
    std::function<void(int32_t)> setProgress;
    std::function<void()> stopProgress;
    // A turn of the message loop: media 1, 257, 513 ... of the run and after every group.
    std::function<void()> yield;
    std::function<void(int32_t g, int32_t groups)> groupStarted;  // lblProgress
    // The file number a group used (txtIndex then shows it + 1).
    std::function<void(int32_t number)> fileNumberUsed;
    // Whether the slice is written, asked at every group (chkSelect as it stands then); empty:
    // the input's `select`.
    std::function<bool()> selectOn;
    // The reseed at every group; empty: from the clock.
    std::function<void()> reseed;
    const bool* stop = nullptr;       // Esc
    vb::RndGenerator* rnd = nullptr;  // null: the program's source
};

struct IntGorskResult {
    bool refused = false;  // a check failed before the run started its groups
    bool stopped = false;
    bool failed = false;
    int32_t files = 0;      // sorted files written
    int64_t media = 0;      // media in them
    int32_t nextIndex = 0;  // the file number after the last one used (0: none used)
    QString status;
};

// The checks in the window's order, then the groups. Every message goes to `status`.
IntGorskResult RunIntGorsk(const IntGorskInput& input, const IntGorskHooks& hooks);

}  // namespace generate
