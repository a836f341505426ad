#include "ui/shell/update_dialog.h"

#include "core/state/global_notify.h"
#include "ui/widgets/dialog_card.h"
#include "ui/widgets/dialog_style.h"
#include "ui/widgets/round_progress_bar.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr QSize buttonSize{120, 36};
constexpr int buttonRadius = 8;
constexpr int barHeight = 10;
constexpr int gap = 20;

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

    auto* column = new QVBoxLayout(card());
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(gap);
    column->addStretch(1);
    column->addWidget(m_question);
    column->addWidget(m_update, 0, Qt::AlignHCenter);
    column->addWidget(m_status);
    column->addWidget(m_bar, 0, Qt::AlignHCenter);
    column->addStretch(1);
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

void UpdateDialog::setProgress(double progress)
{
    m_progress = progress;
    refresh();
}

void UpdateDialog::refresh()
{
    const ThemeUpdateDialog& colors = GlobalNotify::instance().theme().updateDialog;
    card()->setColor(m_downloading ? QColor(Qt::transparent)
                                   : DialogStyle::themed(colors.bgColor, QColor::fromRgba(0xFF131921)));
    m_question->setVisible(!m_downloading);
    m_update->setVisible(!m_downloading);
    m_status->setVisible(m_downloading);
    m_bar->setVisible(m_downloading);

    m_question->setStyleSheet(DialogStyle::textCss(18, DialogStyle::themed(colors.fontNormal, Qt::white)));
    m_update->setStyleSheet(DialogStyle::buttonCss(DialogStyle::accentBlue(), Qt::white, buttonRadius, 14, 700));
    // Only a finished download reads as done; 0.999 is still downloading.
    m_status->setText(m_progress == 1.0 ? QStringLiteral("更新完成，请稍后...")
                                        : QStringLiteral("正在下载更新文件，请稍后..."));
    m_status->setStyleSheet(DialogStyle::textCss(18, DialogStyle::orange()));
    m_bar->setColors(DialogStyle::themed(colors.progressBg, Qt::white), DialogStyle::orange());
    m_bar->setValue(m_progress);
}
