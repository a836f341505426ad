/*
 * Shows one card in two views: a text with buttons while it asks or reports a failure, and a
 * status line with a bar while the download runs. The view is derived in refresh from the
 * downloading flag and the error text, so whatever changes these has to call it. A button press
 * comes in through onAnswered, which switches the view and then calls the owner; the owner answers
 * through setProgress and setError.
 */
#include "ui/shell/update_dialog.h"

#include "core/state/global_notify.h"
#include "ui/style/style_colors.h"
#include "ui/style/theme_follower.h"
#include "ui/widgets/accent_button.h"
#include "ui/widgets/dialog_card.h"
#include "ui/widgets/plain_button.h"
#include "ui/widgets/round_progress_bar.h"

#include <QLabel>

namespace {

constexpr int questionPixelSize = 18;
constexpr int errorPixelSize = 16;
constexpr int barHeight = 10;

ConfirmLook look()
{
    return {
        .arrangement = ConfirmArrangement::Centred,
        .card = UpdateDialog::cardSize,
        .cornerRadius = UpdateDialog::cornerRadius,
        .cancel = {.size = {120, 36}, .radius = 8},
        .confirm = {.size = {120, 36}, .radius = 8, .weight = 700},
        .textPixelSize = questionPixelSize,
        .textWidth = 360,
    };
}

ConfirmTexts texts()
{
    return {
        .text = QStringLiteral("检测到新版本，是否更新？"),
        .cancel = QStringLiteral("暂不更新"),
        .confirm = QStringLiteral("更新"),
    };
}

} // namespace

UpdateDialog::UpdateDialog(QWidget* parent, std::function<void(bool)> handleUpdate)
    : ConfirmDialog(parent, look(), texts())
    , m_handleUpdate(std::move(handleUpdate))
{
    setObjectName(QStringLiteral("updateDialog"));
    cancelButton()->setObjectName(QStringLiteral("later"));
    // Has to come before refresh and applyTheme, which both use the bar without a null check.
    buildProgressView();
    connect(this, &ConfirmDialog::answered, this, &UpdateDialog::onAnswered);
    refresh();
    Style::followTheme(this, &UpdateDialog::applyTheme);
}

void UpdateDialog::buildProgressView()
{
    m_status = new QLabel(card());
    m_status->setObjectName(QStringLiteral("status"));
    m_status->setAlignment(Qt::AlignCenter);
    // This colour is the same in both skins, so applyTheme leaves the label alone.
    m_status->setStyleSheet(Style::text(questionPixelSize, StyleColors::progressOrange));
    m_bar = new RoundProgressBar(card());
    m_bar->setObjectName(QStringLiteral("progress"));
    m_bar->setFixedSize(cardSize.width(), barHeight);
    addContent(m_status);
    addContent(m_bar, Qt::AlignHCenter);
}

void UpdateDialog::onAnswered(bool accept)
{
    // The dialog does not close or change its view here; the refusal is only passed on.
    if (!accept) {
        if (m_handleUpdate)
            m_handleUpdate(false);
        return;
    }
    // "更新" before the download, "重试" after a failed one.
    if (m_downloading && !failed())
        return;
    // The error has to go first, since failed() would otherwise keep the asking view. The view is
    // switched before the owner is called, so progress or an error reported from within that call
    // meets a dialog already in its downloading state.
    m_error.clear();
    m_downloading = true;
    refresh();
    if (m_handleUpdate)
        m_handleUpdate(true);
}

void UpdateDialog::setError(const QString& message)
{
    // Repeated reports of the same error cost no redraw. A retry that fails with the same message
    // is still shown, because onAnswered emptied m_error in between. An empty message during a
    // download leads back to the progress view.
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

// While the download runs the card is invisible and only the status line and the bar are seen.
// applyTheme uses this too, so a change of skin in mid-download does not bring the card back.
QColor UpdateDialog::cardColor() const
{
    if (m_downloading && !failed())
        return Qt::transparent;
    return Style::themed(GlobalNotify::instance().theme().updateDialog.bgColor, StyleColors::night);
}

void UpdateDialog::applyTheme()
{
    const Theme& theme = GlobalNotify::instance().theme();
    const QColor text = Style::themed(theme.updateDialog.fontNormal, Qt::white);
    setColors({
        .card = cardColor(),
        .text = text,
        .cancelBackground = Style::themed(theme.home.text_bg, StyleColors::faintWhite),
        .cancelText = text,
    });
    m_bar->setColors(Style::themed(theme.updateDialog.progressBg, Qt::white), StyleColors::progressOrange);
}

void UpdateDialog::refresh()
{
    // m_downloading stays true after a failure, so the error text decides: no download gives the
    // question, a download without an error gives the bar, and a download with an error gives the
    // text and buttons again.
    const bool asking = !m_downloading || failed();
    card()->setColor(cardColor());
    // The question and the failure share the text and the buttons; their
    // names follow what they say ("question"/"error", "update"/"retry").
    textLabel()->setVisible(asking);
    buttonRow()->setVisible(asking);
    textLabel()->setText(failed() ? m_error : QStringLiteral("检测到新版本，是否更新？"));
    setTextPixelSize(failed() ? errorPixelSize : questionPixelSize);
    textLabel()->setObjectName(failed() ? QStringLiteral("error") : QStringLiteral("question"));
    // The first question offers only the update; declining becomes possible after a failed
    // download.
    cancelButton()->setVisible(failed());
    confirmButton()->setText(failed() ? QStringLiteral("重试") : QStringLiteral("更新"));
    confirmButton()->setObjectName(failed() ? QStringLiteral("retry") : QStringLiteral("update"));
    // The opposite of the asking widgets, so the two views are not shown together.
    m_status->setVisible(!asking);
    m_bar->setVisible(!asking);
    // Only a finished download reads as done; 0.999 is still downloading.
    m_status->setText(m_progress == 1.0 ? QStringLiteral("更新完成，请稍后...")
                                        : QStringLiteral("正在下载更新文件，请稍后..."));
    m_bar->setValue(m_progress);
}
