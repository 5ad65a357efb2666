// The window under a dark desktop theme: the program paints its window, buttons, list and bar light as
// designed, so their text must be its dark designed colour, not the desktop's light one. Measured on
// the rendered pixels of the real window.
#include "commands/FileList.h"
#include "support/TestWindow.h"
#include "window/CaptionProgressBar.h"
#include "window/FileListView.h"
#include "window/MainWindow.h"
#include "window/PictureButton.h"

#include <QApplication>
#include <QHash>
#include <QHeaderView>
#include <QImage>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>

using namespace quorvane;
using quorvane::test::TestWindow;

namespace {

// A dark desktop theme as it reaches the program (Breeze Dark's colours).
QPalette darkDesktopPalette()
{
    QPalette dark;
    const QColor light(0xfc, 0xfc, 0xfc);
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const bool disabled = group == QPalette::Disabled;
        const QColor text = disabled ? QColor(0xa1, 0xa9, 0xb1) : light;
        dark.setColor(group, QPalette::Window, QColor(0x20, 0x23, 0x26));
        dark.setColor(group, QPalette::WindowText, text);
        dark.setColor(group, QPalette::Base, QColor(0x14, 0x16, 0x18));
        dark.setColor(group, QPalette::AlternateBase, QColor(0x1d, 0x1f, 0x22));
        dark.setColor(group, QPalette::Text, text);
        dark.setColor(group, QPalette::PlaceholderText, text);
        dark.setColor(group, QPalette::Button, QColor(0x29, 0x2c, 0x30));
        dark.setColor(group, QPalette::ButtonText, text);
        dark.setColor(group, QPalette::BrightText, QColor(0xff, 0xff, 0xff));
        dark.setColor(group, QPalette::Light, QColor(0x40, 0x46, 0x4c));
        dark.setColor(group, QPalette::Midlight, QColor(0x36, 0x3b, 0x40));
        dark.setColor(group, QPalette::Mid, QColor(0x1d, 0x1f, 0x22));
        dark.setColor(group, QPalette::Dark, QColor(0x10, 0x11, 0x13));
        dark.setColor(group, QPalette::Shadow, QColor(0x0b, 0x0c, 0x0d));
        dark.setColor(group, QPalette::Highlight, QColor(0x3d, 0xae, 0xe9));
        dark.setColor(group, QPalette::HighlightedText, light);
    }
    return dark;
}

double luminance(QRgb pixel)
{
    auto channel = [](int value) {
        const double c = value / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(pixel)) + 0.7152 * channel(qGreen(pixel)) + 0.0722 * channel(qBlue(pixel));
}

double contrast(QRgb a, QRgb b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The contrast of the text in `area` of the rendered widget: its background is the commonest colour
// there, its text the pixel farthest from it (the darkest or the lightest one).
double textContrast(QWidget* widget, QRect area)
{
    const QImage image = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const qreal scale = image.devicePixelRatio();
    const QRect pixels(QPoint(qRound(area.left() * scale), qRound(area.top() * scale)),
                       QPoint(qRound(area.right() * scale), qRound(area.bottom() * scale)));
    QHash<QRgb, int> counts;
    for (int y = pixels.top(); y <= pixels.bottom(); ++y)
        for (int x = pixels.left(); x <= pixels.right(); ++x)
            ++counts[image.pixel(x, y)];
    QRgb background = 0;
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            background = it.key();
        }
    }
    double best = 1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        best = std::max(best, contrast(it.key(), background));
    return best;
}

// Sets the desktop's palette and widget style for the test's span.
class Desktop
{
public:
    Desktop(const QPalette& palette, const QString& style)
        : m_savedPalette(QApplication::palette()), m_savedStyle(QApplication::style()->name())
    {
        QApplication::setStyle(style);
        QApplication::setPalette(palette);
    }
    ~Desktop()
    {
        QApplication::setStyle(m_savedStyle);
        QApplication::setPalette(m_savedPalette);
    }

private:
    QPalette m_savedPalette;
    QString m_savedStyle;
};

} // namespace

class DarkDesktop : public ::testing::TestWithParam<const char*>
{
};

// Styles paint the bar and the list on different colours of the palette (Fusion on the base, the
// Windows style on the window's colour): both are tried.
INSTANTIATE_TEST_SUITE_P(Styles, DarkDesktop, ::testing::Values("Fusion", "Windows"));

TEST_P(DarkDesktop, EveryCaptionOnTheWindowsOwnBackgroundsStaysLegible)
{
    Desktop desktop(darkDesktopPalette(), QString::fromLatin1(GetParam()));
    ASSERT_EQ(QApplication::style()->name().toLower(), QString::fromLatin1(GetParam()).toLower());
    TestWindow t;
    MainWindow& form = t.load();
    form.fileList().append(QStringLiteral("/texts/a listed file.txt"));
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));

    // Inside each control's frame: its caption on its background.
    const int frame = 4;
    struct Area
    {
        const char* what;
        QWidget* widget;
        QRect area;
    };
    // The picture buttons' captions stand under their pictures.
    const QRect pictureCaption(frame, 42, form.moveUpButton->width() - 2 * frame,
                               form.moveUpButton->height() - 42 - frame);
    const QRect firstRow = form.listView->visualRect(form.listView->model()->index(0, 0));
    const Area areas[] = {
        {"Move Up", form.moveUpButton, pictureCaption},
        {"Move Down", form.moveDownButton, pictureCaption},
        {"Add Text File(s)", form.addFilesButton,
         form.addFilesButton->rect().adjusted(frame, frame, -frame, -frame)},
        {"Add All", form.addAllButton, form.addAllButton->rect().adjusted(frame, frame, -frame, -frame)},
        {"Start Importing", form.startImportButton,
         form.startImportButton->rect().adjusted(frame, frame, -frame, -frame)},
        {"Clear List", form.clearListButton,
         form.clearListButton->rect().adjusted(frame, frame, -frame, -frame)},
        {"Load Samples", form.loadSamplesButton,
         form.loadSamplesButton->rect().adjusted(frame, frame, -frame, -frame)},
        {"progress bar", form.progressBar, form.progressBar->rect().adjusted(frame, frame, -frame, -frame)},
        {"list header", form.listView->header(),
         form.listView->header()->rect().adjusted(frame, 2, -frame, -2)},
        {"list item", form.listView->viewport(), firstRow.intersected(form.listView->viewport()->rect())},
    };
    for (bool enabled : {true, false}) {
        // While an import runs, the buttons are disabled: their captions are then grey, still legible.
        for (const Area& a : areas) {
            if (qobject_cast<QPushButton*>(a.widget))
                a.widget->setEnabled(enabled);
        }
        for (const Area& a : areas) {
            SCOPED_TRACE(std::string(a.what) + (enabled ? "" : " (disabled)"));
            ASSERT_FALSE(a.area.isEmpty());
            EXPECT_GE(textContrast(a.widget, a.area), 4.5);
        }
    }
}
