// Failed writes in every tool window that writes: each registered window is opened over the
// example data with its folder and file boxes pointed into the program folder, and each run
// button that writes files with the defaults is pressed again while its writes fail as a user's
// machine makes them fail: a folder that cannot be written, a folder that is missing when the
// write starts, a full disk. The run must end, and its end text must name a file whose write
// failed and the reason in the program's words, never report a success in silence.
#include <QAbstractButton>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTranslator>
#include <cerrno>
#include <cstdio>
#include <map>
#include <memory>

#include "WindowSweep.h"
#include "mainwin/MainMenus.h"
#include "mainwin/frmMain.h"
#include "platform/text/TextFile.h"
#include "platform/ui/ToolWindowRegistry.h"
#include "support/WriteFaults.h"
#include "support/TestSupport.h"

namespace test_write_failure_sweep {

using namespace window_sweep;

// The failures made, each as the writes meet it.
enum class Fault { FolderNotWritable, FolderMissing, DiskFull };

struct FaultCase {
    Fault fault;
    const char* name;
};
const FaultCase kFaults[] = {
    {Fault::FolderNotWritable, "folder that cannot be written"},
    {Fault::FolderMissing, "missing folder"},
    {Fault::DiskFull, "full disk"},
};

// What the end text must give as the reason.
QString expectedReason(Fault f) {
    switch (f) {
        case Fault::FolderNotWritable:
            return text::writeErrorReason(EACCES);
        case Fault::FolderMissing:
            return QStringLiteral("文件夹不存在");
        case Fault::DiskFull:
            return text::writeErrorReason(ENOSPC);
    }
    return {};
}

// The failure in place while it lives; the paths whose writes it failed.
class FaultInPlace {
public:
    FaultInPlace(Fault f, const QString& programFolder) {
        switch (f) {
            case Fault::FolderNotWritable:
                error_ = std::make_unique<testing_support::WriteErrorScope>(text::WriteStage::Open, EACCES);
                break;
            case Fault::FolderMissing:
                missing_ = std::make_unique<testing_support::MissingFolderScope>(programFolder);
                break;
            case Fault::DiskFull:
                error_ =
                    std::make_unique<testing_support::WriteErrorScope>(text::WriteStage::HalfData, ENOSPC);
                break;
        }
    }
    QStringList failed() const { return error_ ? error_->failed() : missing_->failed(); }

private:
    std::unique_ptr<testing_support::WriteErrorScope> error_;
    std::unique_ptr<testing_support::MissingFolderScope> missing_;
};

// A range of issue numbers as the windows' defaults give them.
const QRegularExpression kIssueRange(QStringLiteral("^\\d{7}-\\d{7}$"));

// Boxes whose default the pointing above does not make a run that writes: the value, below
// the program folder.
struct Prepared {
    const char* window;
    const char* box;
    const char* value;
};
const Prepared kPrepared[] = {
    {"frmIntBatM", "txtOutput", "out/m.txt"},
    {"frmDist2Excel", "txtOutput", "out/dist.xlsx"},
};

class WriteFailureSweep : public WindowSweepTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        WindowSweepTest::SetUp();
        // Qt's texts in Chinese, as the program has them.
        if (zh_.load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            QCoreApplication::installTranslator(&zh_);
    }
    void TearDown() override {
        QCoreApplication::removeTranslator(&zh_);
        WindowSweepTest::TearDown();
    }
    QTranslator zh_;
};

TEST_P(WriteFailureSweep, FailedWritesNameTheFileAndTheReason) {
    const QString name = QString::fromLatin1(GetParam());
    SweepDialogs& dialogs = dialogs_;
    frmMain w;
    loadWithSample(w);
    auto& registry = ui::ToolWindowRegistry::instance();
    if (!registry.contains(name)) GTEST_SKIP() << "not registered";
    // Runs over issues get the example issues; an output box that names a file keeps its
    // file name, in out/.
    QPointer<QWidget> win =
        openPointed(w, name, [&](QWidget* window, const std::map<QLineEdit*, QString>& defaults) {
            for (QLineEdit* e : window->findChildren<QLineEdit*>()) {
                const auto it = defaults.find(e);
                if (e->isReadOnly() || it == defaults.end()) continue;
                const QString& was = it->second;
                if (kIssueRange.match(was).hasMatch())
                    e->setText(QStringLiteral("2026001-2026004"));
                else if (e->text() == home + QStringLiteral("out/") && !was.endsWith(QLatin1Char('/')) &&
                         !QFileInfo(was).suffix().isEmpty())
                    e->setText(home + QStringLiteral("out/") + QFileInfo(was).fileName());
            }
            for (const Prepared& p : kPrepared)
                if (name == QLatin1String(p.window))
                    if (auto* e = window->findChild<QLineEdit*>(QLatin1String(p.box)))
                        e->setText(home + QString::fromUtf8(p.value));
        });
    ASSERT_TRUE(win);

    QList<QPointer<QAbstractButton>> buttons;
    for (QAbstractButton* b : win->findChildren<QAbstractButton*>())
        if (isRunButton(b)) buttons << b;

    QStringList findings;
    for (int bi = 0; bi < buttons.size(); ++bi) {
        if (!win || !buttons[bi] || !buttons[bi]->isEnabled() || !buttons[bi]->isVisible()) continue;
        const QString button =
            buttons[bi]->objectName() + QLatin1Char('[') + buttons[bi]->text() + QLatin1Char(']');
        const Press plain = press(&w, win, buttons[bi], dialogs, name + QLatin1Char(' ') + button);
        const QStringList wrote = writtenFiles(plain.before, plain.after);
        if (qEnvironmentVariableIsSet("QC_SWEEP_LOG"))
            std::fprintf(stderr, "DEFAULTS %s %s => %s {%s}\n", qPrintable(name), qPrintable(button),
                         qPrintable(plain.endText.trimmed().replace(QLatin1Char('\n'), QLatin1String(" | "))),
                         qPrintable(wrote.join(QLatin1Char(','))));
        if (wrote.isEmpty()) continue;
        for (const FaultCase& fc : kFaults) {
            if (!win || !buttons[bi] || !buttons[bi]->isEnabled() || !buttons[bi]->isVisible()) break;
            const QString what =
                name + QLatin1Char(' ') + button + QStringLiteral(", ") + QString::fromLatin1(fc.name);
            // A run whose output replaced its own input (the sample) gets the sample back.
            const QString sample = testing_support::examplesPath(QStringLiteral("sample-media.txt"));
            if (text::readBytes(mediaFile_) != text::readBytes(sample)) {
                QFile::remove(mediaFile_);
                QFile::copy(sample, mediaFile_);
            }
            QStringList failed;
            Press p;
            {
                FaultInPlace fault(fc.fault, home);
                p = press(&w, win, buttons[bi], dialogs, what);
                failed = fault.failed();
            }
            const QString end = p.endText.trimmed().replace(QLatin1Char('\n'), QLatin1String(" | "));
            if (qEnvironmentVariableIsSet("QC_SWEEP_LOG"))
                std::fprintf(stderr, "PRESS %s => %s {failed=%s}\n", qPrintable(what), qPrintable(end),
                             qPrintable(failed.join(QLatin1Char(','))));
            if (!p.ended) findings << what + QStringLiteral(": did not end");
            // A run whose files all go elsewhere than the writers that fail (a database) is seen
            // by its own tests.
            if (failed.isEmpty()) continue;
            // A hidden working file, which the run renames to its result when done, is named by
            // the result in its folder; a file whose name the run gives when its text is done
            // (a count in it), by that name.
            bool named = false;
            for (const QString& f : failed) {
                const QFileInfo fi(f);
                const QString folder = QDir::toNativeSeparators(fi.absolutePath() + QLatin1Char('/'));
                named = named || p.endText.contains(QDir::toNativeSeparators(f)) ||
                        (fi.fileName().startsWith(QLatin1Char('.')) && p.endText.contains(folder)) ||
                        p.endText.contains(folder + fi.completeBaseName() + QLatin1Char('('));
            }
            if (!named)
                findings << what + QStringLiteral(": the end text names no file whose write failed (") +
                                failed.join(QLatin1Char(',')) + QStringLiteral(") (end text: ") + end +
                                QLatin1Char(')');
            if (!p.endText.contains(expectedReason(fc.fault)))
                findings << what + QStringLiteral(": the end text does not say \"") +
                                expectedReason(fc.fault) + QStringLiteral("\" (end text: ") + end +
                                QLatin1Char(')');
        }
    }
    EXPECT_TRUE(findings.isEmpty()) << findings.join(QLatin1Char('\n')).toStdString();
    closeAndExit(w, name, win, dialogs);
}

INSTANTIATE_TEST_SUITE_P(Windows, WriteFailureSweep, ::testing::ValuesIn(kWindows, kWindows + kWindowCount),
                         [](const ::testing::TestParamInfo<const char*>& i) { return std::string(i.param); });

}  // namespace test_write_failure_sweep
