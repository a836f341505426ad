/*
 * Lays out a coloured dot and a caption for each delay class in one row. The dot colours are taken
 * once from getNetworkStyle() in the constructor, while applyTheme() recolours only the captions,
 * which is why m_labels keeps them and the dots are not stored.
 */
#include "ui/region/delay_legend.h"

#include "core/flow/delay_style.h"
#include "core/state/global_notify.h"
#include "ui/style/style.h"
#include "ui/style/theme_follower.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace {

constexpr int dotSize = 8;

// One class colour's dot.
class LegendDot : public QWidget {
public:
    LegendDot(QWidget* parent, const QColor& color)
        : QWidget(parent)
        , m_color(color)
    {
        setFixedSize(dotSize, dotSize);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Without a pen the ellipse has no outline, so the dot shows the class colour alone.
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_color);
        painter.drawEllipse(rect());
    }

private:
    QColor m_color;
};

} // namespace

DelayLegend::DelayLegend(QWidget* parent)
    : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    // One delay of each class gives its colour.
    const QList<QPair<int, QString>> classes = {
        {30, QStringLiteral("延迟低")}, {60, QStringLiteral("延迟中")}, {61, QStringLiteral("延迟高")}};
    // The samples 60 and 61 stand on both sides of the step from medium to high. If
    // getNetworkStyle() moves its limits, the samples must move too, or a caption gets another
    // class's colour.
    for (const auto& [delay, text] : classes) {
        row->addWidget(new LegendDot(this, getNetworkStyle(delay)));
        auto* label = new QLabel(text, this);
        m_labels << label;
        row->addWidget(label);
        row->addSpacing(10);
    }
    Style::followTheme(this, &DelayLegend::applyTheme);
}

void DelayLegend::applyTheme()
{
    const Theme& theme = GlobalNotify::instance().theme();
    for (QWidget* label : m_labels)
        label->setStyleSheet(Style::text(12, Style::themed(theme.home.text_desc, Qt::gray)));
}
