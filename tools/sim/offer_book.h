#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

class Scenario;

// What the service offers right now: the store's catalogue, the new-user
// gift and the exchange codes. It starts as the scenario's; the operator
// changes it at run time (/sim/mall, /sim/gift, /sim/cdkey). It is kept in
// the state file, and /sim/reset puts the scenario's back.
class OfferBook {
public:
    static OfferBook fromScenario(const Scenario& scenario);
    // The form toJson() writes; false when `saved` holds none.
    static bool fromJson(const QJsonObject& saved, OfferBook* out);
    QJsonObject toJson() const;

    // {sku_list, tips}; items {id, type, name, desc, price, origin_price,
    // mark, coin | minutes + valid_hours}.
    QJsonObject mall() const { return m_mall; }
    QJsonObject sku(const QJsonValue& id) const;
    // Replaces the catalogue; returns why not (nothing changes then).
    QString setMall(const QJsonObject& mall);

    // {prize_name, sale_type, sale_value, sale_period?}: the gift of an
    // account's first SMS-code check; empty for none. `sale_period` is text
    // (hours) and may be left out.
    QJsonObject newUserGift() const { return m_gift; }
    // {"none": true}, or {sale_type, sale_value, sale_period?, prize_name?}
    // with the period as a number or a text of digits.
    QString setNewUserGift(const QJsonObject& args);

    // {code, coin?, minutes?, valid_hours?, name?, per_user?, uid?}: `uid`
    // keeps a code to that one user.
    QJsonArray exchangeCodes() const { return m_codes; }
    QJsonObject exchangeCode(const QString& code) const; // case-insensitive; empty when unknown
    // Adds a code (a generated one when `code` is absent); *added gets it.
    QString addExchangeCode(const QJsonObject& args, QJsonObject* added);

private:
    static QString itemProblem(const QJsonObject& item);
    QJsonObject m_mall;
    QJsonObject m_gift;
    QJsonArray m_codes;
};
