/*
 * Builds a window for choosing a sort measure, a direction and a range of positions, and passes
 * the choices on to MediaWorkingSet::MediaRange, which does the sorting and cutting. The
 * constructor first sets defaults and then lets each stored setting replace its default only if it
 * can be read. The start button turns the widgets into four numbers, where 0 stands for "no sort"
 * or "no range". Closing the window by any button stores the choices again, and the next window
 * starts from them.
 */
#include "workset/frmSort.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>
#include <limits>

#include "platform/settings/Settings.h"
#include "platform/ui/WindowPosition.h"
#include "uikit/MainServices.h"
#include "workset/MediaWorkingSet.h"

namespace {

// The order is a contract: the index is stored as SortType, and index + 1 is the criterion handed
// to MediaRange. A name put in between would shift the meaning of both.
const char* const kCriteria[11] = {"注数",
                                   "胜局",
                                   "平局",
                                   "负局",
                                   "首选",
                                   "次选",
                                   "末选",
                                   "冷热指数",
                                   "期望命中",
                                   "胜局、平局、负局",
                                   "首选、次选、末选"};

bool isNumber(const QString& s) {
    bool ok = false;
    s.trimmed().toDouble(&ok);
    return ok;
}

// A box of digits as a Long; numbers beyond its range are held at its limit.
int32_t boxNumber(const QString& s) {
    bool ok = false;
    const double d = s.trimmed().toDouble(&ok);
    if (!ok) return 0;
    // Converting a double beyond the int32_t range is undefined in C++, so the limit is applied
    // first: 9999999999 gives 2147483647. Below it the fraction is cut off.
    if (d >= double(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    return int32_t(d);
}

// "0" or "1" as a switch, else nothing.
int switchOf(const QString& s) {
    // Compared exactly; a missing setting gives -1, which tells the constructor to leave the
    // default alone.
    if (s == QLatin1String("0")) return 0;
    if (s == QLatin1String("1")) return 1;
    return -1;
}

}  // namespace

QStringList SortCriteriaNames() {
    QStringList out;
    for (const char* c : kCriteria) out << QString::fromUtf8(c);
    return out;
}

frmSort::frmSort(MediaWorkingSet& ws, MainServices* services, QWidget* owner)
    : QWidget(owner, Qt::Window), ws_(ws), services_(services) {
    setObjectName(QStringLiteral("frmSort"));
    setWindowTitle(QStringLiteral("足彩媒体排序"));
    // The object deletes itself once closed, so a pointer kept elsewhere is dead from then on.
    setAttribute(Qt::WA_DeleteOnClose);

    auto* v = new QVBoxLayout(this);
    auto* r1 = new QHBoxLayout;
    chkSort_ = new QCheckBox(QStringLiteral("排序，按数值："), this);
    cboSort_ = new QComboBox(this);
    cboSort_->setEditable(false);
    cboSort_->addItems(SortCriteriaNames());
    optSort_[0] = new QRadioButton(QStringLiteral("升序"), this);
    optSort_[1] = new QRadioButton(QStringLiteral("降序"), this);
    optSort_[0]->setChecked(true);
    r1->addWidget(chkSort_);
    r1->addWidget(cboSort_);
    r1->addWidget(optSort_[0]);
    r1->addWidget(optSort_[1]);
    v->addLayout(r1);

    auto* r2 = new QHBoxLayout;
    chkRange_ = new QCheckBox(QStringLiteral("取区间，从第"), this);
    // The pattern also matches an empty text, which is why the start button tests both boxes with
    // isNumber().
    const auto* digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this);
    txtFrom_ = new QLineEdit(QStringLiteral("1"), this);
    txtSize_ = new QLineEdit(QStringLiteral("100"), this);
    txtFrom_->setValidator(digits);
    txtSize_->setValidator(digits);
    r2->addWidget(chkRange_);
    r2->addWidget(txtFrom_);
    r2->addWidget(new QLabel(QStringLiteral("条开始，连续选取"), this));
    r2->addWidget(txtSize_);
    r2->addWidget(new QLabel(QStringLiteral("条。"), this));
    v->addLayout(r2);

    auto* r3 = new QHBoxLayout;
    auto* cmdStart = new QPushButton(QStringLiteral("开 始"), this);
    auto* cmdCancel = new QPushButton(QStringLiteral("取 消"), this);
    r3->addStretch(1);
    r3->addWidget(cmdStart);
    r3->addWidget(cmdCancel);
    v->addLayout(r3);
    connect(cmdStart, &QPushButton::clicked, this, &frmSort::cmdStart_Click);
    // Cancel goes through closeEvent() like any other close, so the choices are stored then too.
    connect(cmdCancel, &QPushButton::clicked, this, &QWidget::close);

    // Both boxes start ticked; a stored "0" or "1" below overrides that, anything else leaves them
    // so.
    chkSort_->setChecked(true);
    chkRange_->setChecked(true);
    bool ok = false;
    const double type = settings::GetSetting(QStringLiteral("SortType")).toDouble(&ok);
    // The range test keeps a stored index from selecting a row the list doesn't have: with eleven
    // entries, 10 is the last one accepted, while 11, -1 or plain text select the first.
    cboSort_->setCurrentIndex(ok && type >= 0 && type < cboSort_->count() ? int(type) : 0);
    const int direct = switchOf(settings::GetSetting(QStringLiteral("SortDirect")));
    // Radio buttons of one parent exclude each other, so ticking one clears the other.
    if (direct >= 0) optSort_[direct]->setChecked(true);
    const int check = switchOf(settings::GetSetting(QStringLiteral("SortCheck")));
    if (check >= 0) chkSort_->setChecked(check == 1);
    const int rangeCheck = switchOf(settings::GetSetting(QStringLiteral("SortRangeCheck")));
    if (rangeCheck >= 0) chkRange_->setChecked(rangeCheck == 1);
    const QString from = settings::GetSetting(QStringLiteral("SortFrom"));
    if (isNumber(from)) txtFrom_->setText(from);
    const QString size = settings::GetSetting(QStringLiteral("SortSize"));
    if (isNumber(size)) txtSize_->setText(size);
    ui::RestoreWindowPosition(this, QStringLiteral("SortPosition"));
    titleBar_.Attach(this);
}

void frmSort::cmdStart_Click() {
    // The list counts from 0 and MediaRange from 1: the third entry becomes 3, and 0 means the
    // sort is off.
    const int32_t criterion =
        chkSort_->isChecked() && cboSort_->currentIndex() >= 0 ? cboSort_->currentIndex() + 1 : 0;
    const int32_t direction = optSort_[1]->isChecked() ? 1 : 0;
    int32_t from = 0, size = 0;
    // Both boxes have to hold numbers; if one is empty, from and size both stay 0 and no range is
    // asked for.
    if (chkRange_->isChecked() && isNumber(txtFrom_->text()) && isNumber(txtSize_->text())) {
        from = boxNumber(txtFrom_->text());
        size = boxNumber(txtSize_->text());
    }
    // A sort alone is enough, and so is a range alone if neither of its numbers is 0. With the
    // sort off, from 0 and size 100 only bring up the message.
    if (criterion != 0 || (from != 0 && size != 0))
        ws_.MediaRange(criterion, direction, from, size);
    else if (services_)
        services_->SetPanelText(QStringLiteral("未设置有效的参数，无法排序/取区间。"));
}

// Writes the forms the constructor reads back: the list index counted from 0, and "1" or "0" for
// the switches. The box texts are stored as typed, even if empty.
void frmSort::saveSettings() {
    settings::SaveSetting(QStringLiteral("SortType"), QString::number(cboSort_->currentIndex()));
    settings::SaveSetting(QStringLiteral("SortDirect"),
                          optSort_[1]->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    settings::SaveSetting(QStringLiteral("SortFrom"), txtFrom_->text());
    settings::SaveSetting(QStringLiteral("SortSize"), txtSize_->text());
    settings::SaveSetting(QStringLiteral("SortCheck"),
                          chkSort_->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    settings::SaveSetting(QStringLiteral("SortRangeCheck"),
                          chkRange_->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    ui::SaveWindowPosition(this, QStringLiteral("SortPosition"));
}

void frmSort::closeEvent(QCloseEvent* e) {
    // The settings are read from the widgets, so this has to happen before the close leads to
    // their deletion.
    saveSettings();
    titleBar_.Detach();
    QWidget::closeEvent(e);
}
