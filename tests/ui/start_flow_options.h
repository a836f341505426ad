#pragma once

#include "streaming_clients.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

using namespace Qt::StringLiterals;

// What the command line of a streaming client must be for a start_flow answer.
namespace streaming_clients {

inline QJsonObject decoded(const QJsonValue& text)
{
    return QJsonDocument::fromJson(text.toString().toUtf8()).object();
}

inline QString plain(const QJsonValue& value)
{
    return value.isDouble() ? QString::number(value.toInteger()) : value.toString();
}

// The 22 options, in their order, that a start_flow answer gives the
// streaming client: the answer's own fields, its port information, the
// bridge's port, the bit rate, this process and the stream settings.
inline QList<QPair<QString, QString>> expectedOptions(const QJsonObject& answer, qint64 uiPort, const QString& bitRate)
{
    const QJsonObject ports = decoded(answer.value(u"port_info"_s));
    const QJsonObject stream = decoded(answer.value(u"stream_config"_s));
    return {
        {u"ip"_s, plain(answer.value(u"resource_ipv4_address"_s))},
        {u"url"_s, plain(ports.value(u"launch_url"_s))},
        {u"flowid"_s, plain(answer.value(u"flow_id"_s))},
        {u"httpPort"_s, plain(ports.value(u"http_port"_s))},
        {u"httpsPort"_s, plain(ports.value(u"https_port"_s))},
        {u"audioPort"_s, plain(ports.value(u"audio_port"_s))},
        {u"videoPort"_s, plain(ports.value(u"video_port"_s))},
        {u"micPort"_s, plain(ports.value(u"mic_port"_s))},
        {u"rtspPort"_s, plain(ports.value(u"rtsp_port"_s))},
        {u"controlPort"_s, plain(ports.value(u"control_port"_s))},
        {u"toolbarPort"_s, plain(ports.value(u"toolbar_port"_s))},
        {u"udiskPort"_s, plain(ports.value(u"disk_port"_s))},
        {u"cert"_s, plain(answer.value(u"cert"_s))},
        {u"uiPort"_s, QString::number(uiPort)},
        {u"bitrate"_s, bitRate.section(u'-', 0, 0)},
        {u"bitrateLevel"_s, bitRate.section(u'-', 1, 1)},
        {u"parentID"_s, QString::number(QCoreApplication::applicationPid())},
        {u"netType"_s, plain(stream.value(u"net_type"_s))},
        {u"yuv444"_s, plain(stream.value(u"yuv444"_s))},
        {u"bwe"_s, plain(stream.value(u"bwe"_s))},
        {u"adaptiveFEC"_s, plain(stream.value(u"adaptiveFEC"_s))},
        {u"rsfec"_s, plain(stream.value(u"rsfec"_s))},
    };
}

} // namespace streaming_clients

using streaming_clients::expectedOptions;
