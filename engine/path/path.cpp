/*
 * Evaluates polylines and centripetal Catmull-Rom curves by distance travelled. The constructor
 * cleans the points and then builds a table of cumulative lengths. A distance query wraps or
 * clamps its input, looks up the curve parameter in that table and evaluates the segment there.
 * Points, kind and sample count do not change after construction except by assigning a whole path,
 * which keeps the table in step with them.
 */
#include "engine/path/path.h"

#include <glm/gtx/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
constexpr float kSamePoint = 1e-5f;

// Knot spacing of the centripetal curve: the square root of the chord length.
float Knot(glm::vec3 a, glm::vec3 b) {
  float d = std::sqrt(glm::length(b - a));
  // Coincident points get a spacing of 1, so the divisions by knot differences stay defined. A
  // chord of 4 gives a spacing of 2.
  return d < 1e-6f ? 1.0f : d;
}

// Barry-Goldman evaluation of one centripetal Catmull-Rom segment from p[1] to p[2], with its
// derivative, at s in [0, 1].
void CatmullRom(const glm::vec3 p[4], float s, glm::vec3* point, glm::vec3* derivative) {
  float t0 = 0;
  float t1 = t0 + Knot(p[0], p[1]);
  float t2 = t1 + Knot(p[1], p[2]);
  float t3 = t2 + Knot(p[2], p[3]);
  float t = t1 + (t2 - t1) * s;

  // Three rounds of linear blending: four points give three a's, those give two b's, and those
  // give the point. With evenly spaced points 1 apart the knots are 0, 1, 2, 3, and s = 0.5 means
  // t = 1.5.
  glm::vec3 a1 = ((t1 - t) * p[0] + (t - t0) * p[1]) / (t1 - t0);
  glm::vec3 a2 = ((t2 - t) * p[1] + (t - t1) * p[2]) / (t2 - t1);
  glm::vec3 a3 = ((t3 - t) * p[2] + (t - t2) * p[3]) / (t3 - t2);
  glm::vec3 b1 = ((t2 - t) * a1 + (t - t0) * a2) / (t2 - t0);
  glm::vec3 b2 = ((t3 - t) * a2 + (t - t1) * a3) / (t3 - t1);
  if (point) *point = ((t2 - t) * b1 + (t - t1) * b2) / (t2 - t1);
  if (derivative) {
    // The same pyramid differentiated by the product rule: each level adds the slope of its own
    // blend to the blended slopes of the level below.
    glm::vec3 da1 = (p[1] - p[0]) / (t1 - t0);
    glm::vec3 da2 = (p[2] - p[1]) / (t2 - t1);
    glm::vec3 da3 = (p[3] - p[2]) / (t3 - t2);
    glm::vec3 db1 = (a2 - a1) / (t2 - t0) + ((t2 - t) * da1 + (t - t0) * da2) / (t2 - t0);
    glm::vec3 db2 = (a3 - a2) / (t3 - t1) + ((t3 - t) * da2 + (t - t1) * da3) / (t3 - t1);
    glm::vec3 dc = (b2 - b1) / (t2 - t1) + ((t2 - t) * db1 + (t - t1) * db2) / (t2 - t1);
    // d/ds = d/dt * dt/ds
    *derivative = dc * (t2 - t1);
  }
}
}  // namespace

Path::Path(std::vector<glm::vec3> points, PathKind kind, bool closed, int samplesPerSegment)
    : _kind(kind), _closed(closed), _samples(std::max(1, samplesPerSegment)) {
  for (auto& p : points)
    if (_points.empty() || glm::length(p - _points.back()) > kSamePoint) _points.push_back(p);
  if (_closed && _points.size() > 1 && glm::length(_points.back() - _points.front()) <= kSamePoint) _points.pop_back();
  BuildTable();
}

int Path::SegmentCount() const {
  int n = static_cast<int>(_points.size());
  if (n < 2) return 0;
  // A closed path of two points has two segments, out and back.
  return _closed ? n : n - 1;
}

// Fills the four control points around a segment; the segment itself runs from out[1] to out[2],
// and the outer two only shape the curve.
void Path::SegmentPoints(int segment, glm::vec3 out[4]) const {
  int n = static_cast<int>(_points.size());
  auto at = [&](int i) -> glm::vec3 {
    // Adding n before the second remainder handles index -1: with 4 points, segment 0 uses 3, 0,
    // 1, 2.
    if (_closed) return _points[static_cast<size_t>(((i % n) + n) % n)];
    // Open ends get a mirrored phantom point so the curve leaves the end along its chord.
    if (i < 0) return 2.0f * _points[0] - _points[1];
    if (i >= n) return 2.0f * _points[static_cast<size_t>(n - 1)] - _points[static_cast<size_t>(n - 2)];
    return _points[static_cast<size_t>(i)];
  };
  for (int k = 0; k < 4; ++k) out[k] = at(segment - 1 + k);
}

void Path::BuildTable() {
  _lut.clear();
  int segments = SegmentCount();
  if (segments == 0) return;
  if (_kind == PathKind::Polyline) {
    _lut.push_back(0);
    for (int s = 0; s < segments; ++s) {
      glm::vec3 a = _points[static_cast<size_t>(s)];
      glm::vec3 b = _points[static_cast<size_t>((s + 1) % static_cast<int>(_points.size()))];
      _lut.push_back(_lut.back() + glm::length(b - a));
    }
    return;
  }
  // One entry per sample plus the leading 0: 3 segments of 16 samples make 49 entries. The lengths
  // are sums of short chords, so a bent curve measures slightly under its true length.
  _lut.reserve(static_cast<size_t>(segments * _samples + 1));
  _lut.push_back(0);
  glm::vec3 prev = _points[0];
  for (int s = 0; s < segments; ++s) {
    glm::vec3 p[4];
    SegmentPoints(s, p);
    for (int i = 1; i <= _samples; ++i) {
      glm::vec3 q;
      // The last sample is the control point itself, so rounding in the curve formula does not
      // carry into the next segment.
      if (i == _samples) q = p[2];
      else CatmullRom(p, static_cast<float>(i) / static_cast<float>(_samples), &q, nullptr);
      _lut.push_back(_lut.back() + glm::length(q - prev));
      prev = q;
    }
  }
}

float Path::NormaliseDistance(float d) const {
  float len = Length();
  if (len <= 0) return 0;
  if (_closed) {
    // fmod keeps the sign of d: with a length of 10, -3 stays -3 and is lifted to 7, while exactly
    // 10 wraps to 0.
    d = std::fmod(d, len);
    return d < 0 ? d + len : d;
  }
  return std::clamp(d, 0.0f, len);
}

// Inverts the table by a binary search and a linear blend inside the step found. For a polyline
// with table 0, 10, 30, distance 15 falls in step 1 with f = 0.25, giving 1.25. On a curve with 16
// samples, step 24 with f = 0.5 gives 24.5 / 16 = 1.53125.
float Path::ParameterAtDistance(float distance) const {
  if (Empty()) return 0;
  float d = NormaliseDistance(distance);
  // First table entry above d; the answer lies in the step before it.
  auto it = std::upper_bound(_lut.begin(), _lut.end(), d);
  // Nothing lies above d at the full length, which is the end of the last segment.
  if (it == _lut.end()) return static_cast<float>(SegmentCount());
  size_t i = static_cast<size_t>(it - _lut.begin()) - 1;
  float span = _lut[i + 1] - _lut[i];
  float f = span > 0 ? (d - _lut[i]) / span : 0.0f;
  float steps = _kind == PathKind::Polyline ? 1.0f : static_cast<float>(_samples);
  return (static_cast<float>(i) + f) / steps;
}

glm::vec3 Path::Evaluate(float u) const {
  if (_points.empty()) return glm::vec3(0);
  int segments = SegmentCount();
  if (segments == 0) return _points[0];
  u = std::clamp(u, 0.0f, static_cast<float>(segments));
  // At u = SegmentCount the index is held to the last segment and f becomes 1, so the end point is
  // returned instead of reading a segment that does not exist.
  int s = std::min(static_cast<int>(u), segments - 1);
  float f = u - static_cast<float>(s);
  glm::vec3 p[4];
  SegmentPoints(s, p);
  if (f <= 0) return p[1];
  if (f >= 1) return p[2];
  if (_kind == PathKind::Polyline) return glm::mix(p[1], p[2], f);
  glm::vec3 q;
  CatmullRom(p, f, &q, nullptr);
  return q;
}

// Change of position per unit of u, not per unit of distance, so its length varies. At a polyline
// vertex the outgoing segment decides, except at the end of the path.
glm::vec3 Path::Derivative(float u) const {
  int segments = SegmentCount();
  if (segments == 0) return glm::vec3(0);
  u = std::clamp(u, 0.0f, static_cast<float>(segments));
  int s = std::min(static_cast<int>(u), segments - 1);
  float f = u - static_cast<float>(s);
  glm::vec3 p[4];
  SegmentPoints(s, p);
  if (_kind == PathKind::Polyline) return p[2] - p[1];
  glm::vec3 d;
  CatmullRom(p, f, nullptr, &d);
  return d;
}

glm::vec3 Path::PointAtDistance(float distance) const { return Evaluate(ParameterAtDistance(distance)); }

glm::vec3 Path::TangentAtDistance(float distance) const {
  if (Empty()) return {0, 0, 1};
  float u = ParameterAtDistance(distance);
  glm::vec3 d = Derivative(u);
  if (glm::length(d) < 1e-7f) {
    // A stationary point of the curve: fall back to the chord of the segment.
    int s = std::min(static_cast<int>(u), SegmentCount() - 1);
    glm::vec3 p[4];
    SegmentPoints(s, p);
    d = p[2] - p[1];
  }
  float len = glm::length(d);
  return len > 0 ? d / len : glm::vec3(0, 0, 1);
}

glm::quat Path::RotationAtDistance(float distance, glm::vec3 up) const {
  if (Empty()) return glm::quat(1, 0, 0, 0);
  glm::vec3 dir = TangentAtDistance(distance);
  glm::vec3 hint = glm::length(up) > 0 ? glm::normalize(up) : glm::vec3(0, 1, 0);
  // A look rotation needs a sideways axis from the cross product of the two, which vanishes when
  // they are parallel. The limit of 0.9999 is reached within about 0.8 degrees.
  if (std::abs(glm::dot(dir, hint)) > 0.9999f) hint = glm::vec3(0, 0, 1);
  // quatLookAtLH turns +Z onto dir, which is our forward.
  return glm::quatLookAtLH(dir, hint);
}

// Builds a new path instead of mapping the old table, because scale in `m` changes the lengths.
Path Path::Transformed(const glm::mat4& m) const {
  std::vector<glm::vec3> pts;
  pts.reserve(_points.size());
  for (auto& p : _points) pts.push_back(glm::vec3(m * glm::vec4(p, 1)));
  return Path(std::move(pts), _kind, _closed, _samples);
}

}  // namespace engine
