#pragma once

#include "ui/tasks/task_life.h"

#include <QCoroTask>
#include <QWidget>

class PhoneCodeFields;
class QLabel;
class QPushButton;

// Shown by the QR panel in place of the code while a scanned account still
// has no phone: binds one with an SMS code. A successful binding does not log
// in by itself; the root controller's login poll sees the bound account.
class BindPhoneView : public QWidget {
    Q_OBJECT
public:
    explicit BindPhoneView(QWidget* parent = nullptr);

    PhoneCodeFields* fields() const { return m_fields; }
    void applyTheme();

private:
    QCoro::Task<void> bindPhoneNumber(TaskLife life);

    QLabel* m_title = nullptr;
    PhoneCodeFields* m_fields = nullptr;
    QPushButton* m_bindButton = nullptr;
};
