#pragma once
// The table of the windows on the file-list panel that write files: each row lists, beside
// its inputs, a file of the user's own under the name that the window's naming gives one of
// its outputs, runs the window's command and says where the output should have gone. The
// check: the listed file survives byte for byte, the output took its numbered name, and the
// closing status counts it.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <ostream>
#include <string>

#include "support/RecordingMainServices.h"
#include "support/ScriptedDialogService.h"
#include "support/TestSupport.h"
#include "util/FileNames.h"

namespace listed_inputs_rows {

inline const QByteArray kUserBytes = "the user's own file, not media\r\n";
inline const QByteArray kMediaLine = "3-1-0-3-1-0-3-1-0-3-1-0-3-1\r\n";
inline const QByteArray kBet = "31031031031031\r\n";
inline const QByteArray kNamedMedia = "东陆晨报\t老周\t3-1-0-3-1-0-3-1-0-3-1-0-3-1\r\n";

// What a row gets: a fresh folder (no final separator), the main window and the dialogs.
struct Env {
    QString dir;
    RecordingMainServices& main;
    ui::ScriptedDialogService& dialogs;
};

// What a row leaves for the checks.
struct Ran {
    QString victim;    // the listed file that must survive
    QString status;    // the closing status the window showed
    QString output;    // where the output went; empty: the first copy-numbered name of victim
    QByteArray bytes;  // what the listed file holds; empty: kUserBytes
};

struct Row {
    const char* window;
    std::function<Ran(Env&)> run;
};

inline void PrintTo(const Row& row, std::ostream* os) { *os << row.window; }
inline std::string RowName(const ::testing::TestParamInfo<Row>& info) { return info.param.window; }

// The user's own file at `path`.
inline QString UserFile(const QString& path, const QByteArray& bytes = kUserBytes) {
    testing_support::putBytes(path, bytes);
    return path;
}

inline void CheckRow(const Row& row) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    RecordingMainServices main;
    ui::ScriptedDialogService dialogs;
    Env env{dir.path(), main, dialogs};
    const Ran ran = row.run(env);
    ASSERT_FALSE(ran.victim.isEmpty()) << row.window;
    EXPECT_EQ(testing_support::fileBytes(ran.victim), ran.bytes.isEmpty() ? kUserBytes : ran.bytes)
        << row.window;
    EXPECT_TRUE(ran.status.contains(QStringLiteral("个输出文件与列表中的输入文件同名，另存为编号文件名")))
        << row.window << ": " << ran.status.toStdString();
    const QString numbered = !ran.output.isEmpty()
                                 ? ran.output
                                 : util::NextFreeFileName(ran.victim, 10, util::FreeName::CopyNumber,
                                                          [&](const QString& n) { return n == ran.victim; });
    EXPECT_NE(QDir::cleanPath(numbered), QDir::cleanPath(ran.victim)) << row.window;
    EXPECT_TRUE(QFile::exists(numbered)) << row.window << ": " << numbered.toStdString();
}

}  // namespace listed_inputs_rows
