/*
 * Checks the real-name form at three stages: whether a name is acceptable, what the fields keep
 * while the user edits, and which error a submit reports. The ID field's rule exists twice, as a
 * filter function and as a Qt validator, and one table drives both so that they cannot drift
 * apart. The submit cases combine the name and ID checks and fix which of them speaks first.
 */
#include "core/login/id_card_validator.h"
#include "core/login/real_name_validation.h"
#include "test_registry.h"

#include <QTest>

class RealNameValidationTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void names_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("valid");
        QTest::newRow("chinese") << QStringLiteral("张三") << true;
        QTest::newRow("middle dot between parts") << QStringLiteral("阿依古丽·买买提") << true;
        QTest::newRow("latin with space") << QStringLiteral("Anna Li") << true;
        QTest::newRow("ideographic space") << QStringLiteral("张\u3000三") << true;
        // The first two characters are valid, so the whole name has to be tested, not just its
        // start.
        QTest::newRow("ends in a digit") << QStringLiteral("张三1") << false;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("punctuation") << QStringLiteral("张三!") << false;
        // U+9FA6 is the code point right after U+9FA5, where the accepted ideographs end. The
        // character before it is valid, so this one alone causes the refusal.
        QTest::newRow("ideograph beyond the range") << QStringLiteral("张\u9fa6") << false;
    }
    void names()
    {
        QFETCH(QString, name);
        QFETCH(bool, valid);
        QCOMPARE(RealNameValidation::isValidName(name), valid);
    }

    // What the ID field holds after an edit from `previous` to `proposed`.
    void idCardInput_data()
    {
        QTest::addColumn<QString>("previous");
        QTest::addColumn<QString>("proposed");
        QTest::addColumn<QString>("kept");
        QTest::newRow("digit") << QStringLiteral("1101") << QStringLiteral("11010") << QStringLiteral("11010");
        // Seventeen digits followed by X make the full eighteen. Only the capital letter is taken,
        // as the next row shows.
        QTest::newRow("capital X") << QStringLiteral("11010519491231002") << QStringLiteral("11010519491231002X")
                                   << QStringLiteral("11010519491231002X");
        QTest::newRow("lower-case x refused")
            << QStringLiteral("1101") << QStringLiteral("1101x") << QStringLiteral("1101");
        QTest::newRow("space refused") << QStringLiteral("1101") << QStringLiteral("11 01") << QStringLiteral("1101");
        QTest::newRow("emptying allowed") << QStringLiteral("1101") << QString() << QString();
        // Nineteen digits are pasted into an empty field. The edit is not refused as too long; its
        // first eighteen digits are kept.
        QTest::newRow("long paste cut at 18")
            << QString() << QStringLiteral("1101051949123100290") << QStringLiteral("110105194912310029");
    }
    void idCardInput()
    {
        QFETCH(QString, previous);
        QFETCH(QString, proposed);
        QFETCH(QString, kept);
        QCOMPARE(RealNameValidation::filterIdCardEdit(previous, proposed), kept);
        IdCardValidator validator;
        // The validator is given the text already cut to the maximum length, so the long paste
        // reaches it as eighteen digits, just as the filter keeps it.
        QString input = proposed.left(RealNameValidation::idCardMaxLength);
        int pos = 0;
        // Refusal is derived from the table: the field still holds the old text although the edit
        // would have changed it. "1101" to "1101x" is refused, while emptying the field is not.
        // Only Invalid counts as refusal, so Intermediate passes as allowed.
        const bool refused = kept == previous && proposed != previous;
        QCOMPARE(validator.validate(input, pos) == QValidator::Invalid, refused);
    }

    void nameInputStopsAtTheLimit()
    {
        // All 150 characters are valid ideographs, so only the length limit can shorten the text.
        const QString longName(150, QChar(0x5f20));
        QCOMPARE(RealNameValidation::filterNameEdit(longName).size(), RealNameValidation::nameMaxLength);
    }

    void submit_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("idCard");
        QTest::addColumn<QString>("error");
        const QString badName = QStringLiteral("姓名格式错误，请重新输入");
        const QString badId = QStringLiteral("请输入正确的身份证号码");
        QTest::newRow("ok") << QStringLiteral("张三") << QStringLiteral("11010519491231002X") << QString();
        // Both fields are wrong here, and the name's error is the one expected: the name is
        // checked before the ID.
        QTest::newRow("bad name first") << QStringLiteral("张三1") << QString() << badName;
        QTest::newRow("empty name") << QString() << QStringLiteral("11010519491231002X") << badName;
        QTest::newRow("empty id") << QStringLiteral("张三") << QString() << badId;
        // One character short of a full number. The edit filter lets such a partial text stand
        // while typing, so the submit check has to catch it.
        QTest::newRow("17 units") << QStringLiteral("张三") << QStringLiteral("11010519491231002") << badId;
    }
    void submit()
    {
        QFETCH(QString, name);
        QFETCH(QString, idCard);
        QFETCH(QString, error);
        // No value means that there is no error; it is turned into an empty string to fit the
        // table's column.
        QCOMPARE(RealNameValidation::submitError(name, idCard).value_or(QString()), error);
    }
};

HALVANE_TEST(RealNameValidationTest);
#include "tst_real_name_validation.moc"
