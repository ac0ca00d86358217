#include "Figure.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace sample_art {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr Rgba kInk{34, 28, 30};
constexpr Rgba kSkin{236, 204, 170};
constexpr Rgba kSteel{214, 218, 228};

struct Point {
    double x = 0, y = 0;  // figure units: 1 = the figure's height, y up from the feet
};

Point lerp(Point a, Point b, double t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }

// The shapes of one frame, painted outline first (a dark rim around the whole body) and fill second.
class Figure {
public:
    Figure(Canvas& c, const FigurePlace& at, double turn) : c_(c), at_(at), turn_(turn) {}

    void limb(Point a, Point b, double width, Rgba colour) { shapes_.push_back({Shape::Limb, a, b, width, 0, colour}); }
    void blob(Point centre, double rx, double ry, Rgba colour) {
        shapes_.push_back({Shape::Blob, centre, {}, rx, ry, colour});
    }
    // A detail painted over the fill without a rim (eyes, a slash's trail).
    void mark(Point a, Point b, double width, Rgba colour) { marks_.push_back({Shape::Limb, a, b, width, 0, colour}); }
    void dot(Point centre, double r, Rgba colour) { marks_.push_back({Shape::Blob, centre, {}, r, r, colour}); }

    void paint() {
        const double rim = 1.6;
        for (const Shape& s : shapes_) draw(s, rim, kInk);
        for (const Shape& s : shapes_) draw(s, 0, s.colour);
        for (const Shape& s : marks_) draw(s, 0, s.colour);
    }

private:
    struct Shape {
        enum Kind { Limb, Blob } kind;
        Point a, b;
        double w, h;
        Rgba colour;
    };

    // Figure units to frame pixels, turned about the feet by the fall of a dying figure.
    std::pair<double, double> pixel(Point p) const {
        const double cs = std::cos(turn_), sn = std::sin(turn_);
        const double x = p.x * cs + p.y * sn, y = -p.x * sn + p.y * cs;
        return {at_.footX + x * at_.height, at_.footY - y * at_.height};
    }

    void draw(const Shape& s, double grow, Rgba colour) {
        const double scale = at_.height;
        if (s.kind == Shape::Limb) {
            const auto [x0, y0] = pixel(s.a);
            const auto [x1, y1] = pixel(s.b);
            const int width = std::max(1, static_cast<int>(std::lround(s.w * scale + 2 * grow)));
            c_.line(static_cast<int>(std::lround(x0)), static_cast<int>(std::lround(y0)), static_cast<int>(std::lround(x1)),
                    static_cast<int>(std::lround(y1)), width, colour);
            return;
        }
        // An ellipse as a polygon, so that it turns with the figure.
        std::vector<std::pair<int, int>> corners;
        for (int i = 0; i < 24; ++i) {
            const double t = 2 * kPi * i / 24;
            const Point p{s.a.x + (s.w + grow / scale) * std::cos(t), s.a.y + (s.h + grow / scale) * std::sin(t)};
            const auto [x, y] = pixel(p);
            corners.emplace_back(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)));
        }
        c_.polygon(corners, colour);
    }

    Canvas& c_;
    FigurePlace at_;
    double turn_;
    std::vector<Shape> shapes_, marks_;
};

// What one frame's motion does to the body.
struct Pose {
    double bob = 0;        // the whole body up (figure units)
    double swing = 0;      // -1..1: legs and arms in a stride
    double lift = 0;       // 0..1: the striding foot raised (front and back views)
    double arm = -0.2;     // the weapon arm's angle from straight down, radians forward
    double lean = 0;       // the upper body forward
    bool seated = false;
    bool slash = false;    // the attack's striking frame
    double turn = 0;       // a dying figure's fall, radians
};

Pose poseOf(char motion, int step, int steps) {
    const double t = steps > 0 ? static_cast<double>(step) / steps : 0;
    Pose p;
    switch (motion) {
        case 'w': p.bob = 0.012 * std::sin(2 * kPi * t); break;
        case 'r':
            p.swing = std::sin(2 * kPi * t);
            p.lift = std::max(0.0, std::sin(2 * kPi * t));
            p.lean = 0.05;
            p.bob = 0.02 * std::fabs(std::cos(2 * kPi * t));
            break;
        case 'a': {
            // Wind up behind the head, strike forward and down, come back.
            const double s = steps > 1 ? static_cast<double>(step) / (steps - 1) : 1;
            p.arm = s < 0.4 ? 2.6 : s < 0.7 ? 0.4 : 1.2;
            p.slash = s >= 0.4 && s < 0.7;
            p.lean = s < 0.4 ? -0.03 : 0.07;
            break;
        }
        case 'd': p.turn = (kPi / 2) * std::min(1.0, steps > 1 ? static_cast<double>(step) / (steps - 1) : 1); break;
        case 's': p.seated = true; p.bob = 0.006 * std::sin(2 * kPi * t); break;
        default: break;
    }
    return p;
}

void biped(Figure& f, const FigureLook& look, const Pose& p, char facing) {
    const bool side = facing == 'r', away = facing == 'd';
    const double hipY = (p.seated ? 0.2 : 0.47) + p.bob, shoulderY = hipY + 0.28, headY = shoulderY + 0.14;
    const Point hip{p.lean * 0.3, hipY}, neck{p.lean, shoulderY + 0.04};
    const Rgba cloth = look.body, dark = shade(look.body, -45), belt = look.accent;

    // Legs: a stride seen from the side, or feet lifted in turn seen from the front or back.
    auto leg = [&](double dir, double sway) {
        if (p.seated) {
            const Point knee{dir * 0.13, 0.12}, foot{-dir * 0.05, 0.03};
            f.limb({hip.x + dir * 0.04, hipY}, knee, 0.075, dark);
            f.limb(knee, foot, 0.065, dark);
            return;
        }
        if (side) {
            const Point foot{sway * 0.14, std::max(0.0, sway) * 0.06}, knee{sway * 0.08 + 0.03, hipY * 0.5 + 0.02};
            f.limb(hip, knee, 0.08, dark);
            f.limb(knee, foot, 0.07, dark);
            f.limb(foot, {foot.x + 0.05, foot.y}, 0.05, kInk);
            return;
        }
        const double raise = (dir > 0 ? p.lift : std::max(0.0, -p.swing)) * 0.08;
        const Point top{hip.x + dir * 0.05, hipY}, foot{dir * 0.07, raise};
        f.limb(top, lerp(top, foot, 0.5), 0.08, dark);
        f.limb(lerp(top, foot, 0.5), foot, 0.07, dark);
    };
    leg(1, p.swing);
    leg(-1, -p.swing);

    // The body and the belt.
    f.limb(hip, neck, side ? 0.16 : 0.2, cloth);
    f.limb({hip.x - (side ? 0.06 : 0.1), hipY + 0.05}, {hip.x + (side ? 0.06 : 0.1), hipY + 0.05}, 0.04, belt);

    // The free arm swings with the stride; the weapon arm follows the attack.
    const Point shoulder{neck.x + (side ? 0 : 0.1), shoulderY};
    const Point other{neck.x - (side ? 0 : 0.1), shoulderY};
    const double freeSwing = p.seated ? 0.6 : -p.swing * 0.5;
    const Point freeHand{other.x + std::sin(freeSwing) * 0.26 * (side ? 1 : 0) - (side ? 0 : 0.03),
                         shoulderY - std::cos(freeSwing) * 0.26};
    const Point hand{shoulder.x + std::sin(p.arm) * 0.28 * (side ? 1 : 0.6) + (side ? 0 : 0.04),
                     shoulderY - std::cos(p.arm) * 0.28};
    if (look.armed && away) f.limb({neck.x - 0.1, shoulderY + 0.12}, {neck.x + 0.12, hipY - 0.02}, 0.03, kSteel);
    f.limb(other, freeHand, 0.06, cloth);
    f.limb(shoulder, hand, 0.06, cloth);
    f.blob(hand, 0.03, 0.03, kSkin);
    if (look.armed && !away) {
        const Point tip{hand.x + std::sin(p.arm + 0.5) * 0.34, hand.y - std::cos(p.arm + 0.5) * 0.34};
        f.limb(hand, tip, 0.025, kSteel);
        if (p.slash) f.mark({hand.x + 0.1, hand.y + 0.25}, {tip.x + 0.05, tip.y - 0.05}, 0.012, {255, 250, 200, 180});
    }

    // The head: a face towards the viewer, an eye in profile, hair seen from behind.
    const Point head{neck.x + p.lean * 0.3, headY};
    f.blob(head, 0.085, 0.09, away ? shade(look.accent, -60) : kSkin);
    if (away) return;
    f.blob({head.x - (side ? 0.02 : 0), head.y + 0.06}, 0.08, 0.04, shade(look.accent, -60));
    if (side) {
        f.dot({head.x + 0.045, head.y - 0.005}, 0.013, kInk);
    } else {
        f.dot({head.x - 0.032, head.y - 0.01}, 0.012, kInk);
        f.dot({head.x + 0.032, head.y - 0.01}, 0.012, kInk);
    }
}

void quadruped(Figure& f, const FigureLook& look, const Pose& p, char facing) {
    const bool side = facing == 'r', away = facing == 'd';
    const Rgba fur = look.body, dark = shade(look.body, -40);
    const double bodyY = (p.seated ? 0.36 : 0.45) + p.bob, lunge = p.slash ? 0.12 : p.arm > 2 ? -0.05 : 0;
    auto leg = [&](double x, double sway, bool back) {
        const double y = back && p.seated ? 0.02 : std::max(0.0, sway) * 0.07;
        f.limb({x, bodyY - 0.08}, {x + sway * 0.08, y}, 0.07, dark);
    };
    if (side) {
        f.limb({-0.32, bodyY + 0.05}, {-0.48, bodyY + 0.25}, 0.05, look.accent);  // tail
        leg(-0.22, -p.swing, true);
        leg(0.2, p.swing, false);
        f.blob({0, bodyY}, 0.32, 0.15, fur);
        leg(-0.16, p.swing, true);
        leg(0.26, -p.swing, false);
        const Point head{0.3 + lunge, bodyY + 0.27};
        f.blob(head, 0.14, 0.13, fur);
        f.blob({head.x + 0.12, head.y - 0.04}, 0.07, 0.05, shade(fur, 30));
        f.limb({head.x - 0.03, head.y + 0.1}, {head.x - 0.06, head.y + 0.2}, 0.04, dark);  // ear
        f.dot({head.x + 0.05, head.y + 0.02}, 0.018, kInk);
        return;
    }
    const double lift = p.lift * 0.06;
    if (away) {
        f.blob({0, bodyY + 0.24}, 0.13, 0.12, fur);
        f.blob({0, bodyY}, 0.2, 0.18, fur);
        f.limb({0, bodyY}, {0.05, bodyY + 0.3}, 0.06, look.accent);  // tail
    } else {
        f.blob({0, bodyY}, 0.2, 0.18, fur);
    }
    f.limb({-0.1, bodyY - 0.1}, {-0.1, lift}, 0.07, dark);
    f.limb({0.1, bodyY - 0.1}, {0.1, 0.06 * std::max(0.0, -p.swing)}, 0.07, dark);
    if (away) return;
    const Point head{0, bodyY + 0.24 + lunge * 0.5};
    f.blob(head, 0.15, 0.14, fur);
    f.limb({head.x - 0.1, head.y + 0.08}, {head.x - 0.13, head.y + 0.2}, 0.04, dark);
    f.limb({head.x + 0.1, head.y + 0.08}, {head.x + 0.13, head.y + 0.2}, 0.04, dark);
    f.blob({head.x, head.y - 0.06}, 0.07, 0.05, shade(fur, 30));
    f.dot({head.x - 0.05, head.y + 0.02}, 0.018, kInk);
    f.dot({head.x + 0.05, head.y + 0.02}, 0.018, kInk);
}

}  // namespace

void paintFigure(Canvas& c, const FigureLook& look, const FigurePlace& at, char motion, char facing, int step,
                 int steps) {
    const Pose pose = poseOf(motion, step, steps);
    Figure figure(c, at, pose.turn);
    if (look.plan == BodyPlan::Quadruped)
        quadruped(figure, look, pose, facing);
    else
        biped(figure, look, pose, facing);
    figure.paint();
}

}  // namespace sample_art
