#pragma once

#include <QWidget>

class DialogCard;
class FrameLink;
class InviteRecordList;
class InvitelistPageState;
class PagingFooter;
class QLabel;
class QAbstractButton;

// The invite records, a popup of the main frame over the invitation page:
// ten at a time, the people the user invited, when they registered and what
// the user got for them. A 480 x 500 white panel on a black veil at 54 %;
// its close icon closes this popup alone.
class InvitelistPage : public QWidget {
    Q_OBJECT
public:
    static constexpr QSize panelSize{480, 500};

    // Opened by the main frame: fetches page 1.
    InvitelistPage(QWidget* parent, FrameLink* frame);
    // Shows a state that is already there (nothing is loaded).
    InvitelistPage(QWidget* parent, FrameLink* frame, InvitelistPageState* state);

    InvitelistPageState* state() const { return m_state; }
    InviteRecordList* list() const { return m_list; }
    PagingFooter* footer() const { return m_footer; }
    QAbstractButton* closeButton() const { return m_close; }

    void refresh();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void build();
    void closeAccountPage();

    FrameLink* m_frame = nullptr;
    InvitelistPageState* m_state = nullptr;
    QWidget* m_veil = nullptr;
    DialogCard* m_panel = nullptr;
    QLabel* m_title = nullptr;
    QAbstractButton* m_close = nullptr;
    InviteRecordList* m_list = nullptr;
    PagingFooter* m_footer = nullptr;
};
