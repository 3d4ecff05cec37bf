/*
 * Relays panel texts to the status bar and drives the progress bar through one run at a time.
 * StartProgress sets the step, prefix and range that SetProgress relies on, so it must come first;
 * StopProgress fills the bar and undoes the pointer and timer changes. Each hook may be unset.
 */
#include "uikit/StatusServices.h"

#include <QLocale>

#include "uikit/cNoStatusBar.h"
#include "uikit/cProgressBar.h"

StatusServices::StatusServices(cNoStatusBar& bar, cProgressBar& progress) : bar_(bar), progress_(progress) {}

void StatusServices::SetPanelText(const QString& myStr) {
    ++panelWrites_;
    bar_.setPanelText(QStringLiteral("Main"), myStr);
}
QString StatusServices::GetPanelText() const { return bar_.PanelText(QStringLiteral("Main")); }
void StatusServices::SetMediaText(const QString& myStr) { bar_.setPanelText(QStringLiteral("Media"), myStr); }

// Integer division: 250 gives a step of 2, and 99 gives 1. The result is at least 1, so
// SetProgress can divide by it.
int32_t StatusServices::stepFor(int32_t pLen) { return pLen >= 100 ? pLen / 100 : 1; }

void StatusServices::StartProgress(int32_t pLen, bool showText, const QString& textStr) {
    if (setHotkeyTimer) setHotkeyTimer(false);
    running_ = true;
    stopRequested_ = false;
    prefix_ = textStr + QStringLiteral("：");
    step_ = stepFor(pLen);
    progress_.setShowText(showText);
    progress_.setMax(pLen);
    progress_.setValue(progress_.Min());
    if (setBusyPointer) setBusyPointer(true);
}

void StatusServices::SetProgress(int32_t pVal) {
    if (pVal % step_ != 0) return;
    try {
        progress_.setValue(pVal);
        if (progress_.ShowText())
            progress_.setText(prefix_ + QLocale().toString(progress_.Percent(), 'f', 1) + QLatin1Char('%'));
    } catch (...) {
        // A failing repaint never stops the run.
    }
}

// progressStopped comes last, when Running() is already false, so its handler can start another
// run.
void StatusServices::StopProgress() {
    running_ = false;
    progress_.setValue(progress_.Max());
    if (setBusyPointer) setBusyPointer(false);
    if (setHotkeyTimer) setHotkeyTimer(true);
    if (progressStopped) progressStopped();
}
