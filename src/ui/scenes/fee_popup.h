#pragma once

#include <QJsonArray>
#include <QString>
#include <QWidget>

class QPushButton;
class QVBoxLayout;

// The billing popup of a scene card: one option per billing mode with its
// minutes; the entry's current mode is highlighted. Choosing and hovering go
// out as signals.
class FeePopup : public QWidget {
    Q_OBJECT
public:
    static constexpr int popupWidth = 249;
    static constexpr int optionHeight = 36;

    explicit FeePopup(QWidget* parent);

    void setOptions(const QString& sceneType, const QJsonArray& chargeList, const QString& useType);
    QString sceneType() const { return m_sceneType; }

Q_SIGNALS:
    void optionChosen(const QString& sceneType, const QString& useType);
    void hoverChanged(bool hover);

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QPushButton* makeOption(const QJsonObject& option, bool selected);

    QString m_sceneType;
    QVBoxLayout* m_layout = nullptr;
};
