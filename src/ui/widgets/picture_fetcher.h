#pragma once

#include <QByteArray>
#include <QImage>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPixmap>
#include <QSize>
#include <QString>

#include <functional>

class QNetworkReply;

// Network pictures (banners, scene icons, the user's avatar), fetched by
// address and decoded off the event loop straight at the size they are shown
// in, so a screen holds no more than the pixels it draws. Only http and https
// addresses are fetched; a body beyond `maxBodyBytes` is not read on, and the
// decode keeps to `PictureDecoder`'s bounds.
class PictureFetcher : public QObject {
    Q_OBJECT
public:
    using Done = std::function<void(const QPixmap&)>;

    // The most a picture's body may take; the download stops beyond it.
    static constexpr qint64 maxBodyBytes = 4 * 1024 * 1024;

    explicit PictureFetcher(QObject* parent = nullptr);

    // `done` runs once, on the event loop, while `context` lives: with the
    // picture cropped to fill `size`, or a null pixmap when the address is not
    // fetched, the answer is not a picture or it is beyond the bounds. A
    // context that goes away stops its download and never hears of it.
    void fetch(const QString& url, QSize size, QObject* context, Done done);

    // An address the page may fetch: http or https with a host.
    static bool isFetchable(const QUrl& url);

private:
    static void boundBody(QNetworkReply* reply);
    static void decodeFor(QObject* owner, const QByteArray& bytes, QSize size, Done done);

    QNetworkAccessManager m_network;
};
