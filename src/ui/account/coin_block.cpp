/*
 * Shows a heading and, below it, the coin picture with the balance. The constructor builds
 * everything once; after that refresh() changes only the number and applyTheme() only the text
 * styles, so the two can run in either order.
 */
#include "ui/account/coin_block.h"

#include "core/helpers/amount_text.h"
#include "core/state/global_notify.h"
#include "ui/style/asset_picture.h"
#include "ui/style/style.h"
#include "ui/style/theme_follower.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr QSize coinSize{32, 32};

} // namespace

CoinBlock::CoinBlock(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("coinBlock"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    m_title = new QLabel(QStringLiteral("金币"), this);
    m_title->setObjectName(QStringLiteral("coinTitle"));
    column->addWidget(m_title);
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    m_picture = new QLabel(this);
    m_picture->setObjectName(QStringLiteral("coinPicture"));
    m_picture->setFixedSize(coinSize);
    // The picture is requested at the same size as the label that holds it, so the two must change
    // together through coinSize.
    m_picture->setPixmap(Style::assetPicture(QStringLiteral("images/account/coin.png"), coinSize));
    // A picture beside the number: it says what the number counts.
    m_picture->setAccessibleName(QStringLiteral("金币"));
    m_amount = new QLabel(this);
    m_amount->setObjectName(QStringLiteral("coinAmount"));
    m_amount->setTextFormat(Qt::PlainText);
    row->addWidget(m_picture);
    row->addWidget(m_amount);
    // The two stretches take up the spare room, which keeps the content at the top left.
    row->addStretch(1);
    column->addLayout(row);
    column->addStretch(1);
    // Hooked up last because applyTheme() writes to the title and the amount.
    Style::followTheme(this, &CoinBlock::applyTheme);
}

void CoinBlock::refresh(qint64 coin)
{
    // 1234567 is shown as 1,234,567. Until the first refresh the label is empty.
    m_amount->setText(formatNumberWithComma(coin));
}

void CoinBlock::applyTheme()
{
    const ThemeAccount& account = GlobalNotify::instance().theme().account;
    const QColor text = Style::themed(account.text, Qt::black);
    m_title->setStyleSheet(Style::text(16, text, 700));
    m_amount->setStyleSheet(Style::text(28, text, 700));
}
