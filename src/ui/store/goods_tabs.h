#pragma once

#include <QColor>
#include <QWidget>

class QPushButton;

// The store's tab row: "充值" and "时长卡" in 16 px extra-bold lettering; the
// selected one in the theme's `goods` text colour with a 16 x 3 bar of it
// underneath, the other in `goods` untext.
class GoodsTabs : public QWidget {
    Q_OBJECT
public:
    static constexpr QSize barSize{16, 3};

    explicit GoodsTabs(QWidget* parent);

    // "1" the coin tab, "2" the time-card tab.
    void setCurrent(const QString& tab);
    QPushButton* coinTab() const { return m_coin; }
    QPushButton* timeTab() const { return m_time; }

Q_SIGNALS:
    void tabChosen(const QString& tab);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void applyTheme();
    QPushButton* selected() const;

    QPushButton* m_coin = nullptr;
    QPushButton* m_time = nullptr;
    QString m_current;
    QColor m_text;
    QColor m_untext;
};
