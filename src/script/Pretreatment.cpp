/*
 * Wraps a script text into a procedure, compiles it once as a check, and later runs it against
 * single media records. InitPretreatment drives the start-up: it removes the installed
 * pretreatment, reads the file, calls Prepare and installs the object when that succeeds. Pretreat
 * then depends on two pieces of state: an empty proc_ turns the script off for good, while
 * switchedOff_ turns it off until the outermost import begins or ends.
 */
#include "script/Pretreatment.h"

#include "platform/script/ScriptErrors.h"
#include "platform/text/Paths.h"
#include "platform/text/TextFile.h"
#include "platform/vb/VbError.h"
#include "script/MediaDispatch.h"

namespace mediascript {

namespace {
const QString kScriptFile = QStringLiteral("QuarnelbyCenter.tms");
}

// A start of 09:05:07 gives MediaPretreat090507.
QString PretreatProcName(const QTime& start) {
    return QStringLiteral("MediaPretreat") + start.toString(QStringLiteral("hhmmss"));
}

Pretreatment::Pretreatment(const QString& scriptText, const QTime& start,
                           std::shared_ptr<script::ScriptHost> host, StatusSink status)
    : proc_(PretreatProcName(start)),
      host_(host ? std::move(host) : std::make_shared<script::ScriptHost>()),
      status_(std::move(status)) {
    // The line break before End Sub keeps a comment on the script's last line from swallowing it.
    code_ = QStringLiteral("Sub ") + proc_ + QStringLiteral("()\r\n") + scriptText +
            QStringLiteral("\r\nEnd Sub");
}

void Pretreatment::report(const QString& what, const script::ScriptError& e) {
    if (!status_) return;
    QString msg = what + e.description;
    // the first line of the code is the added "Sub" line
    if (e.line > 1) msg += QStringLiteral("（第%1行）").arg(e.line - 1);
    status_(msg);
}

bool Pretreatment::Prepare() {
    try {
        host_->Reset();
        host_->AddCode(code_);
        host_->Reset();
        return true;
    } catch (const vb::Error& e) {
        script::ScriptError err = host_->Error();
        if (err.description.isEmpty()) err.description = e.description;
        report(QStringLiteral("预处理脚本") + kScriptFile + QStringLiteral("有错误，未启用："), err);
        proc_.clear();
        return false;
    }
}

void Pretreatment::BeginImport() {
    if (importDepth_++ == 0) switchedOff_ = false;
}

// Nested imports count as one: after two BeginImport calls the first EndImport leaves switchedOff_
// alone. An extra call at depth 0 changes nothing.
void Pretreatment::EndImport() {
    if (importDepth_ > 0 && --importDepth_ == 0) switchedOff_ = false;
}

bool Pretreatment::Pretreat(const std::shared_ptr<model::cQuarnelby>& media) {
    // With the script off the result is still true, and the record stays as it came.
    if (proc_.isEmpty() || switchedOff_) return true;
    try {
        host_->Reset();
        // The wrapper shares the caller's record, so changes made before a run error stay on it.
        host_->AddObject(QStringLiteral("Media"), std::make_shared<MediaDispatch>(media), true);
        host_->AddCode(code_);
        host_->Run(proc_);
        return true;
    } catch (const vb::Error& e) {
        // A run error gives the line the record of a failed recognition, without a message.
        // Every further line would wait the whole time limit again.
        if ((e.number == script::kErrTimeout || host_->Error().number == script::kErrTimeout) &&
            importDepth_ > 0)
            switchedOff_ = true;
        return false;
    }
}

std::shared_ptr<Pretreatment> InitPretreatment(const QString& programFolder,
                                               std::shared_ptr<script::ScriptHost> host, StatusSink status,
                                               const QTime& start) {
    // Cleared first, so each early return below leaves no pretreatment installed.
    formats::SetMediaPretreatment(nullptr);
    const QString path = text::resolveCi(programFolder, kScriptFile);
    if (!text::fileExistsCi(path)) return nullptr;
    bool ok = false;
    const QString body = text::readText(path, &ok);
    if (!ok) {
        if (status) status(QStringLiteral("预处理脚本") + kScriptFile + QStringLiteral("无法读取，未启用。"));
        return nullptr;
    }
    auto p = std::make_shared<Pretreatment>(body, start, std::move(host), std::move(status));
    if (!p->Prepare()) return nullptr;
    formats::SetMediaPretreatment(p);
    return p;
}

}  // namespace mediascript
