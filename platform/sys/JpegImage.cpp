/*
 * Reads the whole file into memory and decodes it with libjpeg into a 24-bit RGB image. A fatal
 * libjpeg error reaches onError, which keeps the message and jumps back to the setjmp in
 * DecodeJpegFile, where the decoder is destroyed. The caller's image is assigned only at the end,
 * so a failure leaves it as it was.
 */
#include "platform/sys/JpegImage.h"

#include <csetjmp>
#include <cstdio>
// clang-format off
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

#include <QFile>

namespace {

// pub must stay first: libjpeg holds a pointer to it, which onError casts back to the whole
// struct.
struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void onError(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->jump, 1);
}

void onMessage(j_common_ptr, int) {}  // warnings are not shown

}  // namespace

bool DecodeJpegFile(const QString& path, QImage& image, QString& error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = file.errorString();
        return false;
    }
    const QByteArray bytes = file.readAll();
    if (bytes.isEmpty()) {
        error = QStringLiteral("empty file");
        return false;
    }

    jpeg_decompress_struct cinfo{};
    ErrorManager jerr{};
    cinfo.err = jpeg_std_error(&jerr.pub);
    jerr.pub.error_exit = onError;
    jerr.pub.emit_message = onMessage;
    // Everything that needs cleaning up after a longjmp lives outside this frame's locals.
    QImage out;
    // Set before jpeg_create_decompress, which can itself fail; cinfo is zeroed, so destroying it
    // then does nothing.
    if (setjmp(jerr.jump)) {
        jpeg_destroy_decompress(&cinfo);
        error = QString::fromLocal8Bit(jerr.message);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(bytes.constData()),
                 static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&cinfo, TRUE);
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    out = QImage(int(cinfo.output_width), int(cinfo.output_height), QImage::Format_RGB888);
    if (out.isNull()) {
        jpeg_destroy_decompress(&cinfo);
        error = QStringLiteral("out of memory");
        return false;
    }
    while (cinfo.output_scanline < cinfo.output_height) {
        // QImage pads rows to four bytes, so each is looked up: 5 pixels fill 15 bytes of 16.
        JSAMPROW row = out.scanLine(int(cinfo.output_scanline));
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    image = out;
    return true;
}
