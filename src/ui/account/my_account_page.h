#pragma once

#include <QWidget>

class BlurVeil;
class CardBlock;
class CoinBlock;
class DialogCard;
class FrameLink;
class HistoryTable;
class HistoryTabs;
class MyAccountPageState;
class PagingFooter;
class QLabel;
class QPushButton;
class SearchBox;

// The account page, a popup of the main frame over the whole window: the
// coins, the time cards (valid and expired) and the two paged tables of
// recharge orders and spending records, with the order search. It only
// reads; nothing changes on the server.
class MyAccountPage : public QWidget {
    Q_OBJECT
public:
    static constexpr QSize panelSize{820, 598};

    // Opened by the main frame: loads the first page of orders, the user
    // record and the cards.
    MyAccountPage(QWidget* parent, FrameLink* frame);
    // Shows a page state that is already there (nothing is loaded); `state`
    // becomes the page's.
    MyAccountPage(QWidget* parent, FrameLink* frame, MyAccountPageState* state);

    MyAccountPageState* state() const { return m_state; }
    CoinBlock* coinBlock() const { return m_coins; }
    CardBlock* cardBlock() const { return m_cards; }
    HistoryTabs* tabs() const { return m_tabs; }
    SearchBox* searchBox() const { return m_search; }
    HistoryTable* table() const { return m_table; }
    PagingFooter* footer() const { return m_footer; }
    QPushButton* closeButton() const { return m_close; }

    void refresh();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void build();
    QWidget* buildTopRow();
    QWidget* buildTableHead();
    void connectParts();
    void refreshTable();
    void changeNav(const QString& tab);
    void search();
    void closeAccountPage();
    void placePanel();
    void applyTheme();

    FrameLink* m_frame = nullptr;
    MyAccountPageState* m_state = nullptr;
    BlurVeil* m_veil = nullptr;
    DialogCard* m_panel = nullptr;
    QPushButton* m_close = nullptr;
    QLabel* m_title = nullptr;
    CoinBlock* m_coins = nullptr;
    QWidget* m_divider = nullptr;
    CardBlock* m_cards = nullptr;
    HistoryTabs* m_tabs = nullptr;
    SearchBox* m_search = nullptr;
    HistoryTable* m_table = nullptr;
    PagingFooter* m_footer = nullptr;
};
