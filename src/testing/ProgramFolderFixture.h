#pragma once

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// The program folder of a test: a fresh temporary folder named by TEMVANE_HOME for the
// length of one test, with its own files and the settings files of its "savefiles" at
// hand.
class ProgramFolderFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        qputenv("TEMVANE_HOME", home.path().toUtf8());
    }
    void TearDown() override { qunsetenv("TEMVANE_HOME"); }

    QString savefilesPath(const QString &name) const
    {
        return QDir(home.path()).filePath(QStringLiteral("savefiles/") + name);
    }
    void writeSavefile(const QString &name, const QByteArray &content) const
    {
        QDir(home.path()).mkpath(QStringLiteral("savefiles"));
        QFile file(savefilesPath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    // The file's bytes; "<missing>" when it does not exist.
    QByteArray readSavefile(const QString &name) const
    {
        QFile file(savefilesPath(name));
        if (!file.open(QIODevice::ReadOnly))
            return QByteArrayLiteral("<missing>");
        return file.readAll();
    }

    // A file of the program folder itself (ports.txt, data.txt ...), written whole.
    void writeProgramFile(const QString &name, const QByteArray &content) const
    {
        QFile file(home.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    // The file's bytes; "<missing>" when it does not exist.
    QByteArray readProgramFile(const QString &name) const
    {
        QFile file(home.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            return QByteArrayLiteral("<missing>");
        return file.readAll();
    }

    QTemporaryDir home;
};
