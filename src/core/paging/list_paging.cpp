/*
 * Keeps the current page inside a list whose size comes from the last total given to setTotal, and
 * builds the request for a page. The buttons and a typed number both move m_page, and both are
 * bounded by that total.
 */
#include "core/paging/list_paging.h"

#include <algorithm>
#include <limits>

namespace {

// More digits than this cannot be a page of any list; read them as "very many".
constexpr int longestPageNumber = 12;

QString digitsOf(const QString& text)
{
    QString digits;
    for (const QChar c : text) {
        if (c >= u'0' && c <= u'9')
            digits.append(c);
    }
    return digits;
}

} // namespace

void ListPaging::setTotal(qint64 total)
{
    m_total = std::max<qint64>(total, 0);
}

int ListPaging::lastPageOf(qint64 total)
{
    if (total <= 0)
        return 1;
    // Adding pageSize - 1 rounds up: 25 records give 34 / 10 = 3 pages. The cap keeps the cast to
    // int in range.
    return int(std::min<qint64>((total + pageSize - 1) / pageSize, std::numeric_limits<int>::max()));
}

int ListPaging::changPage(Direction direction)
{
    if (direction == Direction::next) {
        // There is a next page only while records lie beyond this one: on page 2 of 20 records, 20
        // < 20 fails and the page stays.
        if (qint64(m_page) * pageSize < m_total)
            ++m_page;
    } else if (m_page > 1) {
        --m_page;
    }
    return m_page;
}

ListPaging::PageNum ListPaging::setPageNum(const QString& text)
{
    const QString digits = digitsOf(text);
    if (digits.isEmpty())
        return {.field = QStringLiteral("1"), .fetch = false};
    // A very long number could overflow the parse, so the largest one that can still be multiplied
    // by pageSize stands in for it, and the test below then picks the last page.
    const qint64 number = digits.size() > longestPageNumber ? std::numeric_limits<qint64>::max() / pageSize
                                                            : digits.toLongLong();
    if (number == 0)
        return {.field = QStringLiteral("1"), .fetch = true};
    // With 25 records, 2 passes as 20 < 25, while 3 and 9 both fail and take lastPage(), which is
    // 3.
    m_page = number * pageSize < m_total ? int(number) : lastPage();
    return {.field = QString::number(m_page), .fetch = true};
}

QString ListPaging::footerText() const
{
    return QStringLiteral("共%1条记录 第 %2 / %3 页").arg(m_total).arg(m_page).arg(lastPage());
}

QString ListPaging::label(Direction direction)
{
    return direction == Direction::next ? QStringLiteral("下一页") : QStringLiteral("上一页");
}

QJsonObject ListPaging::requestBody(int page, const QJsonArray& condList)
{
    // Pages count from 1 and offsets from 0, so page 3 starts at offset 20. A page below 1 is read
    // as page 1.
    return QJsonObject{
        {QStringLiteral("offset"), qint64(std::max(page, 1) - 1) * pageSize},
        {QStringLiteral("limit"), pageSize},
        {QStringLiteral("order"), QStringLiteral("desc")},
        {QStringLiteral("sorts"), QStringLiteral("update_time")},
        {QStringLiteral("cond_list"), condList},
    };
}
