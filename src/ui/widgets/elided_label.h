#pragma once

#include <QLabel>
#include <QString>

// A one-line label that cuts its text with an ellipsis at the right when the
// text is wider than the label. text() returns the whole text, so readers and
// screen readers get all of it; the tool tip shows it too once it is cut.
class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(QWidget* parent, const QString& text = QString());

    void setFullText(const QString& text);
    QString fullText() const { return m_fullText; }
    // What is painted (the text, or its cut form).
    QString shownText() const;

    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void updateToolTip();

    QString m_fullText;
};
