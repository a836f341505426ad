#include "ui/shell/kick_notice.h"

#include "core/state/global_notify.h"
#include "ui/shell/kick_dialog.h"
#include "ui/widgets/dialog_card.h"
#include "ui/widgets/dialog_style.h"

namespace {

constexpr int cornerRadius = 8;

} // namespace

Notice::Notice(QWidget* parent, std::function<void()> backByKick)
    : DialogFrame(parent, cardSize, cornerRadius)
    , m_dialog(new KickDialog(card(), std::move(backByKick)))
{
    setObjectName(QStringLiteral("kickNotice"));
    connect(&GlobalNotify::instance(), &GlobalNotify::changed, this, &Notice::refresh);
    refresh();
}

void Notice::refresh()
{
    const Theme& theme = GlobalNotify::instance().theme();
    card()->setColor(DialogStyle::themed(theme.identity.identityBg, QColor::fromRgba(0xFF131921)));
}
