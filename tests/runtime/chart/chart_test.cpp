// A chart description drawn offscreen: shown items where the axes map them,
// hidden ones not drawn, the program-wide font defaults.
#include "runtime/chart/chart.h"

#include <gtest/gtest.h>

using namespace rt::chart;

TEST(Chart, ShownMarkersAreDrawnWhereTheAxesMapThemHiddenOnesNot)
{
    Description d;
    d.x = {0, 100};
    d.y = {0, 50};
    d.markers.push_back({QPointF(20, 10), 6, QColor(255, 0, 0), QColor(255, 0, 0), true});
    d.markers.push_back({QPointF(70, 40), 6, QColor(255, 0, 0), QColor(255, 0, 0), false});
    d.segments.push_back({QPointF(0, 25), QPointF(100, 25), QColor(0, 0, 255), true});
    d.segments.push_back({QPointF(50, 0), QPointF(50, 50), QColor(0, 255, 0), false});
    std::vector<QPointF> pixels;
    const QImage image = render(d, QSize(400, 200), &pixels);
    ASSERT_EQ(pixels.size(), 2u);
    const QColor shown = image.pixelColor(pixels[0].toPoint());
    EXPECT_GT(shown.red(), 200);
    EXPECT_LT(shown.green(), 80);
    const QColor hidden = image.pixelColor(pixels[1].toPoint());
    EXPECT_GT(hidden.green(), 200); // the background
    EXPECT_GT(hidden.red(), 200);
    // The logical axes span the plot: x grows to the right, y upward, linearly.
    EXPECT_LT(pixels[0].x(), pixels[1].x());
    EXPECT_GT(pixels[0].y(), pixels[1].y());
    // The shown segment across the middle is blue; the hidden one leaves
    // the background where it would cross.
    const double midX = (pixels[0].x() + pixels[1].x()) / 2;
    int blue = 0, green = 0;
    for (int y = 0; y < image.height(); ++y) {
        const QColor c = image.pixelColor(int(pixels[0].x()), y);
        blue += c.blue() > 200 && c.red() < 80;
        const QColor g = image.pixelColor(int(midX) + 1, y);
        green += g.green() > 200 && g.red() < 80 && g.blue() < 80;
    }
    EXPECT_GT(blue, 0);
    EXPECT_EQ(green, 0);
}

TEST(Chart, ProgramWideGraphDefaults)
{
    EXPECT_EQ(defaults().legendFont, 8);
    EXPECT_EQ(defaults().headerFont, 12);
    EXPECT_EQ(defaults().axisFont, 8);
    ChartView view;
    Description d;
    d.title = "Titre";
    view.setDescription(d);
    EXPECT_EQ(view.chart()->titleFont().pointSize(), 12);
    EXPECT_EQ(view.chart()->legend()->font().pointSize(), 8);
    EXPECT_FALSE(view.chart()->legend()->isVisible());
}
