#pragma once
// The pick-n-games batch generation without its window: one press runs a number of
// repetitions, each writing its groups of intelligent media into its own output folder (the
// folder name followed by the repetition number, padded to the digits of the count). Every
// media admits results on n matches only: chosen anew per media, or fixed by the match
// boxes in odds order or in ticket order. A repetition is RunIntBatX on the controls as
// they stand when it starts.
#include <QString>
#include <cstdint>
#include <functional>

#include "generate/IntBatXRun.h"

namespace generate {

struct IntBatZResult {
    bool refused = false;   // a check of the button failed; nothing started
    bool stopped = false;   // Esc ended the loop
    int32_t done = 0;       // repetitions that ran through or were stopped
    int32_t failed = 0;     // repetitions refused by their own checks or failed
    QString status;         // the final status text
};

struct IntBatZPress {
    // The inputs as the controls hold them; read by the button and again by every repetition.
    std::function<IntBatXInput()> readInput;
    // The media filter of the condition block; built anew for every repetition.
    std::function<filter::cFilter()> buildFilter;
    QString loopText = QStringLiteral("1");  // txtLoop
    bool same = false;                         // chkSame: fixed random start per press
    // lblProgress with several repetitions: shown with "生成：i Of L", hidden at the end.
    std::function<void(int32_t i, int32_t loops)> repetitionStarted;
    std::function<void()> repetitionsEnded;
};

// The folder of a repetition: the output text trimmed, without its trailing separator, then
// the suffix (an empty text stays empty).
QString IntBatZFolder(const QString& outputText, const QString& suffix);

IntBatZResult RunIntBatZ(const IntBatZPress& press, const IntBatXHooks& hooks);

}  // namespace generate
