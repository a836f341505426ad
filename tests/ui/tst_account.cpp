/*
 * Checks the paging footer, the account popup's cells, cards and tables, and how well the texts of
 * both popups read, on widgets built right in the tests and filled with small JSON records, with
 * no login. Most tests run once per row of a `_data()` function. The toast host, the theme and the
 * clipboard are shared by the whole process, so the tests that touch them clear them before use or
 * in cleanup(). Contrast is measured on grabbed images of the page, not on the colours the widgets
 * were given.
 */
#include "test_registry.h"

#include "client_world.h"
#include "test_window.h"
#include "text_contrast.h"

#include "core/account/account_rows.h"
#include "core/state/global_notify.h"
#include "core/state/names.h"
#include "ui/account/card_block.h"
#include "ui/account/coin_block.h"
#include "ui/account/held_time_card.h"
#include "ui/account/history_table.h"
#include "ui/account/history_tabs.h"
#include "ui/account/id_cell.h"
#include "ui/account/my_account_page.h"
#include "ui/account/my_account_page_state.h"
#include "ui/account/plain_cell.h"
#include "ui/home/home_model.h"
#include "ui/invite_records/invite_record_list.h"
#include "ui/invite_records/invitelist_page.h"
#include "ui/invite_records/invitelist_page_state.h"
#include "ui/paging/paging_footer.h"
#include "ui/widgets/dialog_card.h"
#include "ui/widgets/global_toast.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using test_window::makeWindow;

namespace {

// Short waits keep the order of events (an edit, then its look, then the
// fetch) without the documented half second and second.
constexpr int editMs = 5;
constexpr int fetchMs = 15;

// Finds the button by its object name, so "nextPage" and "previousPage" are names the footer has
// to keep; another name gives null here.
QPushButton* footerButton(PagingFooter& footer, const char* name)
{
    return footer.findChild<QPushButton*>(QLatin1String(name));
}

// What `widget` shows, with a margin of what lies around it, as the page draws it.
QImage drawnAround(QWidget* page, QWidget* widget)
{
    // The box is in page coordinates and reaches 6 px past the widget at the sides, 4 px above and
    // below. strongestTextContrast() takes the background at x = 4, which at a pixel ratio of 1
    // lies 2 px left of the widget, in the margin and not on a letter. With a margin under 5 px
    // the sample would land on the widget itself.
    const QRect box(widget->mapTo(page, QPoint(0, 0)), widget->size());
    return page->grab(box.adjusted(-6, -4, 6, 4)).toImage();
}

} // namespace

// The paging footer both lists share: the buttons fetch at once and stop at
// either end; each edit of the field is looked at on its own, cleaned and
// held to the pages there are, and a number restarts one delayed fetch.
class PagingFooterTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void buttons()
    {
        PagingFooter footer(nullptr);
        // 25 records at ten a page make 3 pages, the last one half full.
        footer.setTotal(25);
        QSignalSpy fetches(&footer, &PagingFooter::fetchRequested);
        QCOMPARE(footer.summaryText(), u"共25条记录 第 1 / 3 页"_s);
        QCOMPARE(footer.field()->text(), u"1"_s);
        QCOMPARE(footer.field()->placeholderText(), u"页码"_s);
        // Three presses from page 1 give 2, then 3, then 3 again, as there is no fourth page.
        const QStringList pages{u"2"_s, u"3"_s, u"3"_s};
        for (const QString& page : pages) {
            QTest::mouseClick(footerButton(footer, "nextPage"), Qt::LeftButton);
            QCOMPARE(footer.field()->text(), page);
        }
        // Every press asks again, even one that stays on the last page.
        QCOMPARE(fetches.size(), 3);
        QCOMPARE(footer.summaryText(), u"共25条记录 第 3 / 3 页"_s);
        QTest::mouseClick(footerButton(footer, "previousPage"), Qt::LeftButton);
        QCOMPARE(footer.page(), 2);
        QCOMPARE(fetches.size(), 4);
        // The press before left the footer on page 2, so a 1 in both places can only come from
        // reset().
        footer.reset();
        QCOMPARE(footer.page(), 1);
        QCOMPARE(footer.field()->text(), u"1"_s);
    }

    // `field` is what the field shows in the end and `page` what the footer holds. They are
    // separate columns because they can differ: an entry that names no page puts 1 in the field
    // and leaves the footer's page alone.
    void typedPage_data()
    {
        QTest::addColumn<qint64>("total");
        QTest::addColumn<int>("startPage");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("page");
        QTest::addColumn<bool>("fetch");
        // 25 records have 3 pages, so the 9 is held to 3, both in the field and as the page.
        QTest::newRow("25: 9 shows the last page") << qint64(25) << 1 << u"9"_s << u"3"_s << 3 << true;
        QTest::newRow("23: 5 shows the last page") << qint64(23) << 1 << u"5"_s << u"3"_s << 3 << true;
        // No records still count as one page, so the 7 is held to 1.
        QTest::newRow("0: any number stays on 1") << qint64(0) << 1 << u"7"_s << u"1"_s << 1 << true;
        QTest::newRow("letters around a 2") << qint64(25) << 1 << u"a2b"_s << u"2"_s << 2 << true;
        // Starts on page 2, so that the 1 put back into the field can be told from the page, which
        // stays 2.
        QTest::newRow("only letters: 1, no fetch") << qint64(25) << 2 << u"ab"_s << u"1"_s << 2 << false;
        // Unlike letters, 0 is a number: the page is kept just the same, but a fetch follows.
        QTest::newRow("0: 1 shown, page kept, fetched") << qint64(25) << 2 << u"0"_s << u"1"_s << 2 << true;
        // Two edits, each looked at on its own: "1", then "12".
        QTest::newRow("two digits, 200 records") << qint64(200) << 1 << u"12"_s << u"12"_s << 12 << true;
    }
    void typedPage()
    {
        QFETCH(qint64, total);
        QFETCH(int, startPage);
        QFETCH(QString, typed);
        QFETCH(QString, field);
        QFETCH(int, page);
        QFETCH(bool, fetch);
        auto window = makeWindow();
        auto* footer = new PagingFooter(window.get());
        footer->setDelays(editMs, fetchMs);
        footer->setTotal(total);
        footer->show();
        // These steps come before the spy is made, so the fetches they ask for are not counted; a
        // startPage of 2 takes one step.
        for (int i = 1; i < startPage; ++i)
            footer->changPage(ListPaging::Direction::next);
        QSignalSpy fetches(footer, &PagingFooter::fetchRequested);
        // The spy is there before clear(), yet the count below must equal the typed characters
        // alone, because clearing a line edit from code does not emit textEdited.
        QSignalSpy edits(footer->field(), &QLineEdit::textEdited);
        footer->field()->clear();
        QTest::keyClicks(footer->field(), typed);
        // The letters must reach the field as edits too. A field that refused them at the keyboard
        // would report fewer, and the cleaning would go untested.
        QCOMPARE(edits.size(), typed.size());
        if (fetch) {
            // One fetch after the last edit: the timer restarts, it does not queue.
            QTRY_COMPARE(fetches.size(), 1);
        } else {
            // With no fetch there is no signal to wait for. The restored field comes first, then 4
            // * (5 + 15) = 80 ms go by, time enough for a fetch started by mistake to show up.
            QTRY_COMPARE(footer->field()->text(), field);
            // Every edit has been looked at (each restores "1") and none started a fetch.
            QTest::qWait(4 * (editMs + fetchMs));
            QVERIFY(!footer->fetchPending());
            QCOMPARE(fetches.size(), 0);
        }
        QCOMPARE(footer->field()->text(), field);
        QCOMPARE(footer->page(), page);
        // The summary follows the page and not the field: after "ab" on page 2 the field shows 1
        // while the summary still names page 2.
        QVERIFY(footer->summaryText().contains(QStringLiteral("第 %1 /").arg(page)));
    }

    // The delayed fetch asks for the page current when it fires.
    void delayedFetchTakesThePageOfItsTime()
    {
        PagingFooter footer(nullptr);
        // With a delay of one minute the fetch stays pending while the button is pressed, so what
        // arrives next must come from the button.
        footer.setDelays(editMs, 1000 * 60);
        footer.setTotal(50);
        QList<int> asked;
        // The page is read when the signal arrives, which is how a late fetch is seen to take the
        // current page.
        connect(&footer, &PagingFooter::fetchRequested, &footer, [&] { asked << footer.page(); });
        footer.setPageNum(u"4"_s);
        QVERIFY(footer.fetchPending());
        QTest::mouseClick(footerButton(footer, "previousPage"), Qt::LeftButton);
        // The press steps from 4 back to 3 and asks at once, without waiting for the pending
        // fetch.
        QCOMPARE(asked, QList<int>{3});
        footer.setDelays(editMs, fetchMs);
        // 50 records make 5 pages, so 5 is the last one allowed. The short delay set just before
        // applies to this fetch, which brings the second entry.
        footer.setPageNum(u"5"_s);
        QTRY_COMPARE(asked.size(), 2);
        QCOMPARE(asked.last(), 5);
    }
};

// The account page's cells and cards: tool tips from 7 characters, the copy
// icon, the alternating rows and the empty texts.
class AccountCellsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The host outlives the test's window, so it is cleared to keep a later toast from looking for
    // a window that is gone.
    void cleanup() { GlobalToast::setHost(nullptr); }

    void toolTips_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("tip");
        QTest::newRow("6 characters: none") << u"六个字的卡名"_s << false;
        QTest::newRow("7 characters: the whole text") << u"七个字的时长卡"_s << true;
        QTest::newRow("a long date") << u"2024-05-01 10:00:00"_s << true;
    }
    void toolTips()
    {
        QFETCH(QString, text);
        QFETCH(bool, tip);
        // A short text must have an empty tip, so that case is compared as well and not skipped.
        const QString expected = tip ? text : QString();
        auto window = makeWindow();
        // A narrow cell cuts even a short text; the tip still follows the length.
        auto* cell = new PlainCell(window.get(), text);
        cell->setFixedWidth(20);
        cell->show();
        QCOMPARE(cell->toolTip(), expected);
        auto* card = new HeldTimeCard(window.get(), QJsonObject{{u"name"_s, text}, {u"left_duration"_s, 30}}, true);
        card->show();
        QCOMPARE(card->nameLabel()->toolTip(), expected);
        QCOMPARE(card->findChild<QLabel*>(u"cardLeft"_s)->text(), u"剩余30分钟"_s);
    }

    void copyPutsTheIdOnTheClipboard()
    {
        auto window = makeWindow();
        // Makes the toast a descendant of this window, where the search further down looks for it.
        GlobalToast::setHost(window.get());
        auto* table = new HistoryTable(window.get());
        table->setFixedWidth(760);
        // State 9 lies outside the known states on purpose; the last check of this test reads the
        // label it gets.
        const QJsonObject order{{u"id"_s, u"ORD-2024-000123"_s}, {u"sale_name"_s, u"月卡"_s}, {u"state"_s, 9}};
        table->showRows(AccountRows::headerColumn(), {AccountRows::orderCells(order)}, u"暂无订单数据"_s);
        table->show();
        // The clipboard is shared, and a number left there by an earlier copy would let the check
        // below pass without a click.
        QGuiApplication::clipboard()->clear();
        auto* id = table->row(0)->findChild<IdCell*>();
        QVERIFY(id);
        QCOMPARE(id->label()->toolTip(), u"ORD-2024-000123"_s);
        QCOMPARE(id->copyButton()->accessibleName(), u"复制订单号"_s);
        QVERIFY(!id->copyButton()->icon().isNull());
        QTest::mouseClick(id->copyButton(), Qt::LeftButton);
        QCOMPARE(QGuiApplication::clipboard()->text(), u"ORD-2024-000123"_s);
        const QList<QLabel*> toasts = window->findChildren<QLabel*>(u"globalToast"_s);
        QCOMPARE(toasts.size(), 1);
        QCOMPARE(toasts.first()->text(), u"复制成功"_s);
        QCOMPARE(toasts.first()->width(), 80);
        // The state outside 1 to 3 has a label of its own.
        QCOMPARE(table->row(0)->findChild<QLabel*>(u"stateBox"_s)->text(), u"未知状态"_s);
    }

    void rowsAlternateAndEmptyTexts_data()
    {
        QTest::addColumn<bool>("orders");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("empty");
        QTest::newRow("orders, three") << true << 3 << u"暂无订单数据"_s;
        QTest::newRow("orders, none") << true << 0 << u"暂无订单数据"_s;
        QTest::newRow("spending, two") << false << 2 << u"暂无消费记录"_s;
        QTest::newRow("spending, none") << false << 0 << u"暂无消费记录"_s;
    }
    void rowsAlternateAndEmptyTexts()
    {
        QFETCH(bool, orders);
        QFETCH(int, rows);
        QFETCH(QString, empty);
        auto window = makeWindow();
        auto* table = new HistoryTable(window.get());
        table->setFixedWidth(760);
        QList<QStringList> cells;
        // The records hold nothing but an id. That is enough here, as the test looks at row
        // colours, the number of rows and column widths, not at the other cells.
        for (int i = 0; i < rows; ++i)
            cells << (orders ? AccountRows::orderCells({{u"id"_s, QString::number(i)}})
                             : AccountRows::costCells({{u"id"_s, QString::number(i)}}));
        table->showRows(orders ? AccountRows::headerColumn() : AccountRows::costHColumn(), cells, empty);
        table->show();
        const ThemeAccount& account = GlobalNotify::instance().theme().account;
        // The cast is not checked at run time: header() and row() must keep handing out DialogCard
        // objects for color() to be valid.
        QCOMPARE(static_cast<DialogCard*>(table->header())->color(), *account.cell_1);
        QCOMPARE(table->header()->findChildren<PlainCell*>().size(),
                 orders ? AccountRows::headerColumn().size() : AccountRows::costHColumn().size());
        QCOMPARE(table->rowCount(), rows);
        // The first row takes cell_2 because the header above it has cell_1; three rows read
        // cell_2, cell_1, cell_2.
        for (int i = 0; i < rows; ++i)
            QCOMPARE(static_cast<DialogCard*>(table->row(i))->color(), i % 2 == 0 ? *account.cell_2 : *account.cell_1);
        QCOMPARE(table->emptyLabel()->isVisible(), rows == 0);
        QCOMPARE(table->emptyLabel()->text(), empty);
        // The header and the rows keep the column shares: the id column (share
        // 7 of 28, or 5 of 23) is as wide in both.
        if (rows > 0) {
            // The id is the second column of the orders and the first of the spending, hence index
            // 1 or 0. The parent is compared because it is the box that takes up the column's
            // share, while the cell sits inside it.
            const QWidget* headerId = table->header()->findChildren<PlainCell*>().at(orders ? 1 : 0)->parentWidget();
            const QWidget* rowId = table->row(0)->findChild<IdCell*>()->parentWidget();
            QCOMPARE(rowId->width(), headerId->width());
            // 760 * 7 / 28 is 190 and 760 * 5 / 23 is 165 in whole numbers; 2 px are left for the
            // layout's rounding.
            QVERIFY(qAbs(rowId->width() - (orders ? 760 * 7 / 28 : 760 * 5 / 23)) <= 2);
        }
    }
};

// Every text of both popups reads at 4.5:1 on what it is drawn on, in both
// skins. The table header (`cellheader`) and the search hint (`searchtext`)
// keep the colours the skins name for them and are left out.
class AccountContrastTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The skin is set on a shared object, so the reset after each row keeps it out of the next
    // test.
    void cleanup() { SharedSingletons::reset(); }

    void textsRead_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::newRow("dark") << QString(THEME_MODE::DARK);
        QTest::newRow("light") << QString(THEME_MODE::LIGHT);
    }
    void textsRead()
    {
        QFETCH(QString, mode);
        // Set before any widget exists, so that nothing measured below was built under the other
        // skin.
        GlobalNotify::instance().setThemeMode(mode);
        auto window = makeWindow();
        const QJsonObject user{{u"uid"_s, 7}, {u"coin"_s, 1200}, {u"duration"_s, 95}};
        HomeModel frame(HomeCallbacks{}, user);
        auto* state = new MyAccountPageState(user, nullptr);
        state->setCards(QJsonArray{QJsonObject{{u"name"_s, u"周卡"_s},
                                               {u"left_duration"_s, 60},
                                               {u"card_period_desc"_s, u"2024-06-30到期"_s}}},
                        QJsonArray{});
        // Two orders fill one row of each background colour, and their different states give two
        // kinds of state box to measure.
        state->setRecords(MyAccountPageState::ordersTab,
                          QJsonArray{QJsonObject{{u"id"_s, u"KV1"_s}, {u"sale_name"_s, u"周卡"_s}, {u"state"_s, 2}},
                                     QJsonObject{{u"id"_s, u"KV2"_s}, {u"sale_name"_s, u"月卡"_s}, {u"state"_s, 1}}},
                          2);
        auto* page = new MyAccountPage(window.get(), &frame, state);
        page->setGeometry(window->rect());
        page->show();
        // drawnAround() finds a text by its place on the page, so the page has to be shown and
        // laid out first.
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        // Both tabs are listed, since the chosen one and the other can be drawn in different
        // colours.
        QList<QWidget*> texts{page->findChild<QLabel*>(u"title"_s),
                              page->coinBlock()->amountLabel(),
                              page->cardBlock()->countLabel(),
                              page->cardBlock()->remainingLabel(),
                              page->cardBlock()->link(),
                              page->tabs()->tab(u"1"_s),
                              page->tabs()->tab(u"2"_s),
                              page->footer()->findChild<QLabel*>(u"pagingSummary"_s),
                              page->footer()->findChild<QPushButton*>(u"nextPage"_s)};
        for (int row = 0; row < 2; ++row) {
            texts << page->table()->row(row)->findChild<PlainCell*>(u"plainCell"_s);
            texts << page->table()->row(row)->findChild<QLabel*>(u"stateBox"_s);
        }
        for (QWidget* text : std::as_const(texts)) {
            // findChild() gives null once an object name changes; stopping here keeps
            // drawnAround() from using it.
            QVERIFY(text);
            const double contrast = strongestTextContrast(drawnAround(page, text));
            // 4.5 is the WCAG AA minimum for text of normal size. The strongest pixel counts
            // because the smoothed edges of letters blend into the background. A box with nothing
            // drawn in it measures 1.0 and fails as well.
            QVERIFY2(contrast >= 4.5, qPrintable(text->objectName() + u": "_s + QString::number(contrast)));
        }
        // The empty texts, on their own.
        state->setCards({}, {});
        // The page stays and just its state is emptied, so this also needs the page to follow its
        // state. It comes after the loop above because the measured rows no longer apply once the
        // records are gone.
        state->setRecords(MyAccountPageState::ordersTab, {}, 0);
        for (QWidget* text : {static_cast<QWidget*>(page->cardBlock()->emptyLabel()),
                              static_cast<QWidget*>(page->table()->emptyLabel())}) {
            const double contrast = strongestTextContrast(drawnAround(page, text));
            QVERIFY2(contrast >= 4.5, qPrintable(text->objectName() + u": "_s + QString::number(contrast)));
        }

        // The invite records are white in both skins.
        auto* invites = new InvitelistPageState(nullptr);
        invites->setRecords(QJsonArray{QJsonObject{{u"invitee_name"_s, u"小明"_s}, {u"invitee_prize"_s, 30}}}, 1);
        auto* records = new InvitelistPage(window.get(), &frame, invites);
        records->setGeometry(window->rect());
        records->show();
        // The account page is still shown in the same window, so the records are lifted above it.
        records->raise();
        const QList<QWidget*> recordTexts{records->findChild<QLabel*>(u"title"_s), records->list()->row(0),
                                          records->footer()->findChild<QLabel*>(u"pagingSummary"_s)};
        for (QWidget* text : recordTexts) {
            const double contrast = strongestTextContrast(drawnAround(records, text));
            QVERIFY2(contrast >= 4.5, qPrintable(text->objectName() + u": "_s + QString::number(contrast)));
        }
    }
};

HALVANE_TEST(PagingFooterTest);
HALVANE_TEST(AccountContrastTest);
HALVANE_TEST(AccountCellsTest);

#include "tst_account.moc"
