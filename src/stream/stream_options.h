#pragma once

#include "core/config/client_config.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>

// The streaming client's options in their fixed order, name to value text.
using FlowOptions = QList<QPair<QString, QString>>;

// The stream configuration's value for `key` unless it is null or empty,
// else the client configuration's.
QJsonValue getValue(const QJsonObject& streamConfig, const ConfigInfo& config, const QString& key);

// A value as the command line writes it: integers in decimal, texts as they
// are, a missing value as "null".
QString optionText(const QJsonValue& value);

// The executable path followed by " -name value" for each option; logged.
QString getShellParams(const FlowOptions& options);

// The stream configuration step of a launch: decodes the answer's
// `stream_config`, stores its `flow_id` under "flow_id", logs the
// configuration and sends the STARTFLOW flow report. When the configuration
// cannot be decoded or the flow id is not a text, logs it and gives an empty
// configuration.
QJsonObject streamConfigStep(const QJsonObject& body);

// What a launch needs besides the start_flow answer.
struct FlowLaunchInputs {
    QJsonObject streamConfig;
    ConfigInfo config;
    QString bitRate;
    qint64 uiPort = 0;
    qint64 parentId = 0;
};

// The 22 options in order; empty with `error` set when the port information
// is not valid JSON or the bit rate is not "<integer>-<integer>".
std::optional<FlowOptions> buildFlowOptions(const QJsonObject& body, const FlowLaunchInputs& inputs, QString* error);
