#include "tools/mediafilter/frmFilter.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "platform/settings/Settings.h"
#include "platform/text/TextFile.h"
#include "platform/ui/MouseUpButton.h"
#include "platform/ui/UiYield.h"
#include "platform/ui/WindowPosition.h"
#include "platform/vb/VbError.h"
#include "tools/mediafilter/FilterPanelWidget.h"
#include "uikit/MainServices.h"
#include "workset/MediaWorkingSet.h"

namespace mediafilter {

namespace {
const QString kFilterPosKey = QStringLiteral("TotoFilterPosTromsel10");
const QString kChecks = QStringLiteral("TotoCheckFilter");
const QString kTexts = QStringLiteral("TotoTextFilter");
const QString kAuthor = QStringLiteral("TotoFilter_txtAuthor1");
const QString kSort = QStringLiteral("TotoFilter_chkSort");
}  // namespace

frmFilter::frmFilter(MainServices& services, QWidget* owner)
    : QWidget(owner, owner ? Qt::Window : Qt::WindowFlags()), services_(services) {
    setWindowTitle(QStringLiteral("足彩媒体过滤"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* top = new QVBoxLayout(this);
    auto* fraSort = new QGroupBox(QStringLiteral("媒体排序"), this);
    auto* sortLay = new QVBoxLayout(fraSort);
    chkSort = new QCheckBox(QStringLiteral("按媒体作者排序："), fraSort);
    txtAuthor = new QPlainTextEdit(fraSort);
    txtAuthor->setPlainText(DefaultAuthorText());
    sortLay->addWidget(chkSort);
    sortLay->addWidget(txtAuthor);
    top->addWidget(fraSort);
    auto* fraFilter = new QGroupBox(QStringLiteral(" 媒体过滤 "), this);
    auto* filterLay = new QVBoxLayout(fraFilter);
    panel_ = new FilterPanelWidget(fraFilter);
    filterLay->addWidget(panel_);
    top->addWidget(fraFilter);
    auto* buttons = new QHBoxLayout;
    btnFilter = new ui::MouseUpButton(QStringLiteral("过 滤"), this);
    btnDelete = new ui::MouseUpButton(QStringLiteral("删 除"), this);
    btnDelRev = new ui::MouseUpButton(QStringLiteral("反 删"), this);
    btnRestore = new ui::MouseUpButton(QStringLiteral("恢 复"), this);
    btnCancel = new ui::MouseUpButton(QStringLiteral("取 消"), this);
    // They act on mouse release only, so the keyboard does not press them; a click takes the
    // focus, so a pattern box being left records its text in the history first.
    for (auto* b : {btnFilter, btnDelete, btnDelRev, btnRestore, btnCancel}) buttons->addWidget(b);
    top->addLayout(buttons);
    connect(btnFilter, &ui::MouseUpButton::mouseUp, this, [this] { cmdFilter(); });
    connect(btnDelete, &ui::MouseUpButton::mouseUp, this, [this] { cmdDelete(); });
    connect(btnDelRev, &ui::MouseUpButton::mouseUp, this, [this] { cmdDelRev(); });
    connect(btnRestore, &ui::MouseUpButton::mouseUp, this, [this] { cmdRestore(); });
    connect(btnCancel, &ui::MouseUpButton::mouseUp, this, [this] { close(); });

    // Opening: each step by itself.
    TempFiles::EnsureFolder();
    ui::RestoreWindowPosition(this, kFilterPosKey);
    FilterPanelValues v;
    ApplyCheckStates(settings::GetSetting(kChecks), v);
    ApplyTextStates(settings::GetSetting(kTexts), v);
    const QString result = services_.ResultBoxText();
    if (result.size() == 27 && v.kai.isEmpty()) v.kai = result;
    panel_->setValues(v);
    panel_->loadHistories();
    panel_->restoreComboIndexes();
    const QString author = settings::GetSetting(kAuthor);
    if (!author.isEmpty()) txtAuthor->setPlainText(AuthorTextFromSetting(author));
    const QString sort = settings::GetSetting(kSort);
    if (sort == QStringLiteral("1") || sort == QStringLiteral("0"))
        chkSort->setChecked(sort == QStringLiteral("1"));
}

MediaWorkingSet* frmFilter::workingSet() const { return services_.WorkingSet(); }

static QString plainToCrLf(const QString& s) {
    QString t = s;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return t.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
}

void frmFilter::cmdFilter() {
    const auto order = BuildAuthorOrder(chkSort->isChecked(), plainToCrLf(txtAuthor->toPlainText()));
    try {
        filter_ = BuildFilter(panel_->values());
    } catch (const vb::Error& e) {
        services_.SetPanelText(e.description);  // a bound beyond its type ends the run before it starts
        return;
    }
    MediaWorkingSet* ws = workingSet();
    if (!ws) {
        if (order.isEmpty() && !filter_.FilterOK())
            services_.SetPanelText(QStringLiteral("未设置过滤条件，无法过滤。"));
        return;
    }
    RunWorkingSetFilter(*ws, services_, filter_, order, busy_, windowTitle());
}

// While a run has the message loop these reach the set all the same: the run holds it, so
// the set refuses and says which window is using it.
void frmFilter::cmdDelete() {
    if (auto* ws = workingSet()) ws->MediaClearKilled();
}
void frmFilter::cmdDelRev() {
    if (auto* ws = workingSet()) ws->MediaClearUnKilled();
}
void frmFilter::cmdRestore() { services_.MediaRestore(); }

void frmFilter::closeEvent(QCloseEvent* e) {
    if (busy_) {  // the run holds the window open (the close box and 取 消 alike)
        services_.ShowNotice(ui::BusyCloseWaitText(windowTitle()));  // the filter does not stop on Esc
        e->ignore();
        return;
    }
    const text::WriteFailures failures;
    panel_->saveHistories();
    const FilterPanelValues v = panel_->values();
    ui::SaveWindowPosition(this, kFilterPosKey);
    settings::SaveSetting(kChecks, CheckStatesText(v));
    panel_->saveComboIndexes();
    settings::SaveSetting(kTexts, TextStatesText(v));
    settings::SaveSetting(kAuthor, AuthorTextToSetting(plainToCrLf(txtAuthor->toPlainText())));
    settings::SaveSetting(kSort, chkSort->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    // The window is closing: a side file that could not be written is said in the main window.
    if (failures.failed()) services_.SetPanelText(failures.text());
    temp_.deleteAll();
    e->accept();
}

}  // namespace mediafilter
