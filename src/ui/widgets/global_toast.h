#pragma once

#include <QColor>
#include <QPointer>
#include <QSize>
#include <QString>

class QWidget;

// The four kinds of toast. Each is a raised card below the point 80 px under
// the window's top centre; toasts never replace each other, a new one is
// stacked below those still showing.
class GlobalToast {
public:
    static void setHost(QWidget* window);

    static void showSuccessToast(const QString& message, int width = 150, int height = 36);
    static void showErrorToast(const QString& message, int height = 36);
    static void showWarningToast();
    static void showToast(const QString& message, int seconds, int width);

    static int errorToastWidth(const QString& message);
    static constexpr int topOffset = 80;
    static constexpr int defaultSeconds = 3;

private:
    static void show(const QString& message, QSize box, const QColor& textColor, const QColor& boxColor, int seconds);
};
