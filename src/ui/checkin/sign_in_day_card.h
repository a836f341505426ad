#pragma once

#include "core/activity/sign_in_list.h"

#include <QWidget>

class QLabel;

// One day of the check-in: the prize (picture, amount, kind) in a framed
// box, red for the activity's current day, and "第N天" under it. A stamped
// day lies under a translucent white cover with the stamp. A click does nothing.
class SignInDayCard : public QWidget {
    Q_OBJECT
public:
    static constexpr QSize cardSize{108, 165};

    SignInDayCard(QWidget* parent, const SignInDay& day, bool current, bool stamped);

    bool isCurrent() const { return m_current; }
    bool isStamped() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRect box() const;
    QLabel* label(const QString& text, const QString& name, const QString& style);

    bool m_current = false;
    QLabel* m_stamp = nullptr;
};
