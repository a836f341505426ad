#include "ui/home/home.h"

#include "core/helpers/time_text.h"
#include "core/record/record_read.h"
#include "core/state/global_notify.h"
#include "core/theme/theme.h"
#include "ui/home/home_model.h"
#include "ui/home/home_navigation.h"
#include "ui/home/logout_texts.h"
#include "ui/home/popup_layers.h"
#include "ui/widgets/pop_window_dialog.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int columnWidth = 276;

QCoro::Task<void> confirmLogoutOf(QPointer<HomeModel> model, HomeModel::LogoutState shown)
{
    if (model)
        co_await model->confirmLogout(shown);
}

QFont sized(int pixels, int weight = QFont::Normal)
{
    QFont font;
    font.setPixelSize(pixels);
    font.setWeight(QFont::Weight(weight));
    return font;
}

} // namespace

Home::Home(QWidget* parent, HomeCallbacks callbacks, QJsonObject userRecord)
    : QWidget(parent)
    , m_model(new HomeModel(std::move(callbacks), std::move(userRecord), this))
    , m_popupLayers(new PopupLayers(this))
{
    setObjectName(QStringLiteral("home"));
    setAttribute(Qt::WA_StyledBackground);
    m_column = new QWidget(this);
    m_column->setObjectName(QStringLiteral("leftColumn"));
    m_column->setAttribute(Qt::WA_StyledBackground);
    m_column->setGeometry(0, 0, columnWidth, 700);
    auto* column = new QVBoxLayout(m_column);
    column->setContentsMargins(24, 64, 24, 32);
    column->setSpacing(10);
    m_name = new QLabel(m_column);
    m_name->setObjectName(QStringLiteral("userName"));
    m_name->setFont(sized(18, QFont::Bold));
    m_balance = new QLabel(m_column);
    m_balance->setFont(sized(13));
    m_logout = new QPushButton(QStringLiteral("退出登录"), m_column);
    m_logout->setObjectName(QStringLiteral("logout"));
    m_logout->setCursor(Qt::PointingHandCursor);
    m_logout->setFixedSize(228, 36);
    column->addWidget(m_name);
    column->addWidget(m_balance);
    column->addStretch(1);
    column->addWidget(m_logout);
    m_welcome = new QLabel(this);
    m_welcome->setAlignment(Qt::AlignCenter);
    m_welcome->setFont(sized(16));
    m_welcome->setGeometry(columnWidth, 0, 1200 - columnWidth, 700);

    connect(m_logout, &QPushButton::clicked, this, &Home::logoutFn);
    connect(m_model, &HomeModel::changed, this, &Home::refresh);
    connect(m_model->navigation(), &HomeNavigation::changed, this, &Home::refresh);
    connect(m_model, &HomeModel::logoutRequested, this, &Home::logoutFn);
    connect(&GlobalNotify::instance(), &GlobalNotify::changed, this, &Home::refresh);
    m_model->start();
    refresh();
}

void Home::setUserRecord(QJsonObject record)
{
    m_model->setUserRecordFromRoot(std::move(record));
}

void Home::toShowSignIn()
{
    m_model->navigation()->toShowSignIn();
}

void Home::toShowInventPage()
{
    m_model->navigation()->toShowInventPage();
}

void Home::logoutFn()
{
    if (m_dialog)
        return;
    const HomeModel::LogoutState shown = m_model->logoutStateNow();
    const EndServiceTexts texts = EndServiceTexts::forLogout(shown.resState);
    const QPointer<HomeModel> model(m_model);
    m_dialog = PopWindowDialog::open(window(), texts.title, texts.body,
                                     [model, shown] { return confirmLogoutOf(model, shown); },
                                     GlobalNotify::instance().themeMode());
}

void Home::refresh()
{
    const Theme& theme = GlobalNotify::instance().theme();
    const QString text = themeColorName(theme.fontNormal);
    setStyleSheet(QStringLiteral("QWidget#home { background: %1; } QLabel { color: %2; }")
                      .arg(themeColorName(theme.homeBg), text));
    m_column->setStyleSheet(QStringLiteral("QWidget#leftColumn { background: %1; border-right: 1px solid %2; }")
                                .arg(themeColorName(theme.leftNab.bg), themeColorName(theme.leftNab.bgborder)));
    m_logout->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 6px; }")
                                .arg(themeColorName(theme.leftNab.logoutbg), themeColorName(theme.leftNab.text)));
    const QJsonObject& record = m_model->userRecord();
    const QString name = readText(record, QStringLiteral("name"));
    m_name->setText(name.isEmpty() ? readText(record, QStringLiteral("phone")) : name);
    m_balance->setText(QStringLiteral("金币 %1    时长 %2")
                           .arg(readText(record, QStringLiteral("coin"), QStringLiteral("0")),
                                formatSeconds2(readInt(record, QStringLiteral("duration"), 0))));
    m_welcome->setText(QStringLiteral("欢迎使用 Halvane"));
    m_popupLayers->sync(m_model->navigation()->popups());
}

Home::~Home() = default;

PopWindowDialog* Home::openDialog() const
{
    return m_dialog;
}
