/*
 * Builds the controls that two batch media windows have in common and moves their state to and
 * from disk. The builders hand each new control back through the return value or a reference
 * parameter, and the window keeps those pointers and does its own wiring. Callbacks given to the
 * condition panel and the settings binder run later, so they hold the text boxes through QPointer.
 * Loading and saving meet in one condition file: the load puts its text into the panel, the save
 * writes the panel's text back.
 */
#include "tools/batchgen/IntBatWindowParts.h"

#include <QButtonGroup>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>

#include "platform/settings/AppPaths.h"
#include "platform/text/TextFile.h"
#include "platform/ui/MouseUpButton.h"
#include "tools/batchfilter/ConditionPanel.h"
#include "workset/save/OutputFormats.h"

namespace batchgen::intbat_parts {

QString MediaHistoryFile() { return app::SideFile(QStringLiteral("mlst")); }
QString AuthorHistoryFile() { return app::SideFile(QStringLiteral("alst")); }

batchfilter::ConditionPanel* NewIntBatConditionPanel(MainServices* services, QWidget* parent, QLineEdit* task,
                                                     const batchfilter::ConditionSchema* schema) {
    auto* panel = new batchfilter::ConditionPanel(schema ? *schema : batchfilter::Gen13Schema(), services,
                                                  false, parent);
    panel->sharedConditionPath = true;
    // An empty condition file imports nothing and says so.
    panel->emptyImportSaysEmpty = true;
    // QPointer turns null when the box is destroyed, so either callback may run after the box is
    // gone: the export then writes the label with an empty value and the import does nothing.
    QPointer<QLineEdit> t = task;
    // Label and value are parted by a tab and the line ends in CR LF; a box holding " 5 " gives
    // "注数序列", a tab, "5" and the line end.
    panel->exportTail = [t] {
        return QStringLiteral("注数序列\t") + (t ? t->text().trimmed() : QString()) + QStringLiteral("\r\n");
    };
    panel->sequenceRead = [t](const QString& s) {
        if (t) t->setText(s);
    };
    return panel;
}

QGroupBox* NewIntBatOutputFrame(QWidget* owner, const QString& windowName, FormatPlacement placement,
                                QLineEdit*& txtOutput, ui::MouseUpButton*& cmdBrowse,
                                std::array<QRadioButton*, 4>& optFormat) {
    auto* fraOutput = new QGroupBox(QStringLiteral(" 输出设置 "), owner);
    auto* og = new QGridLayout(fraOutput);
    txtOutput = new QLineEdit(fraOutput);
    txtOutput->setObjectName(QStringLiteral("txtOutput"));
    cmdBrowse = new ui::MouseUpButton(QStringLiteral("..."), fraOutput);
    cmdBrowse->setObjectName(QStringLiteral("cmdBrowse"));
    cmdBrowse->setFixedWidth(32);
    og->addWidget(new QLabel(QStringLiteral("输出目录："), fraOutput), 0, 0);
    og->addWidget(txtOutput, 0, 1);
    og->addWidget(cmdBrowse, 0, 2);
    og->addWidget(new QLabel(QStringLiteral("输出格式："), fraOutput), 1, 0);
    const wssave::FormatWindow* fw = wssave::FindFormatWindow(windowName);
    // An explicit group keeps these four exclusive among themselves, whatever other radio buttons
    // share their parent.
    auto* formatGroup = new QButtonGroup(owner);
    for (size_t i = 0; i < 4; ++i) {
        // An unknown window name or a short caption list leaves the caption empty, but all four
        // buttons are still made, so callers can use every index of optFormat.
        const QString caption = fw && int(i) < fw->captions.size() ? fw->captions[int(i)] : QString();
        optFormat[i] = new QRadioButton(caption, fraOutput);
        optFormat[i]->setObjectName(QStringLiteral("optFormat%1").arg(i));
        formatGroup->addButton(optFormat[i]);
    }
    if (placement == FormatPlacement::Grid) {
        auto* formats = new QGridLayout;
        // Index 3 lands at row 3 / 2 = 1, column 3 % 2 = 1, so 0 and 1 stand above 2 and 3.
        for (size_t i = 0; i < 4; ++i) formats->addWidget(optFormat[i], int(i) / 2, int(i) % 2);
        og->addLayout(formats, 1, 1, 1, 2);
    } else {
        auto* formats = new QHBoxLayout;
        // Only the place on screen changes; button 3 keeps its array index and its object name, so
        // code that reads the choice by index is not affected.
        for (size_t i : {size_t(0), size_t(1), size_t(3), size_t(2)}) formats->addWidget(optFormat[i]);
        formats->addStretch();
        og->addLayout(formats, 1, 1, 1, 2);
    }
    optFormat[0]->setChecked(true);
    og->setColumnStretch(1, 1);
    return fraOutput;
}

void AddIntBatBaseButtons(QBoxLayout* row, QWidget* parent, QObject* owner,
                          std::array<QRadioButton*, 3>& optBase) {
    const char16_t* baseNames[3] = {u"依据赔率", u"依据投票", u"依据注码分布"};
    auto* baseGroup = new QButtonGroup(owner);
    for (size_t i = 0; i < 3; ++i) {
        optBase[i] = new QRadioButton(QString::fromUtf16(baseNames[i]), parent);
        optBase[i]->setObjectName(QStringLiteral("optBase%1").arg(i));
        baseGroup->addButton(optBase[i]);
        row->addWidget(optBase[i]);
    }
    optBase[0]->setChecked(true);
}

void BindIntBatOutput(ui::SettingsBinder& b, QLineEdit* box, const QString& key) {
    QPointer<QLineEdit> out = box;
    b.custom(
        key,
        [out](const QString& t) {
            if (out && !t.trimmed().isEmpty()) out->setText(t);
        },
        [out] { return out ? out->text().trimmed() : QString(); });
}

void LoadIntBatConditions(batchfilter::ConditionPanel* panel, const QString& conditionFile) {
    try {
        // A missing file is the normal first opening and leaves the panel as it was built; a file
        // that exists but does not read is told apart through ok and also leaves the panel alone.
        if (QFile::exists(conditionFile)) {
            bool ok = false;
            const QString text = text::readText(conditionFile, &ok);
            if (ok) panel->applyConditionText(text);
        }
    } catch (...) {
    }
}

QString SaveIntBatWindow(batchfilter::ConditionPanel* panel, ui::SettingsBinder& binder,
                         const QString& mediaKey, const QString& authorKey, const QString& conditionFile) {
    // Stands before the first write and is read after the last one, so its text can cover all
    // three steps.
    const text::WriteFailures failures;
    try {
        panel->saveHistories(MediaHistoryFile(), AuthorHistoryFile(), mediaKey, authorKey);
    } catch (...) {
    }
    try {
        binder.save();
    } catch (...) {
    }
    try {
        text::writeTextAtomic(conditionFile, panel->conditionText());
    } catch (...) {
    }
    return failures.text();
}

}  // namespace batchgen::intbat_parts
