#pragma once

#include <QWidget>

class QLabel;

// An order's state: its label in a 65 x 24 box with a thin grey frame, on
// the row's own colour.
class StateCell : public QWidget {
    Q_OBJECT
public:
    static constexpr QSize boxSize{65, 24};

    StateCell(QWidget* parent, const QString& label);

    QLabel* box() const { return m_box; }
    void applyTheme(const QColor& text, const QColor& frame);

private:
    QLabel* m_box = nullptr;
};
