/*
 * Lays out one switch and value widget per schema row and moves their contents to and from a
 * ConditionValues list. The widget lists and the values share the schema's row index, so the
 * functions in ConditionSchema.cpp can pair a value with its row by position alone. Export runs
 * from the widgets through values() and the text writer to a file; import runs back through
 * applyConditionText(), which starts from the current values and refills the widgets. An event
 * filter on the boxes checks typed and input-method characters, reformats the single bet and
 * records patterns in the history lists. Those lists must grow in step with the combo rows,
 * because the settings store a plain row number.
 */
#include "tools/batchfilter/ConditionPanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include "platform/settings/Settings.h"
#include "platform/text/TextFile.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/KeyFilter.h"
#include "platform/ui/MouseUpButton.h"
#include "platform/vb/VbNumeric.h"
#include "uikit/MainServices.h"

namespace batchfilter {

namespace ConditionPanel_detail {

QList<ui::FileFilter> conditionFilters() {
    return {{QStringLiteral("文本文件(*.txt)"), QStringLiteral("*.txt")},
            {QStringLiteral("所有文件 (*.*)"), QStringLiteral("*.*")}};
}

QString joinHistory(const QStringList& entries) {
    QString out;
    for (const QString& e : entries) out += e + text::kCrLf;
    return out;
}

// The selected row to store: -1 once the text no longer is the row last picked.
int selectedPosition(const QComboBox* c) {
    // Typing into an editable combo leaves currentIndex on the row picked before, so the index
    // counts only while its text still equals the edit text.
    const int i = c->currentIndex();
    return i >= 0 && c->itemText(i) == c->currentText() ? i : -1;
}

// A stored list position: a number rounded down (VB's Int), 0 for any other text; a value
// beyond an Integer selects nothing.
int storedPosition(const QString& stored) {
    // A parsed 2.7 gives 2, -0.5 floors to -1 and so selects nothing, and 40000 also gives -1.
    const std::optional<double> v = vb::parseNumber(stored);
    if (!v) return 0;
    const double whole = std::floor(*v);
    // The range test comes before the cast, since converting a double that does not fit an int is
    // undefined.
    return whole < 0 || whole > 32767 ? -1 : int(whole);
}

}  // namespace ConditionPanel_detail

// The panel keeps a reference to the schema, not a copy, so the schema must outlive it. The
// function-local statics returned by ConditionSchema.cpp do.
ConditionPanel::ConditionPanel(const ConditionSchema& schema, MainServices* main, bool checkButtons,
                               QWidget* parent, bool kaiButtons)
    : QWidget(parent), schema_(schema), main_(main) {
    // The grid has eight columns, which is room for four pairs of switch and box.
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    int gridRow = 0, gridCol = 0;
    auto place = [&](QWidget* a, QWidget* b, int span) {
        // A pair of span 1 takes two columns and one of span 2 takes four, its box getting three
        // of them. At column 6 a span of 1 still fits (6 + 2 = 8); at column 8 it wraps to the
        // next row.
        if (gridCol + 2 * span > 8) gridRow++, gridCol = 0;
        grid->addWidget(a, gridRow, gridCol);
        grid->addWidget(b, gridRow, gridCol + 1, 1, 2 * span - 1);
        gridCol += 2 * span;
    };
    // Rows are placed in display order; checks_ and boxes_ keep the schema's order. The
    // decimal row shows the odds and vote measures side by side: 赔率冷热, 投票冷热, 赔率期望,
    // 投票期望.
    std::vector<int> order;
    for (int i = 0; i < int(schema_.rows.size()); ++i) order.push_back(i);
    const int expectAt = schema_.indexOf(QStringLiteral("赔率期望"));
    const int degreeVoteAt = schema_.indexOf(QStringLiteral("投票冷热"));
    // order[i] equals i up to here, so the two schema positions can index it directly. In the
    // FilterBat-14 schema they are 4 and 5, which turns the display order 3,4,5,6 into 3,5,4,6. A
    // schema that lacks either key keeps its own order.
    if (expectAt >= 0 && degreeVoteAt >= 0) std::swap(order[size_t(expectAt)], order[size_t(degreeVoteAt)]);
    // Both lists get their full size first because the loop below may fill them out of sequence.
    checks_.fill(nullptr, qsizetype(schema_.rows.size()));
    boxes_.fill(nullptr, qsizetype(schema_.rows.size()));
    for (const int at : order) {
        const ConditionRow& r = schema_.rows[size_t(at)];
        auto* chk = new QCheckBox(r.caption, this);
        chk->setObjectName(r.check);
        checks_[at] = chk;
        QWidget* valueBox = nullptr;
        if (r.kind == ValueKind::Pattern) {
            auto* c = new QComboBox(this);
            c->setEditable(true);
            c->setInsertPolicy(QComboBox::NoInsert);
            // The pattern combos are watched for the loss of focus, which records their text. They
            // get no entry in keySets_, so any character may be typed into a pattern.
            c->installEventFilter(this);
            valueBox = c;
        } else {
            auto* e = new QLineEdit(this);
            e->setMinimumWidth(84);
            e->installEventFilter(this);
            keySets_.insert(e, r.keys);
            valueBox = e;
        }
        valueBox->setObjectName(r.box);
        boxes_[at] = valueBox;
        if (r.kind == ValueKind::SingleBet) {
            // The cast holds because a row of any kind but Pattern has just been given a
            // QLineEdit.
            txtKai_ = static_cast<QLineEdit*>(valueBox);
            // The single bet opens a fresh row: four columns for the bet and two for its hit
            // range.
            if (gridCol) gridRow++, gridCol = 0;
            place(chk, valueBox, 2);
            txtHits_ = new QLineEdit(this);
            txtHits_->setObjectName(r.box2);
            txtHits_->installEventFilter(this);
            keySets_.insert(txtHits_, KeySet::Count);
            auto* lbl = new QLabel(QStringLiteral("命中范围："), this);
            lbl->setObjectName(QStringLiteral("lblFilter"));
            place(lbl, txtHits_, 1);
        } else if (r.kind == ValueKind::Match) {
            // The multiple spans the row up to its mode; the hit range goes below the mode.
            if (gridCol) gridRow++, gridCol = 0;
            grid->addWidget(chk, gridRow, 0);
            grid->addWidget(valueBox, gridRow, 1, 1, 4);
            // No event filter goes on this combo. rememberPattern() files any combo other than the
            // media one under the authors, so watching it would put match modes into the author
            // history.
            cboMatch_ = new QComboBox(this);
            cboMatch_->setObjectName(r.box2);
            cboMatch_->setEditable(true);
            cboMatch_->setInsertPolicy(QComboBox::NoInsert);
            cboMatch_->addItems({QStringLiteral("精确匹配"), QStringLiteral("模糊匹配"),
                                 QStringLiteral("反向匹配"), QStringLiteral("相似匹配")});
            grid->addWidget(cboMatch_, gridRow, 5);
            txtRange_ = new QLineEdit(this);
            txtRange_->setObjectName(r.box3);
            auto* lbl = new QLabel(QStringLiteral("命中范围："), this);
            lbl->setObjectName(QStringLiteral("lblRange"));
            gridRow++;
            grid->addWidget(lbl, gridRow, 4);
            grid->addWidget(txtRange_, gridRow, 5);
            // Marks the row as full, so that a pair placed after it would start a new one.
            gridCol = 8;
        } else {
            // Rows: the patterns and the bet count; the decimal measures; the three result
            // counts; the three choice counts; the single bet.
            const bool startsRow =
                r.field == FilterField::Degree || r.field == FilterField::T3 || r.field == FilterField::Sla;
            // Groups that leave columns free need this break. Media, author and bet count fill six
            // columns, and without it the first decimal measure would slip in beside them.
            if (startsRow && gridCol) gridRow++, gridCol = 0;
            place(chk, valueBox, 1);
        }
    }
    auto* buttons = new QHBoxLayout;
    if (kaiButtons) {
        auto* toKai = new QPushButton(QStringLiteral("开奖号码→单注"), this);
        toKai->setObjectName(QStringLiteral("cmdResult2Kai"));
        auto* clear = new QPushButton(QStringLiteral("清空单注"), this);
        clear->setObjectName(QStringLiteral("cmdClearKai"));
        // In a dialog an auto-default button can be pressed by Enter, which would change the
        // conditions while the user is typing in a box.
        for (QPushButton* b : {toKai, clear}) b->setAutoDefault(false);
        connect(toKai, &QPushButton::clicked, this, [this] { resultToKai(); });
        connect(clear, &QPushButton::clicked, this, [this] { clearKai(); });
        buttons->addWidget(toKai);
        buttons->addWidget(clear);
    }
    if (checkButtons) {
        auto* all = new ui::MouseUpButton(QStringLiteral("√"), this);
        all->setObjectName(QStringLiteral("cmdCheckAll"));
        all->setToolTip(QStringLiteral("全部勾选"));
        auto* none = new ui::MouseUpButton(QStringLiteral("×"), this);
        none->setObjectName(QStringLiteral("cmdUnCheckAll"));
        none->setToolTip(QStringLiteral("全部不勾选"));
        for (QPushButton* b : {static_cast<QPushButton*>(all), static_cast<QPushButton*>(none)}) {
            b->setAutoDefault(false);
            b->setFixedWidth(32);
            buttons->addWidget(b);
        }
        connect(all, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { checkAll(true); });
        connect(none, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { checkAll(false); });
    }
    buttons->addStretch();
    grid->addLayout(buttons, gridRow + 1, 0, 1, 8);
    // The odd columns hold the value boxes, so spare width goes to them and not to the switches.
    for (int c = 1; c < 8; c += 2) grid->setColumnStretch(c, 1);
    // This has to come last, as it writes to the hit range, match mode and match range boxes as
    // well.
    setValues(DefaultValues(schema_));
}

// Returns one state per schema row in schema order. The text of an unticked row is read too,
// because an export keeps it and merely marks the row as off.
ConditionValues ConditionPanel::values() const {
    ConditionValues v;
    for (int i = 0; i < checks_.size(); ++i) {
        ConditionState s;
        s.on = checks_[i]->isChecked();
        if (auto* c = qobject_cast<QComboBox*>(boxes_[i]))
            s.text = c->currentText();
        else
            s.text = static_cast<QLineEdit*>(boxes_[i])->text();
        if (schema_.rows[size_t(i)].kind == ValueKind::SingleBet) s.text2 = txtHits_->text();
        if (schema_.rows[size_t(i)].kind == ValueKind::Match) {
            s.text2 = cboMatch_->currentText();
            s.text3 = txtRange_->text();
        }
        v.push_back(s);
    }
    return v;
}

// Rows beyond the end of v keep what they show, and surplus values are ignored. Text set here does
// not pass the key filter, which sees only keyboard and input-method events.
void ConditionPanel::setValues(const ConditionValues& v) {
    for (int i = 0; i < checks_.size() && i < int(v.size()); ++i) {
        checks_[i]->setChecked(v[size_t(i)].on);
        // setEditText leaves the combo's current index alone, which is why selectedPosition()
        // compares the texts before it trusts the index.
        if (auto* c = qobject_cast<QComboBox*>(boxes_[i]))
            c->setEditText(v[size_t(i)].text);
        else {
            auto* e = static_cast<QLineEdit*>(boxes_[i]);
            e->setText(v[size_t(i)].text);
            e->setCursorPosition(0);  // a long text shows its start
        }
        if (schema_.rows[size_t(i)].kind == ValueKind::SingleBet) txtHits_->setText(v[size_t(i)].text2);
        if (schema_.rows[size_t(i)].kind == ValueKind::Match) {
            cboMatch_->setEditText(v[size_t(i)].text2);
            txtRange_->setText(v[size_t(i)].text3);
        }
    }
}

// Starts from the present values, so a row that the text does not name stays as it is. The result
// counts applied lines, not rows: a key that occurs twice counts twice.
int ConditionPanel::applyConditionText(const QString& text) {
    ConditionValues v = values();
    const int n = ReadConditions(schema_, text, v);
    setValues(v);
    if (sequenceRead) {
        const QString seq = ConditionLineField(text, QStringLiteral("注数序列"));
        // A null field means that no such line was found, and the window is then not called. When
        // it is called, the widgets already show the new values.
        if (!seq.isNull()) sequenceRead(seq);
    }
    return n;
}

QCheckBox* ConditionPanel::check(const QString& key) const {
    const int i = schema_.indexOf(key);
    return i < 0 ? nullptr : checks_[i];
}

// Null for an unknown key and also for a pattern row, whose widget is a combo. combo() is the
// counterpart and gives null for the line edits.
QLineEdit* ConditionPanel::box(const QString& key) const {
    const int i = schema_.indexOf(key);
    return i < 0 ? nullptr : qobject_cast<QLineEdit*>(boxes_[i]);
}

QComboBox* ConditionPanel::combo(const QString& key) const {
    const int i = schema_.indexOf(key);
    return i < 0 ? nullptr : qobject_cast<QComboBox*>(boxes_[i]);
}

void ConditionPanel::checkAll(bool on) {
    for (QCheckBox* c : checks_) c->setChecked(on);
}

void ConditionPanel::resultToKai() {
    // A schema without a single-bet row leaves txtKai_ null, and the panel may also have been
    // built without a main window.
    if (main_ && txtKai_) txtKai_->setText(main_->ResultBoxText());
}

void ConditionPanel::clearKai() {
    if (txtKai_) txtKai_->clear();
}

void ConditionPanel::exportConditions() {
    // Export uses this path in either mode; with sharedConditionPath set, importConditions() uses
    // it too.
    QString& remembered = exportFile_;
    ui::FileDialogRequest req;
    req.owner = this;
    req.title = QStringLiteral("导出媒体过滤条件");
    req.fileName = remembered;
    req.filters = ConditionPanel_detail::conditionFilters();
    req.defaultExt = QStringLiteral("txt");
    req.overwritePrompt = true;
    const ui::FileDialogResult r = ui::dialogs().getSaveFileName(req);
    const QString chosen = r.accepted && !r.files.isEmpty() ? r.files.front() : QString();
    // A cancelled dialog gives an empty name. It is dropped, and the old path kept, only when the
    // path is shared and cancelEmptiesPath is off; otherwise the empty name replaces the path.
    if (!sharedConditionPath || cancelEmptiesPath || !chosen.isEmpty()) remembered = chosen;
    if (chosen.isEmpty()) return;
    QString why;
    // The tail is appended as it stands. Only schemas with lineEnds close the last condition line,
    // so for the others the tail has to begin with its own line break or it would run on in that
    // line.
    const bool ok = text::writeBytesAtomic(
        chosen, text::toGbk(conditionText() + (exportTail ? exportTail() : QString())), &why);
    if (main_)
        main_->SetPanelText(
            ok ? QStringLiteral("媒体过滤条件保存完毕。")
               : text::failedWriteText(QStringLiteral("媒体过滤条件保存失败。"), chosen, why));
}

void ConditionPanel::importConditions() {
    QString& remembered = sharedConditionPath ? exportFile_ : importFile_;
    // A file that has since disappeared is not offered again. With the shared path this also
    // clears the name the next export would propose.
    if (!QFile::exists(remembered)) remembered.clear();
    ui::FileDialogRequest req;
    req.owner = this;
    req.title = QStringLiteral("打开媒体过滤条件");
    req.fileName = remembered;
    req.filters = ConditionPanel_detail::conditionFilters();
    req.defaultExt = QStringLiteral("txt");
    req.mustExist = true;
    const ui::FileDialogResult r = ui::dialogs().getOpenFileName(req);
    const QString chosen = r.accepted && !r.files.isEmpty() ? r.files.front() : QString();
    if (!sharedConditionPath || cancelEmptiesPath || !chosen.isEmpty()) remembered = chosen;
    if (chosen.isEmpty() || !QFile::exists(chosen)) return;
    bool ok = false;
    const QString content = text::readText(chosen, &ok);
    if (!ok) return;  // a read failure ends the import quietly
    if (content.isEmpty() && emptyImportSaysEmpty) {
        // Nothing to apply: no success is claimed.
        if (main_) main_->SetPanelText(QStringLiteral("所选的条件文件是空文件，没有导入任何条件。"));
        return;
    }
    applyConditionText(content);
    if (main_) main_->SetPanelText(QStringLiteral("媒体过滤条件导入完毕。"));
}

void ConditionPanel::loadHistories(const QString& mediaPath, const QString& authorPath,
                                   const QString& mediaKey, const QString& authorKey,
                                   bool missingSelectsFirst) {
    // The two reference members point at this function's parameters and are used only while it
    // runs.
    struct One {
        QComboBox* box;
        mediafilter::HistoryList* list;
        const QString& path;
        const QString& key;
    };
    for (const One& o : {One{combo(QStringLiteral("媒体名称")), &mediaHistory_, mediaPath, mediaKey},
                         One{combo(QStringLiteral("媒体作者")), &authorHistory_, authorPath, authorKey}}) {
        if (!o.box) continue;
        const QString text = o.box->currentText();
        // Rows are added from the former length on, so entries already in the combo are not added
        // again when the lists are loaded a second time. This relies on LoadHistoryList appending
        // to the list.
        const int before = int(o.list->entries.size());
        mediafilter::LoadHistoryList(*o.list, o.path);
        o.box->addItems(o.list->entries.mid(before));
        // The first items added to an empty combo make row 0 current and overwrite the edit text,
        // so the text saved above is put back. If no position is selected below, that text is what
        // remains.
        o.box->setEditText(text);
        const QString stored = settings::GetSetting(o.key);
        int index = -1;
        // A null setting means the key was never stored. Otherwise the flag picks the reader: with
        // unreadablePositionIsFirst a text such as "abc" gives 0.
        if (stored.isNull())
            index = missingSelectsFirst ? 0 : -1;
        else if (unreadablePositionIsFirst)
            index = ConditionPanel_detail::storedPosition(stored);
        else
            index = mediafilter::ComboIndexFromSetting(stored, o.box->count());
        // A position past the end, such as 5 in a list of four, leaves the restored text in place.
        if (index >= 0 && index < o.box->count()) o.box->setCurrentIndex(index);
    }
}

// A list that cannot be written stops neither the other list nor the positions from being saved.
void ConditionPanel::saveHistories(const QString& mediaPath, const QString& authorPath,
                                   const QString& mediaKey, const QString& authorKey,
                                   const std::function<void(const QString&, const QString&)>& failed) const {
    const auto save = [&failed](const mediafilter::HistoryList& list, const QString& path) {
        // The reason is fetched right after the failed save, before another write can replace it.
        // An empty `failed` means that nobody is told.
        if (!mediafilter::SaveHistoryList(list.entries, path) && failed) failed(path, text::lastWriteError());
    };
    if (combo(QStringLiteral("媒体名称"))) save(mediaHistory_, mediaPath);
    if (combo(QStringLiteral("媒体作者"))) save(authorHistory_, authorPath);
    saveHistoryPositions(mediaKey, authorKey);
}

void ConditionPanel::saveHistoryPositions(const QString& mediaKey, const QString& authorKey) const {
    using ConditionPanel_detail::selectedPosition;
    if (const QComboBox* media = combo(QStringLiteral("媒体名称")))
        settings::SaveSetting(mediaKey, QString::number(selectedPosition(media)));
    if (const QComboBox* author = combo(QStringLiteral("媒体作者")))
        settings::SaveSetting(authorKey, QString::number(selectedPosition(author)));
}

void ConditionPanel::rememberPattern(QComboBox* c) {
    // The combo is identified by comparing it with the media one and anything else counts as the
    // author, so pass only these two.
    mediafilter::HistoryList& list = c == combo(QStringLiteral("媒体名称")) ? mediaHistory_ : authorHistory_;
    const QString text = c->currentText();
    // The row is added only if the list took the text, which keeps combo rows and list entries at
    // the same positions.
    if (list.remember(text)) {
        c->addItem(text);
        c->setEditText(text);
    }
}

// Sees the events of the watched boxes before they do. Returning true swallows the event; falling
// through to the base class lets it reach the box.
bool ConditionPanel::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut) {
        if (auto* c = qobject_cast<QComboBox*>(watched)) rememberPattern(c);
    } else if (event->type() == QEvent::KeyPress) {
        const auto it = keySets_.constFind(watched);
        auto* k = static_cast<QKeyEvent*>(event);
        // Keys that produce no text, such as the arrows, go through unchecked, as do widgets
        // without an entry in keySets_.
        if (it != keySets_.constEnd() && !k->text().isEmpty()) {
            for (QChar c : k->text()) {
                if (c.unicode() == 127) continue;  // Delete edits; it is no typed character
                // One refused character drops the whole key press, even if it carries several.
                if (!ConditionKeyPasses(*it, ui::typedKeyCode(c))) return true;
            }
        }
    } else if (event->type() == QEvent::InputMethod && keySets_.contains(watched)) {
        // Characters committed by an input method pass the same rules as typed ones.
        const KeySet set = keySets_.value(watched);
        auto* ime = static_cast<QInputMethodEvent*>(event);
        const QString commit = ime->commitString();
        QString kept;
        for (QChar c : commit)
            if (ConditionKeyPasses(set, ui::typedKeyCode(c))) kept += c;
        if (kept != commit) {
            // The replacement keeps the preedit text, its attributes and the replacement range, so
            // the input method's display stays intact. If 中 is refused, a commit of "3中1" arrives
            // as "31".
            QInputMethodEvent filtered(ime->preeditString(), ime->attributes());
            filtered.setCommitString(kept, ime->replacementStart(), ime->replacementLength());
            // The new event comes through this filter again. Its characters have already passed,
            // so kept equals commit that time and it goes on to the box without another round.
            QCoreApplication::sendEvent(watched, &filtered);
            return true;
        }
    } else if (event->type() == QEvent::KeyRelease && watched == txtKai_) {
        const QString dashed = DashKaiText(txtKai_->text());
        // setText moves the cursor to the end and clears the undo history, so it runs only when
        // the text really changes. Otherwise releasing an arrow key would throw the cursor to the
        // end.
        if (dashed != txtKai_->text()) txtKai_->setText(dashed);
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace batchfilter
