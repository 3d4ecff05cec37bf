/*
 * Builds either of two screening windows from one class and runs a stored condition list over the
 * listed files. The window name decides in build() whether an issue panel is made; from then on
 * the presence of that panel selects the settings prefix, the issue check, the progress total and
 * the engine call. While settings load, the stored rows of the two list boxes are only kept as
 * text, and the constructor applies them once the boxes are filled. A run collects its whole job
 * first, then passes it to the engine inside a run scope with a step callback for progress and
 * stop.
 */
#include "tools/batchfilter/frmSelectScreen.h"

#include <QComboBox>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSet>
#include <QVBoxLayout>

#include "filter/FilterList.h"
#include "platform/settings/AppPaths.h"
#include "platform/settings/SettingRules.h"
#include "platform/settings/Settings.h"
#include "platform/text/TextFile.h"
#include "platform/ui/MouseUpButton.h"
#include "platform/ui/ToolWindowRegistry.h"
#include "platform/ui/UiYield.h"
#include "platform/vb/VbError.h"
#include "tools/batchfilter/BatFilterEngine.h"
#include "tools/kit/IssueChoice.h"
#include "tools/kit/IssueRangePanel.h"
#include "tools/kit/RunScope.h"
#include "tools/panel/FileListPanel.h"
#include "uikit/MainServices.h"
#include "util/FileNames.h"
#include "util/FolderWalk.h"

namespace batchfilter {

namespace frmSelectScreen_detail {

// A stored list index when it is a number inside the box, else -1.
int storedListIndex(const QString& stored, int count) {
    // In a box of three entries "2" gives 2, while "3" gives -1. Callers answer -1 by choosing the
    // first row.
    return settings::ParseIndex(stored, count).value_or(-1);
}

// The minimum width keeps the label's grid cell from collapsing while its text is empty.
QLabel* valueLabel(const char* name, const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    l->setMinimumWidth(40);
    return l;
}

}  // namespace frmSelectScreen_detail

using namespace frmSelectScreen_detail;

frmSelectScreen::frmSelectScreen(const QString& window, MainServices* main, QWidget* parent)
    : FilterFrame(window, main, parent) {
    // The registry is asked at each press, not now, so the editor may be registered after this
    // window is built. Whatever is shown has to return only once editing is over, because
    // cmdFilterEdit_Click() rereads the folder straight after it.
    showEditor_ = [] { ui::ToolWindowRegistry::instance().showModal(QStringLiteral("frmFilterA")); };
    build();
    // Opening, each step on its own: the pattern history, the list names, the settings,
    // the lists of the filter folder when the name file gave none, the stored list.
    QComboBox* pattern = fileList()->patternBox();
    try {
        if (pattern) {
            pattern->addItems(LoadPatternList());
            pattern->setEditText(QStringLiteral(".*"));
        }
    } catch (...) {
    }
    try {
        LoadNameList();
    } catch (...) {
    }
    try {
        // For the pattern and the condition list this only fills storedPattern_ and storedName_;
        // the two steps below turn them into rows.
        loadSettings();
    } catch (...) {
    }
    try {
        // A history entry is always chosen when there is one: the stored one, else the first;
        // ".*" stays only over an empty history.
        if (pattern && pattern->count() > 0) {
            // The history may be shorter than when the row was stored, so a row outside it falls
            // back to the first.
            const int i = storedListIndex(storedPattern_, pattern->count());
            pattern->setCurrentIndex(i >= 0 ? i : 0);
            pattern->setEditText(pattern->currentText());
        }
    } catch (...) {
    }
    try {
        if (cboName_->count() == 0) FillNamesFromFolder();
        const int i = storedListIndex(storedName_, cboName_->count());
        if (cboName_->count() > 0) {
            cboName_->setCurrentIndex(i >= 0 ? i : 0);
            // Called by hand because QComboBox emits activated only for a choice of the user, not
            // for setCurrentIndex.
            cboName_Click();
        }
    } catch (...) {
    }
}

// Keeps the settings of the two windows apart: "cboName" becomes Toto_SelectFix_cboName with an
// issue panel and Toto_SelectIsu_cboName without. The answer depends on issuePanel_, so it holds
// only after build() has decided on the panel.
QString frmSelectScreen::key(const char* name) const {
    return (perIssue() ? QStringLiteral("Toto_SelectIsu_") : QStringLiteral("Toto_SelectFix_")) +
           QLatin1String(name);
}

void frmSelectScreen::status(const QString& text) const {
    if (main()) main()->SetPanelText(text);
}

// Makes the controls, rearranges the frame's output group, then connects and binds. The order
// counts: issuePanel_ is settled before key() is first used, and the format buttons exist before
// they are bound.
void frmSelectScreen::build() {
    // Any other window name gives the window without an issue panel.
    const bool fix = objectName() == QLatin1String("frmSelectFix");
    auto* fraFilter = new QGroupBox(QStringLiteral(" 筛选设置 "), body());
    fraFilter->setObjectName(QStringLiteral("fraFilter"));
    cboName_ = new QComboBox(fraFilter);
    cboName_->setObjectName(QStringLiteral("cboName"));
    cboName_->setMinimumWidth(200);
    auto* cmdEdit = new QPushButton(QStringLiteral("编辑修改"), fraFilter);
    cmdEdit->setObjectName(QStringLiteral("cmdFilterEdit"));
    cmdEdit->setAutoDefault(false);
    lblFilterCount_ = valueLabel("lblFilterCount", QStringLiteral("0"), fraFilter);
    lblSortExp_ = valueLabel("lblSortExp", QString(), fraFilter);
    lblSortExp_->setMinimumWidth(160);
    lblDirect_ = valueLabel("lblDirect", QString(), fraFilter);
    lblSel_ = valueLabel("lblSel", QString(), fraFilter);
    auto* g = new QGridLayout(fraFilter);
    g->addWidget(new QLabel(QStringLiteral("过滤条件："), fraFilter), 0, 0);
    g->addWidget(cboName_, 0, 1, 1, 3);
    g->addWidget(cmdEdit, 0, 4);
    g->addWidget(new QLabel(QStringLiteral("条件数："), fraFilter), 1, 0);
    g->addWidget(lblFilterCount_, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("媒体选取："), fraFilter), 1, 2);
    g->addWidget(lblSel_, 1, 3, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("媒体排序："), fraFilter), 2, 0);
    g->addWidget(lblSortExp_, 2, 1, 1, 3);
    g->addWidget(lblDirect_, 2, 4);
    g->setColumnStretch(3, 1);

    auto* cmdFilterB = new ui::MouseUpButton(QStringLiteral("筛 选"), body());
    cmdFilterB->setObjectName(QStringLiteral("cmdFilter"));
    cmdFilterB->setAutoDefault(false);
    cmdFilterB->setMinimumHeight(32);

    auto* lay = new QHBoxLayout(body());
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(fraFilter, 3);
    if (fix) {
        issuePanel_ = new kit::IssueRangePanel(body());
        // A bound beyond a Long reaches the run, which ends with it.
        issuePanel_->setRangeReader([](const QString& text) { return kit::IssueSetOfRange(text, true); });
        // The whole default range stays readable.
        QLineEdit* range = issuePanel_->txtIssue;
        // Measured in the box's own font, so the sample range of fifteen characters fits whatever
        // the font size, with 24 pixels to spare.
        range->setMinimumWidth(range->fontMetrics().horizontalAdvance(QStringLiteral("2008001-2008086")) +
                               24);
        lay->addWidget(issuePanel_, 2);
    }
    lay->addWidget(cmdFilterB, 0, Qt::AlignBottom);

    // The format buttons join the output frame below the folder box.
    auto* fraOutput = findChild<QGroupBox*>(QStringLiteral("fraOutput"));
    // May be null, and may give fewer than four captions; a button without one gets an empty text.
    const wssave::FormatWindow* formats = wssave::FindFormatWindow(objectName());
    if (fraOutput) {
        QList<QWidget*> row;
        if (QLayout* old = fraOutput->layout()) {
            for (int i = 0; i < old->count(); ++i)
                if (QWidget* w = old->itemAt(i)->widget()) row << w;
            // Qt does not accept a second layout on a widget that still has one, so the old one
            // goes before the grid is made. Its widgets survive, since they belong to their parent
            // widget and not to the layout; they were collected above to be placed again.
            delete old;
        }
        auto* og = new QGridLayout(fraOutput);
        // Keeps the old order: the first widget goes to column 0, the second to column 1 and the
        // third to column 2.
        for (int i = 0; i < row.size(); ++i) og->addWidget(row[i], 0, i == 0 ? 0 : i == 1 ? 1 : 2);
        og->addWidget(new QLabel(QStringLiteral("输出格式："), fraOutput), 1, 0);
        auto* fmtRow = new QHBoxLayout;
        for (int i = 0; i < 4; ++i) {
            const QString caption =
                formats && i < formats->captions.size() ? formats->captions[i] : QString();
            // The button's place in the array is the format code that formatCode() returns, so
            // captions and codes must keep the same order.
            optFormat_[i] = new QRadioButton(caption, fraOutput);
            optFormat_[i]->setObjectName(QStringLiteral("optFormat_%1").arg(i));
            fmtRow->addWidget(optFormat_[i]);
        }
        fmtRow->addStretch();
        og->addLayout(fmtRow, 1, 1, 1, 2);
        og->setColumnStretch(1, 1);
        optFormat_[0]->setChecked(true);
    }

    connect(cboName_, &QComboBox::activated, this, [this](int) { cboName_Click(); });
    connect(cmdEdit, &QPushButton::clicked, this, [this] { cmdFilterEdit_Click(); });
    connect(cmdFilterB, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { cmdFilter(); });

    // Settings, "status": the pattern entry, the issue choice, the format, the window's
    // place and the list entry (the output folder is the frame's).
    ui::SettingsBinder& b = binder();
    // Reading only notes the text, as the constructor checks it against the box later. Writing
    // saves the row number, not the pattern, so it depends on the history keeping its order.
    if (QComboBox* pattern = fileList()->patternBox())
        b.custom(
            key("cboPattern"), [this](const QString& v) { storedPattern_ = v; },
            [pattern] { return QString::number(pattern->currentIndex()); });
    if (issuePanel_) issuePanel_->bind(b, QStringLiteral("Toto_SelectFix"));
    if (optFormat_[0])
        b.exactOptions({optFormat_[0], optFormat_[1], optFormat_[2], optFormat_[3]}, key("optFormat"));
    // With the prefix of key() the full names are Toto_SelectIsu_Position1 and
    // Toto_SelectFix_Position2.
    b.position(this, perIssue() ? key("Position1") : key("Position2"));
    b.custom(
        key("cboName"), [this](const QString& v) { storedName_ = v; },
        [this] { return QString::number(cboName_->currentIndex()); });
}

// The buttons are null when the frame has no output group; the code is then 0, the same as for the
// first button.
int frmSelectScreen::formatCode() const {
    for (int i = 0; i < 4; ++i)
        if (optFormat_[i] && optFormat_[i]->isChecked()) return i;
    return 0;
}

// Adds to what the box already holds, in file order. The set starts with the present entries, so a
// repeated name is taken once: lines A, A, B with no list file for B add just A.
void frmSelectScreen::LoadNameList() {
    const QString file = app::AppFolder() + QStringLiteral("QuarnelbyCenter.FilterA.txt");
    if (!QFile::exists(file)) return;
    QSet<QString> seen;
    for (int i = 0; i < cboName_->count(); ++i) seen.insert(cboName_->itemText(i));
    for (const QString& l : text::readLines(file)) {
        if (l.isEmpty() || seen.contains(l) || !QFile::exists(util::FilterFullPath(l))) continue;
        seen.insert(l);
        cboName_->addItem(l);
    }
}

// Starts from an empty box, so the chosen row is lost; the caller has to choose a row again and
// refresh the labels.
void frmSelectScreen::FillNamesFromFolder() {
    cboName_->clear();
    QStringList files;
    util::ListTxtFiles(app::FilterFolder(), files);
    for (const QString& f : files) cboName_->addItem(util::FilterShortName(f));
}

// Fills the four labels from the list behind the chosen row. lastShown_ remembers a row number,
// not a name, so code that refills the box must set it back to -1 or the labels could go on
// describing another list.
void frmSelectScreen::cboName_Click() {
    const int i = cboName_->currentIndex();
    auto clear = [this] {
        lblFilterCount_->setText(QStringLiteral("0"));
        lblSortExp_->clear();
        lblDirect_->clear();
        lblSel_->clear();
    };
    if (i < 0 || i >= cboName_->count()) {
        clear();
        return;
    }
    if (i == lastShown_) return;
    // Noted before the file is looked up, so a row whose list is missing also counts as shown,
    // with 0 and empty labels.
    lastShown_ = i;
    clear();
    const QString path = ResolveListName(cboName_->currentText());
    if (path.isEmpty() || !QFile::exists(path)) return;
    const ListLabels l = LabelsOfList(filter::LoadFilterList(path));
    lblFilterCount_->setText(l.count);
    lblSortExp_->setText(l.sort);
    lblDirect_->setText(l.direct);
    lblSel_->setText(l.select);
}

void frmSelectScreen::cmdFilterEdit_Click() {
    const int stored = cboName_->currentIndex();
    // The setting carries the row to the editor, so it has to be saved before the editor opens.
    settings::SaveSetting(QStringLiteral("FilterA_cboName"), QString::number(stored));
    if (showEditor_) showEditor_();
    // Lists may have been added or removed in the editor, so the box is rebuilt. The reset of
    // lastShown_ makes the labels reload even if the row number stays the same.
    FillNamesFromFolder();
    lastShown_ = -1;
    if (cboName_->count() == 0) return;
    // With row 4 stored and three lists left, the last row, 2, is chosen; a stored -1 leads to the
    // last row too.
    cboName_->setCurrentIndex(stored >= 0 && stored < cboName_->count() ? stored : cboName_->count() - 1);
    cboName_Click();
}

// Checks the output folder, the issues, the condition list and the files in that order. The first
// failure becomes the status and no run scope is opened.
void frmSelectScreen::cmdFilter() {
    // A second press during a run is ignored before anything is read.
    if (busy()) return;
    ScreenJob job;
    std::vector<int32_t> issues;
    try {
        job.outFolder = BatOutputFolder(output()->text());
        if (job.outFolder.isEmpty()) {
            status(QStringLiteral("媒体输出文件夹设置错误。"));
            return;
        }
        // A format code without an entry for this window gives a default OutputFormat and does not
        // end the command.
        job.format = wssave::OutputFormatOf(objectName(), formatCode()).value_or(wssave::OutputFormat{});
        if (issuePanel_) {
            // Only the window with the panel fills the issue set; in the other it stays empty and
            // is not used for the run.
            issues = issuePanel_->GetIssueSet();
            if (issues.empty()) {
                status(QStringLiteral("尚未设定期次，或设置的期次有误。"));
                return;
            }
        }
        // Loaded afresh for each run and not taken from what the labels show, so changes saved to
        // the list since then count.
        job.list = filter::LoadFilterList(ResolveListName(cboName_->currentText()));
        if (!ScreenListUsable(job.list)) {
            status(QStringLiteral("媒体筛选条件设置错误。"));
            return;
        }
        job.files = fileList()->GetListFiles();
        if (job.files.isEmpty()) {
            status(QStringLiteral("媒体文件列表为空。"));
            return;
        }
    } catch (const vb::Error& e) {
        status(e.description);
        return;
    }

    // The screen makes each issue current in turn.
    kit::RunScope run(*this, kit::Reporter::Main(main()),
                      kit::Uses{kit::Shared::CurrentIssue | kit::Shared::IssueTable});
    if (!run) return;
    // Cleared first, so lastSummary() does not give the previous run's figures if this run fails
    // part way.
    summary_ = ScreenSummary{};
    const bool fix = issuePanel_ != nullptr;
    // Three files under four issues make 12 steps; without an issue panel three files make 3.
    const int32_t n = int32_t(job.files.size()) * (fix ? int32_t(issues.size()) : 1);
    // A failure after the checks (a list condition that raises, a result that cannot be
    // written) ends the run with its description as the status.
    run.exec([&] {
        run.startProgress(n, true, fix ? QStringLiteral("固定媒体筛选") : QStringLiteral("分期媒体筛选"));
        // Yields before it asks for the stop state, so a stop pressed during the yield already
        // ends the run at this step. True means go on.
        auto step = [&](int32_t done) {
            run.setProgress(done);
            ui::yield();
            return !run.stopped();
        };
        summary_ = fix ? ScreenFixedMedia(job, issues, step) : ScreenIssueMedia(job, step);
        run.setStatus(fix ? FixedScreenStatus(summary_) : IssueScreenStatus(summary_));
    });
}

// Each part has its own try block so that a failure in one does not keep the other from being
// saved. The report of failures comes last, after the history write has been noted.
void frmSelectScreen::unload() {
    // Closing, each step on its own: the file list and the settings, then the pattern history.
    try {
        unloadFrame();
    } catch (...) {
    }
    try {
        if (QComboBox* pattern = fileList()->patternBox()) {
            QStringList entries;
            for (int i = 0; i < pattern->count(); ++i) entries << pattern->itemText(i);
            noteCloseWrite(SavePatternList(entries), PatternHistoryPath());
        }
    } catch (...) {
    }
    tellCloseFailures();
}

void RegisterSelectScreenWindows(std::function<MainServices*()> services) {
    for (const QString& name : {QStringLiteral("frmSelectFix"), QStringLiteral("frmSelectIsu")}) {
        // Both captures are copies, because the registry calls the factory long after the loop has
        // ended. The services are asked for at that moment, and without them the window gets a
        // null main, which status() tolerates.
        ui::ToolWindowRegistry::instance().add(name, [services, name](QWidget* owner) -> QWidget* {
            auto* w = new frmSelectScreen(name, services ? services() : nullptr, owner);
            // Closing destroys the window, so its choices reach the next opening only through the
            // settings and the pattern history.
            w->setAttribute(Qt::WA_DeleteOnClose);
            return w;
        });
    }
}

}  // namespace batchfilter
