/*
 * Holds the rules of the real-name form: the edit filters shape the text while it is typed, and
 * submitError makes the last check. A name is only cut to length during typing, so its symbols are
 * first tested on submit.
 */
#include "core/login/real_name_validation.h"

#include <QRegularExpression>

namespace RealNameValidation {

bool isValidName(const QString& name)
{
    // Anchored with \A...\z: "$" would also let a trailing newline through
    // (a newline is white space and passes anyway, but nothing else may).
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("[\\x{4e00}-\\x{9fa5}a-zA-Z\\s·]+")),
        QRegularExpression::UseUnicodePropertiesOption);
    return pattern.match(name).hasMatch();
}

bool isValidIdCardSymbols(const QString& text)
{
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral("[A-Z0-9]+")));
    return pattern.match(text).hasMatch();
}

QString filterIdCardEdit(const QString& previous, const QString& proposed)
{
    // Empty text needs its own test because the pattern asks for at least one symbol; without it
    // the last character could not be deleted.
    if (!proposed.isEmpty() && !isValidIdCardSymbols(proposed))
        return previous;
    return proposed.left(idCardMaxLength);
}

QString filterNameEdit(const QString& proposed)
{
    return proposed.left(nameMaxLength);
}

std::optional<QString> submitError(const QString& name, const QString& idCard)
{
    if (!isValidName(name))
        return QStringLiteral("姓名格式错误，请重新输入");
    // With both limits at 18, an ID number that went through filterIdCardEdit passes only at
    // exactly 18 symbols.
    if (idCard.isEmpty() || idCard.size() < idCardMinLength)
        return QStringLiteral("请输入正确的身份证号码");
    return std::nullopt;
}

} // namespace RealNameValidation
