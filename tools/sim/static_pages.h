#pragma once

#include "http_reply.h"
#include "http_request.h"

#include <QHash>

// Pictures and plain pages the service hosts: scene icons, banners and
// avatars under /static/ (PNG drawn here, so no picture files are needed),
// and the protocol, feedback and desktop pages under /sim/.
class StaticPages {
public:
    // Returns false when the path is not one of these.
    bool serve(const HttpRequest& request, const HttpReply& reply);

private:
    QByteArray picture(const QString& kind, const QString& name);
    static QByteArray page(const QString& title, const QString& text);
    QHash<QString, QByteArray> m_cache;
};
