/*
 * Shows the home banners and slides between them. setBanners() resets the position and queues a
 * fetch; m_turn starts a slide, m_slide moves m_progress from 0 to 1 through slideTo(), and
 * finishSlide() makes the next banner the current one. Painting works from m_current, m_progress
 * and the held pictures. m_urls and m_pictures are kept at the same length, and m_round separates
 * pictures of the current list and size from late ones.
 */
#include "ui/scenes/banner_carousel.h"

#include "core/record/record_read.h"
#include "ui/style/style_colors.h"
#include "ui/widgets/picture_fetcher.h"

#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int cornerRadius = 12;
constexpr int dotSize = 6;
constexpr int dotGap = 8;
constexpr int dotsBottom = 14;

} // namespace

BannerCarousel::BannerCarousel(QWidget* parent, PictureFetcher* fetcher)
    : QWidget(parent)
    , m_fetcher(fetcher)
    , m_header(QStringLiteral(":/images/home/home_header_bg.png"))
{
    setObjectName(QStringLiteral("bannerCarousel"));
    setFixedHeight(areaHeight);
    m_turn.setInterval(turnMs);
    connect(&m_turn, &QTimer::timeout, this, &BannerCarousel::startSlide);
    m_slide.setDuration(slideMs);
    m_slide.setStartValue(0.0);
    m_slide.setEndValue(1.0);
    m_slide.setEasingCurve(QEasingCurve::InOutCubic);
    connect(&m_slide, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { slideTo(value.toReal()); });
    connect(&m_slide, &QVariantAnimation::finished, this, &BannerCarousel::finishSlide);
    // A new list and the layout's resizes in one turn lead to one fetch.
    m_fetchSoon.setSingleShot(true);
    m_fetchSoon.setInterval(0);
    connect(&m_fetchSoon, &QTimer::timeout, this, &BannerCarousel::fetchPictures);
    describe();
}

void BannerCarousel::setTurnInterval(int ms)
{
    m_turn.setInterval(ms);
}

void BannerCarousel::setPicture(int index, const QPixmap& picture)
{
    if (index < 0 || std::size_t(index) >= m_pictures.size())
        return;
    m_pictures[std::size_t(index)] = picture.scaled(size(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    update();
}

QPixmap BannerCarousel::picture(int index) const
{
    if (index < 0 || std::size_t(index) >= m_pictures.size())
        return {};
    return m_pictures[std::size_t(index)];
}

void BannerCarousel::setBanners(const QJsonArray& banners)
{
    if (banners == m_banners)
        return;
    m_banners = banners;
    m_urls.clear();
    for (const QJsonValue& item : banners)
        m_urls << readText(item.toObject(), QStringLiteral("url"));
    // A slide stopped halfway does not emit finished, so finishSlide() does not run and the
    // position is reset here.
    m_current = 0;
    m_progress = 0;
    m_slide.stop();
    m_turn.stop();
    if (m_urls.size() > 1)
        m_turn.start();
    // Counted up now and not only in fetchPictures(), which runs later: a reply for the old list
    // arriving in between would otherwise land in the new one.
    ++m_round;
    m_pictures.assign(std::size_t(m_urls.size()), QPixmap());
    // A default QSize is invalid and equals no real size, so the fetch runs although the widget's
    // size is unchanged.
    m_fetched = {};
    m_fetchSoon.start();
    describe();
    update();
}

void BannerCarousel::fetchPictures()
{
    // An empty size is not recorded in m_fetched, so the first resize to a real size still
    // fetches.
    if (size().isEmpty() || size() == m_fetched)
        return;
    ++m_round;
    m_fetched = size();
    const int round = m_round;
    for (int i = 0; i < m_urls.size(); ++i) {
        if (m_urls[i].isEmpty())
            continue;
        m_fetcher->fetch(m_urls[i], size(), this, [this, round, i](const QPixmap& picture) {
            // A picture that failed keeps the one shown before (at an older size).
            if (round != m_round || std::size_t(i) >= m_pictures.size() || picture.isNull())
                return;
            m_pictures[std::size_t(i)] = picture;
            update();
        });
    }
}

void BannerCarousel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The pictures are held at the drawn size: a new size needs them again.
    m_fetchSoon.start();
}

int BannerCarousel::nextIndex() const
{
    // With three banners, index 2 is followed by (2 + 1) % 3 = 0. The empty case avoids a division
    // by zero.
    return m_urls.isEmpty() ? 0 : (m_current + 1) % int(m_urls.size());
}

void BannerCarousel::startSlide()
{
    // A tick during a slide, possible with a short turn interval, is ignored so that the slide
    // runs to its end.
    if (m_urls.size() < 2 || m_slide.state() == QAbstractAnimation::Running)
        return;
    m_slide.start();
}

void BannerCarousel::slideTo(qreal progress)
{
    m_progress = progress;
    // m_progress is stored even when the repaint is skipped, and finishSlide() repaints without
    // this limit, so a skipped last step does not leave the slide short.
    if (m_lastFrame.isValid() && m_lastFrame.elapsed() < slideFrameMs)
        return;
    m_lastFrame.start();
    update();
}

void BannerCarousel::finishSlide()
{
    // At progress 1 the next banner already fills the area, so making it current at progress 0
    // draws the same image and nothing jumps.
    m_current = nextIndex();
    m_progress = 0;
    describe();
    update();
}

void BannerCarousel::describe()
{
    if (m_urls.isEmpty())
        setAccessibleName(QStringLiteral("首页横幅"));
    else
        setAccessibleName(QStringLiteral("横幅 第%1张，共%2张").arg(m_current + 1).arg(m_urls.size()));
}

void BannerCarousel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(rect(), cornerRadius, cornerRadius);
    painter.setClipPath(clip);
    if (m_urls.isEmpty()) {
        painter.drawPixmap(rect(), m_header);
        return;
    }
    // At width 800 and progress 0.25 the shift is 200: the current banner starts at -200 and the
    // next at 600, edge to edge.
    const int shift = int(m_progress * width());
    paintBanner(painter, m_current, -shift);
    if (shift > 0)
        paintBanner(painter, nextIndex(), width() - shift);
    if (m_urls.size() > 1)
        paintDots(painter);
}

void BannerCarousel::paintBanner(QPainter& painter, int index, int x) const
{
    const QRect area(x, 0, width(), height());
    const QPixmap& picture = m_pictures[std::size_t(index)];
    // An item without address is a black area; one still loading shows the header.
    if (m_urls[index].isEmpty())
        painter.fillRect(area, Qt::black);
    else if (picture.isNull())
        painter.drawPixmap(area, m_header);
    else
        painter.drawPixmap(area, picture);
}

void BannerCarousel::paintDots(QPainter& painter) const
{
    const int count = int(m_urls.size());
    // The current dot is three dots wide.
    const int total = (count + 2) * dotSize + (count - 1) * dotGap;
    // Three banners give (3 + 2) * 6 + (3 - 1) * 8 = 46 px, centred in the width.
    int x = (width() - total) / 2;
    const int y = height() - dotsBottom - dotSize;
    const int shown = m_progress >= 0.5 ? nextIndex() : m_current;
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < count; ++i) {
        painter.setBrush(i == shown ? QColor(Qt::white) : StyleColors::dotWhite);
        const int w = i == shown ? dotSize * 3 : dotSize;
        painter.drawRoundedRect(QRect(x, y, w, dotSize), dotSize / 2.0, dotSize / 2.0);
        x += w + dotGap;
    }
}
