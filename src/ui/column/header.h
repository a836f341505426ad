#pragma once

#include <QWidget>

class QLabel;

// The top of the left column: the logo and the product name.
class Header : public QWidget {
    Q_OBJECT
public:
    explicit Header(QWidget* parent);

private:
    void applyTheme();

    QLabel* m_title = nullptr;
};
