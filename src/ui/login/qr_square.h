#pragma once

#include <QImage>
#include <QWidget>

class QLabel;

// The 184 x 184 login code square: plain grey while there is no code, the
// decoded code otherwise, and a veil asking for a new one once it expired.
// A tap anywhere asks for a new code.
class QrSquare : public QWidget {
    Q_OBJECT
public:
    static constexpr int side = 184;

    explicit QrSquare(QWidget* parent = nullptr);

    // Base64 image text ("" for none) and whether it is still valid.
    void setCode(const QString& base64, bool valid);
    bool hasImage() const { return !m_image.isNull(); }
    bool veiled() const;

Q_SIGNALS:
    void tapped();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QWidget* buildVeil();

    QString m_base64;
    QImage m_image;
    QWidget* m_veil = nullptr;
    bool m_pressed = false;
};
