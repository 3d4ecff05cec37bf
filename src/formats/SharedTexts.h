#pragma once
// Equal texts kept as one shared copy: the names and authors of the media of one file mostly
// repeat, and a million media then hold a few hundred texts instead of two million. Texts are
// looked up by their characters, so a text read out of a line is shared without a copy of
// its own first. The table stops growing at a bound, so a file of all different authors
// costs little; texts beyond it are copied as they come. Sharing changes nothing a user sees.
#include <QString>
#include <QStringView>
#include <vector>

namespace formats {

class SharedTexts {
public:
    explicit SharedTexts(qsizetype bound = qsizetype(1) << 16) : bound_(bound) {}
    // The kept copy of a text equal to `v`, else a new copy of `v` (kept while the table is
    // below its bound).
    QString text(QStringView v) { return find(v, nullptr); }
    // The same for a text at hand: `s` itself when no equal text is kept.
    QString text(const QString& s) { return find(s, &s); }
    qsizetype size() const { return count_; }

private:
    struct Slot {
        QString text;
        size_t hash = 0;
        bool used = false;
    };
    static size_t hashOf(QStringView v);
    QString find(QStringView v, const QString* given);
    void grow();

    std::vector<Slot> slots_;
    qsizetype count_ = 0;
    qsizetype bound_;
};

}  // namespace formats
