#include "window/PictureButton.h"

#include <QStyleOptionButton>
#include <QStylePainter>

namespace quorvane {

void PictureButton::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text.clear();
    option.icon = QIcon();
    painter.drawControl(QStyle::CE_PushButtonBevel, option);

    const QRect area = rect().adjusted(3, 4, -3, -3);
    int top = area.top();
    if (!icon().isNull()) {
        const QSize size = iconSize();
        const QRect iconRect(area.left() + (area.width() - size.width()) / 2, top, size.width(),
                             size.height());
        icon().paint(&painter, iconRect, Qt::AlignCenter, isEnabled() ? QIcon::Normal : QIcon::Disabled);
        top = iconRect.bottom() + 3;
    }
    const QRect textRect(area.left(), top, area.width(), area.bottom() - top);
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    painter.drawText(textRect, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, text());
}

} // namespace quorvane
