/*
 * Rasterises a report into an RGB buffer in memory and returns it encoded as a PNG. DrawPlot makes
 * one Canvas and hands it to the trajectory and then the histogram, each with its own rectangle.
 * Both work out their data range, build Scale objects that turn values into pixels, and paint from
 * back to front, since whatever is drawn later covers or tints what is there. AxisTicks chooses
 * the round marks for both kinds of axis and also sets the top of the histogram's count axis.
 */
#include "app/simulate/Plot.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

// Static copies in this file: the window layer, when it is built, links its own. Their code is
// not held to our warning flags.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>
#pragma GCC diagnostic pop

namespace App::Sim {
namespace {

constexpr int kWidth = 1200, kHeight = 900;
constexpr const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

struct Colour {
    uint8_t r, g, b;
};
constexpr Colour kBackground{250, 250, 247}, kAxis{60, 60, 60}, kGrid{225, 225, 220}, kLine{30, 90, 180},
    kBand{190, 210, 240}, kGain{40, 160, 80}, kLoss{210, 60, 60}, kEven{150, 150, 150}, kText{30, 30, 30};

struct Rect {
    int x0, y0, x1, y1;
};

class Canvas {
public:
    // The vector starts as zeros, which is black, so the background has to be painted. A font file
    // that cannot be read leaves font_ empty and hasFont_ false; the drawing then goes on without
    // text.
    Canvas() : pixels_(size_t(kWidth) * kHeight * 3) {
        Fill({0, 0, kWidth, kHeight}, kBackground);
        std::ifstream in(kFont, std::ios::binary);
        font_.assign(std::istreambuf_iterator<char>(in), {});
        hasFont_ = !font_.empty() && stbtt_InitFont(&info_, font_.data(), stbtt_GetFontOffsetForIndex(font_.data(), 0));
    }
    // Pixels outside the image are dropped, so callers need not clip. The colour is mixed in by
    // alpha: the band's red 190 at 0.6 over a background of 250 gives 250 + (190 - 250) * 0.6 =
    // 214.
    void Put(int x, int y, Colour c, float alpha = 1.0f) {
        if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) return;
        uint8_t* p = &pixels_[(size_t(y) * kWidth + x) * 3];
        p[0] = uint8_t(p[0] + (c.r - p[0]) * alpha);
        p[1] = uint8_t(p[1] + (c.g - p[1]) * alpha);
        p[2] = uint8_t(p[2] + (c.b - p[2]) * alpha);
    }
    // x1 and y1 are exclusive, so a rectangle of zero height or width paints nothing. The
    // histogram relies on this for empty pieces of a bar.
    void Fill(Rect r, Colour c) {
        for (int y = std::max(r.y0, 0); y < std::min(r.y1, kHeight); ++y)
            for (int x = std::max(r.x0, 0); x < std::min(r.x1, kWidth); ++x) Put(x, y, c);
    }
    void Line(float x0, float y0, float x1, float y1, Colour c, int thickness = 2) {
        // One step per pixel of the longer direction, plus one, leaves no gaps at any slope and
        // keeps the divisor at least 1 when both ends coincide.
        const int steps = int(std::max(std::abs(x1 - x0), std::abs(y1 - y0))) + 1;
        for (int i = 0; i <= steps; ++i) {
            const float t = float(i) / float(steps);
            const int x = int(std::lround(x0 + (x1 - x0) * t)), y = int(std::lround(y0 + (y1 - y0) * t));
            // Stamps a square at each step: thickness 1 covers only x, thickness 2 covers x - 1
            // and x.
            Fill({x - thickness / 2, y - thickness / 2, x - thickness / 2 + thickness, y - thickness / 2 + thickness}, c);
        }
    }
    // Text with its left end (or its centre, or its right end) at x and its baseline at y.
    void Text(const std::string& text, float x, float y, float size, Colour c, float align = 0.0f) {
        if (!hasFont_) return;
        const float scale = stbtt_ScaleForPixelHeight(&info_, size);
        // The whole width is measured first because the alignment shifts the start: 40 pixels wide
        // at x = 100 with align 0.5 starts at 80. Each byte counts as one code point, so the text
        // has to be ASCII.
        float width = 0;
        for (char ch : text) {
            int advance = 0, bearing = 0;
            stbtt_GetCodepointHMetrics(&info_, ch, &advance, &bearing);
            width += advance * scale;
        }
        float pen = x - width * align;
        for (char ch : text) {
            int w = 0, h = 0, ox = 0, oy = 0, advance = 0, bearing = 0;
            // ox and oy lead from the pen on the baseline to the bitmap's top left corner. The
            // bitmap holds coverage from 0 to 255, which becomes alpha and smooths the edges. A
            // space has an empty bitmap, so only the pen moves.
            unsigned char* glyph = stbtt_GetCodepointBitmap(&info_, 0, scale, ch, &w, &h, &ox, &oy);
            for (int j = 0; j < h; ++j)
                for (int i = 0; i < w; ++i)
                    if (glyph[j * w + i]) Put(int(pen) + ox + i, int(y) + oy + j, c, glyph[j * w + i] / 255.0f);
            stbtt_FreeBitmap(glyph, nullptr);
            stbtt_GetCodepointHMetrics(&info_, ch, &advance, &bearing);
            pen += advance * scale;
        }
    }
    std::string Png() const {
        std::string bytes;
        // Captures nothing, so that it converts to the plain function pointer the encoder takes;
        // the string travels as the context instead.
        auto append = [](void* context, void* data, int size) {
            static_cast<std::string*>(context)->append(static_cast<const char*>(data), size_t(size));
        };
        stbi_write_png_to_func(append, &bytes, kWidth, kHeight, 3, pixels_.data(), kWidth * 3);
        return bytes;
    }

private:
    // Rows from the top down, three bytes a pixel with no padding, which is the stride Png passes
    // on.
    std::vector<uint8_t> pixels_;
    std::vector<unsigned char> font_;
    // Points into font_'s bytes, so font_ must stay unchanged for as long as text is drawn.
    stbtt_fontinfo info_{};
    bool hasFont_ = false;
};

// Maps values onto a frame's pixels.
struct Scale {
    // hi must differ from lo, or the mapping divides by zero; the callers widen flat ranges first.
    // p0 may exceed p1, as on the y axes, where pixels grow downwards: 0..100 onto 420..70 puts 50
    // at 245.
    double lo, hi;
    float p0, p1;
    float operator()(double v) const { return float(p0 + (v - lo) / (hi - lo) * (p1 - p0)); }
};

// Shows just enough decimals to tell neighbouring ticks apart: a step of 0.05 gives ceil(1.3) = 2
// of them, a step of 1 or more gives none.
std::string Label(double value, double step) {
    return step >= 1.0 ? fmt::format("{:.0f}", value) : fmt::format("{:.{}f}", value, int(std::ceil(-std::log10(step))));
}

// Called before the check for empty data, so a plot with nothing to show still has its axes and
// title.
void Frame(Canvas& c, Rect r, const std::string& title) {
    c.Line(float(r.x0), float(r.y1), float(r.x1), float(r.y1), kAxis);
    c.Line(float(r.x0), float(r.y0), float(r.x0), float(r.y1), kAxis);
    c.Text(title, float(r.x0), float(r.y0) - 14, 22, kText);
}

// Grid lines and labels at round values up the left side, and marks and labels along the bottom.
void YAxis(Canvas& c, Rect r, const Scale& y, bool whole) {
    const std::vector<double> ticks = AxisTicks(y.lo, y.hi, 6, whole);
    const double step = ticks.size() > 1 ? ticks[1] - ticks[0] : 1.0;
    for (double v : ticks) {
        // A grid line at the very bottom is left out, and the others start a pixel to the right,
        // so the pale colour does not paint over the axes.
        if (y(v) < float(r.y1) - 1) c.Line(float(r.x0) + 1, y(v), float(r.x1), y(v), kGrid, 1);
        c.Line(float(r.x0) - 6, y(v), float(r.x0), y(v), kAxis, 2);
        c.Text(Label(v, step), float(r.x0) - 10, y(v) + 6, 16, kText, 1.0f);
    }
}

void XAxis(Canvas& c, Rect r, const Scale& x, bool whole) {
    const std::vector<double> ticks = AxisTicks(x.lo, x.hi, 8, whole);
    const double step = ticks.size() > 1 ? ticks[1] - ticks[0] : 1.0;
    for (double v : ticks) {
        c.Line(x(v), float(r.y1), x(v), float(r.y1) + 6, kAxis, 2);
        c.Text(Label(v, step), x(v), float(r.y1) + 24, 16, kText, 0.5f);
    }
}

void DrawTrajectory(Canvas& c, const std::vector<TrajectoryPoint>& points, Rect r) {
    Frame(c, r, "Money after each round (mean; band: 10th to 90th percentile of players)");
    if (points.empty()) return;
    double lo = points[0].p10, hi = points[0].p90;
    for (const TrajectoryPoint& p : points) {
        // The mean is included because it can lie outside the band: with nine players at 0 and one
        // at 1000, p90 is 0 but the mean is 100.
        lo = std::min({lo, double(p.p10), p.mean});
        hi = std::max({hi, double(p.p90), p.mean});
    }
    // Keeps the range from being zero when everybody's money stays the same.
    if (hi - lo < 1) hi = lo + 1;
    const double margin = (hi - lo) * 0.05;
    const Scale y{lo - margin, hi + margin, float(r.y1), float(r.y0)};
    // A single point would make the range zero, so the axis then extends one round further.
    const Scale x{double(points.front().round), double(std::max(points.back().round, points.front().round + 1)),
                  float(r.x0), float(r.x1)};
    YAxis(c, r, y, true);
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        const TrajectoryPoint &a = points[i], &b = points[i + 1];
        const bool last = i + 2 == points.size();
        // Each segment stops before its end column, which the next one paints; blending a shared
        // column twice would leave a darker stripe. Only the last segment includes its end.
        for (int px = int(x(a.round)); px < int(x(b.round)) || (last && px == int(x(b.round))); ++px) {
            const double t = (px - x(a.round)) / std::max(1.0f, x(b.round) - x(a.round));
            const float top = y(a.p90 + (b.p90 - a.p90) * t), bottom = y(a.p10 + (b.p10 - a.p10) * t);
            for (int py = int(top); py <= int(bottom); ++py) c.Put(px, py, kBand, 0.6f);
        }
    }
    // A second pass, after the whole band, so that the translucent band does not tint the line.
    for (size_t i = 0; i + 1 < points.size(); ++i)
        c.Line(x(points[i].round), y(points[i].mean), x(points[i + 1].round), y(points[i + 1].mean), kLine);
    XAxis(c, r, x, true);
    c.Text("round", float(r.x1), float(r.y1) + 48, 16, kText, 1.0f);
}

void DrawHistogram(Canvas& c, const std::vector<int32_t>& profits, Rect r) {
    Frame(c, r, "Profit of a round (green: gain, grey: even, red: loss)");
    if (profits.empty()) return;
    const auto [minIt, maxIt] = std::minmax_element(profits.begin(), profits.end());
    // At least 1 wide, so equal profits do not divide by zero below; they all land in the first
    // bin.
    const double lo = *minIt, hi = std::max(double(*maxIt), lo + 1);
    constexpr int kBins = 40;
    struct Bin {
        int loss = 0, even = 0, gain = 0;
        int Total() const { return loss + even + gain; }
    };
    std::vector<Bin> bins(kBins);
    for (int32_t p : profits) {
        // With profits from -100 to 300, a 0 falls in bin 100 / 400 * 40 = 10. The largest profit
        // comes out as 40, one past the end, and is held to bin 39.
        Bin& bin = bins[std::min(kBins - 1, int((p - lo) / (hi - lo) * kBins))];
        ++(p < 0 ? bin.loss : p == 0 ? bin.even : bin.gain);
    }
    int most = 1;
    for (const Bin& bin : bins) most = std::max(most, bin.Total());
    // The count axis ends at a round number at or above the tallest bar, so its top is marked.
    const std::vector<double> counts = AxisTicks(0, most, 6, true);
    const double step = counts.size() > 1 ? counts[1] - counts[0] : 1.0;
    // With a tallest bar of 7 the ticks are 0, 2, 4 and 6, so the axis is taken one step on, to 8.
    // The range starts at 0, which is always a tick, so back() has something to return.
    const double top = counts.back() < most ? counts.back() + step : counts.back();
    const Scale y{0, top, float(r.y1), float(r.y0)};
    YAxis(c, r, y, true);
    const float binWidth = float(r.x1 - r.x0) / kBins;
    for (int i = 0; i < kBins; ++i) {
        const int x0 = r.x0 + int(i * binWidth) + 1, x1 = r.x0 + int((i + 1) * binWidth) - 1;
        float base = float(r.y1);
        int below = 0;
        // The pieces are stacked from the axis up: loss, even, gain. Each starts at the rounded
        // edge where the last one ended, so no gap or overlap shows between them.
        for (const auto& [count, colour] : {std::pair{bins[i].loss, kLoss}, {bins[i].even, kEven}, {bins[i].gain, kGain}}) {
            below += count;
            const float topEdge = y(below);
            c.Fill({x0, int(std::lround(topEdge)), x1, int(std::lround(base))}, colour);
            base = topEdge;
        }
    }
    XAxis(c, r, Scale{lo, hi, float(r.x0), float(r.x1)}, true);
    c.Text("profit", float(r.x1), float(r.y1) + 48, 16, kText, 1.0f);
    c.Text("rounds", float(r.x0) - 10, float(r.y0) - 14, 16, kText, 1.0f);
    c.Text(fmt::format("{} rounds in {} bins", profits.size(), kBins), float(r.x1), float(r.y0) - 14, 16, kText,
           1.0f);
}

}  // namespace

std::vector<double> AxisTicks(double lo, double hi, int most, bool whole) {
    // Written as a negation so that NaN also ends here, along with empty and reversed ranges.
    if (!(hi > lo) || most < 2) return {lo};
    // `most` marks have most - 1 gaps. For 0..7 and 6 marks the rough gap is 1.4, its power of ten
    // is 1, and the first multiple that reaches it is 2. A rough gap of 7 is beyond 5, so it keeps
    // the step of 10 set beforehand.
    const double rough = (hi - lo) / (most - 1);
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    double step = 10.0 * power;
    for (double multiple : {1.0, 2.0, 5.0})
        if (multiple * power >= rough) {
            step = multiple * power;
            break;
        }
    if (whole) step = std::max(step, 1.0);
    std::vector<double> ticks;
    // From whole multiples, not a running sum, so no tick drifts off its round value.
    for (double k = std::ceil(lo / step - 1e-9); k * step <= hi + step * 1e-9; ++k) ticks.push_back(k * step + 0.0);
    return ticks;
}

std::string DrawPlot(const Report& report) {
    Canvas canvas;
    // The first frame ends at 420 and the second starts at 540; the space between holds the upper
    // plot's tick labels and axis name and the lower plot's title.
    DrawTrajectory(canvas, report.trajectory, {110, 70, kWidth - 40, 420});
    DrawHistogram(canvas, report.profits, {110, 540, kWidth - 40, kHeight - 80});
    return canvas.Png();
}

}  // namespace App::Sim
