#pragma once

#include <QElapsedTimer>
#include <QJsonArray>
#include <QPixmap>
#include <QTimer>
#include <QVariantAnimation>
#include <QWidget>

#include <vector>

class PictureFetcher;

// The banner area of the home page: the header picture without banners, one
// still picture for one banner, and for more a carousel that turns every
// 6000 ms with a 1000 ms slide, loops and shows page dots. Clicks do nothing.
class BannerCarousel : public QWidget {
    Q_OBJECT
public:
    static constexpr int turnMs = 6000;
    static constexpr int slideMs = 1000;
    static constexpr int areaHeight = 200;
    // A slide is drawn at most this often: half the animation clock's rate
    // looks the same on a picture this size and halves what an idle home
    // page costs.
    static constexpr int slideFrameMs = 33;

    BannerCarousel(QWidget* parent, PictureFetcher* fetcher);

    // Banner items ({url}); an unchanged list keeps the carousel where it is.
    void setBanners(const QJsonArray& banners);
    int bannerCount() const { return int(m_urls.size()); }
    int currentIndex() const { return m_current; }
    bool isTurning() const { return m_turn.isActive() || m_slide.state() == QAbstractAnimation::Running; }
    // The turn interval, shortened by tests.
    void setTurnInterval(int ms);
    // A banner's picture given instead of fetched (pictures drawn by the caller).
    void setPicture(int index, const QPixmap& picture);
    // The picture held for a banner (null while it loads).
    QPixmap picture(int index) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void fetchPictures();
    void startSlide();
    void finishSlide();
    void slideTo(qreal progress);
    void paintBanner(QPainter& painter, int index, int x) const;
    void paintDots(QPainter& painter) const;
    void describe();
    int nextIndex() const;

    PictureFetcher* m_fetcher = nullptr;
    QJsonArray m_banners;
    QStringList m_urls;
    std::vector<QPixmap> m_pictures;
    QPixmap m_header;
    QTimer m_turn;
    QTimer m_fetchSoon;
    // The size the current list's pictures were fetched for.
    QSize m_fetched;
    QVariantAnimation m_slide;
    QElapsedTimer m_lastFrame;
    int m_current = 0;
    qreal m_progress = 0;
    // Counts fetch rounds: a late picture of an older list or size is dropped.
    int m_round = 0;
};
