#include "ui/widgets/pop_window_dialog.h"

#include "core/helpers/throttle.h"
#include "core/log/log.h"
#include "core/state/global_notify.h"
#include "core/state/names.h"
#include "ui/widgets/dialog_card.h"
#include "ui/widgets/dialog_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>

namespace {

constexpr int titleBandHeight = 35;
constexpr int bodyBandHeight = 70;
constexpr int buttonRowHeight = 40;
constexpr QSize buttonSize{170, 36};
constexpr int buttonRadius = 5;

struct PopColors {
    QColor card;
    QColor title;
    QColor cancelText;
    QColor cancelBg;
};

// Fixed colours of the light look, whatever the current theme says.
PopColors lightColors()
{
    return {QColor::fromRgba(0xFFF5F6F7), QColor::fromRgba(0xFF333333), QColor::fromRgba(0xFF1A1A1A),
            QColor::fromRgba(0xFFE5E5E5)};
}

PopColors themeColors(const ThemeHome& home)
{
    using DialogStyle::themed;
    return {themed(home.regionBg, QColor::fromRgba(0xFF262A32)), themed(home.text, Qt::white),
            themed(home.text, Qt::white), themed(home.text_bg, QColor::fromRgba(0x19FFFFFF))};
}

QColor bodyGrey()
{
    return QColor::fromRgba(0xFF999999);
}

} // namespace

PopWindowDialog* PopWindowDialog::open(QWidget* window, QString title, QString body, ConfirmAction confirm,
                                       QString themeMode)
{
    auto* dialog = new PopWindowDialog(window, std::move(title), std::move(body), std::move(confirm),
                                       std::move(themeMode));
    dialog->show();
    dialog->raise();
    return dialog;
}

PopWindowDialog::PopWindowDialog(QWidget* window, QString title, QString body, ConfirmAction confirm,
                                 QString themeMode)
    : DialogFrame(window, cardSize, cornerRadius)
    , m_confirm(std::move(confirm))
    , m_themeMode(std::move(themeMode))
{
    setObjectName(QStringLiteral("popWindowDialog"));
    buildContent(title, body);
    connect(this, &DialogFrame::finished, this, [this](int result) { Q_EMIT finished(result != 0); });
    connect(&GlobalNotify::instance(), &GlobalNotify::changed, this, &PopWindowDialog::refresh);
    refresh();
}

void PopWindowDialog::buildContent(const QString& title, const QString& body)
{
    m_title = new QLabel(title, card());
    m_title->setObjectName(QStringLiteral("title"));
    m_title->setFixedSize(cardSize.width(), titleBandHeight);
    m_title->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);

    m_body = new QLabel(body, card());
    m_body->setObjectName(QStringLiteral("body"));
    m_body->setFixedSize(cardSize.width(), bodyBandHeight);
    m_body->setAlignment(Qt::AlignCenter);
    m_body->setWordWrap(true);

    auto* rowBox = new QWidget(card());
    rowBox->setFixedSize(cardSize.width(), buttonRowHeight);
    m_cancel = new QPushButton(QStringLiteral("取消"), rowBox);
    m_cancel->setObjectName(QStringLiteral("cancel"));
    m_ok = new QPushButton(QStringLiteral("确定"), rowBox);
    m_ok->setObjectName(QStringLiteral("confirm"));
    for (QPushButton* button : {m_cancel, m_ok}) {
        button->setFixedSize(buttonSize);
        button->setCursor(Qt::PointingHandCursor);
        button->setFocusPolicy(Qt::NoFocus);
    }
    connect(m_cancel, &QPushButton::clicked, this, [this] { close(0); });
    connect(m_ok, &QPushButton::clicked, this, &PopWindowDialog::endFlowFn);

    auto* row = new QHBoxLayout(rowBox);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_cancel, 0, Qt::AlignVCenter);
    row->addStretch(1);
    row->addWidget(m_ok, 0, Qt::AlignVCenter);

    auto* column = new QVBoxLayout(card());
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_title);
    column->addWidget(m_body);
    column->addWidget(rowBox);
    column->addStretch(1);
}

void PopWindowDialog::refresh()
{
    const PopColors colors = m_themeMode == QLatin1String(THEME_MODE::LIGHT)
        ? lightColors()
        : themeColors(GlobalNotify::instance().theme().home);
    card()->setColor(colors.card);
    m_title->setStyleSheet(DialogStyle::textCss(16, colors.title, 800));
    m_body->setStyleSheet(DialogStyle::textCss(14, bodyGrey()));
    m_cancel->setStyleSheet(DialogStyle::buttonCss(colors.cancelBg, colors.cancelText, buttonRadius, 14));
    m_ok->setStyleSheet(DialogStyle::buttonCss(DialogStyle::accentBlue(), Qt::white, buttonRadius, 14));
}

void PopWindowDialog::endFlowFn()
{
    QPointer<PopWindowDialog> self(this);
    ConfirmAction confirm = m_confirm;
    // The throttle lock is shared with other ending and launching actions, so a
    // second tap, or a tap right after such an action, runs nothing.
    throttle([self, confirm] { runConfirm(self, confirm); }, confirmLockMs);
}

QCoro::Task<void> PopWindowDialog::runConfirm(QPointer<PopWindowDialog> dialog, ConfirmAction confirm)
{
    if (!confirm) {
        if (dialog)
            dialog->close(1);
        co_return;
    }
    try {
        co_await confirm();
    } catch (const std::exception& error) {
        // A failed action leaves the dialog open; "取消" still closes it.
        Log::error(QStringLiteral("PopWindowDialog confirm err: ") + QString::fromUtf8(error.what()));
        co_return;
    } catch (...) {
        Log::error(QStringLiteral("PopWindowDialog confirm err: unknown"));
        co_return;
    }
    if (dialog)
        dialog->close(1);
}
