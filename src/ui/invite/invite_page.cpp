/*
 * Shows the user's invite code with its reward ladder, and sends a code received from somebody
 * else. The public constructor builds the page and then starts two independent loads, one for the
 * user record and one for the invite answer, which showInviteCode spreads over the description,
 * the cells and the ladder. Both views live in one stacked widget and are built up front, so
 * switching keeps their contents. checkInviteCodeFn encrypts the typed code with the uid from
 * m_user and posts it. Tasks check that the page is alive before they touch it after a wait.
 */
#include "ui/invite/invite_page.h"

#include "core/activity/invite_ladder.h"
#include "core/activity/invite_payload.h"
#include "core/log/log.h"
#include "core/record/record_read.h"
#include "net/api/api_activity.h"
#include "net/api/api_login.h"
#include "net/cipher/invite_marker.h"
#include "net/cipher/payload_cipher.h"
#include "ui/home/frame_link.h"
#include "ui/invite/invite_code_cell.h"
#include "ui/invite/invite_tier_card.h"
#include "ui/style/asset_picture.h"
#include "ui/style/button_style.h"
#include "ui/style/field_style.h"
#include "ui/style/style.h"
#include "ui/style/style_colors.h"
#include "ui/tasks/run_for.h"
#include "ui/widgets/global_toast.h"
#include "ui/widgets/horizontal_strip.h"
#include "ui/widgets/picture_panel.h"

#include <QClipboard>
#include <QDateTime>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

constexpr int sideMargin = 40;
// Below the picture's own heading.
constexpr int topMargin = 118;
const QSize ladderSize{364, 140};
const QSize fieldSize{280, 48};
const QSize confirmSize{76, 48};
constexpr int arrowSize = 16;
constexpr int copyToastWidth = 130;
constexpr int copyToastSeconds = 2;

// The popup's size, background picture and veil, handed to the base class before any member of the
// page exists.
PicturePopup::Look look()
{
    return {.panelSize = InvitePage::panelSize,
            .background = QStringLiteral("images/invite/invite_bg.png"),
            .veil = StyleColors::activityVeil};
}

QLabel* text(const QString& content, int pixelSize, const QColor& color, int weight, QWidget* parent)
{
    auto* label = new QLabel(content, parent);
    label->setStyleSheet(Style::text(pixelSize, color, weight));
    return label;
}

} // namespace

// Delegates first, so the widgets and signal connections are complete before either load can
// deliver an answer.
InvitePage::InvitePage(QWidget* parent, FrameLink* frame)
    : InvitePage(parent, frame, QJsonObject())
{
    getUserInfoFn();
    invitecodeFn();
}

// Does the shared work of both constructors. An empty inviteAnswer means there is nothing to show
// yet, and the page stays on its loading text.
InvitePage::InvitePage(QWidget* parent, FrameLink* frame, const QJsonObject& inviteAnswer)
    : PicturePopup(parent, look())
    , m_frame(frame)
{
    setObjectName(QStringLiteral("invitePage"));
    // Until the page's own fetch answers, the frame's copy names the user.
    if (m_frame) {
        m_user = m_frame->userRecord();
        // The frame's record can arrive or change while the page is open; m_user then follows it,
        // so the uid used for a later request is the newest one received.
        connect(m_frame, &FrameLink::rootRecordArrived, this, [this] {
            if (m_frame)
                m_user = m_frame->userRecord();
        });
    }
    // Closing is left to the frame, which owns the popup's place on screen; without a frame the
    // click does nothing.
    connect(closeButton(), &QPushButton::clicked, this, [this] {
        if (m_frame)
            m_frame->closePopupFn();
    });
    // Must precede showInviteCode, which writes to the description, the cell row and the ladder
    // created here.
    build();
    if (!inviteAnswer.isEmpty())
        showInviteCode(inviteAnswer);
}

void InvitePage::build()
{
    m_views = new QStackedWidget(panel());
    // The order matters: view() and setView() map index 0 to view "1" and index 1 to view "2".
    m_views->addWidget(codeView());
    m_views->addWidget(entryView());
    auto* column = new QVBoxLayout(panel());
    column->setContentsMargins(sideMargin, topMargin, sideMargin, 24);
    column->addWidget(m_views);
}

// Makes a button that reads as a text link: flat, with a transparent background and border, and a
// hand cursor.
QPushButton* InvitePage::link(const QString& content, const QString& name, QWidget* parent)
{
    auto* button = new QPushButton(content, parent);
    button->setObjectName(name);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(Style::outlineButton(
        {.text = StyleColors::inviteLink, .background = Qt::transparent, .border = Qt::transparent}, 0, 14));
    return button;
}

QWidget* InvitePage::headRow(QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(text(QStringLiteral("我的推荐码"), 16, StyleColors::activityInk, 700, row));
    layout->addStretch(1);
    QPushButton* records = link(QStringLiteral("邀请记录"), QStringLiteral("inviteRecords"), row);
    records->setIcon(
        QIcon(Style::assetPicture(QStringLiteral("images/invite/arrow_right.png"), {arrowSize, arrowSize})));
    records->setIconSize({arrowSize, arrowSize});
    // The arrow after the words.
    records->setLayoutDirection(Qt::RightToLeft);
    // The records are opened by the frame; this page just passes the request on.
    connect(records, &QPushButton::clicked, this, [this] {
        if (m_frame)
            m_frame->toMethod(MethodName::toInvitelist, QJsonObject());
    });
    layout->addWidget(records);
    return row;
}

// Builds view "1". The ladder and the loading text are both added to the column, and getInviteList
// shows one and hides the other.
QWidget* InvitePage::codeView()
{
    auto* view = new QWidget(m_views);
    view->setObjectName(QStringLiteral("view1"));
    m_ladder = new HorizontalStrip(view, ladderSize, 0);
    m_ladder->setObjectName(QStringLiteral("ladder"));
    m_loading = text(QStringLiteral("数据加载中..."), 14, StyleColors::activityInkSoft, 400, view);
    m_loading->setObjectName(QStringLiteral("loading"));
    m_loading->setAlignment(Qt::AlignCenter);
    // The same size as the ladder, so the rows below do not move when the two change places.
    m_loading->setFixedSize(ladderSize);
    m_description = text(QString(), 13, StyleColors::activityInkSoft, 400, view);
    m_description->setObjectName(QStringLiteral("description"));
    m_description->setWordWrap(true);
    m_cells = new QWidget(view);
    m_cells->setObjectName(QStringLiteral("codeCells"));
    // Kept as a member because getInviteCodeList empties and refills this row whenever an answer
    // is shown.
    m_cellRow = new QHBoxLayout(m_cells);
    m_cellRow->setContentsMargins(0, 0, 0, 0);
    m_cellRow->setSpacing(2);
    auto* copy = new QPushButton(QStringLiteral("复制"), view);
    copy->setObjectName(QStringLiteral("copy"));
    copy->setCursor(Qt::PointingHandCursor);
    copy->setFixedSize(64, 32);
    copy->setStyleSheet(Style::outlineButton(
        {.text = StyleColors::inviteLink, .background = StyleColors::inviteTierCard, .border = StyleColors::inviteLink},
        16, 14));
    // m_myCode is read at the click, not when the button is built, so the code that arrived later
    // is the one copied.
    connect(copy, &QPushButton::clicked, this, [this] { copyToClipboard(m_myCode); });
    auto* codeRow = new QHBoxLayout;
    codeRow->setSpacing(12);
    codeRow->addWidget(m_cells);
    codeRow->addStretch(1);
    codeRow->addWidget(copy);
    QPushButton* use = link(QStringLiteral("使用推荐码"), QStringLiteral("useCode"), view);
    connect(use, &QPushButton::clicked, this, [this] { setView(QStringLiteral("2")); });

    auto* column = new QVBoxLayout(view);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_ladder);
    column->addWidget(m_loading);
    column->addSpacing(14);
    column->addWidget(headRow(view));
    column->addSpacing(6);
    column->addWidget(m_description);
    column->addSpacing(10);
    column->addLayout(codeRow);
    column->addStretch(1);
    column->addWidget(use, 0, Qt::AlignHCenter);
    // Hidden until an answer brings tiers; until then the loading text holds its place.
    m_ladder->hide();
    return view;
}

// Builds view "2". Two buttons, the heading with the arrow and the link at the bottom, lead back
// to view "1".
QWidget* InvitePage::entryView()
{
    auto* view = new QWidget(m_views);
    view->setObjectName(QStringLiteral("view2"));
    auto* back = link(QStringLiteral("我的推荐码"), QStringLiteral("back"), view);
    back->setIcon(QIcon(Style::assetPicture(QStringLiteral("images/invite/arrow_left.png"), {arrowSize, arrowSize})));
    back->setIconSize({arrowSize, arrowSize});
    // Replaces the style sheet set by link(): this one is a heading, with darker and larger text.
    back->setStyleSheet(Style::outlineButton(
        {.text = StyleColors::activityInk, .background = Qt::transparent, .border = Qt::transparent}, 0, 16));
    connect(back, &QPushButton::clicked, this, [this] { setView(QStringLiteral("1")); });
    QLabel* hint = text(QStringLiteral("输入推荐码，即刻获得免费体验时长！"), 14, StyleColors::activityInk, 400, view);
    m_field = new QLineEdit(view);
    m_field->setObjectName(QStringLiteral("codeField"));
    m_field->setPlaceholderText(QStringLiteral("请输入推荐码"));
    m_field->setAccessibleName(QStringLiteral("请输入推荐码"));
    m_field->setFixedSize(fieldSize);
    m_field->setStyleSheet(Style::lineEdit({.background = StyleColors::inviteTierCard,
                                            .border = ThemeBorder{StyleColors::invitePale, 1},
                                            .text = StyleColors::activityInk,
                                            .radius = 8,
                                            .padding = 12}));
    // Keeps m_typedCode equal to the field's text, and checkInviteCodeFn reads that copy. The text
    // is stored as typed, with no trimming.
    connect(m_field, &QLineEdit::textChanged, this, [this](const QString& typed) { m_typedCode = typed; });
    auto* confirm = new QPushButton(QStringLiteral("确 定"), view);
    confirm->setObjectName(QStringLiteral("confirm"));
    confirm->setCursor(Qt::PointingHandCursor);
    const ButtonShape shape{.size = confirmSize, .radius = 8, .pixelSize = 15, .weight = 700};
    confirm->setFixedSize(confirmSize);
    confirm->setStyleSheet(Style::button(StyleColors::inviteLink, Qt::white, shape));
    connect(confirm, &QPushButton::clicked, this, &InvitePage::checkInviteCodeFn);
    // Enter and the button share one handler, so the check for a running request covers both.
    connect(m_field, &QLineEdit::returnPressed, this, &InvitePage::checkInviteCodeFn);
    auto* entryRow = new QHBoxLayout;
    entryRow->setSpacing(8);
    entryRow->addWidget(m_field);
    entryRow->addWidget(confirm);
    QPushButton* back2 = link(QStringLiteral("返回"), QStringLiteral("return"), view);
    connect(back2, &QPushButton::clicked, this, [this] { setView(QStringLiteral("1")); });

    auto* column = new QVBoxLayout(view);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(back, 0, Qt::AlignLeft);
    column->addSpacing(24);
    column->addWidget(hint);
    column->addSpacing(16);
    column->addLayout(entryRow);
    column->addStretch(1);
    column->addWidget(back2, 0, Qt::AlignHCenter);
    return view;
}

QString InvitePage::view() const
{
    return m_views->currentIndex() == 1 ? QStringLiteral("2") : QStringLiteral("1");
}

// Anything other than "2" selects view "1". Opening view "2" puts the cursor in the field, so the
// user can type at once. A code typed earlier is still there, since switching clears nothing.
void InvitePage::setView(const QString& view)
{
    m_views->setCurrentIndex(view == QStringLiteral("2") ? 1 : 0);
    if (view == QStringLiteral("2"))
        m_field->setFocus();
}

void InvitePage::getUserInfoFn()
{
    runFor(this, QStringLiteral("getUserInfoFn err "), &InvitePage::loadUser);
}

// Replaces the frame's copy of the user with a fresh record. If the request yields nothing, or a
// record without a uid, m_user stays as it was.
QCoro::Task<void> InvitePage::loadUser(TaskLife life)
{
    const std::optional<QJsonObject> record = co_await api::getUserInfo();
    if (!life.alive())
        co_return;
    // Only a record that names the user; an error map would lose the uid.
    if (record && hasKey(*record, QStringLiteral("uid")))
        m_user = *record;
}

void InvitePage::invitecodeFn()
{
    runFor(this, QStringLiteral("invitecodeFn err "), &InvitePage::loadInviteCode);
}

// Waits for the invite answer and hands it to showInviteCode, unless the page was destroyed in the
// meantime.
QCoro::Task<void> InvitePage::loadInviteCode(TaskLife life)
{
    const QJsonObject body = co_await api::getinvitecodeFn();
    if (!life.alive())
        co_return;
    showInviteCode(body);
}

// Checks both texts before changing anything, so a malformed answer leaves the page as it was. A
// missing or null value is accepted and becomes an empty text, while a number is refused: an
// invite_code of 123 ends in the error log, and the ladder in that answer is not shown either.
void InvitePage::showInviteCode(const QJsonObject& body)
{
    const QJsonValue code = body.value(QStringLiteral("invite_code"));
    const QJsonValue desc = body.value(QStringLiteral("invite_desc"));
    // Not texts: the page keeps nothing of the answer.
    if (!(code.isString() || code.isUndefined() || code.isNull())
        || !(desc.isString() || desc.isUndefined() || desc.isNull())) {
        Log::error(QStringLiteral("invitecodeFn err ") + QStringLiteral("invite_code or invite_desc is no text"));
        return;
    }
    m_myCode = code.toString();
    m_description->setText(desc.toString());
    // Reads m_myCode, so it has to follow the assignment above.
    getInviteCodeList();
    getInviteList(body);
}

// Rebuilds the cells from m_myCode: "AB12" gives four cells, an empty code none.
void InvitePage::getInviteCodeList()
{
    while (QLayoutItem* item = m_cellRow->takeAt(0)) {
        // The layout item does not own its widget, so both are deleted; otherwise old cells would
        // stay on screen as children of m_cells.
        delete item->widget();
        delete item;
    }
    // as_const keeps the range loop from detaching the shared string.
    for (const QChar character : std::as_const(m_myCode))
        m_cellRow->addWidget(new InviteCodeCell(m_cells, character));
    // The code is named as a whole on the container, so a screen reader need not piece it together
    // from single characters.
    m_cells->setAccessibleName(m_myCode);
}

// Turns the answer's prizes and invitee count into tier cards. A prize_list that is missing or no
// array is passed on as an empty array, and a missing count as 0; InviteLadder decides whether
// that is an error.
void InvitePage::getInviteList(const QJsonObject& body)
{
    const InviteLadder::Result ladder = InviteLadder::getInviteList(body.value(QStringLiteral("prize_list")).toArray(),
                                                                    readInt(body, QStringLiteral("invitee_count"), 0));
    // Cleared before the error check, so a failed answer does not leave the tiers of an earlier
    // one behind, and a second answer does not append to them.
    m_ladder->clear();
    if (!ladder.error.isEmpty()) {
        // Not sent as a report.
        Log::error(QStringLiteral("report err ") + ladder.error, false);
        // An error puts the page back on its loading text.
        m_ladder->hide();
        m_loading->show();
        return;
    }
    for (const InviteTier& tier : ladder.tiers)
        m_ladder->row()->addWidget(new InviteTierCard(m_ladder->content(), tier));
    m_loading->hide();
    m_ladder->show();
}

void InvitePage::copyToClipboard(const QString& text)
{
    QGuiApplication::clipboard()->setText(text);
    GlobalToast::showToast(QStringLiteral("复制成功"), copyToastSeconds, copyToastWidth);
}

// Sends the typed code, in this order: stop if a request is running, ask for a code if none was
// typed, build the body, then mark the request as running and start it.
void InvitePage::checkInviteCodeFn()
{
    // One code at a time: a second click while it is on its way sends nothing.
    if (m_checking)
        return;
    if (m_typedCode.isEmpty()) {
        GlobalToast::showErrorToast(QStringLiteral("请输入推荐码"));
        return;
    }
    // Built before m_checking is set, so a failed encryption leaves the page ready for another
    // try.
    const std::optional<QJsonObject> request = inviteRequest(m_typedCode);
    if (!request)
        return;
    m_checking = true;
    runFor(this, QStringLiteral("checkInviteCodeFn err: "),
           [this, request = *request](TaskLife life) { return sendInviteCode(life, request); });
}

// The body is taken by value, because the coroutine needs its own copy once it is suspended. The
// flag is cleared whatever the answer was, but not on a page that is gone.
QCoro::Task<void> InvitePage::sendInviteCode(TaskLife life, QJsonObject request)
{
    // The answer is not read: a refusal is the request layer's toast.
    co_await api::checkinvitecode(request);
    if (life.alive())
        m_checking = false;
}

// Encrypts the uid, the marker, the current time in milliseconds and the code into one text. The
// code also goes into the body in the clear, next to the ciphertext. The uid is 0 while m_user has
// none.
std::optional<QJsonObject> InvitePage::inviteRequest(const QString& code) const
{
    const QString plaintext = InvitePayload::plaintext(readInt(m_user, QStringLiteral("uid"), 0), InviteMarker::value(),
                                                       QDateTime::currentMSecsSinceEpoch(), code);
    const EncryptResult cipher = encrypt1(plaintext);
    if (!cipher.ok()) {
        // The cause only: the plaintext stays out of the log.
        Log::error(QStringLiteral("checkInviteCodeFn err: ") + cipher.error);
        return std::nullopt;
    }
    return QJsonObject{{QStringLiteral("invite_code"), code}, {QStringLiteral("ciphertext"), cipher.text}};
}
