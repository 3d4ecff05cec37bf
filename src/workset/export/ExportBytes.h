#pragma once
// Pieces of the export writer that builds its lines as GBK bytes straight away: the texts
// that repeat over a list (names, authors), converted once each, and numbers written as the
// program's texts write them.
#include <QHash>
#include <QString>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace wsexport {

// GBK bytes and width (PadLeftB's count: two for every character beyond ASCII) of texts,
// each distinct text converted once. A text met again as the same string (the list's media
// share their name and author strings) is found by its storage alone; an equal text in
// other storage by its content.
class GbkTextCache {
public:
    GbkTextCache();
    ~GbkTextCache();
    GbkTextCache(const GbkTextCache&) = delete;
    GbkTextCache& operator=(const GbkTextCache&) = delete;

    struct Text {
        std::string gbk;
        int32_t width = 0;
    };
    const Text& of(const QString& s);
    // Distinct texts converted so far.
    size_t size() const { return texts_.size(); }

private:
    // toGbk's conversion through one converter opened for the whole run (opening one per
    // text costs more than converting a name).
    std::string convert(const QString& s);

    void* converter_;  // iconv_t
    static constexpr int kSlotBits = 12;
    struct Slot {
        QString key;  // keeps the storage alive, so an equal address means an equal text
        int32_t text = -1;
    };
    std::vector<Slot> slots_ = std::vector<Slot>(size_t(1) << kSlotBits);
    QHash<QString, int32_t> byContent_;
    std::deque<Text> texts_;
};

// Appends v as QString::number(double(v), 'f', 2) writes it (the exact value rounded to
// hundredths, a half away from zero).
void AppendFixed2(std::string& out, float v);

// Appends a whole number in decimal.
void AppendInt(std::string& out, int64_t v);

// Appends GBK bytes of UTF-16 text (ASCII copied as it is).
void AppendGbk(std::string& out, const char16_t* s, qsizetype n);

}  // namespace wsexport
