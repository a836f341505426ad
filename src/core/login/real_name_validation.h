#pragma once

#include <QString>

#include <optional>

// The real-name form's input rules and its check before submitting.
namespace RealNameValidation {

// Input stops at these lengths (UTF-16 code units).
inline constexpr int nameMaxLength = 100;
inline constexpr int idCardMaxLength = 18;
// An ID number is submitted only at this length or more.
inline constexpr int idCardMinLength = 18;

// A legal name: one or more CJK ideographs (U+4E00 to U+9FA5), Latin letters,
// white space or the middle dot "·".
bool isValidName(const QString& name);

// The ID field's symbols: capital letters and digits only.
bool isValidIdCardSymbols(const QString& text);

// The ID field's input filter: the text the field holds after an edit that
// would give `proposed`. An edit to a text with other symbols is refused (the
// field keeps `previous`); emptying the field is allowed; a longer text is cut
// at the length limit.
QString filterIdCardEdit(const QString& previous, const QString& proposed);

// The name field's input: cut at the length limit.
QString filterNameEdit(const QString& proposed);

// Why "提交认证" must not send: "姓名格式错误，请重新输入" for a bad name,
// "请输入正确的身份证号码" for an empty or short ID number; none when it may send.
std::optional<QString> submitError(const QString& name, const QString& idCard);

} // namespace RealNameValidation
