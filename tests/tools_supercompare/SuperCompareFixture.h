#pragma once
// Media files, issues and plan texts for the tests of the super comparison tools.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>

#include "model/GlobalTables.h"
#include "model/IssueTable.h"
#include "platform/settings/AppPaths.h"
#include "platform/text/TextFile.h"
#include "support/TestSupport.h"

namespace supercompare_fixture {

// The items of a media whose first `doubles` matches admit "31", the next `triples` "310", and
// the others the single result `digit` ("3", "1" or "0").
inline QString items(int doubles, int triples = 0, const QString& digit = QStringLiteral("3")) {
    QStringList parts;
    for (int m = 0; m < 14; ++m)
        parts << (m < doubles ? QStringLiteral("31") : m < doubles + triples ? QStringLiteral("310") : digit);
    return parts.join(u'-');
}

// One media line: name TAB author TAB items.
inline QString line(const QString& author, const QString& itemText) {
    return QStringLiteral("媒体\t") + author + u'\t' + itemText;
}

// A media file of the lines, each ended by CR LF.
inline void writeMedia(const QString& path, const QStringList& lines) {
    QDir().mkpath(QFileInfo(path).path());
    QString t;
    for (const QString& l : lines) t += l + QStringLiteral("\r\n");
    ASSERT_TRUE(text::writeTextAtomic(path, t));
}

// n media of authors A1 .. An, each one bet, all different.
inline QStringList singles(int n) {
    QStringList out;
    for (int i = 1; i <= n; ++i) {
        QString it = items(0);
        // Match i % 14 becomes "1", match (i / 14) % 14 becomes "0", so the media differ.
        QStringList p = it.split(u'-');
        p[i % 14] = QStringLiteral("1");
        if (i >= 14) p[(i / 14) % 14] = QStringLiteral("0");
        out << line(QStringLiteral("A") + QString::number(i), p.join(u'-'));
    }
    return out;
}

// The issue data of the fixture: odds for 2009069 and 2009071, a result for each when given.
class IssueData {
public:
    IssueData() {
        model::WriteGlobalDataFile(app::AppFolder() + QStringLiteral("QuarnelbyCenter.dat"));
        model::LoadGlobalData();
        savedRoot_ = app::StoreRoot();
        data_ = root_.path() + QStringLiteral("/Media/");
        app::SetStoreRoot(data_);
        model::ResetIssueTable();
    }
    ~IssueData() {
        model::ResetIssueTable();
        app::SetStoreRoot(savedRoot_);
    }
    // Lists the issues (with odds) and makes position `current` current.
    void list(const std::vector<int32_t>& issues, int current = 0) {
        int k = 0;
        for (int32_t i : issues)
            EXPECT_TRUE(testing_support::writeIssueData(data_, i, testing_support::kIssueOdds[k++ % 3]));
        model::SetIssueList(issues);
        model::setCurrentIssueIndex(current);
    }
    // The issue's result file: 14 digits joined by "-".
    void result(int32_t issue, const QString& digits) {
        const QString name = QStringLiteral("toto-") + QString::number(issue);
        testing_support::putBytes(data_ + name + u'/' + name + QStringLiteral("-result.txt"),
                                  (digits + QStringLiteral("\r\n")).toLatin1());
    }
    QString dataRoot() const { return data_; }

private:
    QTemporaryDir root_;
    QString data_, savedRoot_;
};

// The names, sorted by code point.
inline QStringList sorted(QStringList names) {
    std::sort(names.begin(), names.end());
    return names;
}

// The files of a folder, sorted by code point.
inline QStringList filesIn(const QString& dir) { return sorted(QDir(dir).entryList(QDir::Files)); }

// The plan text as it is written: the five lines with the items given.
inline QString planText(const QString& prefix, const QStringList& items) {
    QString t = QStringLiteral("[过滤]\r\n超级媒体对比过滤=") + prefix;
    for (const QString& i : items) t += i + QStringLiteral(";\a");
    return t + QStringLiteral("\r\n[容错]\r\n高级过滤=\r\n总容错=N|0-0\r\n");
}

inline QString defaultPrefix() { return QStringLiteral("E|0-22;\aS|0-10;\a|QuarnelbyCenter;"); }

}  // namespace supercompare_fixture
