#pragma once

#include "captions/Form1Captions.h"
#include "fonttool/Form1FontTool.h"
#include "link/Form1Link.h"
#include "main/Form1.h"
#include "pictures/Form1Pictures.h"
#include "testing/FakeSerialControl.h"
#include "testing/MessageRecorder.h"
#include "testing/VirtualClock.h"
#include "tests/Form1Tests.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

// A main window on the fake serial control, in virtual time, with message boxes
// recorded and the program folder in a fresh temporary folder.
class FormFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        qputenv("TEMVANE_HOME", home.path().toUtf8());
        form = std::make_unique<Form1>(comm);
    }
    void TearDown() override
    {
        form.reset();
        qunsetenv("TEMVANE_HOME");
    }

    // Runs the start-up; the settings files may be prepared before.
    void load() { form->Form_Load(); }

    QString savefilesPath(const QString &name) const
    {
        return QDir(home.path()).filePath(QStringLiteral("savefiles/") + name);
    }
    void writeSavefile(const QString &name, const QByteArray &content) const;
    // The file's bytes; "<missing>" when it does not exist.
    QByteArray readSavefile(const QString &name) const;

    QTemporaryDir home;
    VirtualClock clock;
    MessageRecorder messages;
    FakeSerialControl comm{clock};
    std::unique_ptr<Form1> form;
};

inline void FormFixture::writeSavefile(const QString &name, const QByteArray &content) const
{
    QDir(home.path()).mkpath(QStringLiteral("savefiles"));
    QFile file(savefilesPath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

inline QByteArray FormFixture::readSavefile(const QString &name) const
{
    QFile file(savefilesPath(name));
    if (!file.open(QIODevice::ReadOnly))
        return QByteArrayLiteral("<missing>");
    return file.readAll();
}
