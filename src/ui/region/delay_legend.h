#pragma once

#include <QWidget>

// The legend of the delay classes beside the title: a dot in each class
// colour with "延迟低", "延迟中" and "延迟高".
class DelayLegend : public QWidget {
    Q_OBJECT
public:
    explicit DelayLegend(QWidget* parent);

    void applyTheme();

private:
    QList<QWidget*> m_labels;
};
