#pragma once
// The files listed on a window's file-list panel when its run starts, and the one rule that
// keeps every output of the run off them: no output replaces a listed input (one the run has
// not read yet, or simply the user's own file). An output whose name is a listed input takes
// the next copy-numbered name (a.txt gives a(2).txt, then a(3).txt) that is neither an existing
// file nor another listed input; the run counts such names and says so when it ends.
//
// Names compare without regard to letter case, to the separator ("\" or "/") and to a final
// separator. Engines take it from the window that built it (FileListPanel::listedInputs).
#include <QSet>
#include <QString>
#include <QStringList>
#include <cstdint>

namespace util {

class ListedInputs {
public:
    // Nothing listed: every name is kept.
    ListedInputs() = default;
    explicit ListedInputs(const QStringList& paths);

    bool contains(const QString& path) const;
    // The name to write an output under: `target` itself unless it names a listed input, else
    // the next free copy-numbered name (at most 10,000 numbers are tried); `renamed` says which.
    QString avoid(const QString& target, bool* renamed = nullptr) const;
    // The same, counting a changed name in renamed().
    QString outputName(const QString& target);
    // For a window that numbers its outputs serially past existing files
    // (util::NextFreeFileName with its trailing number, at most maxSteps raises): that name,
    // unless it is a listed input; then the next serial name that is neither an existing file
    // nor listed, or the copy-numbered one (avoid) when the number cannot move on. A name
    // moved off a listed input is counted in renamed().
    QString serialName(const QString& target, int32_t maxSteps);
    // avoid through `listed`; when there is no list, through the one input `input` (an output
    // never replaces the file it was made from).
    static QString Avoid(const ListedInputs* listed, const QString& target, const QString& input,
                         bool* renamed = nullptr) {
        return listed ? listed->avoid(target, renamed) : ListedInputs({input}).avoid(target, renamed);
    }
    // outputName through `listed`; `target` itself when there is none.
    static QString OutputName(ListedInputs* listed, const QString& target) {
        return listed ? listed->outputName(target) : target;
    }
    // Outputs that took a numbered name so far.
    int32_t renamed() const { return renamed_; }
    // A run's closing text with the count of numbered names (unchanged when there are none).
    QString doneText(const QString& done) const { return WithRenamedNote(done, renamed_); }

    // `done` without its final "。", then "，n 个输出文件与列表中的输入文件同名，另存为编号文件名。";
    // `done` itself when n is 0.
    static QString WithRenamedNote(const QString& done, int32_t renamed);

private:
    QSet<QString> keys_;
    int32_t renamed_ = 0;
};

}  // namespace util
