#pragma once
// Output-path templates: an ordinary path in which tokens in angle brackets (<期号>, <组号>,
// <日期>, ...) stand for values that change from file to file of a series.
//
// One engine serves every caller: a caller lists the tokens it accepts, in the order they
// are to be replaced, each with its spellings (compared without regard to case) and its
// value; clock tokens read the clock when their step runs. After the listed steps every
// remaining stretch from a "<" to the nearest ">" is removed, so an unknown or misspelt
// token never stays in a name. Values are inserted literally ("$" and "\" mean nothing).
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

namespace wssave {

// The clock of the date and time tokens; empty means the system clock (local time).
using Clock = std::function<QDateTime()>;

class NameTemplate {
public:
    explicit NameTemplate(Clock clock = {});

    // A token with fixed value. Any of the spellings is replaced (in one left-to-right pass,
    // the first spelling that fits at a position wins).
    NameTemplate& token(const QStringList& forms, const QString& value);
    NameTemplate& token(const QStringList& forms, int64_t value);
    // A token with the clock's date/time in a Qt date format ("yyyyMMdd", "HHmmss").
    NameTemplate& clockToken(const QStringList& forms, const QString& qtFormat);

    // Keep-unknown mode: tokens that no step replaces stay in the result (the plain template
    // functions); by default they are removed.
    NameTemplate& keepUnknownTokens(bool keep = true);
    // Spellings compared exactly (case-sensitive) instead of without regard to case.
    NameTemplate& exactCase(bool exact = true);

    // The template with every listed token replaced and every other token removed (or kept
    // in keep-unknown mode).
    QString apply(const QString& tmpl) const;

    // Removes every stretch from a "<" to the nearest ">" after it (not across a line break).
    static QString stripTokens(const QString& text);

private:
    struct Rule {
        QStringList forms;
        QString value;
        QString clockFormat;  // non-empty: the value is read from the clock
    };
    QDateTime now() const;
    Clock clock_;
    std::vector<Rule> rules_;
    bool keepUnknown_ = false;
    Qt::CaseSensitivity case_ = Qt::CaseInsensitive;
};

// The main window's template of grouped saves: issue, index (<组号>/<序号>), step
// (<步进>/<步进长度>), start (<起始>/<起始位置>), extension (<扩展名>/<后缀>), <日期>,
// <时间>, <日期时间>, the media count as "(媒体条数)", <媒体条数>, "(条数)", <条数>; then every
// other token goes. Does not look at the disk.
QString FileName2ConvertReg(const QString& szFileName, int32_t lIssue, int32_t lIndex, int32_t lStep,
                            int32_t lStart, int32_t lCount, const QString& szExt, const Clock& clock = {});

// The generation windows' plain template: "<基于>" and "<依据>" the basis word, "<期号>" the
// issue, "<期>" the issue modulo 100000, "<注数>" and "<媒体注数>" the stake-count text,
// "<条数>" and "<媒体条数>" the media count, "<组号>" the group text, "<日期>", "<时间>",
// "<日期时间>", "(条数)" as "(" count ")"; replaced in that order, exact comparison. Every
// other token stays in the result.
QString FileName2Convert(const QString& szFileName, const QString& szBase, int32_t lIssue,
                         const QString& szStakeCount, int32_t lMediaCount, const QString& szGroup,
                         const Clock& clock = {});

// The any-N batch generator's variant of the plain template: as FileName2Convert, except that
// an empty stake-count text writes "任务表" for "<注数>" and "<媒体注数>", and an empty group
// text removes every "_<组号>", then every "-<组号>", then every "<组号>".
QString FileName2ConvertIntBat9(const QString& szFileName, const QString& szBase, int32_t lIssue,
                                const QString& szStakeCount, int32_t lMediaCount, const QString& szGroup,
                                const Clock& clock = {});

}  // namespace wssave
