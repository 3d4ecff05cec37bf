#pragma once
// The user's pretreatment script, QuarnelbyCenter.tms in the program folder.
//
// The file holds the body of a VBScript procedure without parameters. At start-up it is
// wrapped into "Sub MediaPretreat<hhmmss>()" ... "End Sub" and added once to the script
// host to check it. For every line that the media line parser does not read, the media text
// recognition hands a fresh record to Pretreat: the host is reset, the record is added under
// the name "Media" with its members also usable as bare names, the code is added and the
// procedure run. The script reads the line from Media.Source and builds the media through
// the record's members.
//
// A script that does not compile is reported once through the status sink and stays off. A
// script that fails on a line shows no message; that line is not read (the media text
// recognition gives the record Init makes from nothing: 未知, 佚名, no items).
#include <QString>
#include <QTime>
#include <functional>
#include <memory>

#include "formats/MediaTextParser.h"
#include "platform/script/ScriptHost.h"

namespace mediascript {

using StatusSink = std::function<void(const QString&)>;

// "MediaPretreat" followed by the time of day as hhmmss.
QString PretreatProcName(const QTime& start);

class Pretreatment : public formats::MediaPretreatment {
public:
    // Wraps the script text into the procedure; `host` may be shared (it is reset for every
    // line), a private one is made when it is null.
    Pretreatment(const QString& scriptText, const QTime& start, std::shared_ptr<script::ScriptHost> host,
                 StatusSink status);

    const QString& PretreatProc() const { return proc_; }
    const QString& PretreatCode() const { return code_; }

    // Adds the code to the host once. When that fails the error is reported, PretreatProc
    // becomes empty and false is returned.
    bool Prepare();

    bool Pretreat(const std::shared_ptr<model::cQuarnelby>& media) override;
    // A line that runs into the host's time limit during an import switches the script off
    // for the rest of that import (its lines go straight to the built-in layouts); the next
    // import starts with the script on again.
    void BeginImport() override;
    void EndImport() override;
    bool SwitchedOff() const { return switchedOff_; }

private:
    void report(const QString& what, const script::ScriptError& e);

    QString proc_;
    QString code_;
    std::shared_ptr<script::ScriptHost> host_;
    StatusSink status_;
    int importDepth_ = 0;
    bool switchedOff_ = false;
};

// Start-up: reads QuarnelbyCenter.tms (any case of the name) from `programFolder`. When it
// exists and compiles, the pretreatment is installed for formats::ParseMediaText and
// returned; otherwise none is installed and null is returned (a script that does not
// compile is reported through `status`).
std::shared_ptr<Pretreatment> InitPretreatment(const QString& programFolder,
                                               std::shared_ptr<script::ScriptHost> host, StatusSink status,
                                               const QTime& start = QTime::currentTime());

}  // namespace mediascript
