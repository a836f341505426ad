/*
 * Turns a start_flow answer into the streaming client's option list and then into its command
 * line. streamConfigStep decodes the stream configuration and records the flow id;
 * buildFlowOptions takes such a configuration in its inputs and joins it with the port
 * information, the bit rate and the client configuration. getShellParams writes the finished list
 * as one line. Decoding errors travel as an empty optional plus an error text, except in
 * streamConfigStep, which logs them and returns an empty object.
 */
#include "stream/stream_options.h"

#include "core/helpers/is_empty.h"
#include "core/log/log.h"
#include "core/state/preference_keys.h"
#include "core/state/preference_store.h"
#include "platform/os_file_names.h"

#include <QJsonDocument>

#include <cmath>

namespace {

// A field holding a JSON text of an object: missing, null, empty or the text
// "null" gives an empty object; anything but an object is an error.
std::optional<QJsonObject> decodeObjectField(const QJsonObject& body, const QString& key, QString* error)
{
    // The field may also arrive as a real JSON object instead of a text holding one; it is then
    // used without parsing.
    const QJsonValue field = body.value(key);
    if (field.isObject())
        return field.toObject();
    if (field.isUndefined() || field.isNull() || (field.isString() && field.toString().isEmpty()))
        return QJsonObject();
    if (!field.isString()) {
        *error = key + QStringLiteral(" is not a JSON text");
        return std::nullopt;
    }
    // The JSON text null: Qt 6.4 rejects a bare top-level null as a parse error.
    if (field.toString().trimmed() == QLatin1String("null"))
        return QJsonObject();
    QJsonParseError parseError{};
    const QJsonDocument document = QJsonDocument::fromJson(field.toString().toUtf8(), &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        *error = parseError.errorString();
        return std::nullopt;
    }
    if (document.isNull())
        return QJsonObject();
    // A text such as "[1]" parses without an error but is an array, so it is turned away here.
    if (!document.isObject()) {
        *error = key + QStringLiteral(" is not an object");
        return std::nullopt;
    }
    return document.object();
}

// "4500000-2" gives 4500000 and 2; more parts are ignored.
std::optional<QPair<qint64, qint64>> splitBitRate(const QString& bitRate, QString* error)
{
    const QStringList parts = bitRate.split(QLatin1Char('-'));
    bool firstOk = false;
    bool secondOk = false;
    // value() gives an empty text for a part that is not there, and converting it fails, so no
    // index check is needed first. "-5-2" splits into "", "5" and "2" and is refused because its
    // first part is empty.
    const qint64 rate = parts.value(0).trimmed().toLongLong(&firstOk);
    const qint64 level = parts.value(1).trimmed().toLongLong(&secondOk);
    if (parts.size() < 2 || !firstOk || !secondOk) {
        *error = QStringLiteral("bitRate is not <rate>-<level>: \"%1\"").arg(bitRate);
        return std::nullopt;
    }
    return qMakePair(rate, level);
}

// Differs from optionText in one case: a missing or null field gives an empty text, not "null".
QString fieldText(const QJsonObject& object, const QString& key)
{
    const QJsonValue value = object.value(key);
    return value.isUndefined() || value.isNull() ? QString() : optionText(value);
}

} // namespace

QJsonValue getValue(const QJsonObject& streamConfig, const ConfigInfo& config, const QString& key)
{
    const QJsonValue own = streamConfig.value(key);
    if (!own.isNull() && !isEmpty(own.toVariant()))
        return own;
    // The first entry with this key wins, even when its value is null. A key found in neither
    // place gives Undefined, which optionText writes as "null".
    for (const auto& entry : config.entries()) {
        if (entry.first == key)
            return entry.second;
    }
    return QJsonValue(QJsonValue::Undefined);
}

QString optionText(const QJsonValue& value)
{
    if (value.isString())
        return value.toString();
    if (value.isBool())
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    if (value.isDouble()) {
        // JSON numbers are doubles, and QString::number would print 4500000 as "4.5e+06". Whole
        // numbers therefore go through qint64 and come out as "4500000". The 9e15 limit stays just
        // below 2^53, up to which a double holds every whole number exactly.
        const double number = value.toDouble();
        if (number == std::floor(number) && std::abs(number) < 9e15)
            return QString::number(qint64(number));
        return QString::number(number);
    }
    // Going through a variant lets one call serve both objects and arrays.
    if (value.isObject() || value.isArray())
        return QString::fromUtf8(QJsonDocument::fromVariant(value.toVariant()).toJson(QJsonDocument::Compact));
    return QStringLiteral("null");
}

QString getShellParams(const FlowOptions& options)
{
    QString line = QStringLiteral("./Fennimar-SDK/") + osFileName(QStringLiteral("Fennimar.exe"));
    // The pair "bitrate" and "4500000" adds " -bitrate 4500000". The list's order is the order on
    // the line.
    for (const auto& option : options)
        line += QStringLiteral(" -") + option.first + QLatin1Char(' ') + option.second;
    Log::info(QStringLiteral("Start FM Shell: ") + line);
    return line;
}

QJsonObject streamConfigStep(const QJsonObject& body)
{
    QString error;
    const std::optional<QJsonObject> streamConfig = decodeObjectField(body, QStringLiteral("stream_config"), &error);
    const QJsonValue flowId = body.value(QStringLiteral("flow_id"));
    // Set only when the configuration was decoded, so that a decoding error already in `error` is
    // not overwritten.
    if (streamConfig && !flowId.isString())
        error = QStringLiteral("flow_id is not a text");
    if (!streamConfig || !flowId.isString()) {
        Log::error(QStringLiteral("jsonDecode stream_config err :") + error);
        return QJsonObject();
    }
    // Storing and reporting come after both checks, so a rejected answer leaves the stored flow id
    // as it was and sends no STARTFLOW report.
    saveDataFromCache(PrefKey::flow_id, flowId.toString());
    Log::info(QStringLiteral("stream_config: ")
              + QString::fromUtf8(QJsonDocument(*streamConfig).toJson(QJsonDocument::Compact)));
    Log::info(QString(),
              {.isReport = false,
               .isFlowReport = true,
               .flowCode = codeEvent(QStringLiteral("STARTFLOW")),
               .flow_id = flowId.toString()});
    return *streamConfig;
}

std::optional<FlowOptions> buildFlowOptions(const QJsonObject& body, const FlowLaunchInputs& inputs, QString* error)
{
    // Both steps that can fail come before the list is built, so a caller never gets a partial
    // list, and `error` describes the first failure.
    const std::optional<QJsonObject> portInfo = decodeObjectField(body, QStringLiteral("port_info"), error);
    if (!portInfo)
        return std::nullopt;
    const std::optional<QPair<qint64, qint64>> bitRate = splitBitRate(inputs.bitRate, error);
    if (!bitRate)
        return std::nullopt;

    // A port may be a text or a number: "8080" and 8080 both give 8080. A missing one gives an
    // empty text.
    const auto port = [&](const char* key) { return fieldText(*portInfo, QLatin1String(key)); };
    const auto setting = [&](const char* key) {
        return optionText(getValue(inputs.streamConfig, inputs.config, QLatin1String(key)));
    };
    // The address and the last five settings go through optionText directly, so a missing one
    // reads "null", while a missing port, flow id or certificate is empty. A bit rate of
    // "4500000-2" fills bitrate with 4500000 and bitrateLevel with 2.
    return FlowOptions{
        {QStringLiteral("ip"), optionText(body.value(QStringLiteral("resource_ipv4_address")))},
        {QStringLiteral("url"), port("launch_url")},
        {QStringLiteral("flowid"), fieldText(body, QStringLiteral("flow_id"))},
        {QStringLiteral("httpPort"), port("http_port")},
        {QStringLiteral("httpsPort"), port("https_port")},
        {QStringLiteral("audioPort"), port("audio_port")},
        {QStringLiteral("videoPort"), port("video_port")},
        {QStringLiteral("micPort"), port("mic_port")},
        {QStringLiteral("rtspPort"), port("rtsp_port")},
        {QStringLiteral("controlPort"), port("control_port")},
        {QStringLiteral("toolbarPort"), port("toolbar_port")},
        {QStringLiteral("udiskPort"), port("disk_port")},
        {QStringLiteral("cert"), fieldText(body, QStringLiteral("cert"))},
        {QStringLiteral("uiPort"), QString::number(inputs.uiPort)},
        {QStringLiteral("bitrate"), QString::number(bitRate->first)},
        {QStringLiteral("bitrateLevel"), QString::number(bitRate->second)},
        {QStringLiteral("parentID"), QString::number(inputs.parentId)},
        {QStringLiteral("netType"), setting("net_type")},
        {QStringLiteral("yuv444"), setting("yuv444")},
        {QStringLiteral("bwe"), setting("bwe")},
        {QStringLiteral("adaptiveFEC"), setting("adaptiveFEC")},
        {QStringLiteral("rsfec"), setting("rsfec")},
    };
}
