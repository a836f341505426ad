#pragma once

#include "core/paging/list_paging.h"
#include "core/theme/theme.h"

#include <QColor>
#include <QWidget>

class PlainButton;
class QLabel;
class QLineEdit;
class QTimer;

// The footer of a paged list: "共N条记录 第 p / last 页", "上一页", the
// page-number field and "下一页". It holds the current page and the total;
// its owner fetches on fetchRequested() with page() and hands each answer's
// total back through setTotal(). A button fetches at once. Every edit of
// the field runs setPageNum a moment later with the text of that edit (edits
// are not merged); a number then restarts one delayed fetch, which asks for
// the page current when it fires.
class PagingFooter : public QWidget {
    Q_OBJECT
public:
    // The documented delays: an edit is looked at 500 ms later, the fetch
    // comes 1 s after the last number.
    static constexpr int editDelayMs = 500;
    static constexpr int fetchDelayMs = 1000;

    struct Look {
        QColor text;
        QColor buttonFill;
        QColor buttonText;
        QColor fieldFill;
        ThemeBorderValue fieldBorder;
        QColor fieldText;
    };

    explicit PagingFooter(QWidget* parent);

    // Tests shorten the waits; the order of events stays the same.
    void setDelays(int editMs, int fetchMs);
    void setLook(const Look& look);

    int page() const { return m_paging.page(); }
    qint64 total() const { return m_paging.total(); }
    void setTotal(qint64 total);
    // Page 1, the field showing "1" (an opening, a tab change).
    void reset();

    QString summaryText() const;
    QLineEdit* field() const { return m_field; }
    bool fetchPending() const;

    // "上一页" / "下一页"
    void changPage(ListPaging::Direction direction);
    // What an edit of the field runs, with that edit's text.
    void setPageNum(const QString& text);

Q_SIGNALS:
    void fetchRequested();

private:
    void showField(const QString& text);
    void refresh();

    ListPaging m_paging;
    QLabel* m_summary = nullptr;
    PlainButton* m_previous = nullptr;
    QLineEdit* m_field = nullptr;
    PlainButton* m_next = nullptr;
    QTimer* m_fetchTimer = nullptr;
    int m_editDelayMs = editDelayMs;
};
