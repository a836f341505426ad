#pragma once

#include <QList>
#include <QString>
#include <QWidget>

class QPushButton;

// "充值记录" (tab "1") and "消费记录" (tab "2"): the current one in the skin's
// text colour with a 55 x 3 blue bar under it, the other in the quiet colour.
class HistoryTabs : public QWidget {
    Q_OBJECT
public:
    static constexpr QSize barSize{55, 3};

    explicit HistoryTabs(QWidget* parent);

    void setCurrent(const QString& tab);
    QPushButton* tab(const QString& tab) const;
    QWidget* bar(const QString& tab) const;

Q_SIGNALS:
    void tabClicked(const QString& tab);

private:
    struct Tab {
        QString key;
        QPushButton* button = nullptr;
        QWidget* bar = nullptr;
    };

    void applyTheme();

    QList<Tab> m_tabs;
    QString m_current;
};
