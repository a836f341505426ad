#pragma once

#include "core/store/goods_card.h"
#include "ui/tasks/task_life.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>

// The store page's state: the current tab, the tip, the prepared cards of
// both tabs and the user record as the page last knew it. It loads the
// catalogue and the record, and reloads the catalogue after a charge.
class GoodsPageState : public QObject {
    Q_OBJECT
public:
    static constexpr QLatin1String coinTab{"1"};
    static constexpr QLatin1String timeTab{"2"};

    // Starts from the frame's record, so the first comparison after a charge
    // compares the same user.
    explicit GoodsPageState(QJsonObject userRecord, QObject* parent = nullptr);

    // Loads the catalogue and the user record side by side.
    void start();

    const QString& tab() const { return m_tab; }
    void setTab(const QString& tab);
    const QString& tip() const { return m_tip; }
    const QList<GoodsCard>& coinCards() const { return m_coinCards; }
    const QList<GoodsCard>& timeCards() const { return m_timeCards; }
    // The cards of the current tab.
    const QList<GoodsCard>& shownCards() const;
    const QJsonObject& userRecord() const { return m_userRecord; }

    // Loads the catalogue again (not awaited); the load that ends last wins.
    void getMallFn();
    // Takes a get_mall answer body (empty for a failed call): the tip and the
    // cards of both tabs.
    void showCatalogue(const QJsonObject& body);
    // The record as the service has it now, kept as the page's; nothing when
    // the call brought no user record.
    QCoro::Task<std::optional<QJsonObject>> getUserInfoFn();
    // The frame's newer record: more coins or minutes for the same user
    // reload the catalogue; then the record becomes the page's.
    void toJudyPayResult(QJsonObject record);

    // Whether the user has not passed real-name verification.
    bool lacksRealName() const;

Q_SIGNALS:
    void changed();
    // A catalogue load finished (whatever it brought).
    void mallLoaded();

private:
    QCoro::Task<void> loadMall(TaskLife life);

    QString m_tab = coinTab;
    QString m_tip;
    QList<GoodsCard> m_coinCards;
    QList<GoodsCard> m_timeCards;
    QJsonObject m_userRecord;
};
