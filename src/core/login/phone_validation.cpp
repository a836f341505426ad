#include "core/login/phone_validation.h"

#include <QRegularExpression>

bool validatePhoneNumber(const QString& text)
{
    // [0-9] rather than \d: Qt's \d also accepts other scripts' digits. Anchored
    // with \A...\z, since "$" would also let a trailing newline through.
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral("1[0-9]{10}")));
    return pattern.match(text).hasMatch();
}
