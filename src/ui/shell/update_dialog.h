#pragma once

#include "ui/widgets/confirm_dialog.h"

#include <functional>

class QLabel;
class RoundProgressBar;

// Offers the update that the service announced; it cannot be dismissed.
// "更新" switches to the downloading view and calls handleUpdate(true); the
// owner then feeds the download's progress through setProgress. When the
// owner reports a failed download (setError), the dialog shows why, with
// "重试" (handleUpdate(true) again) and "暂不更新" (handleUpdate(false)).
class UpdateDialog : public ConfirmDialog {
    Q_OBJECT
public:
    static constexpr QSize cardSize{400, 200};
    static constexpr int cornerRadius = 5;

    UpdateDialog(QWidget* parent, std::function<void(bool)> handleUpdate);

    void setProgress(double progress);
    // Empty while the download runs (or before it started).
    void setError(const QString& message);
    double progress() const { return m_progress; }
    bool downloading() const { return m_downloading; }

    void applyTheme();
    void refresh();

private:
    void buildProgressView();
    void onAnswered(bool accept);
    bool failed() const { return !m_error.isEmpty(); }
    QColor cardColor() const;

    std::function<void(bool)> m_handleUpdate;
    bool m_downloading = false;
    double m_progress = 0;
    QString m_error;
    QLabel* m_status = nullptr;
    RoundProgressBar* m_bar = nullptr;
};
