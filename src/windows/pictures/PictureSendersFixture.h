#pragma once

#include "testing/FileDialogRecorder.h"
#include "testing/fixtures/FormFixture.h"

#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <functional>
#include <optional>

// The main window after start-up on the fake serial control, with the open dialog
// scripted and pictures made on the spot. The fake device answers a rate change 88 at
// the old rate and 88 again at the new one, the picture header 88 of a graphic slot
// nothing (it waits for the bitmap), a bitmap 88 after a slot's header and its own
// check byte after the static picture's header, and everything else `reply`.
class PictureSenders : public FormFixture
{
protected:
    using Chunk = FakeSerialControl::Chunk;

    void SetUp() override
    {
        FormFixture::SetUp();
        comm.setResponder(
            [this](const QByteArray &written, const QString &) { return answer(written); });
        load();
        messages.clear();
        forget();
    }

    void forget()
    {
        comm.forgetWrites();
        comm.opens = comm.closes = 0;
        messages.clear();
        dialogs.asked.clear();
    }

    // A picture file of one colour, of w × h pixels, in the program folder.
    QString picture(const QString &name, int w, int h, QRgb colour = qRgb(0, 0, 0))
    {
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(colour);
        const QString path = QDir(home.path()).filePath(name);
        EXPECT_TRUE(image.save(path, "BMP"));
        return path;
    }
    // The operator picks this file in the next open dialog.
    void choose(const QString &path) { dialogs.answers.append(path); }

    // Every write as lower-case hexadecimal.
    QStringList writes() const
    {
        QStringList list;
        for (const auto &w : comm.writes)
            list.append(QString::fromLatin1(w.bytes.toHex()));
        return list;
    }
    static QByteArray bytes(const char *hexText) { return QByteArray::fromHex(hexText); }
    QString echo() const { return ctl<QPlainTextEdit>("Text32")->toPlainText(); }

    QByteArray reply = bytes("88"); // the answer to a plain request
    // What a bitmap is answered in place of its usual answer (empty: nothing).
    std::optional<QByteArray> bitmapReply;
    // Runs at every write, before it is answered.
    std::function<void(const QByteArray &written)> onWrite;

private:
    QList<Chunk> answer(const QByteArray &written)
    {
        if (onWrite)
            onWrite(written);
        const bool framed = written.startsWith("\x5A\x5B");
        if (framed && written.size() > 2 && quint8(written[2]) == 0x90)
            return {{20, bytes("88")}, {400, bytes("88")}};
        if (framed && written.size() > 3 && quint8(written[3]) == 0x88) {
            m_lastHead = 0x88;
            return {};
        }
        if (framed && quint8(written[2]) == 0x78) {
            m_lastHead = 0x78;
            return {{5, reply}};
        }
        if (!framed) {
            if (bitmapReply)
                return bitmapReply->isEmpty() ? QList<Chunk>{} : QList<Chunk>{{5, *bitmapReply}};
            return {{5, m_lastHead == 0x88 ? written.right(1) : bytes("88")}};
        }
        return {{5, reply}};
    }
    quint8 m_lastHead = 0;

protected:
    FileDialogRecorder dialogs;
};
