#pragma once

#include "ui/widgets/dialog_frame.h"

#include <functional>

class QLabel;
class QPushButton;
class RoundProgressBar;

// Offers the update that the service announced; it cannot be dismissed.
// "更新" switches to the downloading view and calls handleUpdate(true); the
// owner then feeds the download's progress through setProgress.
class UpdateDialog : public DialogFrame {
    Q_OBJECT
public:
    static constexpr QSize cardSize{400, 200};
    static constexpr int cornerRadius = 5;

    UpdateDialog(QWidget* parent, std::function<void(bool)> handleUpdate);

    void setProgress(double progress);
    double progress() const { return m_progress; }
    bool downloading() const { return m_downloading; }
    void refresh();

private:
    void build();
    void onUpdatePressed();

    std::function<void(bool)> m_handleUpdate;
    bool m_downloading = false;
    double m_progress = 0;
    QLabel* m_question = nullptr;
    QPushButton* m_update = nullptr;
    QLabel* m_status = nullptr;
    RoundProgressBar* m_bar = nullptr;
};
