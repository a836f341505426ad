/*
 * Accepts empty or fully valid text and never answers Intermediate, so a bad edit is refused at
 * once.
 */
#include "core/login/id_card_validator.h"

#include "core/login/real_name_validation.h"

QValidator::State IdCardValidator::validate(QString& input, int& /*pos*/) const
{
    if (input.isEmpty() || RealNameValidation::isValidIdCardSymbols(input))
        return Acceptable;
    return Invalid;
}
