#pragma once
// JPEG decoding through libjpeg with an error manager of our own: a damaged
// file returns false instead of ending the process.
#include <QImage>
#include <QString>

bool DecodeJpegFile(const QString& path, QImage& image, QString& error);
