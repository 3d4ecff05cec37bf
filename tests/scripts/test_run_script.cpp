// scripts/run.sh on a stand-in layout (the build and the program replaced by stubs): the
// program folder it hands over and the command line it passes on.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include "support/TestSupport.h"

namespace test_run_script {

namespace {

bool writeFile(const QString& path, const QByteArray& bytes, bool executable = false) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) return false;
    f.close();
    return !executable || f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
}

// A copy of the repository's run script beside a build script that does nothing and a
// program that prints its folder and its arguments, one a line.
struct Layout {
    QTemporaryDir root;
    QString repo() const { return root.path() + QStringLiteral("/repo"); }
    bool make() {
        const QString script = testing_support::examplesPath(QStringLiteral("../scripts/run.sh"));
        return QDir().mkpath(repo() + QStringLiteral("/scripts")) &&
               QFile::copy(script, repo() + QStringLiteral("/scripts/run.sh")) &&
               writeFile(repo() + QStringLiteral("/scripts/build.sh"), "exit 0\n") &&
               writeFile(repo() + QStringLiteral("/examples/sample.txt"), "x\n") &&
               writeFile(
                   repo() + QStringLiteral("/build/QuarnelbyCenter"),
                   "#!/usr/bin/env bash\necho \"$QUARNELBY_HOME\"\nfor a in \"$@\"; do echo \"$a\"; done\n",
                   true);
    }
    // Runs the script from `folder` with QUARNELBY_HOME set to `home` (unset when null).
    QStringList run(const QString& folder, const char* home, const QStringList& args) {
        QProcess p;
        p.setWorkingDirectory(folder);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("QUARNELBY_HOME"));
        if (home) env.insert(QStringLiteral("QUARNELBY_HOME"), QString::fromUtf8(home));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral("bash"), QStringList{repo() + QStringLiteral("/scripts/run.sh")} + args);
        if (!p.waitForFinished(20000) || p.exitCode() != 0) return {QStringLiteral("failed")};
        return QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
};

}  // namespace

TEST(RunScript, ProgramFolderAndCommandLine) {
    Layout l;
    ASSERT_TRUE(l.root.isValid());
    ASSERT_TRUE(l.make());
    const QString caller = l.root.path() + QStringLiteral("/elsewhere");
    ASSERT_TRUE(QDir().mkpath(caller));
    ASSERT_TRUE(writeFile(caller + QStringLiteral("/mine.txt"), "3-1-0\n"));

    // No folder named: build/home, a copy of the examples.
    EXPECT_EQ(l.run(caller, nullptr, {}), QStringList{l.repo() + QStringLiteral("/build/home")});
    EXPECT_TRUE(QFile::exists(l.repo() + QStringLiteral("/build/home/sample.txt")));

    // A folder of one's own, named relative to the caller's folder: made, used, left without
    // the examples.
    EXPECT_EQ(l.run(caller, "own/home", {}), QStringList{caller + QStringLiteral("/own/home")});
    EXPECT_TRUE(QDir(caller + QStringLiteral("/own/home")).exists());
    EXPECT_FALSE(QFile::exists(caller + QStringLiteral("/own/home/sample.txt")));
    const QString absolute = l.root.path() + QStringLiteral("/x");
    EXPECT_EQ(l.run(caller, absolute.toUtf8().constData(), {}), QStringList{absolute});

    // A file named relative to the caller's folder reaches the program as a full path; other
    // arguments pass as they are.
    EXPECT_EQ(l.run(caller, nullptr, {QStringLiteral("mine.txt")}),
              (QStringList{l.repo() + QStringLiteral("/build/home"), caller + QStringLiteral("/mine.txt")}));
    EXPECT_EQ(l.run(caller, nullptr, {QStringLiteral("http://example/a b")}),
              (QStringList{l.repo() + QStringLiteral("/build/home"), QStringLiteral("http://example/a b")}));
}

}  // namespace test_run_script
