#pragma once

#include "api_call.h"
#include "envelope.h"

#include <QHash>
#include <QJsonArray>
#include <QObject>

struct SimContext;
struct UserRecord;

// Sign-in: login and binding QR codes (scanned through /sim/scan, the
// operator page or --auto-scan), SMS codes, automatic login, logout and
// taking over a session that is live elsewhere.
class LoginService : public QObject {
    Q_OBJECT
public:
    explicit LoginService(SimContext& ctx, QObject* parent = nullptr);

    ApiResult getwxqrcode(const ApiCall& call);
    ApiResult checkwxqrcodeinfo(const ApiCall& call);
    ApiResult getcaptcha(const ApiCall& call);
    ApiResult checkcaptcha(const ApiCall& call);
    ApiResult checklogin(const ApiCall& call);
    ApiResult logout(const ApiCall& call);
    ApiResult kickuser(const ApiCall& call);

    // Operator side. args: {"code"|"uuid", "kind"?, "uid"?, "phone"?, "name"?}:
    // by uuid, the newest unscanned code of that run, login or binding
    // ("kind" chooses one).
    ApiResult scan(const QJsonObject& args);
    QJsonArray pendingQrCodes() const;
    QJsonArray smsCodes() const;
    void reset();

private:
    struct QrCode {
        QString code;
        bool bind = false;
        QString uuid;
        qint64 uid = 0; // bind: the account; login: who scanned
        qint64 issuedMs = 0;
        qint64 expiresMs = 0;
        QString token; // login: issued at scan
        QString machineId;
        bool scanned = false;
    };
    struct SmsCode {
        QString phone;
        int mode = 0;
        QString code;
        qint64 expiresMs = 0;
        int wrongTries = 0;
    };

    QJsonObject loginAnswer(const UserRecord& user, const QString& token) const;
    QJsonArray grantGift(UserRecord& user);
    QString newSmsCode() const;
    QString newestCodeOf(const QString& uuid, const QString& kind) const;
    ApiResult scanLogin(QrCode& qr, const QJsonObject& args);
    ApiResult scanBind(QrCode& qr);
    void scheduleAutoScan(const QString& code);
    void sendKick(qint64 uid, const QString& keepMachineId);

    SimContext& m_ctx;
    QHash<QString, QrCode> m_qr;   // by code
    QHash<QString, SmsCode> m_sms; // by phone + "/" + mode
};
