/*
 * Shows an id that may be cut to fit beside a button that copies it whole. The constructor sets up
 * everything except the text style and the button's picture, which come from applyTheme, so the
 * owner has to call that once after building the cell and again when the colours change.
 */
#include "ui/account/id_cell.h"

#include "core/state/global_notify.h"
#include "ui/account/plain_cell.h"
#include "ui/style/asset_picture.h"
#include "ui/style/button_style.h"
#include "ui/style/style.h"
#include "ui/widgets/global_toast.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>

namespace {

constexpr QSize copySize{15, 15};
constexpr int toastSeconds = 2;
constexpr int toastWidth = 80;

} // namespace

IdCell::IdCell(QWidget* parent, const QString& id, int width)
    : QWidget(parent)
    , m_id(id)
{
    setObjectName(QStringLiteral("idCell"));
    setFixedWidth(width);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    m_label = new PlainCell(this, id, PlainCell::ToolTip::always);
    m_label->setObjectName(QStringLiteral("idText"));
    m_copy = new QPushButton(this);
    m_copy->setObjectName(QStringLiteral("copy"));
    m_copy->setAccessibleName(QStringLiteral("复制订单号"));
    m_copy->setToolTip(QStringLiteral("复制订单号"));
    m_copy->setFixedSize(copySize);
    m_copy->setIconSize(copySize);
    m_copy->setFlat(true);
    m_copy->setCursor(Qt::PointingHandCursor);
    m_copy->setStyleSheet(Style::iconButton());
    // The text takes what the icon and the gap leave: a cell 200 wide gives it 200 - 15 - 4 = 181.
    row->addWidget(m_label, 1);
    row->addWidget(m_copy);
    // Copies the stored id, not what the label shows, which may end in an ellipsis.
    connect(m_copy, &QPushButton::clicked, this, [this] { copyToClipboard(m_id); });
}

void IdCell::applyTheme(const QColor& text)
{
    m_label->setStyleSheet(Style::text(12, text));
    const QPixmap picture = Style::assetPicture(GlobalNotify::instance().theme().account.copy, copySize);
    m_copy->setIcon(QIcon(picture));
}

void IdCell::copyToClipboard(const QString& text)
{
    QGuiApplication::clipboard()->setText(text);
    GlobalToast::showToast(QStringLiteral("复制成功"), toastSeconds, toastWidth);
}
