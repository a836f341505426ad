#pragma once

#include "ui/style/style.h"
#include "ui/tasks/task_life.h"
#include "ui/widgets/dialog_frame.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>

#include <functional>

class AccentButton;
class PlainButton;
class QLabel;
class QVBoxLayout;

// How a confirmation's parts sit on its card.
enum class ConfirmArrangement {
    // The text 20 in from the top and the sides, the buttons centred 26 below
    // it and 20 apart (the kick prompt and notice).
    Stacked,
    // The title at the foot of a 35 high band, the text centred in a 70 high
    // band, the buttons at the two ends of a 40 high row (the end-of-service
    // confirmation and the dialogs built like it).
    Banded,
    // Text and buttons centred on the card, 20 apart (the update dialog).
    Centred,
};

// Sizes and lettering of a confirmation, in logical pixels.
struct ConfirmLook {
    ConfirmArrangement arrangement = ConfirmArrangement::Stacked;
    QSize card;
    int cornerRadius = 8;
    ButtonShape cancel;
    ButtonShape confirm;
    int textPixelSize = 14;
    // Centred only: the width the text wraps in; 0 lets it span the card.
    int textWidth = 0;
    int titlePixelSize = 16;
    int titleWeight = 800;
};

// What the confirmation says. An empty title shows none; an empty cancel
// label makes a one-button dialog.
struct ConfirmTexts {
    QString title;
    QString text;
    QString cancel;
    QString confirm;
};

// Its colours, set by the owner's applyTheme().
struct ConfirmColors {
    QColor card;
    QColor title;
    QColor text;
    QColor cancelBackground;
    QColor cancelText;
};

// A dialog frame with a title, a text and up to two buttons: "cancel" on the
// left (plain), "confirm" on the right (accent). Escape presses "cancel", or
// the only button of a one-button dialog. Every accepted press is
// reported by answered(); what follows is the owner's, unless the dialog is
// told to close on its answer, and then callers await finished(). The confirm
// press may go through the process-wide throttle.
class ConfirmDialog : public DialogFrame {
    Q_OBJECT
public:
    using ConfirmAction = std::function<QCoro::Task<void>()>;

    ConfirmDialog(QWidget* parent, const ConfirmLook& look, const ConfirmTexts& texts);

    // From now on "cancel" closes at once with false, and "confirm" awaits
    // `action` (when given) and then closes with true. While the action runs,
    // "confirm" does nothing. A failing action leaves the dialog open for
    // another press. A running action completes even when the dialog closes
    // meanwhile.
    void closeOnAnswer(ConfirmAction action = {});
    // A confirm press is taken only when the shared throttle is open, and
    // then holds it for `lockMs`.
    void throttleConfirm(int lockMs);

    // What the buttons do; callable directly as the documented handlers.
    void confirm();
    void cancel();

    void setColors(const ConfirmColors& colors);
    void setTextPixelSize(int pixelSize);

    QLabel* titleLabel() const { return m_title; }
    QLabel* textLabel() const { return m_text; }
    // Null for a one-button dialog.
    PlainButton* cancelButton() const { return m_cancel; }
    AccentButton* confirmButton() const { return m_confirm; }
    QWidget* buttonRow() const { return m_row; }

    // Below the buttons, before the closing stretch (a progress view, ...).
    void addContent(QWidget* widget, Qt::Alignment alignment = {});

Q_SIGNALS:
    void answered(bool confirmed);
    // Hides DialogFrame::finished(int): true once closed after "confirm",
    // false after "cancel" or when closed from outside.
    void finished(bool confirmed);

private:
    void buildParts(const ConfirmTexts& texts);
    void arrangeStacked();
    void arrangeBanded();
    void arrangeCentred();
    void styleTexts();
    void answer(bool confirmed);
    QCoro::Task<void> runConfirm(TaskLife life, QString prefix, ConfirmAction action);

    ConfirmLook m_look;
    ConfirmColors m_colors;
    bool m_closesOnAnswer = false;
    ConfirmAction m_action;
    bool m_confirming = false;
    int m_throttleMs = 0;
    QVBoxLayout* m_column = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_text = nullptr;
    QWidget* m_row = nullptr;
    PlainButton* m_cancel = nullptr;
    AccentButton* m_confirm = nullptr;
};
