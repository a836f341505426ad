// The WeChat binding dialog, with a QR code made here as fixture data.

#include "gallery_backdrop.h"
#include "gallery_registry.h"

#include "ui/widgets/bing_wechat_dialog.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

#include <qrencode.h>

namespace {

// Encodes the text, draws it module by module, and returns the picture as base64 PNG text. If
// encoding fails the result is an empty string.
QString fixtureQrBase64()
{
    QRcode* code = QRcode_encodeString("https://bind.example.invalid/halvane?ticket=gallery", 0, QR_ECLEVEL_M,
                                       QR_MODE_8, 1);
    if (!code)
        return {};
    // A white margin of two modules on each side: a 33-module code gives a side of 37, and 222
    // pixels after scaling.
    const int quiet = 2;
    const int side = code->width + 2 * quiet;
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int y = 0; y < code->width; ++y) {
        for (int x = 0; x < code->width; ++x) {
            // The lowest bit of a module byte says whether it is dark; the other bits hold layout
            // information and must be masked off.
            if (code->data[y * code->width + x] & 1)
                image.setPixel(x + quiet, y + quiet, qRgb(0, 0, 0));
        }
    }
    // The module data belongs to the code, so it can be freed once the drawing loop has read it.
    QRcode_free(code);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.scaled(side * 6, side * 6).save(&buffer, "PNG");
    return QString::fromLatin1(png.toBase64());
}

} // namespace

GALLERY_SCENE(bingWechatDialog, [](QWidget* window) -> void {
    galleryBackdrop(window);
    auto* dialog = new BingWechatDialog(window, fixtureQrBase64(), false);
    dialog->show();
    dialog->raise();
});
