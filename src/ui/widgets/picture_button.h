#pragma once

#include <QPushButton>

// A button drawn only as one of our pictures, filling its fixed size. It has
// no text of its own, so it carries an accessible name that says what it does.
class PictureButton : public QPushButton {
    Q_OBJECT
public:
    PictureButton(QWidget* parent, QSize size, const QString& accessibleName);

    // The picture by its documented name ("images/active/signbtn.png").
    void setPicture(const QString& name);
    const QString& picture() const { return m_picture; }

private:
    QString m_picture;
};
