/*
 * Builds the grouped-save options dialog in code and turns its boxes into the shared
 * GroupSaveState(). The constructor lays out the controls with their defaults and then loads the
 * stored choices over them. OK checks the size and the folder, making the folder if needed, and
 * accepts only when both pass. Accepting and cancelling both end in done(), which stores the boxes
 * and then fills or resets the shared state, so a caller reads that state only after the dialog
 * has closed.
 */
#include "workset/save/frmGroup.h"

#include <QButtonGroup>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "platform/settings/Settings.h"
#include "platform/ui/DialogService.h"
#include "workset/save/GroupSave.h"

namespace wssave {

namespace {

// Keys of the settings store, used by both loadSettings and saveSettings; a changed key loses the
// choice saved under the old one.
const QString kOptionGroup = QStringLiteral("OptionGroup");
const QString kFormat = QStringLiteral("Group_optFormat");
const QString kSize = QStringLiteral("TextGroupSize");
const QString kFolder = QStringLiteral("TextFolder");
const QString kCount = QStringLiteral("TextGroupCount");

// A whole number as the boxes hold it; false for anything else (so "自动" is no number).
bool readWhole(const QString& s, int32_t& out) {
    // `out` is written only on success, so a caller's earlier value survives bad text. Text beyond
    // the int range, such as "3000000000", fails too.
    bool ok = false;
    const int v = s.trimmed().toInt(&ok);
    if (ok) out = v;
    return ok;
}

// Looser than readWhole: "2.5" counts as a number here. It only decides whether stored text may
// replace a box's default.
bool isNumber(const QString& s) {
    bool ok = false;
    s.trimmed().toDouble(&ok);
    return ok;
}

// Each button's id is its position in `captions`, and that id is what gets stored and handed on,
// so reordering captions changes the meaning of saved choices.
QButtonGroup* radioRow(QWidget* owner, QLayout* into, const QStringList& captions) {
    auto* group = new QButtonGroup(owner);
    for (int i = 0; i < captions.size(); ++i) {
        auto* b = new QRadioButton(captions[i], owner);
        group->addButton(b, i);
        into->addWidget(b);
    }
    // One button is checked from the start, so checkedId() gives a real id, not -1. This needs at
    // least one caption.
    group->button(0)->setChecked(true);
    return group;
}

}  // namespace

// Only names the folder. When it does not exist yet, cmdOK_Click makes it, which works in one
// level because its parent is the home folder.
QString DefaultGroupFolder() { return QDir::homePath() + QStringLiteral("/Media"); }

frmGroup::frmGroup(int32_t mediaCount, QWidget* parent) : QDialog(parent), mediaCount_(mediaCount) {
    setObjectName(QStringLiteral("frmGroup"));
    setWindowTitle(QStringLiteral("媒体分组保存选项"));
    setModal(true);
    auto* v = new QVBoxLayout(this);

    auto* modes = new QHBoxLayout;
    optGroup = radioRow(this, modes,
                        {QStringLiteral("顺序分组"), QStringLiteral("交叉分组"), QStringLiteral("随机分组")});
    v->addLayout(modes);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("每组媒体条数："), this), 0, 0);
    txtSize = new QLineEdit(QStringLiteral("100"), this);
    txtSize->setObjectName(QStringLiteral("txtSize"));
    // Digits only (control keys such as Backspace still work).
    txtSize->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), txtSize));
    grid->addWidget(txtSize, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("组数："), this), 1, 0);
    txtGroupCount = new QLineEdit(QStringLiteral("自动"), this);
    txtGroupCount->setObjectName(QStringLiteral("txtGroupCount"));
    grid->addWidget(txtGroupCount, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("输出目录："), this), 2, 0);
    auto* pathRow = new QHBoxLayout;
    txtPath = new QLineEdit(DefaultGroupFolder(), this);
    txtPath->setObjectName(QStringLiteral("txtPath"));
    cmdBrowse = new QPushButton(QStringLiteral("..."), this);
    cmdBrowse->setObjectName(QStringLiteral("cmdBrowse"));
    pathRow->addWidget(txtPath, 1);
    pathRow->addWidget(cmdBrowse);
    grid->addLayout(pathRow, 2, 1);
    v->addLayout(grid);

    auto* formatBox = new QGroupBox(QStringLiteral("输出格式："), this);
    auto* formats = new QHBoxLayout(formatBox);
    optFormat = radioRow(formatBox, formats,
                         {QStringLiteral("Quarnelby/Kelvara"), QStringLiteral("大赢家超级媒体"),
                          QStringLiteral("大赢家标准媒体")});
    v->addWidget(formatBox);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    cmdOK = new QPushButton(QStringLiteral("确定(&O)"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    v->addLayout(buttons);

    connect(cmdBrowse, &QPushButton::clicked, this, [this] { cmdBrowse_Click(); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { reject(); });
    // Comes last because it writes into the controls made above.
    loadSettings();
}

void frmGroup::loadSettings() {
    // Only the exact texts "0", "1" and "2" select a button, so g->button() cannot return null
    // here; a missing or odd value keeps the first button.
    auto pick = [](QButtonGroup* g, const QString& stored) {
        if (stored == QStringLiteral("0") || stored == QStringLiteral("1") || stored == QStringLiteral("2"))
            g->button(stored.toInt())->setChecked(true);
    };
    pick(optGroup, settings::GetSetting(kOptionGroup));
    pick(optFormat, settings::GetSetting(kFormat));
    const QString size = settings::GetSetting(kSize);
    // A value that is no number leaves the default: "100" here, "自动" for the count below.
    if (isNumber(size)) txtSize->setText(size);
    const QString count = settings::GetSetting(kCount);
    if (isNumber(count)) txtGroupCount->setText(count);
    const QString folder = settings::GetSetting(kFolder);
    if (!folder.isEmpty()) txtPath->setText(folder);
}

void frmGroup::saveSettings() const {
    settings::SaveSetting(kOptionGroup, QString::number(optGroup->checkedId()));
    settings::SaveSetting(kFormat, QString::number(optFormat->checkedId()));
    settings::SaveSetting(kSize, txtSize->text());
    settings::SaveSetting(kFolder, txtPath->text());
    settings::SaveSetting(kCount, txtGroupCount->text());
}

void frmGroup::cmdBrowse_Click() {
    QString chosen = ui::dialogs().getFolder(this, QStringLiteral("请选择媒体存放文件夹："), txtPath->text());
    // Text from the first NUL character on is cut off, so padding cannot become part of the path.
    const int nul = int(chosen.indexOf(QChar(u'\0')));
    if (nul >= 0) chosen.truncate(nul);
    // An empty answer, or one that is not an existing folder, leaves the box as it was.
    if (!chosen.isEmpty() && QFileInfo(chosen).isDir()) txtPath->setText(chosen);
}

void frmGroup::cmdOK_Click() {
    // A check that fails keeps the dialog open and says what to change.
    auto refuse = [this](const QString& why) {
        ui::dialogs().messageBox(this, why, ui::kExclamation, QString());
    };
    // The size is checked before the folder, so a refused size never leaves a new folder behind.
    int32_t size = 0;
    if (!readWhole(txtSize->text(), size)) return refuse(QStringLiteral("每组媒体条数必须是整数。"));
    // A size equal to the total passes and gives one group: with 100 media, 100 is accepted and
    // 101 refused.
    if (size > mediaCount_)
        return refuse(QStringLiteral("每组媒体条数（%1条）大于媒体总数（%2条），无法分组。")
                          .arg(size)
                          .arg(mediaCount_));
    const QString folder = txtPath->text();
    if (folder.isEmpty()) return refuse(QStringLiteral("请选择媒体存放文件夹。"));
    if (!QFileInfo(folder).isDir()) {
        // One level only: the parent must exist. A trailing "/" names the same folder.
        QString bare = folder;
        while (bare.size() > 1 && bare.endsWith(u'/')) bare.chop(1);
        const QFileInfo fi(bare);
        if (!QFileInfo(fi.absolutePath()).isDir() || !QDir().mkdir(bare))
            return refuse(QStringLiteral("无法创建媒体存放文件夹：") + folder);
    }
    accept();
}

// Both accept() and reject() come through here, so the boxes are stored even after a cancel.
void frmGroup::done(int r) {
    saveSettings();
    GroupSaveSettings& s = GroupSaveState();
    if (r == QDialog::Accepted) {
        s.GroupSaveFormat = optFormat->checkedId();
        s.GroupSaveFolder = txtPath->text();
        // The result can be ignored because cmdOK_Click accepts only after the same text has been
        // read as a whole number.
        readWhole(txtSize->text(), s.GroupSaveSize);
        s.GroupSaveMode = optGroup->checkedId();
        int32_t count = -1;
        // "12" gives 12, while "自动" or "2.5" gives -1, meaning no fixed count was entered.
        s.GroupSaveCount = readWhole(txtGroupCount->text(), count) ? count : -1;
    } else {
        // A cancel leaves values no accepted dialog gives: an empty folder, and mode -1 where the
        // buttons have 0 to 2. Format and count keep their earlier values.
        s.GroupSaveFolder.clear();
        s.GroupSaveSize = 0;
        s.GroupSaveMode = -1;
    }
    QDialog::done(r);
}

}  // namespace wssave
