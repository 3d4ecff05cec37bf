/*
 * Cuts media files into groups of similar media and writes each group as .zsm and/or .zcp.
 * CorvelPress checks the controls into CorvelSettings, borrows the working set, then gives each
 * file to one CorvelClassifier, whose group counter and listed names carry on from file to file.
 * LoadFile must run first for a file: it replaces the working set's media and fills sla_, slb_ and
 * slc_, which both classifications read by position. They pass each group as 1-based working-set
 * positions through writeGroup to WriteGroupFiles, then advance groupCounter. Exceptions stop at
 * the per-file methods, so one bad file does not end the press.
 */
#include "tools/classify/CorvelEngine.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <exception>

#include "groups/PlanTexts.h"
#include "model/cQuarnelby.h"
#include "platform/text/TextFile.h"
#include "platform/vb/VbError.h"
#include "platform/vb/VbMath.h"
#include "platform/vb/VbNumeric.h"
#include "tools/classify/ClassifyCommon.h"
#include "tools/kit/WorkingSetLoan.h"
#include "util/FileNames.h"
#include "util/FolderWalk.h"
#include "util/TextHelpers.h"
#include "util/cArraySort.h"
#include "workset/MediaWorkingSet.h"

namespace classify {

namespace CorvelEngine_detail {

// Writes a text (GBK, replaced atomically); raises when it cannot.
void writeOrRaise(const QString& path, const QString& text) {
    WriteTextOrRaise(path, text, QStringLiteral("QuarnelbyCenter.frmCorvel"));
}

QString twoDigits(int32_t n) { return QString::number(n).rightJustified(2, QLatin1Char('0')); }

}  // namespace CorvelEngine_detail

using namespace CorvelEngine_detail;

QString ChoiceCountKey(int32_t sla, int32_t slb, int32_t slc) {
    return twoDigits(sla) + QLatin1Char('_') + twoDigits(slb) + QLatin1Char('_') + twoDigits(slc);
}

QString CorvelZcpCredit() { return QStringLiteral("本功能由Ostrel足彩为Corvel定制开发"); }

QString CorvelBusyText() { return QStringLiteral("媒体列表正忙，无法分类。"); }

// A refusal can leave out partly filled, so its content counts just when no text is returned.
std::optional<QString> PrepareCorvelPress(CorvelMode mode, const QStringList& files, const CorvelInputs& in,
                                          CorvelSettings& out) {
    out = {};
    if (files.isEmpty()) return QStringLiteral("尚未指定媒体文件。");
    const QString folder = util::TrimBlanks(in.output);
    // The result of makeFolder is not read; the isDir test that follows decides, whatever kept the
    // folder from appearing.
    if (!folder.isEmpty() && !QFileInfo(folder).isDir()) text::makeFolder(folder);  // the last level only
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return QStringLiteral("指定的输出文件夹不存在。") + util::FolderFailureText(folder);
    out.outputFolder = WithSeparator(folder);
    out.zsm = in.zsm;
    out.zcp = in.zcp;
    if (mode == CorvelMode::Corvel) {
        out.sort = in.sort;
        out.firstAboveSecond = in.checkAB;
        out.secondAboveLast = in.checkBC;
        // Tested before the results of parseNumber are dereferenced. In choice-count mode this
        // block is skipped and the defaults of CorvelSettings stay.
        if (!vb::IsNumeric(in.sla) || !vb::IsNumeric(in.slb) || !vb::IsNumeric(in.slc))
            return QStringLiteral("尚未指定首选/次选/末选差值。");
        out.limitFirst = vb::CLng(*vb::parseNumber(in.sla));
        out.limitSecond = vb::CLng(*vb::parseNumber(in.slb));
        out.limitLast = vb::CLng(*vb::parseNumber(in.slc));
    }
    if (!out.zsm && !out.zcp) return QStringLiteral("请勾选“输出Zsm”/“输出Zcp”。");
    out.zsmRange = in.zsmPara[0].isEmpty() ? QStringLiteral("0-14|0-14") : in.zsmPara[0];
    out.zsmE = in.zsmPara[1];
    out.zsmS = in.zsmPara[2];
    out.zcpRange = in.zcpPara[0].isEmpty() ? QStringLiteral("-2~2|-4~4") : in.zcpPara[0];
    out.zcpE = in.zcpPara[1];
    out.zcpS = in.zcpPara[2];
    return std::nullopt;
}

CorvelClassifier::CorvelClassifier(MediaWorkingSet& ws, kit::WorkingSetLoan& loan, CorvelSettings settings,
                                   std::function<void()> yield)
    : ws_(ws), loan_(loan), s_(std::move(settings)), yield_(std::move(yield)) {
    s_.outputFolder = WithSeparator(s_.outputFolder);
}

int32_t CorvelClassifier::LoadFile(const QString& path) {
    // Cleared before Load, so a load that throws leaves no counts of the previous file behind.
    sla_.clear();
    slb_.clear();
    slc_.clear();
    loan_.Load(path);
    const int32_t n = ws_.Count();
    sla_.resize(size_t(n));
    slb_.resize(size_t(n));
    slc_.resize(size_t(n));
    for (int32_t i = 0; i < n; ++i) {
        const model::cQuarnelby& m = ws_.at0(size_t(i)).media;
        sla_[size_t(i)] = m.sla();
        slb_[size_t(i)] = m.slb();
        slc_[size_t(i)] = m.slc();
    }
    return n;
}

// Takes its number from groupCounter without advancing it, so the .zsm and .zcp of a group share
// one: group 7 with 12 media ends in _0007(12). Numbers above 9999 just grow wider.
QString CorvelClassifier::groupPath(int32_t size, const QString& ext) {
    return s_.listed.outputName(s_.outputFolder + s_.issueText + QLatin1Char('_') +
                                QString::number(groupCounter).rightJustified(4, QLatin1Char('0')) +
                                QLatin1Char('(') + QString::number(size) + QLatin1Char(')') + ext);
}

// Extends the run while the spread (largest minus smallest) of each count stays within its limit.
// With limitFirst 5, first-choice counts 8, 10, 4 give length 2 at most, since 10 - 4 = 6. A first
// media that fails an enabled order check gives 0.
int32_t CorvelClassifier::CorvelRuns(const std::vector<int32_t>& order, int32_t start) const {
    const int32_t n = int32_t(order.size());
    if (n == 0 || start < 0 || start >= n) return 0;
    // These start beyond both ends of 0..14, so the first media sets minimum and maximum alike.
    int32_t minA = 15, minB = 15, minC = 15, maxA = -1, maxB = -1, maxC = -1;
    int32_t i = start;
    for (; i < n; ++i) {
        const size_t at = size_t(order[size_t(i)] - 1);
        const int32_t a = sla_[at], b = slb_[at], c = slc_[at];
        minA = std::min(minA, a);
        maxA = std::max(maxA, a);
        minB = std::min(minB, b);
        maxB = std::max(maxB, b);
        minC = std::min(minC, c);
        maxC = std::max(maxC, c);
        const bool belongs = maxA - minA <= s_.limitFirst && maxB - minB <= s_.limitSecond &&
                             maxC - minC <= s_.limitLast && (!s_.firstAboveSecond || a > b) &&
                             (!s_.secondAboveLast || b > c);
        if (!belongs) break;
    }
    return i - start;
}

void CorvelClassifier::WriteGroupFiles(const std::vector<int32_t>& group) {
    const int32_t k = int32_t(group.size());
    if (s_.zsm) {
        QStringList lines;
        lines.reserve(k);
        for (const int32_t p : group) {
            const model::cQuarnelby& m = ws_.Item(p);
            lines << groups::SuperMediaLine(m.Author(), m.GetString(1), s_.zsmRange);
        }
        // A blank E or S passes an empty text instead of a bare prefix; 0-33 becomes E|0-33.
        writeOrRaise(groupPath(k, QStringLiteral(".zsm")),
                     groups::SuperMediaFileText(
                         s_.zsmE.isEmpty() ? QString() : QStringLiteral("E|") + s_.zsmE,
                         s_.zsmS.isEmpty() ? QString() : QStringLiteral("S|") + s_.zsmS, lines));
    }
    if (s_.zcp) WriteCorvelZcp(group, s_.zcpRange, s_.zcpE, s_.zcpS, groupPath(k, QStringLiteral(".zcp")));
}

// Both callers leave the file on false, so a file adds at most one to failedFiles. They also skip
// the counter step then, so the next group takes the same number.
bool CorvelClassifier::writeGroup(const std::vector<int32_t>& group) {
    try {
        WriteGroupFiles(group);
        return true;
    } catch (...) {
        ++failedFiles;
        return false;
    }
}

int64_t CorvelClassifier::WriteCorvelZcp(const std::vector<int32_t>& group, const QString& range,
                                         const QString& e, const QString& s, const QString& path) {
    if (group.empty()) return 0;
    QStringList keys;
    keys.reserve(qsizetype(group.size()));
    for (const int32_t p : group) {
        const model::cQuarnelby& m = ws_.Item(p);
        keys << m.Author() + QLatin1Char('|') + m.GetString(1);
    }
    const groups::ZcpHead head{e, s, CorvelZcpCredit()};
    writeOrRaise(path, groups::BuildZcpText(keys, groups::ZcpPairing::All, range, head));
    // Widened to 64 bits before multiplying; 5 media give 10 pairs.
    const int64_t k = int64_t(group.size());
    return k * (k - 1) / 2;
}

bool CorvelClassifier::CorvelClassifyFile(const QString& path, int32_t minimum) {
    try {
        const int32_t n = LoadFile(path);
        if (n <= 0) return false;
        if (util::MediaFileName(path).isEmpty()) return false;
        cArraySortDbl keys;
        for (int32_t i = 1; i <= n; ++i) {
            const model::cQuarnelby& m = ws_.Item(i);
            double key = 0;
            // Keys are ranked ascending, so the descending choices subtract from 1000000000:
            // values 500 and 2000 become 999999500 and 999998000, which puts 2000 first.
            switch (s_.sort) {
                case 0:
                    key = 1000000000.0 - double(m.Expect());
                    break;
                case 1:
                    key = double(m.Expect());
                    break;
                case 2:
                    key = 1000000000.0 - double(m.Degree());
                    break;
                default:
                    key = double(m.Degree());
                    break;
            }
            keys.Add(key);
        }
        std::vector<int32_t> order(static_cast<size_t>(n));
        for (int32_t k = 0; k < n; ++k) order[size_t(k)] = keys.ItemIdx(k + 1);
        int32_t pos = 0;
        // A long enough run becomes a group and the scan jumps past it, so no media lands in two
        // groups; otherwise the start moves on by one. With minimum 5, a run of 4 at pos 0 leads
        // to pos 1, and a run of 7 there leads to pos 8.
        while (pos < n) {
            const int32_t len = CorvelRuns(order, pos);
            // The test for len > 0 keeps the loop advancing even when minimum is 0 or less.
            if (len >= minimum && len > 0) {
                if (!writeGroup(std::vector<int32_t>(order.begin() + pos, order.begin() + pos + len)))
                    return false;
                ++groupCounter;
                pos += len;
                if (yield_) yield_();
            } else {
                ++pos;
            }
        }
        return true;
    } catch (...) {
        // Load and read errors end here as an invalid file without touching failedFiles, which
        // writeGroup alone counts.
        return false;
    }
}

bool CorvelClassifier::ClassifyByChoiceCounts(const QString& path, int32_t minimum) {
    try {
        const int32_t n = LoadFile(path);
        if (n <= 0) return false;
        if (util::MediaFileName(path).isEmpty()) return false;
        // The classes by their packed counts sla * 225 + slb * 15 + slc (each a count of the
        // 14 matches), in the order they first appear.
        std::vector<int32_t> classOf(size_t(15 * 15 * 15), -1);
        std::vector<std::vector<int32_t>> classes;
        for (int32_t i = 1; i <= n; ++i) {
            if (!ws_.Item(i).Killed()) {
                const size_t at = size_t(i - 1);
                const int32_t a = sla_[at], b = slb_[at], c = slc_[at];
                // Guards the table index below. The raise is caught at the end of this method,
                // before a class of this file has been written.
                if (a < 0 || a > 14 || b < 0 || b > 14 || c < 0 || c > 14) vb::raise(9);
                // k refers into the table, so assigning it records the class number. Counts 8, 4,
                // 2 fall at 1800 + 60 + 2 = 1862; the largest index, for 14, 14, 14, is 3374.
                int32_t& k = classOf[size_t(a * 225 + b * 15 + c)];
                if (k < 0) {
                    k = int32_t(classes.size());
                    classes.emplace_back();
                }
                classes[size_t(k)].push_back(i);
            }
            if (i % 32 == 1 && yield_) yield_();
        }
        for (const std::vector<int32_t>& members : classes) {
            // Smaller classes use up no group number.
            if (int32_t(members.size()) >= minimum) {
                if (!writeGroup(members)) return false;
                ++groupCounter;
            }
            if (yield_) yield_();
        }
        return true;
    } catch (...) {
        return false;
    }
}

int32_t CorvelPress(CorvelMode mode, MediaWorkingSet* ws, const QStringList& files, const CorvelInputs& in,
                    const QString& issueText, const CorvelHooks& hooks) {
    auto status = [&](const QString& t) {
        if (hooks.status) hooks.status(t);
    };
    CorvelSettings settings;
    if (const std::optional<QString> refusal = PrepareCorvelPress(mode, files, in, settings)) {
        status(*refusal);
        return -1;
    }
    settings.issueText = issueText;
    settings.listed = util::ListedInputs(files);
    if (!ws) {
        status(CorvelBusyText());
        return -1;
    }
    // Declared before the classifier, which keeps a reference to it, so the loan is destroyed
    // after the classifier when the function returns.
    kit::WorkingSetLoan loan(ws, QStringLiteral("Corvel分类选项"));
    if (!loan) {
        status(loan.refusal());
        return -1;
    }
    const int32_t n = int32_t(files.size());
    if (hooks.startProgress) hooks.startProgress(n);
    CorvelClassifier classifier(*ws, loan, settings, hooks.yield);
    const text::FirstWriteFailure firstFailure;
    int32_t valid = 0;
    for (int32_t i = 1; i <= n; ++i) {
        if (hooks.showFile) hooks.showFile(i, n);
        if (hooks.yield) hooks.yield();
        const QString& path = files[i - 1];
        const bool ok = mode == CorvelMode::Corvel ? classifier.CorvelClassifyFile(path, 5)
                                                   : classifier.ClassifyByChoiceCounts(path, 5);
        // A file that yields no group of 5 still counts as valid, since both methods return true
        // once they reach the end.
        if (ok) ++valid;
        if (hooks.setProgress) hooks.setProgress(i);
    }
    if (hooks.showFile) hooks.showFile(0, n);
    // Read from the classifier because groupPath names files through its copy of the settings, not
    // through the local one.
    status(classifier.settings().listed.doneText(
        RunEndText(QStringLiteral("Corvel分类处理完毕。处理有效文件：%1个。").arg(valid),
                   classifier.failedFiles, firstFailure.text())));
    return valid;
}

}  // namespace classify
