/*
 * Builds a complete on-disk media history when a MediaHistoryData is constructed, for scans to
 * read. The constructor points the store root at its own temporary directory, resets the shared
 * issue table and then writes each issue's folder in turn, keeping the same texts in memory so
 * parsing can be timed without the disk. All draws come from one generator seeded by the shape.
 * The store root and issue table are global, so the latest object built decides what they refer
 * to, and its folder goes away with it.
 */
#pragma once
// A made-up media history for the scan benchmarks: issue folders in a temporary store, each
// with a result file and media text files of seeded lines.
#include <QDir>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "formats/IssueFiles.h"
#include "model/IssueTable.h"
#include "platform/settings/AppPaths.h"
#include "platform/text/TextFile.h"

namespace bench {

struct MediaHistoryShape {
    uint32_t seed = 1;
    int issues = 100;
    int filesPerIssue = 1;  // one file is "m.txt", several "m0.txt", "m1.txt", ...
    int linesPerFile = 1000;
    int authors = 0;  // 0: every line's author is "作者"; else "作者0" .. drawn at random
};

struct MediaHistoryData {
    QTemporaryDir dir;
    QString root;
    std::vector<int32_t> issues;
    QStringList texts;  // every file's text
    // Turns true only after the last file is written. A failed write returns from the constructor
    // early and leaves texts incomplete, so check this before using the data.
    bool ok = false;

    explicit MediaHistoryData(const MediaHistoryShape& shape) {
        root = dir.path() + QLatin1Char('/');
        app::SetStoreRoot(root);
        std::mt19937 gen(shape.seed);
        // The upper bound of author is held at 0 because a distribution from 0 to -1 would be
        // invalid when authors is 0.
        std::uniform_int_distribution<int> pick(1, 7), result(0, 2),
            author(0, std::max(shape.authors - 1, 0));
        for (int i = 0; i < shape.issues; ++i) issues.push_back(2009001 + i);
        model::ResetIssueTable();
        model::SetIssueList(issues);
        for (const int32_t issue : issues) {
            QDir().mkpath(app::IssueFolder(issue));
            std::vector<int32_t> res;
            for (int m = 0; m < 14; ++m) res.push_back(result(gen));
            if (formats::SaveResultFile(issue, res, {1000000, 1, 5000000, 10, 80000, 30, 20000}) != 0) return;
            for (int f = 0; f < shape.filesPerIssue; ++f) {
                QString text;
                for (int n = 0; n < shape.linesPerFile; ++n) {
                    QStringList parts;
                    for (int m = 0; m < 14; ++m) {
                        // Only a first draw of 4 passes the test, so about one match in seven
                        // takes a fresh mask of 1 to 7 and the rest get a single bit. A second
                        // draw of 6 has bits 2 and 4 set and is written "10". The mask is never 0,
                        // so no group is empty.
                        const int b = pick(gen) % 4 == 0 ? pick(gen) : 1 << result(gen);
                        QString t;
                        if (b & 1) t += QLatin1Char('3');
                        if (b & 2) t += QLatin1Char('1');
                        if (b & 4) t += QLatin1Char('0');
                        parts << t;
                    }
                    const QString who = shape.authors > 0 ? QStringLiteral("作者%1").arg(author(gen))
                                                          : QStringLiteral("作者");
                    text += QStringLiteral("媒体%1\t").arg(n) + who + QLatin1Char('\t') +
                            parts.join(QLatin1Char('-')) + QStringLiteral("\r\n");
                }
                const QString name =
                    shape.filesPerIssue == 1 ? QStringLiteral("m.txt") : QStringLiteral("m%1.txt").arg(f);
                if (!text::writeTextAtomic(app::IssueFolder(issue) + name, text)) return;
                texts << text;
            }
        }
        model::setCurrentIssueIndex(0);
        ok = true;
    }
};

}  // namespace bench
