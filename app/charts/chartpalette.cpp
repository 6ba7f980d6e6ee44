#include "app/charts/chartpalette.h"

#include <cmath>

namespace bralvo::app {

namespace {

// Hues a golden angle apart never come back near one another soon, so a
// row and the next are of far hues however many rows there are.
constexpr double kGoldenAngle = 137.50776405;

// Three tones in turn: a row and the next differ in lightness too. Every
// tone leaves one channel low, which keeps all of them well off white.
struct Tone {
    double saturation, value;
};
constexpr Tone kTones[] = {{0.80, 0.95}, {0.90, 0.70}, {0.60, 0.85}};

// Apart enough to tell two neighbours at a glance, with room to spare.
constexpr double kNeighbourDistance = 90;

QColor colourAt(int i)
{
    const double hue = std::fmod(i * kGoldenAngle, 360.0);
    const Tone &tone = kTones[i % 3];
    return QColor::fromHsvF(float(hue / 360.0), float(tone.saturation), float(tone.value));
}

} // namespace

double ColourDistance(const QColor &a, const QColor &b)
{
    const double r = a.red() - b.red(), g = a.green() - b.green(), bl = a.blue() - b.blue();
    return std::sqrt(r * r + g * g + bl * bl);
}

std::vector<QColor> ChartColours(int count)
{
    std::vector<QColor> colours;
    for (int i = 0; i < count; ++i)
        colours.push_back(colourAt(i));
    // The last slice of a pie touches the first as well: where the turn of
    // the hues brings it near, it takes the next colour that suits both.
    if (count >= 2) {
        const QColor before = colours[count - 2], first = colours.front();
        for (int k = count - 1; ColourDistance(colours.back(), before) < kNeighbourDistance
                                || ColourDistance(colours.back(), first) < kNeighbourDistance;)
            colours.back() = colourAt(++k);
    }
    return colours;
}

} // namespace bralvo::app
