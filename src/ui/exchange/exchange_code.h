#pragma once

#include "ui/tasks/task_life.h"
#include "ui/widgets/dialog_frame.h"

#include <QCoroTask>

class AccentButton;
class CloseCross;
class FrameLink;
class QLabel;
class QLineEdit;

// The exchange-code dialog: a code redeemed for coins or play time. It is
// open exactly while the shared flag `exchangeCodeDialogShow` is set, and it
// opens through the frame's shared-dialog opener so that a logout or a kick
// closes it. The close cross (or Escape) and an accepted code close it; a
// refused code leaves it open with the text in place. While a request runs,
// "确认兑换" sends nothing more.
class ExchangeCode : public DialogFrame {
    Q_OBJECT
public:
    static constexpr QSize cardSize{480, 240};
    static constexpr int cornerRadius = 8;
    static constexpr int maxCodeLength = 128;

    // Opens it over `host`'s window with an empty field, or hands back the
    // one already open there.
    static ExchangeCode* open(QWidget* host, FrameLink* frame);

    explicit ExchangeCode(QWidget* window);

    // "确认兑换".
    void handleExchange();
    // The close cross: clears the flag and closes.
    void closeExchange();

    QLineEdit* codeField() const { return m_field; }
    bool isSending() const { return m_sending; }

private:
    void build();
    QWidget* titleRow();
    QCoro::Task<void> exchange(TaskLife life, QString code);
    void closeWith(int result);
    void applyTheme();

    QLabel* m_title = nullptr;
    CloseCross* m_close = nullptr;
    QLineEdit* m_field = nullptr;
    AccentButton* m_confirm = nullptr;
    bool m_sending = false;
};
