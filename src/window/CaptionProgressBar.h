#pragma once

#include <QProgressBar>
#include <QString>

namespace quorvane {

// A progress bar that shows a caption exactly as given. The bar's own format reads "%p", "%v" and
// "%m" as its value and has no way to show a "%" as it is, so a file name holding one would show
// altered.
class CaptionProgressBar : public QProgressBar
{
    Q_OBJECT
public:
    using QProgressBar::QProgressBar;

    void setCaption(const QString& caption);
    QString text() const override;

private:
    QString m_caption;
};

} // namespace quorvane
