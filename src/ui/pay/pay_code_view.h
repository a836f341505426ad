#pragma once

#include "core/store/pay_code.h"

#include <QWidget>

class QLabel;
class QPushButton;

// The white box of the payment popup that holds the code: while the first
// code is made it says so, after a failed first request it says that with
// "重新获取", then it shows the code as a QR picture; an expired code lies
// under a white cover that renews it when clicked.
class PayCodeView : public QWidget {
    Q_OBJECT
public:
    static constexpr int codeSide = 158;
    static constexpr int padding = 10;
    static constexpr int boxSide = codeSide + 2 * padding;

    explicit PayCodeView(QWidget* parent);

    void setCode(const PayCode& code);

    QLabel* picture() const { return m_picture; }
    QLabel* status() const { return m_status; }
    QPushButton* retry() const { return m_retry; }
    QPushButton* cover() const { return m_cover; }
    // The URL the shown picture encodes.
    const QString& drawnUrl() const { return m_drawnUrl; }

Q_SIGNALS:
    // The cover or "重新获取" was clicked.
    void renewRequested();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPushButton* buildCover();
    QWidget* buildFailure();
    void drawCode(const QString& url);

    QLabel* m_picture = nullptr;
    QLabel* m_status = nullptr;
    QWidget* m_failure = nullptr;
    QPushButton* m_retry = nullptr;
    QPushButton* m_cover = nullptr;
    QString m_drawnUrl;
};
