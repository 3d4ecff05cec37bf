#pragma once
// Compound decomposition: every compound (a media of 14 result masks) of a media file split
// into its 14选k sub-combinations. A sub-combination keeps the compound's masks on k matches
// and leaves the other 14 - k open; every set of k matches the compound admits gives one.
// For each chosen k (2 to 13) one result file is written,
//     output folder + base name + "_14选" + k + "(" + lines + ")" + extension,
// in one of four line layouts, optionally without repeated sub-combinations (uniqueness
// compares the 14 masks and keeps the first line, with its compound's name and author).
//
// The lines of one k follow the compounds in file order and, within a compound, the
// combinations of ComboTable(14, k) in lexicographic order. They stream into the file as they
// are made (an atomic writer under a working name, renamed to carry the count once known), so
// memory holds one k's uniqueness keys at most, never its lines.
//
// No widgets: the window passes its boxes, options and hooks and shows what comes back.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

#include "model/BetCodes.h"

namespace util {
class ListedInputs;
}

namespace convert {

// The twelve boxes "14选2" .. "14选13": k = box + 2.
inline constexpr int32_t kDecomposeBoxes = 12;
// C(14, k) of a box: its weight on the progress bar (91, 364, ..., 14; 16,368 together).
int32_t DecomposeWeight(int32_t box);

// Layout codes (the index of the chosen format button): 0 "Quarnelby" name TAB author TAB
// plain items joined by "-"; 1 "大赢家超媒" "Y|" author "|" compact items "|0-14|0-14|保留";
// 2 "简约" plain items joined by "-"; 3 "大赢家标准" compact items. An open match is "?"
// in the plain forms and "#" in the compact ones. Any other code counts as 0.
QString DecomposeLine(const model::MaskItems& items, const QString& name, const QString& author,
                      int32_t layout);
// ".zsm" for code 1, ".txt" for the others (the window's row of the format table).
QString DecomposeExtension(int32_t layout);
// The result file of k holding `lines` lines.
QString DecomposeFileName(const QString& folder, const QString& base, int32_t k, int64_t lines,
                          int32_t layout);

struct DecomposeOptions {
    // Whether box `box` is ticked; asked again as each k comes up, so a box changed while the
    // run yields counts for the k still to come. Empty: none.
    std::function<bool(int32_t box)> chosen;
    bool unique = true;
    int32_t layout = 0;
    // The batch form (DecomposeCombos): its own status texts, no messages for failed checks.
    bool batch = false;
    // The run's listed inputs: a result file whose name is one of them takes the next free
    // copy-numbered name instead. None: names are kept.
    const util::ListedInputs* listed = nullptr;
};

struct DecomposeHooks {
    std::function<void(const QString&)> status;
    // Single run: the file is read; the progress bar gets `max` (the weights of the chosen k).
    std::function<void(int32_t max)> started;
    // Single run: a chosen k begins; the bar moves on by its weight.
    std::function<void(int32_t weight)> advanced;
    // A turn of the message loop: after each box, chosen or not; in the single run after the
    // progress step of a chosen k; and once per combination while the run works on a
    // compound at 1-based position 26, 53, 80, ...
    std::function<void()> yield;
    // Polled after every compound: true ends the run there (the k in hand writes no file).
    std::function<bool()> stop;
};

enum class DecomposeEnd {
    Done,
    NoFile,      // no existing file with a line end
    BadFolder,   // the output folder cannot be made
    NoK,         // no box ticked
    NoCompound,  // the file holds no compound
    Stopped,
};

struct DecomposeResult {
    DecomposeEnd end = DecomposeEnd::Done;
    QString base;          // the input's base name
    int32_t written = 0;   // result files written
    QStringList failed;    // result files that could not be written
    QString firstFailure;  // the first of them with its reason (text::failedWriteText)
    int64_t lines = 0;     // lines written, over every k
    int32_t renamed = 0;   // result files that took a numbered name (a listed input had theirs)
};

// The status text of a failed check of the single run ("" for Done and Stopped).
QString DecomposeCheckText(DecomposeEnd end);

// Decomposes one file: `outputText` is the output folder text as typed (trimmed here; empty:
// the input's own folder). Checks, in order: the file, the output folder (made when
// missing), a ticked box, the compounds. Status texts and failures go through the hooks;
// failed checks are reported only in the single form.
DecomposeResult DecomposeFile(const QString& path, const QString& outputText, const DecomposeOptions& options,
                              const DecomposeHooks& hooks = {});

// The batch form on one file: silent checks, the batch status texts.
DecomposeResult DecomposeCombos(const QString& path, const QString& outputText, DecomposeOptions options,
                                const DecomposeHooks& hooks = {});

// The closing text of a run: `done` when every result file was written, else the count of
// those that were not.
QString DecomposeDoneText(const QString& done, int32_t failedFiles, const QString& firstFailure = QString());

}  // namespace convert
