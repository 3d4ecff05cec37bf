#include "tools/mediafilter/FilterPanelWidget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include "platform/settings/Settings.h"

namespace mediafilter {

namespace {
const QString kIndexMedia = QStringLiteral("TotoFilterComboIndexMedia");
const QString kIndexAuthor = QStringLiteral("TotoFilterComboIndexAuthor");
}  // namespace

FilterPanelWidget::FilterPanelWidget(QWidget* parent) : QWidget(parent) {
    auto* grid = new QGridLayout(this);
    auto check = [&](const QString& caption) { return new QCheckBox(caption, this); };
    auto combo = [&] {
        auto* c = new QComboBox(this);
        c->setEditable(true);
        c->setInsertPolicy(QComboBox::NoInsert);
        c->installEventFilter(this);
        return c;
    };
    auto box = [&] {
        auto* e = new QLineEdit(this);
        e->installEventFilter(this);
        return e;
    };
    chkMedia = check(QStringLiteral("媒体名称："));
    cboMedia = combo();
    chkAuthor = check(QStringLiteral("媒体作者："));
    cboAuthor = combo();
    chkStakes = check(QStringLiteral("注数范围："));
    txtStakes = box();
    for (size_t i = 0; i < 6; ++i) {
        chk310[i] = check(k310Captions[i]);
        txt310[i] = box();
    }
    chkDegree = check(QStringLiteral("冷热指数："));
    txtDegree = box();
    chkExpect = check(QStringLiteral("期望命中："));
    txtExpect = box();
    chkHits = check(QStringLiteral("单注："));
    txtKai = box();
    lblFilter = new QLabel(QStringLiteral("命中范围："), this);
    txtHits = box();

    int row = 0;
    grid->addWidget(chkMedia, row, 0);
    grid->addWidget(cboMedia, row++, 1, 1, 3);
    grid->addWidget(chkAuthor, row, 0);
    grid->addWidget(cboAuthor, row++, 1, 1, 3);
    grid->addWidget(chkStakes, row, 0);
    grid->addWidget(txtStakes, row, 1);
    grid->addWidget(chkDegree, row, 2);
    grid->addWidget(txtDegree, row++, 3);
    grid->addWidget(chkExpect, row, 0);
    grid->addWidget(txtExpect, row++, 1);
    for (size_t i = 0; i < 6; ++i) {
        grid->addWidget(chk310[i], row + int(i % 3), int(i / 3) * 2);
        grid->addWidget(txt310[i], row + int(i % 3), int(i / 3) * 2 + 1);
    }
    row += 3;
    grid->addWidget(chkHits, row, 0);
    grid->addWidget(txtKai, row++, 1, 1, 3);
    grid->addWidget(lblFilter, row, 0);
    grid->addWidget(txtHits, row++, 1);
    setValues(FilterPanelValues());
}

FilterPanelValues FilterPanelWidget::values() const {
    FilterPanelValues v;
    v.chkMedia = chkMedia->isChecked();
    v.chkAuthor = chkAuthor->isChecked();
    v.chkStakes = chkStakes->isChecked();
    v.chkDegree = chkDegree->isChecked();
    v.chkExpect = chkExpect->isChecked();
    v.chkHits = chkHits->isChecked();
    v.media = cboMedia->currentText();
    v.author = cboAuthor->currentText();
    v.stakes = txtStakes->text();
    v.degree = txtDegree->text();
    v.expect = txtExpect->text();
    v.kai = txtKai->text();
    v.hits = txtHits->text();
    for (size_t i = 0; i < 6; ++i) {
        v.chk310[i] = chk310[i]->isChecked();
        v.t310[i] = txt310[i]->text();
    }
    return v;
}

void FilterPanelWidget::setValues(const FilterPanelValues& v) {
    chkMedia->setChecked(v.chkMedia);
    chkAuthor->setChecked(v.chkAuthor);
    chkStakes->setChecked(v.chkStakes);
    chkDegree->setChecked(v.chkDegree);
    chkExpect->setChecked(v.chkExpect);
    chkHits->setChecked(v.chkHits);
    cboMedia->setEditText(v.media);
    cboAuthor->setEditText(v.author);
    txtStakes->setText(v.stakes);
    txtDegree->setText(v.degree);
    txtExpect->setText(v.expect);
    txtKai->setText(v.kai);
    txtHits->setText(v.hits);
    for (size_t i = 0; i < 6; ++i) {
        chk310[i]->setChecked(v.chk310[i]);
        txt310[i]->setText(v.t310[i]);
    }
}

void FilterPanelWidget::loadHistories() {
    auto load = [](QComboBox* c, HistoryList& h, const QString& path) {
        const QString text = c->currentText();
        h = HistoryList();
        LoadHistoryList(h, path);
        c->clear();
        c->addItems(h.entries);
        c->setCurrentIndex(-1);
        c->setEditText(text);
    };
    load(cboMedia, mediaHistory_, MediaHistoryPath());
    load(cboAuthor, authorHistory_, AuthorHistoryPath());
}

void FilterPanelWidget::saveHistories() {
    auto entries = [](const QComboBox* c) {
        QStringList out;
        for (int i = 0; i < c->count(); ++i) out << c->itemText(i);
        return out;
    };
    SaveHistoryList(entries(cboMedia), MediaHistoryPath());
    SaveHistoryList(entries(cboAuthor), AuthorHistoryPath());
}

void FilterPanelWidget::restoreComboIndexes() {
    const int m = ComboIndexFromSetting(settings::GetSetting(kIndexMedia), cboMedia->count());
    if (m >= 0) cboMedia->setCurrentIndex(m);
    const int a = ComboIndexFromSetting(settings::GetSetting(kIndexAuthor), cboAuthor->count());
    if (a >= 0) cboAuthor->setCurrentIndex(a);
}

// The selected position: -1 once the text in the box is no longer the entry last picked
// (typing over a picked entry leaves the combo's index where it was).
static int selectedPosition(const QComboBox* c) {
    const int i = c->currentIndex();
    return i >= 0 && c->itemText(i) == c->currentText() ? i : -1;
}

void FilterPanelWidget::saveComboIndexes() const {
    settings::SaveSetting(kIndexMedia, QString::number(selectedPosition(cboMedia)));
    settings::SaveSetting(kIndexAuthor, QString::number(selectedPosition(cboAuthor)));
}

void FilterPanelWidget::rememberText(QComboBox* combo, HistoryList& list) {
    const QString text = combo->currentText();
    if (list.remember(text)) {
        combo->addItem(text);
        combo->setEditText(text);
    }
}

bool FilterPanelWidget::keyBoxOf(const QObject* watched, KeyBox& kind) const {
    if (watched == txtStakes)
        kind = KeyBox::Stakes;
    else if (watched == txtHits)
        kind = KeyBox::Hits;
    else if (watched == txtDegree || watched == txtExpect)
        kind = KeyBox::Real;
    else if (watched == txtKai)
        kind = KeyBox::Kai;
    else if (std::find(txt310.begin(), txt310.end(), watched) != txt310.end())
        kind = KeyBox::Range310;
    else
        return false;
    return true;
}

namespace {
// The signed code a typed character arrives with: double-byte characters come negative.
int16_t typedCode(QChar c) { return c.unicode() > 127 ? int16_t(-1) : int16_t(c.unicode()); }
}  // namespace

bool FilterPanelWidget::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut) {
        if (watched == cboMedia) rememberText(cboMedia, mediaHistory_);
        if (watched == cboAuthor) rememberText(cboAuthor, authorHistory_);
    }
    KeyBox kind;
    if (event->type() == QEvent::KeyPress && keyBoxOf(watched, kind)) {
        const QString t = static_cast<QKeyEvent*>(event)->text();
        if (t.size() == 1 && FilterKey(kind, typedCode(t.at(0))) == 0) return true;
    }
    // Characters committed by an input method pass the same key rules as typed ones.
    if (event->type() == QEvent::InputMethod && keyBoxOf(watched, kind)) {
        auto* ime = static_cast<QInputMethodEvent*>(event);
        const QString commit = ime->commitString();
        QString kept;
        for (QChar c : commit)
            if (FilterKey(kind, typedCode(c)) != 0) kept += c;
        if (kept != commit) {
            QInputMethodEvent filtered(ime->preeditString(), ime->attributes());
            filtered.setCommitString(kept, ime->replacementStart(), ime->replacementLength());
            QCoreApplication::sendEvent(watched, &filtered);
            return true;
        }
    }
    if (event->type() == QEvent::KeyRelease && watched == txtKai) {
        const QString f = FormatKaiText(txtKai->text());
        if (f != txtKai->text()) txtKai->setText(f);
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace mediafilter
