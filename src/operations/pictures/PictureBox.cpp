/*
 * Keeps a white RGB32 image and a horizontal scale width. Callers size the box, draw through
 * image() and read colours back with Point, in scale units. pixelColumn maps those units onto
 * pixel columns, and setSize puts the scale back to pixels.
 */
#include "operations/pictures/PictureBox.h"

#include "operations/pictures/PictureFile.h"

#include <cmath>

void PictureBox::setSize(int width, int height)
{
    m_image = QImage(qMax(width, 0), qMax(height, 0), QImage::Format_RGB32);
    m_image.fill(kBackColor);
    m_scaleWidth = m_image.width();
}

void PictureBox::Cls()
{
    m_image.fill(kBackColor);
}

void PictureBox::setScaleWidth(double units)
{
    m_scaleWidth = units > 0 ? units : m_image.width();
}

int PictureBox::pixelColumn(double x) const
{
    if (m_scaleWidth <= 0)
        return -1;
    // For whole numbers the quotient is exact when it is whole, so floor never lands
    // one column short.
    const double column = std::floor(x * m_image.width() / m_scaleWidth);
    // The negated test also rejects a NaN column, which fails every comparison.
    if (!(column >= 0) || column >= m_image.width())
        return -1;
    return int(column);
}

qint32 PictureBox::Point(double x, double y) const
{
    const int column = pixelColumn(x);
    const double row = std::floor(y);
    if (column < 0 || !(row >= 0) || row >= m_image.height())
        return -1;
    const QRgb p = m_image.pixel(column, int(row));
    // Packs the pixel as 0xBBGGRR, so pure red 255, 0, 0 gives 0x0000FF.
    return qint32(qBlue(p)) << 16 | qint32(qGreen(p)) << 8 | qint32(qRed(p));
}

bool PictureBox::SavePicture(const QString &path) const
{
    return saveBmpFile(m_image, path);
}
