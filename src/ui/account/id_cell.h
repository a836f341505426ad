#pragma once

#include <QWidget>

class PlainCell;
class QPushButton;

// An order number with its copy icon: the number (its tool tip always the
// whole of it) and a 15 x 15 icon that puts the number on the clipboard and
// says "复制成功".
class IdCell : public QWidget {
    Q_OBJECT
public:
    IdCell(QWidget* parent, const QString& id, int width);

    QPushButton* copyButton() const { return m_copy; }
    PlainCell* label() const { return m_label; }
    void applyTheme(const QColor& text);

    // The text to the clipboard, and the toast.
    static void copyToClipboard(const QString& text);

private:
    QString m_id;
    PlainCell* m_label = nullptr;
    QPushButton* m_copy = nullptr;
};
