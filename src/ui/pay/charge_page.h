#pragma once

#include <QPixmap>
#include <QWidget>

class ChargePageState;
class FrameLink;
class PayCodeView;
class QLabel;
class QPushButton;

// The payment popup over the whole window: on a dimmed layer a panel with the
// amount and the discount, the payment code (renewed on request after 180
// seconds), and the link to the recharge agreement. It does not watch the
// payment: the frame notices the credit and closes it.
class ChargePage : public QWidget {
    Q_OBJECT
public:
    static constexpr QSize panelSize{399, 452};

    // Opened for the frame's payment data; requests the first code.
    ChargePage(QWidget* parent, FrameLink* frame);
    // Shows a state that is there already (nothing is requested); `state`
    // becomes the page's.
    ChargePage(QWidget* parent, FrameLink* frame, ChargePageState* state);

    ChargePageState* state() const { return m_state; }
    PayCodeView* codeView() const { return m_code; }
    QPushButton* closeButton() const { return m_close; }
    QWidget* panel() const { return m_panel; }
    QWidget* protocolRow() const { return m_protocol; }

    // The close icon: the frame closes every popup, this one too.
    void toCloseFn();
    // Opens the recharge agreement in the browser.
    void toProtocol();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void build();
    QWidget* buildAmount();
    QWidget* buildDiscount();
    QWidget* buildScanNote();
    QWidget* buildProtocol();
    void refresh();

    FrameLink* m_frame = nullptr;
    ChargePageState* m_state = nullptr;
    QWidget* m_panel = nullptr;
    QPushButton* m_close = nullptr;
    PayCodeView* m_code = nullptr;
    QWidget* m_protocol = nullptr;
    QPixmap m_background;
};
