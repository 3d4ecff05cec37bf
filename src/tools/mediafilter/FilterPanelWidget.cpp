#include "tools/mediafilter/FilterPanelWidget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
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

void FilterPanelWidget::saveComboIndexes() const {
    settings::SaveSetting(kIndexMedia, QString::number(cboMedia->currentIndex()));
    settings::SaveSetting(kIndexAuthor, QString::number(cboAuthor->currentIndex()));
}

void FilterPanelWidget::rememberText(QComboBox* combo, HistoryList& list) {
    const QString text = combo->currentText();
    if (list.remember(text)) {
        combo->addItem(text);
        combo->setEditText(text);
    }
}

bool FilterPanelWidget::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut) {
        if (watched == cboMedia) rememberText(cboMedia, mediaHistory_);
        if (watched == cboAuthor) rememberText(cboAuthor, authorHistory_);
    }
    if (event->type() == QEvent::KeyPress) {
        auto* ke = static_cast<QKeyEvent*>(event);
        const QString t = ke->text();
        if (t.size() == 1) {
            int16_t code = int16_t(t.at(0).unicode());
            if (t.at(0).unicode() > 127) code = -1;  // double-byte characters arrive negative
            KeyBox kind;
            bool filtered = true;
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
                filtered = false;
            if (filtered && FilterKey(kind, code) == 0) return true;
        }
    }
    if (event->type() == QEvent::KeyRelease && watched == txtKai) {
        const QString f = FormatKaiText(txtKai->text());
        if (f != txtKai->text()) txtKai->setText(f);
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace mediafilter
