/*
 * Builds the real-name form and sends what was typed. build lays out the card's rows once, and
 * applyTheme recolours them later without rebuilding. submit checks both fields locally, sets
 * m_sending and starts send, which clears the flag when the answer arrives and reports success
 * through the frame link. The close cross uses the same reporting path, so the form itself does
 * not hide or delete anything here.
 */
#include "ui/identity/identity.h"

#include "core/log/log.h"
#include "core/login/id_card_validator.h"
#include "core/login/real_name_validation.h"
#include "core/state/global_notify.h"
#include "net/api/api_answer.h"
#include "net/api/api_login.h"
#include "ui/home/frame_link.h"
#include "ui/style/field_style.h"
#include "ui/style/style_colors.h"
#include "ui/style/theme_follower.h"
#include "ui/tasks/run_for.h"
#include "ui/widgets/accent_button.h"
#include "ui/widgets/close_cross.h"
#include "ui/widgets/dialog_card.h"
#include "ui/widgets/global_toast.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QVBoxLayout>

namespace {

constexpr int cornerRadius = 8;
constexpr int crossSize = 16;
constexpr int titleRowHeight = 30;
constexpr int tipsIconSize = 14;
constexpr int successToastWidth = 200;
const QSize fieldSize = Style::fieldSize;

} // namespace

// build comes before followTheme because applyTheme dereferences the labels, the fields and the
// cross, which are null until build has made them.
Identity::Identity(QWidget* parent, FrameLink* model)
    : DialogFrame(parent, cardSize, cornerRadius)
    , m_model(model)
{
    setObjectName(QStringLiteral("identity"));
    build();
    Style::followTheme(this, &Identity::applyTheme);
}

// Creates the widgets as children of the card, then stacks them in one column. titleRow and
// tipsRow are called during the stacking and fill in m_title, m_close, m_tipsIcon and m_tips.
void Identity::build()
{
    m_notice = new QLabel(QStringLiteral("尊敬的用户，为保障您的使用体验，结合相关法律规定，请在使用前完成实名认证。"),
                          card());
    m_notice->setObjectName(QStringLiteral("notice"));
    m_notice->setWordWrap(true);
    m_name = field(QStringLiteral("真实姓名"), QStringLiteral("name"));
    // The length limits cut off typing and pasting in the field itself; submitError still judges
    // the text when the user submits.
    m_name->setMaxLength(RealNameValidation::nameMaxLength);
    m_idCard = field(QStringLiteral("有效身份证号码"), QStringLiteral("idCard"));
    m_idCard->setMaxLength(RealNameValidation::idCardMaxLength);
    // The field is the validator's parent, so the validator is destroyed with it.
    m_idCard->setValidator(new IdCardValidator(m_idCard));
    const ButtonShape submitShape{.size = fieldSize, .radius = 8, .pixelSize = 16, .weight = 700};
    m_submit = new AccentButton(QStringLiteral("提交认证"), submitShape, card());
    m_submit->setObjectName(QStringLiteral("submit"));
    connect(m_submit, &QPushButton::clicked, this, &Identity::submit);

    auto* column = new QVBoxLayout(card());
    // Half of the width left over on each side, which centres the fixed-width fields: a field 320
    // wide in the 400 card would give margins of 40.
    const int side = (cardSize.width() - fieldSize.width()) / 2;
    column->setContentsMargins(side, 20, side, 20);
    column->setSpacing(0);
    column->addWidget(titleRow());
    column->addSpacing(16);
    column->addWidget(m_notice);
    column->addSpacing(20);
    column->addWidget(m_name);
    column->addSpacing(16);
    column->addWidget(m_idCard);
    column->addSpacing(28);
    column->addWidget(m_submit);
    column->addSpacing(16);
    column->addWidget(tipsRow());
    // The stretch takes the height left over, so the rows stay packed at the top with their exact
    // gaps.
    column->addStretch(1);
}

QWidget* Identity::titleRow()
{
    auto* row = new QWidget(card());
    row->setFixedHeight(titleRowHeight);
    m_title = new QLabel(QStringLiteral("实名认证"), row);
    m_title->setObjectName(QStringLiteral("title"));
    m_title->setAlignment(Qt::AlignCenter);
    m_close = new CloseCross(row, crossSize);
    connect(m_close, &CloseCross::clicked, this, &Identity::closeIdentity);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    // As wide as the cross on the left, so the title stays centred.
    layout->addSpacing(crossSize);
    // Stretch 1 gives the title all the width between the left spacing and the cross.
    layout->addWidget(m_title, 1);
    layout->addWidget(m_close, 0, Qt::AlignVCenter);
    return row;
}

QWidget* Identity::tipsRow()
{
    auto* row = new QWidget(card());
    m_tipsIcon = new QLabel(row);
    m_tipsIcon->setFixedSize(tipsIconSize, tipsIconSize);
    m_tipsIcon->setPixmap(QPixmap(QStringLiteral(":/images/text_tips.png"))
                              .scaled(tipsIconSize, tipsIconSize, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    m_tipsIcon->setAccessibleName(QStringLiteral("提示"));
    m_tips = new QLabel(QStringLiteral("实名信息提交后无法修改，请谨慎填写！我们将严格保护您的个人信息。"), row);
    m_tips->setObjectName(QStringLiteral("tips"));
    m_tips->setWordWrap(true);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    // Aligned to the top, so the icon stays beside the first line when the tips wrap.
    layout->addWidget(m_tipsIcon, 0, Qt::AlignTop);
    layout->addWidget(m_tips, 1);
    return row;
}

// Makes one input of the form. The hint doubles as the accessible name, since no separate label
// stands beside the field.
QLineEdit* Identity::field(const QString& hint, const QString& name)
{
    auto* edit = new QLineEdit(card());
    edit->setObjectName(name);
    edit->setPlaceholderText(hint);
    edit->setAccessibleName(hint);
    edit->setFixedSize(fieldSize);
    return edit;
}

void Identity::closeIdentity()
{
    report(MethodName::closeIdentity);
}

// m_model is a QPointer and turns null when the frame link is destroyed; the report is then
// dropped.
void Identity::report(MethodName name)
{
    if (m_model)
        m_model->toMethod(name, QJsonObject());
}

void Identity::submit()
{
    // One request at a time: a second click while it runs sends nothing.
    if (m_sending)
        return;
    const QString name = m_name->text();
    const QString idCard = m_idCard->text();
    // submitError returns a message when the input is refused and nothing when it may be sent.
    // Returning here leaves m_sending false, so the user can correct the text and click again.
    if (const std::optional<QString> error = RealNameValidation::submitError(name, idCard)) {
        GlobalToast::showErrorToast(*error);
        return;
    }
    // Set before the task starts, since send is what clears it.
    m_sending = true;
    runFor(this, QStringLiteral("handleIdentity err "),
           [this, name, idCard](TaskLife life) { return send(life, name, idCard); });
}

// Name and number are taken by value: the coroutine outlives the call that started it, and
// references could dangle once it is suspended at the request.
QCoro::Task<void> Identity::send(TaskLife life, QString name, QString idCard)
{
    const QJsonObject answer = co_await api::handleIdentity(name, idCard);
    // Refused: the request layer has shown the service's message.
    const bool verified = ApiAnswer(answer).accepted();
    // The toast does not touch the form, so it comes before the life check and shows even if the
    // form was closed while the request ran.
    if (verified)
        GlobalToast::showSuccessToast(QStringLiteral("实名认证成功,欢迎畅玩"), successToastWidth);
    if (!life.alive())
        co_return;
    // Cleared before the report, because the frame drops the form in response; members should not
    // be touched after that. A refusal also passes here, which reopens the form for another try.
    m_sending = false;
    if (verified)
        report(MethodName::identity);
}

// Can run again at any theme change: it replaces whole style sheets and leaves typed text alone.
// The notice and the tips keep one grey in every theme.
void Identity::applyTheme()
{
    const Theme& theme = GlobalNotify::instance().theme();
    card()->setColor(Style::themed(theme.identity.identityBg, StyleColors::night));
    const QColor text = Style::themed(theme.fontNormal, Qt::white);
    m_title->setStyleSheet(Style::text(16, text, 700));
    m_close->setColor(text);
    m_notice->setStyleSheet(Style::text(14, StyleColors::descriptionGrey));
    m_tips->setStyleSheet(Style::text(12, StyleColors::descriptionGrey));
    // One style string serves both fields, so they cannot drift apart in look.
    const QString input = Style::lineEdit({.background = Style::themed(theme.identity.inputBg, Qt::transparent),
                                           .border = std::nullopt,
                                           .text = text,
                                           .radius = 8,
                                           .padding = 14});
    m_name->setStyleSheet(input);
    m_idCard->setStyleSheet(input);
}
