#pragma once

#include <QImage>
#include <QString>
#include <QtGlobal>

// The hidden drawing box in which pictures are fitted, drawn and read back: a white
// image of a size in pixels. Its vertical scale is always pixels; its horizontal scale
// width can be raised above its pixel width, so that more columns are sampled than it
// has pixels (column x of a scale width W' reads pixel floor(x * W / W')).
class PictureBox
{
public:
    // The background the senders give the box before they load a picture.
    static constexpr QRgb kBackColor = 0xFFFFFFFF;

    PictureBox() = default;

    // A new white picture of width × height pixels; the scale is pixels again.
    // Negative sizes count as 0.
    void setSize(int width, int height);
    // Clears the picture to the background; size and scale stay.
    void Cls();

    int width() const { return m_image.width(); }
    int height() const { return m_image.height(); }

    // The horizontal scale width in scale units (the pixel width unless it was set).
    double ScaleWidth() const { return m_scaleWidth; }
    // Sets the horizontal scale width; 0 or less puts the scale back to pixels.
    void setScaleWidth(double units);

    // The colour at (x, y) in scale units: blue << 16 | green << 8 | red (white is
    // FFFFFF), or -1 outside the picture.
    qint32 Point(double x, double y) const;

    // Pixel column read for a horizontal position in scale units (may lie outside).
    int pixelColumn(double x) const;

    // Saves the picture as a Windows bitmap, whatever the file name's extension.
    bool SavePicture(const QString &path) const;

    // The picture itself, always QImage::Format_RGB32, for drawing and reading.
    QImage &image() { return m_image; }
    const QImage &image() const { return m_image; }

private:
    QImage m_image;
    double m_scaleWidth = 0;
};
