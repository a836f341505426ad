/*
 * Shows the settings page in one scroll area: user name, WeChat binding, basic settings, about
 * block and logout. The page keeps its own user record and a draft of the name, and refresh()
 * works out from these two which rows are visible, so a change to either must end with refresh().
 * Requests run as tasks, and each asks its TaskLife after the wait before it touches the page.
 * Records from the frame serve to notice a new binding and are otherwise not taken over.
 */
#include "ui/settings/set_page.h"

#include "core/log/log.h"
#include "core/record/held_machine.h"
#include "core/settings/wechat_binding.h"
#include "core/state/preference_keys.h"
#include "core/state/preference_store.h"
#include "net/api/api_account.h"
#include "net/api/api_login.h"
#include "ui/column/user_card_fields.h"
#include "ui/flow/wechat_bind_util.h"
#include "ui/home/frame_link.h"
#include "ui/settings/about_block.h"
#include "ui/settings/basis_set.h"
#include "ui/settings/setting_colors.h"
#include "ui/style/field_style.h"
#include "ui/style/style.h"
#include "ui/style/style_colors.h"
#include "ui/style/theme_follower.h"
#include "ui/tasks/run_for.h"
#include "ui/widgets/accent_button.h"
#include "ui/widgets/bing_wechat_dialog.h"
#include "ui/widgets/global_toast.h"
#include "ui/widgets/plain_button.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Below the title bar strip, which lies over the top of every page.
constexpr int topMargin = 50;
constexpr int sideMargin = 40;
constexpr int labelWidth = 80;
constexpr int toastHeight = 36;
constexpr int successToastWidth = 150;
const ButtonShape smallButton{.size = {80, 36}, .radius = 6, .pixelSize = 14, .weight = 400};
const ButtonShape bindShape{.size = {170, 36}, .radius = 6, .pixelSize = 14, .weight = 400};
const ButtonShape logoutShape{.size = {120, 44}, .radius = 6, .pixelSize = 15, .weight = 900};

// The name the page starts from: the record's, or what the user card shows
// for a record without one.
QString shownName(QJsonObject record)
{
    return UserCardFields::read(record).name;
}

} // namespace

SetPage::SetPage(QWidget* parent, FrameLink* frame)
    : QWidget(parent)
    , m_frame(frame)
{
    setObjectName(QStringLiteral("setPage"));
    // Must come first: initState writes to the name field and the about block, and applyTheme
    // styles what build() creates.
    build();
    connectFrame();
    initState();
    Style::followTheme(this, &SetPage::applyTheme);
}

SetPage::~SetPage()
{
    // The binding dialog lies over the whole window; only this page closes it.
    if (m_bindDialog)
        m_bindDialog->close(0);
}

BingWechatDialog* SetPage::bindDialog() const
{
    return m_bindDialog;
}

void SetPage::build()
{
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("setScroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    // The content takes the width of the viewport. As the horizontal bar is off, anything wider
    // could not be scrolled into view.
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget(m_scroll);
    content->setObjectName(QStringLiteral("setContent"));
    m_basisSet = new BasisSet(content);
    m_about = new AboutBlock(content);
    connect(m_about, &AboutBlock::protocolTapped, this, &SetPage::toProtocol);
    m_logout = new PlainButton(QStringLiteral("退出登录"), logoutShape, content);
    m_logout->setObjectName(QStringLiteral("setLogout"));
    connect(m_logout, &QPushButton::clicked, this, &SetPage::logoutFn);

    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(sideMargin, topMargin, sideMargin, sideMargin);
    column->setSpacing(22);
    column->addWidget(basicInfo(content));
    column->addWidget(m_basisSet);
    column->addWidget(m_about);
    column->addWidget(m_logout, 0, Qt::AlignLeft);
    column->addStretch(1);
    m_scroll->setWidget(content);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scroll);
}

QWidget* SetPage::basicInfo(QWidget* parent)
{
    auto* block = new QWidget(parent);
    m_heading = new QLabel(QStringLiteral("基础信息"), block);
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    column->addWidget(m_heading);
    column->addWidget(nameRow(block));
    column->addWidget(bindingRow(block));
    return block;
}

QLabel* SetPage::rowLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setFixedWidth(labelWidth);
    // Collected so that applyTheme can colour the row labels in one loop; a label made without
    // this method would be left out.
    m_labels.append(label);
    return label;
}

QWidget* SetPage::nameRow(QWidget* parent)
{
    auto* row = new QWidget(parent);
    QLabel* label = rowLabel(QStringLiteral("用户名"), row);
    m_nameField = new QLineEdit(row);
    m_nameField->setObjectName(QStringLiteral("nameField"));
    m_nameField->setAccessibleName(label->text());
    m_nameField->setFixedSize(nameFieldSize);
    label->setBuddy(m_nameField);
    // textEdited is sent for the user's typing but not for setText, so initState and cancelRename
    // can fill the field without passing through onNameEdited.
    connect(m_nameField, &QLineEdit::textEdited, this, &SetPage::onNameEdited);

    // Both buttons sit in one widget, so refresh() shows or hides them with a single call.
    m_saveRow = new QWidget(row);
    m_save = new AccentButton(QStringLiteral("保存"), smallButton, m_saveRow);
    m_save->setObjectName(QStringLiteral("saveName"));
    m_cancel = new PlainButton(QStringLiteral("取消"), smallButton, m_saveRow);
    m_cancel->setObjectName(QStringLiteral("cancelName"));
    connect(m_save, &QPushButton::clicked, this, &SetPage::renameFn);
    connect(m_cancel, &QPushButton::clicked, this, &SetPage::cancelRename);
    auto* buttons = new QHBoxLayout(m_saveRow);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(12);
    buttons->addWidget(m_save);
    buttons->addWidget(m_cancel);

    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    layout->addWidget(label);
    layout->addWidget(m_nameField);
    layout->addWidget(m_saveRow);
    layout->addStretch(1);
    return row;
}

QWidget* SetPage::bindingRow(QWidget* parent)
{
    // Kept as a member because refresh() hides the whole row, label and button together.
    m_bindingRow = new QWidget(parent);
    m_bindingRow->setObjectName(QStringLiteral("bindingRow"));
    QLabel* label = rowLabel(QStringLiteral("绑定微信"), m_bindingRow);
    m_bind = new AccentButton(QStringLiteral("绑定微信"), bindShape, m_bindingRow);
    m_bind->setObjectName(QStringLiteral("bindWechat"));
    connect(m_bind, &QPushButton::clicked, this, &SetPage::getWxQrcodeFn);
    auto* layout = new QHBoxLayout(m_bindingRow);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    layout->addWidget(label);
    layout->addWidget(m_bind);
    layout->addStretch(1);
    return m_bindingRow;
}

void SetPage::connectFrame()
{
    // The page also works without a frame: the name then starts empty, no records arrive and the
    // logout button does nothing.
    if (!m_frame)
        return;
    // The root's refresh hands every record down; the frame's own fetch
    // changes it too. Either may carry the binding the page waits for.
    connect(m_frame, &FrameLink::rootRecordArrived, this, &SetPage::onFrameRecord);
    // Both signals may report the same record. That is harmless, since the first call adopts a
    // record with a new binding and the second then compares it with itself.
    connect(m_frame, &FrameLink::changed, this, &SetPage::onFrameRecord);
}

void SetPage::initState()
{
    const QString name = m_frame ? shownName(m_frame->userRecord()) : QString();
    // Draft and field start from the same name. The frame's record is used for the name only;
    // m_userRecord is filled later, by getUserInfoFn or by a new binding.
    m_draft = RenameDraft(name);
    m_nameField->setText(name);
    m_about->setVersion(QCoreApplication::applicationVersion());
    // Read once when the page is built. The same pair decides which links are shown and which
    // address toProtocol opens.
    m_urls = {getDataFromCache(PrefKey::uprotocol), getDataFromCache(PrefKey::pprotocol)};
    m_about->setUrls(m_urls);
    refresh();
    runFor(this, QStringLiteral("getUserInfoFn err "), &SetPage::getUserInfoFn);
}

QCoro::Task<void> SetPage::getUserInfoFn(TaskLife life)
{
    const std::optional<QJsonObject> answer = co_await api::getUserInfo();
    if (!life.alive())
        co_return;
    // An error map is no record: the page keeps what it has.
    if (!answer || !HeldMachine::isUserRecord(*answer))
        co_return;
    useOwnRecord(*answer);
}

void SetPage::useOwnRecord(const QJsonObject& record)
{
    // Only the record is replaced. The name field and the draft stay as they are, so an answer
    // that arrives while the user types does not overwrite the text.
    m_userRecord = record;
    refresh();
}

void SetPage::onNameEdited(const QString& text)
{
    // The rows are worked out again on every edit, because typing a letter and deleting it can
    // turn differs() on and off.
    m_draft.edit(text);
    refresh();
}

void SetPage::cancelRename()
{
    m_draft.revert();
    // The draft is reverted first and the field filled from it. As setText does not reach
    // onNameEdited, the refresh has to be called here.
    m_nameField->setText(m_draft.saved());
    refresh();
}

void SetPage::renameFn()
{
    // One request at a time: "保存" sends nothing more while one runs.
    if (m_renaming)
        return;
    // Checked before the flag is set: after an error m_renaming is still false, so the user can
    // correct the name and press again.
    if (const std::optional<QString> error = m_draft.sendError()) {
        GlobalToast::showErrorToast(*error, toastHeight);
        return;
    }
    m_renaming = true;
    Log::info(QStringLiteral("current action rename"));
    // The name is copied at the time of the press. Edits made while the request runs change the
    // draft, but not the name being sent.
    runFor(this, QStringLiteral("renameFn err "),
           [this, name = m_draft.edited()](TaskLife life) { return rename(life, name); });
}

QCoro::Task<void> SetPage::rename(TaskLife life, QString name)
{
    const QJsonObject body{{QStringLiteral("new_name"), name}};
    // The answer is not read: a refusal has been shown by the request layer.
    co_await api::rename(body);
    GlobalToast::showSuccessToast(QStringLiteral("操作成功"), successToastWidth, toastHeight);
    // Members are touched only below this check; the toast above needs nothing from the page.
    if (!life.alive())
        co_return;
    m_renaming = false;
    // Marks the name that was sent, not the text now in the field. If "abc" was sent and the user
    // has typed "abcd" since, "abc" is the saved name and the longer text can still count as an
    // unsaved change.
    m_draft.markSaved(name);
    refresh();
}

void SetPage::getWxQrcodeFn()
{
    // The flag covers the wait for the code and the pointer covers the time the dialog is there,
    // so repeated presses lead to one request and one dialog.
    if (m_bindingBusy || m_bindDialog)
        return;
    m_bindingBusy = true;
    runFor(this, QStringLiteral("getWxQrcodeFn err "), &SetPage::fetchBindingCode);
}

QCoro::Task<void> SetPage::fetchBindingCode(TaskLife life)
{
    const QJsonObject body = co_await api::getwxqrcode();
    if (!life.alive())
        co_return;
    // Cleared just before the dialog is made. Nothing is awaited in between, so no second press
    // can slip in.
    m_bindingBusy = false;
    showBindingDialog(WechatBindUtil::qrBase64Of(body));
}

void SetPage::showBindingDialog(const QString& qrBase64)
{
    // Without polling: the page closes it when a record shows the binding.
    m_bindDialog = new BingWechatDialog(window(), qrBase64, false);
    m_bindDialog->show();
    m_bindDialog->raise();
}

void SetPage::onFrameRecord()
{
    if (!m_frame)
        return;
    const QJsonObject& incoming = m_frame->userRecord();
    // Compared before the page's record is replaced, since a new binding shows only as a
    // difference between the old record and the incoming one. Records without that change are
    // ignored here.
    if (!WechatBinding::justBound(m_userRecord, incoming))
        return;
    // Adopted before the dialog is looked at, so the binding row is refreshed even if this page
    // has no dialog open.
    useOwnRecord(incoming);
    // Only the page's own dialog is closed and announced; a binding made
    // through another dialog has been announced there.
    if (!m_bindDialog || m_bindDialog->isClosing())
        return;
    // The isClosing() test above keeps a further record from closing the dialog and showing the
    // toast again while it is on its way out.
    m_bindDialog->close(1);
    GlobalToast::showSuccessToast(QStringLiteral("绑定微信成功"), successToastWidth, toastHeight);
}

void SetPage::toProtocol(const QString& kind)
{
    // Only "u" selects the user agreement; any other kind gets the privacy address.
    const QString url = kind == u"u" ? m_urls.user : m_urls.privacy;
    Log::info(QStringLiteral("toprotocol_url: ") + url);
    // openUrl gives the address to whatever program the system has registered for its scheme, so
    // addresses other than http and https are logged and not passed on.
    if (!isBrowsableUrl(url)) {
        Log::error(QStringLiteral("toProtocol err:") + QStringLiteral("not an http or https address: ") + url);
        return;
    }
    // A true result says that the system accepted the request, not that the page was loaded.
    if (!QDesktopServices::openUrl(QUrl(url)))
        Log::error(QStringLiteral("toProtocol err:") + QStringLiteral("the system browser did not open ") + url);
}

void SetPage::logoutFn()
{
    // The page ends no session itself; it passes the request to the frame and changes nothing of
    // its own.
    if (m_frame)
        m_frame->toMethod(MethodName::logout, QJsonObject());
}

void SetPage::refresh()
{
    m_saveRow->setVisible(m_draft.differs());
    // Depends on the page's own record, not the frame's, so the row changes only once useOwnRecord
    // has taken a record over.
    m_bindingRow->setVisible(WechatBinding::offersBinding(m_userRecord));
}

void SetPage::applyTheme()
{
    const SettingColors colors = SettingColors::now();
    // The style rules address widgets by object name, so build() must have named both the area and
    // its content. It must also have called setWidget, or widget() would be null here.
    m_scroll->setStyleSheet(Style::scrollArea({.areaName = m_scroll->objectName(),
                                               .contentName = m_scroll->widget()->objectName(),
                                               .background = colors.background,
                                               .handle = colors.label,
                                               .barWidth = 6}));
    m_heading->setStyleSheet(Style::text(16, colors.title, 800));
    for (QLabel* label : std::as_const(m_labels))
        label->setStyleSheet(Style::text(14, colors.label));
    m_nameField->setStyleSheet(Style::lineEdit({.background = colors.inputBackground,
                                                .border = colors.inputBorder,
                                                .text = colors.inputText,
                                                .radius = 6,
                                                .padding = 12}));
    // The two plain buttons get the same grey and black on every call, whichever theme is active.
    m_cancel->setColors(StyleColors::cancelGrey, Qt::black);
    m_logout->setColors(StyleColors::cancelGrey, Qt::black);
}
