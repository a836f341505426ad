#pragma once

#include <QWidget>

class QButtonGroup;
class QLabel;
class QRadioButton;

// "计费方式:" with the radio buttons "时长卡" (use type "1") and "金币"
// (use type "0"), and below it "连接说明:" with the note in red.
class BillingChoice : public QWidget {
    Q_OBJECT
public:
    explicit BillingChoice(QWidget* parent);

    void refresh(const QString& useType, const QString& note);
    void applyTheme();

Q_SIGNALS:
    void useTypeChosen(const QString& useType);

private:
    QLabel* m_label = nullptr;
    QRadioButton* m_timeCard = nullptr;
    QRadioButton* m_coins = nullptr;
    QButtonGroup* m_group = nullptr;
    QLabel* m_noteLabel = nullptr;
    QLabel* m_note = nullptr;
};
