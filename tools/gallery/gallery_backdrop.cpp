/*
 * Paints a simple page from the global theme: a background, a 200-pixel left strip, six cards, a
 * blue bar and two texts. The theme is read again on each paint, with fixed colours where it has
 * none. galleryBackdrop() sizes the page to the window once, so call it before opening a dialog,
 * which then stacks above it.
 */
#include "gallery_backdrop.h"

#include "core/state/global_notify.h"

#include <QFont>
#include <QPainter>
#include <QWidget>

namespace {

class Backdrop : public QWidget {
public:
    explicit Backdrop(QWidget* parent)
        : QWidget(parent)
    {
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const Theme& theme = GlobalNotify::instance().theme();
        QPainter p(this);
        p.fillRect(rect(), theme.bg.value_or(Qt::black));
        p.fillRect(QRect(0, 0, 200, height()), theme.leftNab.bg.value_or(Qt::black));
        const QColor card = theme.home.cardbg.value_or(Qt::darkGray);
        // Three columns and two rows: i = 4 gives column 1, row 1, so the card starts at 550, 380.
        for (int i = 0; i < 6; ++i)
            p.fillRect(QRect(240 + (i % 3) * 310, 120 + (i / 3) * 260, 280, 220), card);
        p.fillRect(QRect(240, 50, 400, 40), QColor(0x2F, 0x6B, 0xFF));
        QFont f = font();
        f.setPixelSize(24);
        p.setFont(f);
        p.setPen(theme.fontNormal.value_or(Qt::white));
        p.drawText(QRect(20, 40, 180, 40), Qt::AlignCenter, QStringLiteral("首页"));
        p.drawText(QRect(660, 50, 500, 40), Qt::AlignVCenter, QStringLiteral("背景页面 Backdrop"));
    }
};

} // namespace

QWidget* galleryBackdrop(QWidget* window)
{
    auto* page = new Backdrop(window);
    page->setGeometry(window->rect());
    page->show();
    return page;
}
