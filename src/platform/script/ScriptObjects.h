#pragma once
// The objects that the language itself provides: Err, and RegExp with its match
// collection, match and sub-match objects (backed by regexp::VbRegExp).
#include <memory>

#include "platform/regexp/VbRegExp.h"
#include "platform/script/Dispatchable.h"

namespace script {

// The error that Err.Raise throws: besides number, source and description it carries the
// help file and context, which the Err object that catches it keeps.
struct RaisedError : vb::Error {
    RaisedError(long num, QString src, QString desc, QString file, long context)
        : vb::Error(num, std::move(src), std::move(desc)), helpFile(std::move(file)), helpContext(context) {}
    QString helpFile;
    long helpContext = 0;
};

class ErrObject : public Dispatchable {
public:
    long number = 0;
    QString description;
    QString source;
    QString helpFile;
    long helpContext = 0;

    const DispatchTable& dispatchTable() const override;
    QString typeName() const override { return QStringLiteral("ErrObject"); }
    void clear() { *this = ErrObject(); }
    // Takes over an error that On Error Resume Next caught.
    void record(const vb::Error& e);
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
