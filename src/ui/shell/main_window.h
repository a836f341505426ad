#pragma once

#include <QStringList>
#include <QWidget>

class MyHomePage;

// The one frameless, transparent, fixed 1200 x 700 window of the client.
class MainWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int windowWidth = 1200;
    static constexpr int windowHeight = 700;

    explicit MainWindow(QWidget* parent = nullptr);

    MyHomePage* homePage() const { return m_homePage; }
    // Shows the window centred on its screen and gives it the focus.
    void present();
    // A later launch of the program: restore a minimised window, else focus it.
    void onSecondWindow(const QStringList& arguments);

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void centreOnScreen();

    MyHomePage* m_homePage = nullptr;
    bool m_closeConfirmed = false;
};
