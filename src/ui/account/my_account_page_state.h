#pragma once

#include "core/account/time_card_texts.h"

#include <QCoroTask>
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QString>

class TaskLife;

// The account page's own state and loads: the user record, the time cards,
// the current tab, the search text and the current table's records. The page
// number belongs to the page's footer and is handed to each fetch.
class MyAccountPageState : public QObject {
    Q_OBJECT
public:
    // "1": recharge orders; "2": spending records.
    static inline const QString ordersTab = QStringLiteral("1");
    static inline const QString costsTab = QStringLiteral("2");

    MyAccountPageState(QJsonObject userRecord, QObject* parent);

    // The page's start: the recharge orders of page 1, the user record and the cards.
    void initState();

    const QJsonObject& userRecord() const { return m_user; }
    void setUserRecord(QJsonObject record);
    qint64 coin() const;
    qint64 duration() const;

    const QJsonArray& validCards() const { return m_validCards; }
    const QJsonArray& expiredCards() const { return m_expiredCards; }
    void setCards(QJsonArray valid, QJsonArray expired);
    TimeCardTexts::View cardView() const { return m_cardView; }
    void switchCardView();

    const QString& tab() const { return m_tab; }
    const QString& searchText() const { return m_searchText; }
    void setSearchText(const QString& text) { m_searchText = text; }
    // The records of the current tab's last answer, and its total.
    const QJsonArray& records() const { return m_records; }
    qint64 total() const { return m_total; }
    // An answer for `tab`; one for a tab left meanwhile is dropped.
    void setRecords(const QString& tab, QJsonArray records, qint64 total);

    // The tab, an empty search and the new tab's first page, fetched.
    void changeNav(const QString& tab);
    // The same without the fetch (the records are the caller's).
    void selectTab(const QString& tab);
    // Fetches the current tab's page with the search text (getDataList).
    void getDataList(int page);

Q_SIGNALS:
    // The record, the cards or the tab changed.
    void changed();
    // A table answer arrived (its total may differ).
    void tableArrived();

private:
    QCoro::Task<void> getUserInfoFn(TaskLife life);
    QCoro::Task<void> getAccountCardList(TaskLife life);
    QCoro::Task<void> getOrderHistoryFn(TaskLife life, int page);
    QCoro::Task<void> getCostHistoryFn(TaskLife life, int page);

    QJsonObject m_user;
    QJsonArray m_validCards;
    QJsonArray m_expiredCards;
    TimeCardTexts::View m_cardView = TimeCardTexts::View::valid;
    QString m_tab = ordersTab;
    QString m_searchText;
    QJsonArray m_records;
    qint64 m_total = 0;
};
