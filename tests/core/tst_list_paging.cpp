/*
 * Tests the paging state behind a list: moving by button, jumping to a typed number, the footer
 * text and the request sent for a page. pagingAt builds a ListPaging with a total and steps it to
 * the wanted page; a table row then applies one action and checks the page that results.
 * Throughout, the page count is the total divided by ten, rounded up, and at least 1.
 */
#include "test_registry.h"

#include "core/paging/list_paging.h"

#include <QJsonArray>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The steps stop at the last page, so asking for a page beyond it yields the last one. The button
// and typed page slots therefore compare page() with the row before they act.
ListPaging pagingAt(qint64 total, int page)
{
    ListPaging paging;
    paging.setTotal(total);
    // Walk there the way a user does, so the test leans on nothing private.
    for (int i = 1; i < page; ++i)
        paging.changPage(ListPaging::Direction::next);
    return paging;
}

} // namespace

// Ten records a page: the buttons, the typed page number and the footer.
class ListPagingTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Both ends hold still: next on the last page and previous on page 1 return the page
    // unchanged.
    void buttons_data()
    {
        QTest::addColumn<qint64>("total");
        QTest::addColumn<int>("page");
        QTest::addColumn<bool>("next");
        QTest::addColumn<int>("after");
        QTest::newRow("25: next on page 1") << qint64(25) << 1 << true << 2;
        QTest::newRow("25: next on the last page stays") << qint64(25) << 3 << true << 3;
        // An exact multiple of ten must not create an empty extra page: 20 records make 2 pages,
        // whereas 11 already need a second.
        QTest::newRow("20: next on page 2 stays") << qint64(20) << 2 << true << 2;
        QTest::newRow("11: next on page 1") << qint64(11) << 1 << true << 2;
        QTest::newRow("11: next on page 2 stays") << qint64(11) << 2 << true << 2;
        // No records still count as one page, so next has nowhere to go.
        QTest::newRow("0: next stays on 1") << qint64(0) << 1 << true << 1;
        QTest::newRow("previous on page 1 stays") << qint64(25) << 1 << false << 1;
        QTest::newRow("previous on page 3") << qint64(25) << 3 << false << 2;
    }
    void buttons()
    {
        QFETCH(qint64, total);
        QFETCH(int, page);
        QFETCH(bool, next);
        QFETCH(int, after);
        ListPaging paging = pagingAt(total, page);
        QCOMPARE(paging.page(), page);
        // The returned page and the stored one are checked separately, since a caller may use
        // either.
        QCOMPARE(paging.changPage(next ? ListPaging::Direction::next : ListPaging::Direction::previous), after);
        QCOMPARE(paging.page(), after);
    }

    // "field" is the text to show in the input box, "after" the page then in force, and "fetch"
    // whether the list should be loaded. They can differ: unusable input shows 1 while the page
    // stays where it was.
    void typedPage_data()
    {
        QTest::addColumn<qint64>("total");
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("after");
        QTest::addColumn<bool>("fetch");
        // 25 records make 3 pages, so 9 is cut down to 3.
        QTest::newRow("25: 9 is beyond, the last page") << qint64(25) << 1 << u"9"_s << u"3"_s << 3 << true;
        QTest::newRow("23: 5 is beyond, the last page") << qint64(23) << 1 << u"5"_s << u"3"_s << 3 << true;
        QTest::newRow("25: 2 is a page") << qint64(25) << 1 << u"2"_s << u"2"_s << 2 << true;
        QTest::newRow("30: 3 fills exactly, still the last") << qint64(30) << 1 << u"3"_s << u"3"_s << 3 << true;
        QTest::newRow("0: any number is page 1") << qint64(0) << 1 << u"5"_s << u"1"_s << 1 << true;
        // Characters other than digits are removed before the number is read, which turns a2b into
        // 2.
        QTest::newRow("letters around a digit") << qint64(25) << 1 << u"a2b"_s << u"2"_s << 2 << true;
        QTest::newRow("only letters: 1, no fetch") << qint64(25) << 2 << u"ab"_s << u"1"_s << 2 << false;
        QTest::newRow("empty: 1, no fetch") << qint64(25) << 2 << QString() << u"1"_s << 2 << false;
        // Zero does contain a digit, so unlike the letters-only row it asks for a fetch; the box
        // shows 1 and the page remains 2.
        QTest::newRow("zero: 1, page kept") << qint64(25) << 2 << u"0"_s << u"1"_s << 2 << true;
        QTest::newRow("leading zeros") << qint64(25) << 1 << u"002"_s << u"2"_s << 2 << true;
        // Twenty digits do not fit into 64 bits. The input must still end on the last page instead
        // of wrapping round or being taken as no number.
        QTest::newRow("far too many digits") << qint64(25) << 1 << u"99999999999999999999"_s << u"3"_s << 3 << true;
        // Unicode counts this character as a digit, so a check with QChar::isDigit would let it
        // through; ASCII 0 to 9 are what is accepted.
        QTest::newRow("full-width digits are no digits") << qint64(25) << 2 << u"２"_s << u"1"_s << 2 << false;
    }
    void typedPage()
    {
        QFETCH(qint64, total);
        QFETCH(int, page);
        QFETCH(QString, typed);
        QFETCH(QString, field);
        QFETCH(int, after);
        QFETCH(bool, fetch);
        ListPaging paging = pagingAt(total, page);
        QCOMPARE(paging.page(), page);
        const ListPaging::PageNum result = paging.setPageNum(typed);
        QCOMPARE(result.field, field);
        QCOMPARE(result.fetch, fetch);
        QCOMPARE(paging.page(), after);
    }

    // The text gives the total, the current page and the page count, so a miscounted last page
    // shows here as well: 23 records end on 3 / 3.
    void footer_data()
    {
        QTest::addColumn<qint64>("total");
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("text");
        QTest::newRow("25") << qint64(25) << 1 << u"共25条记录 第 1 / 3 页"_s;
        QTest::newRow("20 on page 2") << qint64(20) << 2 << u"共20条记录 第 2 / 2 页"_s;
        QTest::newRow("0: one page") << qint64(0) << 1 << u"共0条记录 第 1 / 1 页"_s;
        QTest::newRow("11") << qint64(11) << 2 << u"共11条记录 第 2 / 2 页"_s;
        QTest::newRow("23") << qint64(23) << 3 << u"共23条记录 第 3 / 3 页"_s;
    }
    void footer()
    {
        QFETCH(qint64, total);
        QFETCH(int, page);
        QFETCH(QString, text);
        QCOMPARE(pagingAt(total, page).footerText(), text);
    }

    void requestBody()
    {
        const QJsonObject body = ListPaging::requestBody(3, QJsonArray{u"detail_key__contains:42"_s});
        // The offset counts the records before the page: (3 - 1) * 10 = 20. Page 1 therefore
        // starts at 0.
        QCOMPARE(body.value(u"offset"_s).toInt(), 20);
        QCOMPARE(body.value(u"limit"_s).toInt(), 10);
        QCOMPARE(body.value(u"order"_s).toString(), u"desc"_s);
        QCOMPARE(body.value(u"sorts"_s).toString(), u"update_time"_s);
        QCOMPARE(body.value(u"cond_list"_s).toArray(), QJsonArray{u"detail_key__contains:42"_s});
        QCOMPARE(ListPaging::requestBody(1).value(u"offset"_s).toInt(), 0);
        // Without conditions the key is still sent as a list rather than left out or set to null.
        QVERIFY(ListPaging::requestBody(1).value(u"cond_list"_s).isArray());
    }
};

HALVANE_TEST(ListPagingTest);

#include "tst_list_paging.moc"
