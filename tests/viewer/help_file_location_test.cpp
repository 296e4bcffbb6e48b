#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "viewer/help/help_file_location.h"

namespace {

void Touch(const QString& path)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

// An installed program finds the help in the data folder beside bin/; a
// build tree's, in Help/ beside itself; the installed place wins.
TEST(HelpFileLocation, InstalledDataFolderFirstThenBesideTheProgram)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString bin = root.filePath(QStringLiteral("usr/bin"));
    const QString installed = root.filePath(QStringLiteral("usr/share/orvel-rel-viewer/Help/ORVELRELVIEWER.CHM"));
    const QString beside = root.filePath(QStringLiteral("usr/bin/Help/ORVELRELVIEWER.CHM"));
    QDir().mkpath(bin);

    EXPECT_EQ(HelpFileLocation(bin), beside) << "neither: the build tree's place is named";
    Touch(beside);
    EXPECT_EQ(HelpFileLocation(bin), beside);
    Touch(installed);
    EXPECT_EQ(HelpFileLocation(bin), installed);
}

} // namespace
