/*
 * Shows a payment code by stacking four layers on the same square: the picture, a status text, a
 * failure message with a retry button, and the cover of an expired code. setCode() is the single
 * place that decides which of them are visible, from the code's view and its expired flag. The
 * view requests nothing itself: the cover and the retry button both emit renewRequested(), and the
 * result comes back through a later setCode().
 */
#include "ui/pay/pay_code_view.h"

#include "ui/style/button_style.h"
#include "ui/style/style.h"
#include "ui/style/style_colors.h"
#include "ui/style/surface_style.h"
#include "ui/widgets/qr_code_drawing.h"

#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr QSize retrySize{96, 30};
// The box's own white margin completes the quiet zone around the code.
constexpr int quietModules = 1;

// The lines lie on top of the cover button, so they let the mouse through and a click on the text
// counts as a click on the cover.
QLabel* coverLine(const QString& text, const QColor& color, QWidget* parent)
{
    auto* line = new QLabel(text, parent);
    line->setTextFormat(Qt::PlainText);
    line->setAlignment(Qt::AlignCenter);
    line->setAttribute(Qt::WA_TransparentForMouseEvents);
    line->setStyleSheet(Style::text(14, color, 600));
    return line;
}

} // namespace

PayCodeView::PayCodeView(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("payCode"));
    setFixedSize(boxSide, boxSide);
    // The box is 158 + 2 * 10 = 178 px wide, and each layer gets the inner square from (10, 10)
    // with side 158.
    const QRect codeRect(padding, padding, codeSide, codeSide);
    m_picture = new QLabel(this);
    m_picture->setObjectName(QStringLiteral("payQr"));
    m_picture->setGeometry(codeRect);
    m_picture->setAccessibleName(QStringLiteral("支付二维码"));
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("payCodeStatus"));
    m_status->setTextFormat(Qt::PlainText);
    m_status->setAlignment(Qt::AlignCenter);
    m_status->setWordWrap(true);
    m_status->setStyleSheet(Style::text(13, StyleColors::storeMutedInk));
    m_status->setGeometry(codeRect);
    m_failure = buildFailure();
    m_failure->setGeometry(codeRect);
    // Built last because later siblings stack higher: the cover has to lie over the picture, which
    // stays visible under it.
    m_cover = buildCover();
    m_cover->setGeometry(codeRect);
    connect(m_cover, &QPushButton::clicked, this, &PayCodeView::renewRequested);
    // m_retry is made inside buildFailure(), so this connection has to come after that call.
    connect(m_retry, &QPushButton::clicked, this, &PayCodeView::renewRequested);
    // Child widgets show together with their parent unless hidden, so the layers are set from an
    // empty code before the first real one arrives.
    setCode(PayCode());
}

QPushButton* PayCodeView::buildCover()
{
    auto* cover = new QPushButton(this);
    cover->setObjectName(QStringLiteral("payCodeCover"));
    cover->setCursor(Qt::PointingHandCursor);
    cover->setAccessibleName(QStringLiteral("支付二维码已过期，请点击重新生成"));
    cover->setStyleSheet(Style::fillButton(StyleColors::codeVeilWhite, 0));
    auto* lines = new QVBoxLayout(cover);
    lines->setSpacing(6);
    lines->addStretch(1);
    lines->addWidget(coverLine(QStringLiteral("支付二维码已过期"), StyleColors::night, cover));
    lines->addWidget(coverLine(QStringLiteral("请点击重新生成"), StyleColors::payCodeRenew, cover));
    lines->addStretch(1);
    return cover;
}

QWidget* PayCodeView::buildFailure()
{
    auto* failure = new QWidget(this);
    failure->setObjectName(QStringLiteral("payCodeFailure"));
    auto* message = new QLabel(QStringLiteral("支付二维码获取失败"), failure);
    message->setObjectName(QStringLiteral("payCodeFailed"));
    message->setTextFormat(Qt::PlainText);
    message->setAlignment(Qt::AlignCenter);
    message->setStyleSheet(Style::text(14, StyleColors::night, 600));
    m_retry = new QPushButton(QStringLiteral("重新获取"), failure);
    m_retry->setObjectName(QStringLiteral("payCodeRetry"));
    m_retry->setCursor(Qt::PointingHandCursor);
    m_retry->setFixedSize(retrySize);
    m_retry->setStyleSheet(Style::accentButton(ButtonShape{.size = retrySize, .radius = 4, .pixelSize = 13}));
    auto* column = new QVBoxLayout(failure);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addStretch(1);
    column->addWidget(message);
    column->addWidget(m_retry, 0, Qt::AlignHCenter);
    column->addStretch(1);
    return failure;
}

// Can be called as often as wanted with the same code: visibility is set anew each time, while the
// picture is drawn only for a URL other than the one drawn last. If the view leaves the code and
// returns to the same URL, the kept picture is shown again.
void PayCodeView::setCode(const PayCode& code)
{
    const PayCode::View view = code.view();
    if (view == PayCode::View::code && code.url() != m_drawnUrl)
        drawCode(code.url());
    m_picture->setVisible(view == PayCode::View::code);
    m_status->setVisible(view == PayCode::View::making);
    m_status->setText(QStringLiteral("正在生成支付二维码…"));
    m_failure->setVisible(view == PayCode::View::failed);
    // A retry is blocked here while a request runs. The cover is not disabled, but
    // ChargePageState::toCreateQrFn() ignores its clicks during that time.
    m_retry->setEnabled(!code.requesting());
    // The cover stays while a renewal is on its way, until the new code comes.
    m_cover->setVisible(view == PayCode::View::code && code.expired());
}

void PayCodeView::drawCode(const QString& url)
{
    // Remembered together with the picture; setCode() compares against it to skip a needless
    // redraw.
    m_drawnUrl = url;
    m_picture->setPixmap(QPixmap::fromImage(QrCodeDrawing::draw(url, codeSide, quietModules)));
}

void PayCodeView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A faint frame sets the white box off the white panel.
    painter.setPen(QPen(StyleColors::squareGrey, 1));
    painter.setBrush(Qt::white);
    // A 1 px pen is centred on its path, so the path is moved in by half a pixel: from 0.5 to
    // 177.5 the line fills whole pixels and is not cut at the widget's edge.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
}
