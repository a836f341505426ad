#pragma once

#include <QLabel>

// One character of the user's invite code: 20 px bold black over a short
// black underline, in a 35 × 45 cell.
class InviteCodeCell : public QLabel {
    Q_OBJECT
public:
    static constexpr QSize cellSize{35, 45};

    InviteCodeCell(QWidget* parent, QChar character);

protected:
    void paintEvent(QPaintEvent* event) override;
};
