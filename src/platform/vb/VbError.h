#pragma once
// The one exception type of the program: a VB-style run-time or class error.
#include <QString>
#include <exception>
#include <string>

namespace vb {

struct Error : std::exception {
    long number = 0;
    QString source;
    QString description;

    Error() = default;
    Error(long num, QString src, QString desc)
        : number(num), source(std::move(src)), description(std::move(desc)) {
        what_ = QString::number(number).append(": ").append(description).toStdString();
    }
    const char* what() const noexcept override { return what_.c_str(); }

private:
    std::string what_;
};

// Standard run-time errors with VBScript's texts.
[[noreturn]] void raise(long number, const QString& source = QString(), const QString& description = QString());
QString standardDescription(long number);

}  // namespace vb
