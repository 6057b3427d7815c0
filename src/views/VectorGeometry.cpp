#include "views/VectorGeometry.h"

#include <climits>
#include <cmath>

namespace {

// Degrees to radians with π as 3.141592654; the diagrams have always been
// drawn with this constant, and the truncated corners depend on it.
constexpr double kDegree = 0.017453292522222223;

const QString kNoValue = QStringLiteral("---------");

// Conversion to int by cutting toward zero. A value the int cannot hold
// (an infinite or error reading scaled up) is pinned to the int range and
// a NaN gives 0, so that a bad reading draws nothing wild.
int Trunc(double x) {
  if (std::isnan(x)) return 0;
  if (x >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (x <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(x);
}

struct Scales {
  double r = 0;
  double su = 0;  // 0 when the voltage scale is unusable
  double si = 0;
};

double UsableScale(float range, float cf, float mag) {
  const double s = (static_cast<double>(cf) * static_cast<double>(range)) / static_cast<double>(mag);
  if (!(range > 0.0f) || !(mag > 0.0f) || !std::isfinite(s) || !(s > 0.0)) return 0.0;
  return s;
}

double LengthOf(double v, double scale, double r, bool data) {
  if (!data || scale == 0.0) return 0.0;
  return v / scale * r;  // Trunc copes with a non-finite reading
}

VectorLine FromCentre(int x, int y) { return VectorLine{0, 0, x, y}; }

// Point at length len and angle deg (degrees, clockwise from up).
VectorLine Polar(double len, float deg) {
  const double a = static_cast<double>(deg) * kDegree;
  return FromCentre(Trunc(std::sin(a) * len), Trunc(std::cos(a) * len));
}

struct Point {
  int x = 0;
  int y = 0;
};

VectorLine Line(Point a, Point b) { return VectorLine{a.x, a.y, b.x, b.y}; }

}  // namespace

const char* WiringPatternText(int code) {
  switch (code) {
    case kWiringP1W3: return "P1W3";
    case kWiringP3W3: return "P3W3";
    case kWiringP3W4: return "P3W4";
    case kWiringV3A3: return "V3A3";
    default: return "P1W2";
  }
}

VectorObject ResolveVectorObject(int object, int elementCount, bool drawsElements) {
  VectorObject r;
  // The setting comes from a settings file; an object the instrument cannot
  // have is not looked up at all.
  r.inRange = elementCount > 0 && object >= 0 && object <= elementCount + 2;
  if (!r.inRange) return r;
  r.elementMode = drawsElements && object < elementCount;
  r.element = r.elementMode ? object : 0;
  r.rangeUnit = drawsElements ? object - elementCount : object;
  r.textUnit = object >= elementCount ? object - elementCount : 0;
  return r;
}

int VectorLineCount(bool elementMode, int pattern) {
  if (elementMode) return 2;
  switch (pattern) {
    case kWiringP1W3: return 4;
    case kWiringP3W3:
    case kWiringP3W4:
    case kWiringV3A3: return 6;
    default: return 2;
  }
}

bool VectorDataPresent(const VectorTraceInput& in) {
  return in.snapshotHasValues && !in.unitMissing && in.validityText != kNoValue;
}

int BuildVectorLines(const VectorTraceInput& in, VectorLines& out) {
  const bool data = VectorDataPresent(in);
  const double r = in.radius;
  const double su = UsableScale(in.voltageRange, in.crestFactor, in.voltageMag);
  const double si = UsableScale(in.currentRange, in.crestFactor, in.currentMag);
  auto lu = [&](int x) { return LengthOf(in.voltage[static_cast<size_t>(x)], su, r, data); };
  auto li = [&](int x) { return LengthOf(in.current[static_cast<size_t>(x)], si, r, data); };
  const auto& A = in.angle;

  if (in.elementMode) {
    out[0] = FromCentre(0, Trunc(lu(0)));
    out[1] = Polar(li(0), A[kVectorElemUI]);
    return 2;
  }

  const double a1 = lu(0), a2 = lu(1), a3 = lu(2);
  const double c1 = li(0), c2 = li(1), c3 = li(2);
  switch (in.pattern) {
    case kWiringP1W3:
      out[0] = FromCentre(0, Trunc(a1));
      out[1] = Polar(a2, A[kVectorUiUj]);
      out[2] = Polar(c1, A[kVectorUiIi]);
      out[3] = Polar(c2, A[kVectorUjIj]);
      return 4;
    case kWiringP3W4:
      out[0] = FromCentre(0, Trunc(a1));
      out[1] = Polar(a2, A[kVectorUiUj]);
      out[2] = Polar(a3, A[kVectorUiUk]);
      out[3] = Polar(c1, A[kVectorUiIi]);
      out[4] = Polar(c2, A[kVectorUjIj]);
      out[5] = Polar(c3, A[kVectorUkIk]);
      return 6;
    case kWiringP3W3:
    case kWiringV3A3: {
      // The first current is the reference; the voltages form a triangle
      // whose corners sum to the centre. Angle differences are taken in
      // single precision, as the model's angles are.
      const float ref = A[kVectorUiIi];
      const double t0 = static_cast<double>(-ref) * kDegree;
      const double t1 = static_cast<double>(A[kVectorUiUj] - ref) * kDegree;
      const double u1x = a1 * std::sin(t0), u1y = a1 * std::cos(t0);
      const double u2x = a2 * std::sin(t1), u2y = a2 * std::cos(t1);
      const Point p0{Trunc(-(u1x + u2x) / 3.0), Trunc(-(u1y + u2y) / 3.0)};
      const Point p1{Trunc((2.0 * u1x - u2x) / 3.0), Trunc((2.0 * u1y - u2y) / 3.0)};
      const Point p2{Trunc((2.0 * u2x - u1x) / 3.0), Trunc((2.0 * u2y - u1y) / 3.0)};
      const double t2 = static_cast<double>(A[kVectorUjIj] - ref) * kDegree;
      const Point q2{Trunc(std::sin(t2) * c2), Trunc(std::cos(t2) * c2)};
      const int i1 = Trunc(c1);
      if (in.pattern == kWiringP3W3) {
        out[0] = Line(p0, p1);
        out[1] = Line(p2, p0);
        out[2] = Line(p1, p2);
        out[3] = FromCentre(0, i1);
        out[4] = FromCentre(q2.x, q2.y);
        // The current that closes a three-wire system: minus the other two.
        out[5] = FromCentre(Trunc(-static_cast<double>(q2.x)),
                            Trunc(-(static_cast<double>(q2.y) + static_cast<double>(i1))));
        return 6;
      }
      const double t3 = static_cast<double>(A[kVectorUiUk] - ref) * kDegree;
      const double t5 = static_cast<double>(A[kVectorUkIk] - ref) * kDegree;
      const Point p3{Trunc(static_cast<double>(p2.x) + std::sin(t3) * a3),
                     Trunc(static_cast<double>(p2.y) + std::cos(t3) * a3)};
      const Point q3{Trunc(std::sin(t5) * c3), Trunc(std::cos(t5) * c3)};
      out[0] = Line(p0, p1);
      out[1] = FromCentre(0, i1);
      out[2] = Line(p2, p3);
      out[3] = FromCentre(q2.x, q2.y);
      out[4] = Line(p0, p2);
      out[5] = FromCentre(q3.x, q3.y);
      return 6;
    }
    default:
      out[0] = FromCentre(0, Trunc(a1));
      out[1] = Polar(c1, A[kVectorUiIi]);
      return 2;
  }
}
