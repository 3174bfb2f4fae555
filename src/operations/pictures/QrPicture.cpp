/*
 * Turns text into a QR code picture with libqrencode. qrText normalises line breaks and
 * Get_Utf8Bytes supplies the bytes. makeQrPicture checks the size, encodes, and paints the modules
 * into a 1-bit image. Save_EwmPic writes that image through saveBmpFile and returns the operator's
 * message on any failure.
 */
#include "operations/pictures/QrPicture.h"

#include "operations/pictures/PictureFile.h"

#include <qrencode.h>

#include <memory>

namespace {

struct QrCodeFree
{
    // Lets unique_ptr release the encoder's result with QRcode_free on every return path.
    void operator()(QRcode *code) const { QRcode_free(code); }
};

} // namespace

QString qrText(const QString &boxText)
{
    QString text;
    text.reserve(boxText.size() + boxText.size() / 8);
    for (qsizetype i = 0; i < boxText.size(); ++i) {
        const QChar c = boxText.at(i);
        if (c == QLatin1Char('\r')) {
            // A CR followed by an LF is a single break, so the LF is skipped instead of giving a
            // second CR LF.
            if (i + 1 < boxText.size() && boxText.at(i + 1) == QLatin1Char('\n'))
                ++i;
            text += QStringLiteral("\r\n");
        } else if (c == QLatin1Char('\n') || c == QChar::ParagraphSeparator ||
                   c == QChar::LineSeparator) {
            text += QStringLiteral("\r\n");
        } else {
            text += c;
        }
    }
    return text;
}

QByteArray Get_Utf8Bytes(const QString &text)
{
    return text.toUtf8();
}

QrPicture makeQrPicture(const QString &text, int height)
{
    QrPicture picture;
    const QByteArray data = Get_Utf8Bytes(text);
    if (data.isEmpty()) {
        picture.error = QStringLiteral("二维码的文字信息或链接网址不能为空");
        return picture;
    }
    if (data.size() > kQrMaxBytes) {
        picture.error = QStringLiteral("二维码的文字信息太长（%1字节），最多%2字节")
                            .arg(data.size())
                            .arg(kQrMaxBytes);
        return picture;
    }
    // Version 0 lets the encoder take the smallest version that holds the data.
    const std::unique_ptr<QRcode, QrCodeFree> code(QRcode_encodeData(
        int(data.size()), reinterpret_cast<const unsigned char *>(data.constData()), 0,
        QR_ECLEVEL_M));
    if (!code) {
        picture.error = QStringLiteral("二维码生成失败");
        return picture;
    }
    const int modules = code->width;
    const int side = modules + 2 * kQrQuietModules;
    // Takes the largest whole module size that fits the height. A 21-module code plus 8 quiet
    // modules is 29, so a height of 96 gives 3 pixels a module and an 87-pixel picture.
    const int moduleSize = height / side;
    if (moduleSize < 1) {
        picture.error = QStringLiteral("图片高度太小，这个二维码至少需要%1像素高").arg(side);
        return picture;
    }
    const int pictureHeight = side * moduleSize;
    // Rounds the width up to a multiple of 16, so 87 becomes 96.
    const int pictureWidth = (pictureHeight + 15) / 16 * 16;
    QImage image(pictureWidth, pictureHeight, QImage::Format_Mono);
    image.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    image.fill(0);
    // Centres the code horizontally: 63 pixels of code in 96 columns start at column 16, widening
    // both side quiet zones. The top quiet zone stays exactly 4 modules.
    const int left = (pictureWidth - modules * moduleSize) / 2;
    const int top = kQrQuietModules * moduleSize;
    for (int my = 0; my < modules; ++my) {
        for (int mx = 0; mx < modules; ++mx) {
            // The encoder marks a dark module by the low bit of its byte.
            if (!(code->data[my * modules + mx] & 1))
                continue;
            for (int y = 0; y < moduleSize; ++y)
                for (int x = 0; x < moduleSize; ++x)
                    image.setPixel(left + mx * moduleSize + x, top + my * moduleSize + y, 1);
        }
    }
    picture.image = image;
    picture.modules = modules;
    picture.moduleSize = moduleSize;
    return picture;
}

QString Save_EwmPic(const QString &text, int height, const QString &path)
{
    const QrPicture picture = makeQrPicture(text, height);
    if (!picture.error.isEmpty())
        return picture.error;
    if (!saveBmpFile(picture.image, path))
        return QStringLiteral("二维码图片无法保存：%1").arg(path);
    return {};
}
