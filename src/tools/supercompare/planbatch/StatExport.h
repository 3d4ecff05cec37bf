#pragma once
// The statistics text of the batch plan window: its file list, with the statistics columns
// and the limit row of the last run, as lines of TAB-separated fields (GBK, CR LF).
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

namespace supercompare {

// The list as the window shows it: the column headers and the texts of each row.
struct StatList {
    QStringList headers;      // C headers: "文件名", "行数", the mode columns
    QList<QStringList> rows;  // R rows of C texts (missing texts read as empty)
};

// Header: "期号" when the list matches the run (its rows are the run's files and the limit
// row: R = F + 1, F = number of issues), else the first header; then the second header,
// "文件名" and the other headers. Row r (from 1): the run's r-th issue when the list matches
// and r <= F, else the row's text; its second text; the run's r-th file name when r <= F
// (by position, whatever file row r holds now), else empty; its other texts. `yield` runs every
// 729 rows.
QString BuildStatText(const StatList& list, const std::vector<int32_t>& issues, const QStringList& fileNames,
                      const std::function<void()>& yield = {});

// BuildStatText (handing `yield` on to it) written in one atomic write; false (error set)
// when it could not be written.
bool SaveStatText(const QString& path, const StatList& list, const std::vector<int32_t>& issues,
                  const QStringList& fileNames, QString* error = nullptr,
                  const std::function<void()>& yield = {});

}  // namespace supercompare
