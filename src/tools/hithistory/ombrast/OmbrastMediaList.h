#pragma once
// The media list of the media hit statistics window without the window: its 19 columns, the
// import of a media file, the check against a result, the deletes and the four labels
// (媒体总数, 错误条数 and their advanced counterparts). The rows live in a
// ui::KeyedListModel; each row's data is its tag, the media text (the 14 items as plain
// result texts joined by "-"), followed after a statistic with the offset correction by two
// blanks, "[" and the statistic's note.
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>

#include "model/BetCodes.h"

namespace kit {
struct Reporter;
}
namespace ui {
class KeyedListModel;
}

namespace ombrast {

enum MediaColumn : int {
    ColName = 0,  // 媒体
    ColAuthor,    // 作者
    ColAmount,    // 注数
    ColDegree,    // 冷热指数
    ColSla,
    ColSlb,
    ColSlc,
    ColIssues,     // 参与期数
    ColInWindow,   // m-n
    ColLevel,      // 命中水平
    ColExpect,     // 期望命中
    ColRange,      // 匹配范围
    ColAdvRange,   // 高级匹配
    ColHits,       // 实中
    ColMark,       // 正误
    ColAdvMark,    // 高级
    ColLowDev,     // 下限偏差
    ColHighDev,    // 上限偏差
    ColHitsDev,    // 实中偏差
    kMediaColumns  // 19
};

// The 19 headers as the window starts with them.
QStringList MediaHeaders();

// The media text of a row: its tag up to the first "  [" (all of it when there is none).
QString MediaTextOfTag(const QString& tag);

// "n；12.5%": a count, "；" and its share of `of` as a percentage with one decimal.
QString ShareText(int32_t count, int32_t of);

// The four labels of the list.
struct MediaLabels {
    QString total = QStringLiteral("0");
    QString fault = QStringLiteral("0");
    QString total1 = QStringLiteral("0");
    QString fault1 = QStringLiteral("0");
};

class OmbrastMediaList {
public:
    explicit OmbrastMediaList(ui::KeyedListModel& model);

    ui::KeyedListModel& model() const { return model_; }
    int32_t count() const;
    // Rows that carry a 高级匹配 range.
    int32_t AdvancedCount() const;

    MediaLabels labels;

    // Appends a row with its cells (missing ones empty) and tag.
    void appendRow(const QStringList& cells, const QString& tag);
    QString tag(int row) const;

    // Appends the media of a media file: every line ended by a line end (CR LF, or LF alone)
    // that holds a media with a bet count above 0, judged against `result` when it is given.
    // The error count in the 错误条数 label adds up over imports; the advanced labels become
    // empty. False (nothing changed) when the file is missing or empty; `failed` tells a file
    // that exists but could not be read.
    bool ImportMediaFile(const QString& path, const std::optional<model::Stake>& result,
                         const kit::Reporter& progress, bool* failed = nullptr);

    // 实中, 正误 and 高级 of every row against the result, then the two error labels.
    void MediaCheck(const model::Stake& result, const kit::Reporter& progress);

    // Removes the rows at the given positions (any order) and recounts the labels from what
    // they showed. Returns the number removed.
    int32_t DeleteRows(QList<int> rows);
    // Removes every row; the four labels show "0". False when the list was empty.
    bool ClearAll();

private:
    ui::KeyedListModel& model_;
};

}  // namespace ombrast
