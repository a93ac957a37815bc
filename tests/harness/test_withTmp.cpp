// The fresh /tmp of support/withTmp.sh where the clone itself lies under /tmp: the program, the
// script, the source and the build stay reachable at their paths over the empty /tmp, what was
// bound back is not taken for something left behind, and what the program leaves is still found.
// Where root may make no private /tmp (a container without CAP_SYS_ADMIN; a chroot), the check
// says so and is skipped.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <ostream>
#include <unistd.h>

#include "support/TestEnv.h"

using testsupport::sourceDir;

namespace {

// Where the source and the build lie inside a folder under /tmp.
struct Layout {
    const char* name;
    const char* source;
    const char* build;
};

void PrintTo(const Layout& l, std::ostream* os) { *os << l.name; }

const Layout kLayouts[] = {
    {"BuildInsideTheClone", "kestrow", "kestrow/build-test"},
    {"BuildBesideACloneWithASpaceInItsName", "kestrow clone", "build"},
};

class FreshTmpOverAClone : public ::testing::TestWithParam<Layout> {
protected:
    void SetUp() override {
        ASSERT_TRUE(root_.isValid());
        source_ = root_.filePath(QString::fromLatin1(GetParam().source));
        build_ = root_.filePath(QString::fromLatin1(GetParam().build));
        ASSERT_TRUE(QDir().mkpath(source_ + QStringLiteral("/tests/support")) && QDir().mkpath(build_));
        ASSERT_TRUE(QFile::copy(sourceDir() + QStringLiteral("/tests/support/withTmp.sh"), script()));
    }

    QString script() const { return source_ + QStringLiteral("/tests/support/withTmp.sh"); }

    // Runs a program of the build that does what the shell commands say, in a fresh /tmp, the
    // script started through the wrapper given; false with a skip where none can be made here.
    bool run(const QByteArray& commands, const QStringList& wrapper = {}) {
        const QString program = build_ + QStringLiteral("/program");
        QFile f(program);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly) && f.write("#!/bin/sh\n" + commands) > 0);
        f.close();
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther);
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KESTROW_SOURCE"), source_);
        env.insert(QStringLiteral("KESTROW_BUILD"), build_);
        p.setProcessEnvironment(env);
        const QStringList command = wrapper +
                                    QStringList{QStringLiteral("sh"), script(), QStringLiteral("fresh"), program};
        p.start(command.first(), command.mid(1));
        EXPECT_TRUE(p.waitForFinished(30000)) << "withTmp.sh did not end";
        status_ = p.exitCode();
        out_ = QString::fromLocal8Bit(p.readAllStandardOutput());
        err_ = QString::fromLocal8Bit(p.readAllStandardError());
        return status_ != 77;
    }

    // Under /tmp whatever TMPDIR says, as a clone there is.
    QTemporaryDir root_{QStringLiteral("/tmp/kw-clone-XXXXXX")};
    QString source_, build_;
    int status_ = -1;
    QString out_, err_;
};

TEST_P(FreshTmpOverAClone, TheProgramSourceAndBuildStayReachableInAnEmptyTmp) {
    // What the program finds: the source's and the build's files, and a /tmp that holds only the
    // folder they were bound back into.
    if (!run("cat \"$KESTROW_SOURCE/tests/support/withTmp.sh\" \"$KESTROW_BUILD/program\" >/dev/null || exit 3\n"
             "ls -A /tmp\n"))
        GTEST_SKIP() << err_.toStdString();
    EXPECT_EQ(status_, 0) << err_.toStdString();
    EXPECT_EQ(out_, root_.path().mid(5) + u'\n') << err_.toStdString();
}

TEST_P(FreshTmpOverAClone, WhatTheProgramLeavesInTmpIsStillFound) {
    if (!run("mkdir /tmp/left-behind\n"))
        GTEST_SKIP() << err_.toStdString();
    EXPECT_EQ(status_, 1);
    EXPECT_TRUE(err_.contains(QStringLiteral("left behind in /tmp:\nleft-behind\n"))) << err_.toStdString();
    EXPECT_FALSE(err_.contains(root_.path().mid(5) + u'\n')) << err_.toStdString();
}

TEST_P(FreshTmpOverAClone, WhereRootMayMountNothingItIsSkippedWithASentence) {
    if (geteuid() != 0)
        GTEST_SKIP() << "only root can give up a capability of its own";
    EXPECT_FALSE(run("exit 0\n",
                     {QStringLiteral("setpriv"), QStringLiteral("--bounding-set"), QStringLiteral("-sys_admin")}))
        << "status " << status_ << ": " << err_.toStdString();
    EXPECT_TRUE(err_.startsWith(QStringLiteral("withTmp.sh: skipped: root cannot make a private /tmp here (")))
        << err_.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Layouts, FreshTmpOverAClone, ::testing::ValuesIn(kLayouts),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
