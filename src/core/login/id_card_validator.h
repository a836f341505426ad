#pragma once

#include <QValidator>

// The real-name form's ID field filter for a line edit: an edit that leaves
// any symbol other than a capital letter or a digit is refused and the field
// keeps its text; an empty field is fine. The length limit is the field's own
// maximum length (RealNameValidation::idCardMaxLength).
class IdCardValidator : public QValidator {
    Q_OBJECT
public:
    using QValidator::QValidator;

    State validate(QString& input, int& pos) const override;
};
