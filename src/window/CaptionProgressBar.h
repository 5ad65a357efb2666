#pragma once

#include <QElapsedTimer>
#include <QProgressBar>
#include <QString>
#include <QTimer>

namespace quorvane {

// A progress bar that shows a caption exactly as given. The bar's own format reads "%p", "%v" and
// "%m" as its value and has no way to show a "%" as it is, so a file name holding one would show
// altered.
//
// Without a range (minimum and maximum both 0) it shows that work goes on: a block that moves to and
// fro under the caption, a few times a second. (The style's own busy bar repaints sixty times a
// second, which takes a share of the machine from the office while it works.)
class CaptionProgressBar : public QProgressBar
{
    Q_OBJECT
public:
    explicit CaptionProgressBar(QWidget* parent = nullptr);

    void setCaption(const QString& caption);
    QString text() const override;
    // True while the bar has no range and shows work going on.
    bool busy() const { return minimum() == 0 && maximum() == 0; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void paintBusy();

    QString m_caption;
    QTimer m_busyFrames;
    QElapsedTimer m_busySince;
};

} // namespace quorvane
