#pragma once

#include <QWidget>

class RootController;
class TopMenu;

// The root screen: its layers are stacked as children, the title bar always on
// top. The login window and the main frame fill the content layer.
class MyHomePage : public QWidget {
    Q_OBJECT
public:
    explicit MyHomePage(QWidget* parent = nullptr);

    QString title() const { return QStringLiteral("Orlavo"); }
    RootController* controller() const { return m_controller; }
    TopMenu* topMenu() const { return m_topMenu; }
    QWidget* contentLayer() const { return m_content; }

    void refresh();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    RootController* m_controller = nullptr;
    QWidget* m_content = nullptr;
    TopMenu* m_topMenu = nullptr;
};
