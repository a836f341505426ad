#pragma once

#include "core/account/time_card_texts.h"

#include <QJsonArray>
#include <QList>
#include <QWidget>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QScrollArea;
class HeldTimeCard;

// The account page's time cards: the head row "时长卡 N张", the link between
// the valid and the expired cards, the minutes left, and a row of cards of
// the current view that scrolls sideways (or the view's empty text).
class CardBlock : public QWidget {
    Q_OBJECT
public:
    explicit CardBlock(QWidget* parent);

    void refresh(const QJsonArray& valid, const QJsonArray& expired, TimeCardTexts::View view, qint64 durationMinutes);

    QPushButton* link() const { return m_link; }
    QLabel* countLabel() const { return m_count; }
    QLabel* remainingLabel() const { return m_remaining; }
    QLabel* emptyLabel() const { return m_empty; }
    QScrollArea* cardRow() const { return m_scroll; }
    QList<HeldTimeCard*> cards() const { return m_cards; }

Q_SIGNALS:
    void linkClicked();

private:
    void applyTheme();
    void showCards(const QJsonArray& cards, bool valid);

    QLabel* m_title = nullptr;
    QLabel* m_count = nullptr;
    QPushButton* m_link = nullptr;
    QLabel* m_remaining = nullptr;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_row = nullptr;
    QHBoxLayout* m_rowLayout = nullptr;
    QLabel* m_empty = nullptr;
    QList<HeldTimeCard*> m_cards;
    // What the row shows now, so a refresh with the same cards keeps the widgets.
    QJsonArray m_shown;
    bool m_shownValid = true;
    bool m_built = false;
};
