#include "window/CaptionProgressBar.h"

namespace quorvane {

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

} // namespace quorvane
