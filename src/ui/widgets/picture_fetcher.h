#pragma once

#include <QImage>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPixmap>
#include <QSize>
#include <QString>

#include <functional>

// Network pictures (banners, scene icons, the user's avatar), fetched by
// address and decoded off the event loop straight at the size they are shown
// in, so a screen holds no more than the pixels it draws. Only http and https
// addresses are fetched.
class PictureFetcher : public QObject {
    Q_OBJECT
public:
    explicit PictureFetcher(QObject* parent = nullptr);

    // `done` runs once, on the event loop, while `context` lives: with the
    // picture cropped to fill `size`, or a null pixmap when the address is not
    // fetched or the answer is not a picture.
    void fetch(const QString& url, QSize size, QObject* context, std::function<void(const QPixmap&)> done);

    // Decodes `bytes` cropped to fill `size` (keeps the middle of the
    // picture); an image, so it is safe off the event loop's thread.
    static QImage decodeImage(const QByteArray& bytes, QSize size);
    // An address the page may fetch: http or https with a host.
    static bool isFetchable(const QUrl& url);

private:
    QNetworkAccessManager m_network;
};
