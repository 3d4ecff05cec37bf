#pragma once
// The merge window's work on single-bet sets, without widgets: reading a listed file as a
// set of single bets (single-bet lines and media lines alike), the pairwise and the
// sequential merge of each file into a super-media file, and the combine of two files.
//
// Merging two bets gives per match the mask that admits both results (model::cStakeLite::
// MergeStakes). The merges stream their lines from the set's pair visitor into an atomic
// writer: nothing but the set is held, the pair count is 64-bit, and a failed write leaves
// any older file of that name as it was.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "model/cStakeLite.h"
#include "platform/text/TextFile.h"

namespace util {
class ListedInputs;
}

namespace convert {

// The bets of a listed file: every line ended by CR LF or LF read as a media line; each media with
// a bet count above 0 adds all its single bets in the order of cQuarnelby::GetStakes (a
// single-bet line adds itself, an unpicked match is stored as 3). A missing file gives the
// empty set; `readOk` (when given) turns false when the file exists but cannot be read.
// `yield` runs after the lines with index (from 0) mod 729 = 1.
model::cStakeLite LoadLiteSet(const QString& path, const std::function<void()>& yield = {},
                              bool* readOk = nullptr);

// The compact texts of the merge of two bets (14 values 0..3 each) run together: "#", "3",
// "1", "(31)", "0", "(30)", "(10)" by mask.
QString CombinePairText(const model::LiteStake& a, const model::LiteStake& b);
// The same for two value arrays (0..13).
QString CombinePairText(const std::vector<int32_t>& a, const std::vector<int32_t>& b);

// Lines of compact mask texts gathered in a fixed buffer and handed to an atomic writer in
// large blocks: the merge, combine and combined-media writers put tens of millions of lines
// through it. Each mask text is one 8-byte copy from a padded table.
class CompactLineWriter {
public:
    explicit CompactLineWriter(text::AtomicFileWriter& out) : out_(out), buffer_(size_t(kBlock + kSlack)) {
        at_ = buffer_.data();
    }
    ~CompactLineWriter() { flush(); }
    CompactLineWriter(const CompactLineWriter&) = delete;
    CompactLineWriter& operator=(const CompactLineWriter&) = delete;

    // A short piece (a line's fixed head or tail, at most 1,024 bytes).
    void putBytes(const QByteArray& bytes) {
        std::memcpy(at_, bytes.constData(), size_t(bytes.size()));
        at_ += bytes.size();
    }
    // The 14 compact texts: "#", "3", "1", "(31)", "0", "(30)", "(10)", "(310)" by mask.
    void putMasks(const model::MaskItems& masks) {
        for (const model::ResultMask m : masks) {
            std::memcpy(at_, kText[m & 7], 8);
            at_ += kLength[m & 7];
        }
    }
    // CR LF; false once the writer has failed.
    bool endLine() {
        at_[0] = '\r';
        at_[1] = '\n';
        at_ += 2;
        if (at_ - buffer_.data() >= kBlock) flush();
        return out_.ok();
    }
    void flush() {
        if (at_ != buffer_.data()) out_.append(QByteArrayView(buffer_.data(), at_ - buffer_.data()));
        at_ = buffer_.data();
    }

private:
    static constexpr qsizetype kBlock = qsizetype(1) << 20;
    static constexpr qsizetype kSlack = 4096;  // room for one line past the block
    static constexpr char kText[8][8] = {"#", "3", "1", "(31)", "0", "(30)", "(10)", "(310)"};
    static constexpr int kLength[8] = {1, 1, 1, 4, 1, 4, 4, 5};
    text::AtomicFileWriter& out_;
    std::vector<char> buffer_;
    char* at_ = nullptr;
};

// One file's merge.
struct MergeFileResult {
    enum class End {
        Written,  // the file was written
        Nothing,  // a missing file, or fewer than two bets: nothing written
        Failed    // the file could not be read or written, or its pairs not be counted
    };
    End end = End::Nothing;
    int64_t lines = 0;  // merged lines written
    QString path;       // the output file
    QString error;
    bool renamed = false;  // a listed input had the output's name: a numbered name was taken
};

// Merges every pair (1,2), (1,3) .. (n-1,n) of the file's bets into <folder><base>_复式(<m>).zsm
// (m = n(n-1)/2), one line "Y|佚名|" compact items "|0-14|0-14|保留" per pair. `folder` ends
// with a separator; empty means the input's own folder. `yield` runs while the file is read
// and after every 1,024 lines. An output whose name is one of `listed` takes the next free
// copy-numbered name.
MergeFileResult WritePairMerge(const QString& path, const QString& folder,
                               const std::function<void()>& yield = {},
                               const util::ListedInputs* listed = nullptr);
// The neighbouring pairs (1,2), (2,3) .. (n-1,n) into <folder><base>_顺序合并复式(<m>).zsm;
// `yield` runs after pair i when i mod 729 = 728.
MergeFileResult WriteSequMerge(const QString& path, const QString& folder,
                               const std::function<void()>& yield = {},
                               const util::ListedInputs* listed = nullptr);

struct MergeRunHooks {
    std::function<void(int32_t files)> start;
    std::function<void(int32_t done)> progress;
    std::function<void()> yield;
    std::function<bool()> stopped;
};
struct MergeRunResult {
    int32_t files = 0;    // files handled
    int32_t written = 0;  // merge files written
    int32_t failed = 0;   // files whose merge failed
    int32_t renamed = 0;  // merge files that took a numbered name (a listed file had theirs)
    QString firstError;
};
// The merge run over the listed files in list order: one merge file per file that has at
// least two bets; none replaces a listed file.
MergeRunResult RunSetMerge(const QStringList& files, const QString& folder, bool sequential,
                           const MergeRunHooks& hooks = {});
// The run's closing text: "单注集批量合并完毕。" / "单注集批量顺序合并完毕。", or, when a file
// failed, the number of failed files and the first reason.
QString MergeRunStatus(const MergeRunResult& r, bool sequential);

struct CombineResult {
    bool ok = true;
    int64_t count = 0;  // lines written (nA x nB); 0 when a file is missing or a set empty
    QString error;
};
// Every bet of the first file merged with every bet of the second, in the order a1b1, a1b2,
// ..., written to outPath as compact lines. Nothing is written when either file is missing or
// either set is empty. `yield` runs after each bet of the first file.
CombineResult CombineSetFiles(const QString& first, const QString& second, const QString& outPath,
                              const std::function<void()>& yield = {});

}  // namespace convert
