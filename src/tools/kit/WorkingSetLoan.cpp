#include "tools/kit/WorkingSetLoan.h"

#include <QRegularExpression>

#include "formats/MediaTextParser.h"
#include "platform/text/TextFile.h"
#include "workset/MediaWorkingSet.h"

namespace kit {

struct WorkingSetLoan::State {
    MediaWorkingSet::Parked parked;
};

WorkingSetLoan::WorkingSetLoan(MediaWorkingSet* workingSet, const QString& holder) : ws_(workingSet) {
    if (!ws_) return;
    hold_ = std::make_unique<Hold>(Uses{Shared::WorkingSet, ws_}, holder);
    if (!*hold_) return;
    state_ = std::make_unique<State>();
    state_->parked = ws_->TakeAll();
    lent_ = true;
}

WorkingSetLoan::~WorkingSetLoan() {
    if (lent_) {
        try {
            ws_->PutBack(std::move(state_->parked));
        } catch (...) {
            // PutBack moves the parked media back before it reports; nothing is lost.
        }
    }
    // The hold ends after the user's set is back, so the media that waited join it.
    hold_.reset();
}

QString WorkingSetLoan::refusal() const {
    if (lent_) return QString();
    if (hold_) return hold_->refusal();
    return MediaWorkingSet::BusyText();
}

int32_t WorkingSetLoan::ParkedCount() const { return lent_ ? int32_t(state_->parked.list.size()) : 0; }

int32_t WorkingSetLoan::Load(const QString& path) {
    if (!lent_) return 0;
    ws_->TakeAll();  // the previous file's media are dropped
    bool ok = false;
    const QString text = text::readText(path, &ok);
    if (!ok || text.isEmpty()) return 0;
    static const QRegularExpression kWorkingSetLoanLineEnd(QStringLiteral("\r\n|\n"));
    const QStringList lines = text.split(kWorkingSetLoanLineEnd);
    ws_->BeginBatch();
    try {
        for (const QString& line : lines) {
            if (line.isEmpty()) continue;
            model::cQuarnelby m = formats::ParseMediaText(line);
            if (m.Amount() < 0) continue;
            ws_->AddMediaHeld(std::move(m));
        }
    } catch (...) {
        ws_->EndBatch();
        throw;
    }
    ws_->EndBatch();
    return ws_->Count();
}

}  // namespace kit
