#include "window/CaptionProgressBar.h"

#include <QStyleOptionProgressBar>
#include <QStylePainter>
#include <chrono>
#include <cmath>

namespace quorvane {

namespace {
// How often the moving block is drawn anew, and how long it takes from one end to the other.
constexpr std::chrono::milliseconds kBusyFrame{125};
constexpr double kBusyCrossingMs = 1500;
} // namespace

CaptionProgressBar::CaptionProgressBar(QWidget* parent) : QProgressBar(parent)
{
    m_busyFrames.setInterval(kBusyFrame);
    connect(&m_busyFrames, &QTimer::timeout, this, [this] {
        if (busy())
            update();
        else
            m_busyFrames.stop();
    });
}

void CaptionProgressBar::setCaption(const QString& caption)
{
    if (caption == m_caption)
        return;
    m_caption = caption;
    update();
}

QString CaptionProgressBar::text() const
{
    return m_caption;
}

void CaptionProgressBar::paintEvent(QPaintEvent* event)
{
    if (!busy()) {
        QProgressBar::paintEvent(event);
        return;
    }
    if (!m_busyFrames.isActive()) {
        m_busySince.start();
        m_busyFrames.start();
    }
    paintBusy();
}

void CaptionProgressBar::paintBusy()
{
    QStylePainter painter(this);
    QStyleOptionProgressBar bar;
    initStyleOption(&bar);
    // Drawn as a bar with a range: the style draws no busy bar of its own.
    bar.minimum = 0;
    bar.maximum = 100;
    bar.progress = 0;
    painter.drawControl(QStyle::CE_ProgressBarGroove, bar);

    // The block goes from the left end to the right one and back.
    const double phase = std::fmod(double(m_busySince.elapsed()) / kBusyCrossingMs, 2.0);
    const double share = phase <= 1.0 ? phase : 2.0 - phase;
    const QRect inside = style()->subElementRect(QStyle::SE_ProgressBarContents, &bar, this);
    const int blockWidth = qMax(1, inside.width() / 4);
    QStyleOptionProgressBar block = bar;
    block.rect = QRect(inside.left() + qRound(share * (inside.width() - blockWidth)), inside.top(),
                       blockWidth, inside.height());
    block.progress = block.maximum;
    block.textVisible = false;
    painter.drawControl(QStyle::CE_ProgressBarContents, block);

    // The caption reads as on any bar: in the text colour beside the block, highlighted on it.
    const QRect label = style()->subElementRect(QStyle::SE_ProgressBarLabel, &bar, this);
    const int flags = Qt::AlignCenter | Qt::TextSingleLine;
    painter.setClipRegion(QRegion(label) - block.rect);
    painter.drawItemText(label, flags, palette(), isEnabled(), m_caption, QPalette::Text);
    painter.setClipRect(block.rect);
    painter.drawItemText(label, flags, palette(), isEnabled(), m_caption, QPalette::HighlightedText);
}

} // namespace quorvane
