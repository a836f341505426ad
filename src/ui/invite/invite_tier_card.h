#pragma once

#include "core/activity/invite_ladder.h"

#include <QWidget>

// One rung of the invitation ladder: the card (ribbon, picture, name) and
// under it the progress row (left bar, tick, right bar) that joins the next
// card's into one line.
class InviteTierCard : public QWidget {
    Q_OBJECT
public:
    static constexpr int width = 96;
    static constexpr int cardHeight = 104;
    static constexpr QSize barSize{38, 4};
    static constexpr int tickSize = 20;

    InviteTierCard(QWidget* parent, const InviteTier& tier);

    const InviteTier& tier() const { return m_tier; }
    // The bars' colours as drawn.
    QColor leftBarColor() const;
    QColor rightBarColor() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void paintBar(QPainter& painter, const QRectF& bar, const QColor& color, bool roundLeft, bool roundRight) const;

    InviteTier m_tier;
};
