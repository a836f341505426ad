#include "ui/shell/update_dialog.h"

#include "core/state/global_notify.h"
#include "ui/widgets/dialog_card.h"
#include "ui/widgets/dialog_style.h"
#include "ui/widgets/round_progress_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr QSize buttonSize{120, 36};
constexpr int buttonRadius = 8;
constexpr int barHeight = 10;
constexpr int gap = 20;
constexpr int errorTextWidth = 360;

} // namespace

UpdateDialog::UpdateDialog(QWidget* parent, std::function<void(bool)> handleUpdate)
    : DialogFrame(parent, cardSize, cornerRadius)
    , m_handleUpdate(std::move(handleUpdate))
{
    setObjectName(QStringLiteral("updateDialog"));
    build();
    connect(&GlobalNotify::instance(), &GlobalNotify::changed, this, &UpdateDialog::refresh);
    refresh();
}

void UpdateDialog::build()
{
    m_question = new QLabel(QStringLiteral("检测到新版本，是否更新？"), card());
    m_question->setObjectName(QStringLiteral("question"));
    m_question->setAlignment(Qt::AlignCenter);
    m_update = new QPushButton(QStringLiteral("更新"), card());
    m_update->setObjectName(QStringLiteral("update"));
    m_update->setFixedSize(buttonSize);
    m_update->setCursor(Qt::PointingHandCursor);
    m_update->setFocusPolicy(Qt::NoFocus);
    connect(m_update, &QPushButton::clicked, this, &UpdateDialog::onUpdatePressed);

    m_status = new QLabel(card());
    m_status->setObjectName(QStringLiteral("status"));
    m_status->setAlignment(Qt::AlignCenter);
    m_bar = new RoundProgressBar(card());
    m_bar->setObjectName(QStringLiteral("progress"));
    m_bar->setFixedSize(cardSize.width(), barHeight);

    buildFailureView();

    auto* column = new QVBoxLayout(card());
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(gap);
    column->addStretch(1);
    column->addWidget(m_question);
    column->addWidget(m_update, 0, Qt::AlignHCenter);
    column->addWidget(m_status);
    column->addWidget(m_bar, 0, Qt::AlignHCenter);
    column->addWidget(m_errorText, 0, Qt::AlignHCenter);
    column->addWidget(m_failureButtons, 0, Qt::AlignHCenter);
    column->addStretch(1);
}

void UpdateDialog::buildFailureView()
{
    m_errorText = new QLabel(card());
    m_errorText->setObjectName(QStringLiteral("error"));
    m_errorText->setAlignment(Qt::AlignCenter);
    m_errorText->setWordWrap(true);
    m_errorText->setFixedWidth(errorTextWidth);

    m_failureButtons = new QWidget(card());
    m_retry = new QPushButton(QStringLiteral("重试"), m_failureButtons);
    m_retry->setObjectName(QStringLiteral("retry"));
    m_later = new QPushButton(QStringLiteral("暂不更新"), m_failureButtons);
    m_later->setObjectName(QStringLiteral("later"));
    auto* row = new QHBoxLayout(m_failureButtons);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(gap);
    for (QPushButton* button : {m_later, m_retry}) {
        button->setFixedSize(buttonSize);
        button->setCursor(Qt::PointingHandCursor);
        button->setFocusPolicy(Qt::NoFocus);
        row->addWidget(button);
    }
    connect(m_retry, &QPushButton::clicked, this, &UpdateDialog::onRetryPressed);
    connect(m_later, &QPushButton::clicked, this, [this] {
        if (m_handleUpdate)
            m_handleUpdate(false);
    });
}

void UpdateDialog::onUpdatePressed()
{
    if (m_downloading)
        return;
    m_downloading = true;
    refresh();
    if (m_handleUpdate)
        m_handleUpdate(true);
}

void UpdateDialog::onRetryPressed()
{
    if (m_error.isEmpty())
        return;
    m_error.clear();
    m_downloading = true;
    refresh();
    if (m_handleUpdate)
        m_handleUpdate(true);
}

void UpdateDialog::setError(const QString& message)
{
    if (m_error == message)
        return;
    m_error = message;
    refresh();
}

void UpdateDialog::setProgress(double progress)
{
    m_progress = progress;
    refresh();
}

void UpdateDialog::refresh()
{
    const Theme& theme = GlobalNotify::instance().theme();
    const ThemeUpdateDialog& colors = theme.updateDialog;
    const bool failed = !m_error.isEmpty();
    const bool downloading = m_downloading && !failed;
    card()->setColor(downloading ? QColor(Qt::transparent)
                                 : DialogStyle::themed(colors.bgColor, QColor::fromRgba(0xFF131921)));
    m_question->setVisible(!m_downloading && !failed);
    m_update->setVisible(!m_downloading && !failed);
    m_status->setVisible(downloading);
    m_bar->setVisible(downloading);
    m_errorText->setVisible(failed);
    m_failureButtons->setVisible(failed);

    const QColor text = DialogStyle::themed(colors.fontNormal, Qt::white);
    m_question->setStyleSheet(DialogStyle::textCss(18, text));
    m_errorText->setText(m_error);
    m_errorText->setStyleSheet(DialogStyle::textCss(16, text));
    m_retry->setStyleSheet(DialogStyle::buttonCss(DialogStyle::accentBlue(), Qt::white, buttonRadius, 14, 700));
    m_later->setStyleSheet(DialogStyle::buttonCss(DialogStyle::themed(theme.home.text_bg, QColor::fromRgba(0x19FFFFFF)),
                                                  text, buttonRadius, 14));
    m_update->setStyleSheet(DialogStyle::buttonCss(DialogStyle::accentBlue(), Qt::white, buttonRadius, 14, 700));
    // Only a finished download reads as done; 0.999 is still downloading.
    m_status->setText(m_progress == 1.0 ? QStringLiteral("更新完成，请稍后...")
                                        : QStringLiteral("正在下载更新文件，请稍后..."));
    m_status->setStyleSheet(DialogStyle::textCss(18, DialogStyle::orange()));
    m_bar->setColors(DialogStyle::themed(colors.progressBg, Qt::white), DialogStyle::orange());
    m_bar->setValue(m_progress);
}
