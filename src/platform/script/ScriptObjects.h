#pragma once
// The objects that the language itself provides: Err, and RegExp with its match
// collection, match and sub-match objects (backed by regexp::VbRegExp).
#include <memory>

#include "platform/regexp/VbRegExp.h"
#include "platform/script/Dispatchable.h"

namespace script {

class ErrObject : public Dispatchable {
public:
    long number = 0;
    QString description;
    QString source;

    const DispatchTable& dispatchTable() const override;
    QString typeName() const override { return QStringLiteral("ErrObject"); }
    void clear() {
        number = 0;
        description.clear();
        source.clear();
    }
};

class RegExpObject : public Dispatchable {
public:
    regexp::VbRegExp re;
    const DispatchTable& dispatchTable() const override;
    QString typeName() const override { return QStringLiteral("IRegExp2"); }
};

class MatchObject : public Dispatchable {
public:
    explicit MatchObject(regexp::VbMatch m) : match(std::move(m)) {}
    regexp::VbMatch match;
    const DispatchTable& dispatchTable() const override;
    QString typeName() const override { return QStringLiteral("IMatch2"); }
};

class SubMatchesObject : public Dispatchable {
public:
    explicit SubMatchesObject(QStringList s) : items(std::move(s)) {}
    QStringList items;
    const DispatchTable& dispatchTable() const override;
    QString typeName() const override { return QStringLiteral("ISubMatches"); }
    std::vector<Value> enumerate() override;
    static Value itemValue(const QString& s) { return s.isNull() ? Value() : Value::str(s); }
};

class MatchesObject : public Dispatchable {
public:
    std::vector<std::shared_ptr<MatchObject>> items;
    const DispatchTable& dispatchTable() const override;
    QString typeName() const override { return QStringLiteral("IMatchCollection2"); }
    std::vector<Value> enumerate() override;
};

}  // namespace script
