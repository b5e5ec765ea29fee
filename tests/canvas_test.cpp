// The Canvas keeps the drawing rules the board relies on: a shape given by
// (left, top, right, bottom) covers left..right-1 and top..bottom-1, a one-pixel
// pen takes its outermost pixels, a wide pen is centred on the outline, strokes
// in white remove exactly the strokes drawn in black, and a font's height is its
// cell height.
#include "platform/backend.h"
#include "platform/canvas.h"
#include "platform/fake/fake.h"
#include "tests/support/pixels.h"

#include <gtest/gtest.h>

namespace {

class CanvasTest : public testing::TestWithParam<int> {
  protected:
    void SetUp() override {
        fake::Reset();
        fake::SetScale(GetParam());
        plat::CreateCanvas(639, 479);
    }
    void TearDown() override {
        plat::DeleteCanvas();
        fake::Reset();
    }
};

using plat::StockBrush;
using plat::StockPen;

TEST_P(CanvasTest, StartsWhite) {
    EXPECT_TRUE(Filled({0, 0, 639, 479}, White));
}

TEST_P(CanvasTest, RectangleCoversLeftToRightMinusOne) {
    plat::SelectObject(plat::GetStockObject(StockPen::Black));
    plat::SelectObject(plat::GetStockObject(StockBrush::Black));
    plat::Rectangle(10, 20, 30, 25);
    EXPECT_TRUE(Filled({10, 20, 30, 25}, Black));
    EXPECT_EQ(CountColour({0, 0, 60, 60}, Black), 20 * 5);
}

TEST_P(CanvasTest, OnePixelPenDrawsTheOutermostPixels) {
    plat::SelectObject(plat::GetStockObject(StockPen::Black));
    plat::SelectObject(plat::GetStockObject(StockBrush::Hollow));
    plat::Rectangle(10, 10, 20, 20);
    EXPECT_TRUE(Filled({10, 10, 20, 11}, Black));
    EXPECT_TRUE(Filled({10, 19, 20, 20}, Black));
    EXPECT_TRUE(Filled({10, 10, 11, 20}, Black));
    EXPECT_TRUE(Filled({19, 10, 20, 20}, Black));
    EXPECT_TRUE(Filled({11, 11, 19, 19}, White));
}

TEST_P(CanvasTest, WidePenIsCentredOnTheEllipse) {
    plat::Pen thick = plat::CreatePen(30, plat::RGB(255, 0, 0));
    plat::SelectObject(thick);
    plat::SelectObject(plat::GetStockObject(StockBrush::Hollow));
    plat::Ellipse(169, 89, 469, 389); // radius 150 about (319, 239)
    EXPECT_EQ(plat::CanvasPixel(319, 239), White);
    for (int offset : {-13, 0, 13}) {
        EXPECT_EQ(plat::CanvasPixel(319, 89 + offset), Red) << offset;
        EXPECT_EQ(plat::CanvasPixel(169 + offset, 239), Red) << offset;
    }
    EXPECT_EQ(plat::CanvasPixel(319, 89 - 17), White);
    EXPECT_EQ(plat::CanvasPixel(319, 89 + 17), White);
    plat::DeleteObject(thick);
}

TEST_P(CanvasTest, PolygonIsFilled) {
    plat::Brush red = plat::CreateSolidBrush(plat::RGB(255, 0, 0));
    plat::Pen thin = plat::CreatePen(1, plat::RGB(255, 0, 0));
    plat::SelectObject(thin);
    plat::SelectObject(red);
    const plat::Point square[] = {{100, 100}, {140, 100}, {140, 140}, {100, 140}};
    plat::Polygon(square, 4);
    EXPECT_TRUE(Filled({100, 100, 141, 141}, Red));
    EXPECT_EQ(plat::CanvasPixel(99, 120), White);
    EXPECT_EQ(plat::CanvasPixel(142, 120), White);
}

TEST_P(CanvasTest, WhiteStrokesRemoveExactlyTheBlackOnes) {
    const plat::Point chain[] = {{5, 7}, {300, 123}, {17, 400}, {638, 478}, {320, 0}, {1, 1}};
    int counts[] = {6, 3};
    plat::SelectObject(plat::GetStockObject(StockPen::Black));
    plat::PolyPolyline(chain, counts, 1);
    plat::Polyline(chain + 1, 3);
    EXPECT_GT(CountColour({0, 0, 639, 479}, Black), 1000);
    plat::SelectObject(plat::GetStockObject(StockPen::White));
    plat::Polyline(chain, 6);
    EXPECT_TRUE(Filled({0, 0, 639, 479}, White));
}

TEST_P(CanvasTest, FontHeightIsTheCellHeight) {
    plat::Font font = plat::CreateFont("Century Gothic", 78, 1000);
    plat::SelectObject(font);
    plat::Size one = plat::GetTextExtent("1");
    plat::Size ten = plat::GetTextExtent("10");
    EXPECT_EQ(one.cy, 78);
    EXPECT_GT(ten.cx, one.cx);
    plat::TextOut(100, 100, "8");
    // The glyph lies inside its cell.
    EXPECT_GT(CountColour({100, 100, 100 + one.cx + 2, 178}, Black), 50);
    EXPECT_EQ(CountColour({0, 0, 639, 99}, Black), 0);
    EXPECT_EQ(CountColour({0, 179, 639, 479}, Black), 0);
    plat::DeleteObject(font);
}

TEST_P(CanvasTest, SelectionHandsBackThePreviousObject) {
    plat::Pen white = plat::GetStockObject(StockPen::White);
    plat::Pen before = plat::SelectObject(white);
    EXPECT_EQ(plat::SelectObject(before).id, white.id);
    EXPECT_EQ(plat::SetTextColor(plat::RGB(1, 2, 3)), plat::RGB(0, 0, 0));
    EXPECT_EQ(plat::SetTextColor(plat::RGB(0, 0, 0)), plat::RGB(1, 2, 3));
}

INSTANTIATE_TEST_SUITE_P(Scales, CanvasTest, testing::Values(1, 2));

} // namespace

namespace {

// The window copies only what changed: text written again over itself is no
// change, so the idle table costs nothing to show again.
TEST(CanvasDamage, OnlyChangedPixelsNeedShowingAgain) {
    fake::Reset();
    plat::CreateCanvas(639, 479);
    const plat::Rect all{0, 0, 639, 479};
    plat::backend::TakeCanvasDamage(all);

    const plat::Point chain[] = {{10, 10}, {200, 40}};
    plat::SelectObject(plat::GetStockObject(plat::StockPen::Black));
    plat::Polyline(chain, 2);
    std::vector<plat::Rect> damage = plat::backend::TakeCanvasDamage(all);
    ASSERT_EQ(damage.size(), 1u);
    EXPECT_LE(damage[0].left, 10);
    EXPECT_GE(damage[0].right, 201);
    EXPECT_LE(damage[0].top, 10);
    EXPECT_GE(damage[0].bottom, 41);
    EXPECT_TRUE(plat::backend::TakeCanvasDamage(all).empty()) << "taken once";

    plat::Font font =
        plat::CreateFont("Century Gothic", 35, 1000, plat::FontQuality::NonAntialiased);
    plat::SelectObject(font);
    plat::TextOut(300, 300, "Tiger");
    EXPECT_FALSE(plat::backend::TakeCanvasDamage(all).empty());
    plat::TextOut(300, 300, "Tiger");
    EXPECT_TRUE(plat::backend::TakeCanvasDamage(all).empty()) << "the same text again";

    // Damage outside the invalidated part stays for a later invalidation.
    plat::Polyline(chain, 2);
    plat::SelectObject(plat::GetStockObject(plat::StockPen::White));
    plat::Polyline(chain, 2);
    EXPECT_TRUE(plat::backend::TakeCanvasDamage({400, 400, 639, 479}).empty());
    EXPECT_FALSE(plat::backend::TakeCanvasDamage(all).empty());
    plat::DeleteObject(font);
    plat::DeleteCanvas();
}

} // namespace
