#pragma once
// The media record as scripts see it: a Dispatchable over a cQuarnelby, so that a script
// can call the record's public members by name ("Media.Init ...", or "Init ..." when the
// members are global). The object shares the record with its owner: what the script sets
// stays on the record.
#include <memory>

#include "model/cQuarnelby.h"
#include "platform/script/Dispatchable.h"

namespace mediascript {

class MediaDispatch : public script::Dispatchable {
public:
    explicit MediaDispatch(std::shared_ptr<model::cQuarnelby> media) : media_(std::move(media)) {}
    const script::DispatchTable& dispatchTable() const override;
    QString typeName() const override { return QStringLiteral("cQuarnelby"); }

    model::cQuarnelby& media() { return *media_; }
    const std::shared_ptr<model::cQuarnelby>& record() const { return media_; }

private:
    std::shared_ptr<model::cQuarnelby> media_;
};

}  // namespace mediascript
