#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

// What the service offers: users to start with, scenes, zones, catalogue,
// activities, exchange codes, banners, user configuration and the update
// offer. Loaded from JSON (--scenario) or the built-in default.
class Scenario {
public:
    static Scenario builtIn();
    // Returns false with *error on unreadable or inconsistent input.
    static bool fromFile(const QString& path, Scenario* out, QString* error);
    static bool fromJson(const QJsonObject& o, Scenario* out, QString* error);

    QJsonObject raw() const { return m_raw; }
    QJsonArray users() const { return m_raw.value(QStringLiteral("users")).toArray(); }
    QJsonArray scenes() const { return m_raw.value(QStringLiteral("scenes")).toArray(); }
    QJsonArray zones() const { return m_raw.value(QStringLiteral("zones")).toArray(); }
    QJsonObject mall() const { return m_raw.value(QStringLiteral("mall")).toObject(); }
    QJsonArray checkin() const { return m_raw.value(QStringLiteral("checkin")).toArray(); }
    QJsonObject invite() const { return m_raw.value(QStringLiteral("invite")).toObject(); }
    QJsonArray exchangeCodes() const { return m_raw.value(QStringLiteral("exchange_codes")).toArray(); }
    QJsonArray banners() const { return m_raw.value(QStringLiteral("banners")).toArray(); }
    QJsonObject userConfig() const { return m_raw.value(QStringLiteral("user_config")).toObject(); }
    QJsonObject streamConfig() const { return m_raw.value(QStringLiteral("stream_config")).toObject(); }
    QJsonObject newUserGift() const { return m_raw.value(QStringLiteral("new_user_gift")).toObject(); }
    QJsonObject update() const { return m_raw.value(QStringLiteral("update")).toObject(); }

    QJsonObject zone(qint64 zoneId) const;
    QJsonObject sku(const QJsonValue& id) const;
    bool hasScene(const QString& sceneType) const;

private:
    static QString check(const QJsonObject& o);
    static QString queueProblem(const QJsonObject& zone);
    QJsonObject m_raw;
};
