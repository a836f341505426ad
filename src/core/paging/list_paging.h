#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

// How the history lists and the invite records page: ten records a page,
// buttons that stop at either end, and a typed page number that is cleaned
// and held inside the pages there are. Holds the current page and the last
// answer's total; timers and the field belong to the widget that shows it.
class ListPaging {
public:
    static constexpr int pageSize = 10;

    enum class Direction { previous, next };

    // What a typed page number does.
    struct PageNum {
        // What the field shows afterwards.
        QString field;
        // Whether the delayed fetch is (re)started; false when nothing but
        // letters was typed.
        bool fetch = false;
    };

    int page() const { return m_page; }
    qint64 total() const { return m_total; }
    void setTotal(qint64 total);
    // Back to page 1 (a new opening, a tab change).
    void reset() { m_page = 1; }

    int lastPage() const { return lastPageOf(m_total); }
    // "上一页" / "下一页": the page it leads to, which becomes the current one.
    int changPage(Direction direction);
    // The field's text after a change: digits only; nothing left shows "1"
    // and changes nothing; 0 shows "1" and keeps the page; a page beyond the
    // records becomes the last one.
    PageNum setPageNum(const QString& text);

    // "共25条记录 第 1 / 3 页"
    QString footerText() const;

    // ⌈total / 10⌉, at least 1.
    static int lastPageOf(qint64 total);
    static QString label(Direction direction);
    // offset, limit, order and sorts of one page, with the given conditions.
    static QJsonObject requestBody(int page, const QJsonArray& condList = {});

private:
    int m_page = 1;
    qint64 m_total = 0;
};
