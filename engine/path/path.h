#pragma once
// A path through control points, parameterised by distance travelled along it. Two kinds:
// a polyline (straight segments, exact lengths) and a centripetal Catmull-Rom curve, which passes
// through every control point without the loops and cusps a uniform curve makes on uneven spacing.
// Distances are world units from the first point. Orientation follows the authoring convention:
// Y up, left-handed, +Z forward. A value type: copy it freely; it never refers to scene objects.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <vector>

namespace engine {

enum class PathKind { Polyline, CatmullRom };

class Path {
 public:
  // Samples per curve segment of the arc-length table. Polylines need none: their table is exact.
  static constexpr int kDefaultSamplesPerSegment = 16;

  Path() = default;
  // Consecutive duplicate points (and, on a closed path, a last point repeating the first) are
  // dropped: they add no length and would give the curve zero-length knots.
  explicit Path(std::vector<glm::vec3> points, PathKind kind = PathKind::CatmullRom, bool closed = false,
                int samplesPerSegment = kDefaultSamplesPerSegment);

  PathKind Kind() const { return _kind; }
  bool Closed() const { return _closed; }
  const std::vector<glm::vec3>& Points() const { return _points; }
  // Open: points - 1; closed: points (the last segment returns to the first point). 0 with < 2 points.
  int SegmentCount() const;
  // Fewer than two distinct points: length 0, every distance answers the one point (or the origin).
  bool Empty() const { return SegmentCount() == 0; }

  float Length() const { return _lut.empty() ? 0.0f : _lut.back(); }
  // `distance` is clamped to [0, Length] on an open path and wrapped around a closed one.
  glm::vec3 PointAtDistance(float distance) const;
  // Unit direction of travel at the distance; +Z on an empty path.
  glm::vec3 TangentAtDistance(float distance) const;
  // Faces the tangent (+Z along it) with `up` as the up hint. A tangent parallel to the hint uses
  // +Z as the hint instead, so a vertical stretch still gets a defined rotation.
  glm::quat RotationAtDistance(float distance, glm::vec3 up = {0, 1, 0}) const;
  glm::vec3 PointAtFraction(float fraction) const { return PointAtDistance(fraction * Length()); }

  // The curve at parameter u in [0, SegmentCount]: segment floor(u), from its start at .0 to its
  // end at 1.0. Not proportional to distance; use the *AtDistance calls for even motion.
  glm::vec3 Evaluate(float u) const;
  glm::vec3 Derivative(float u) const;
  // The curve parameter at a distance (through the arc-length table).
  float ParameterAtDistance(float distance) const;

  // The same path through the control points mapped by `m` (local to world).
  Path Transformed(const glm::mat4& m) const;

 private:
  float NormaliseDistance(float d) const;
  void SegmentPoints(int segment, glm::vec3 out[4]) const;
  void BuildTable();

  std::vector<glm::vec3> _points;
  PathKind _kind = PathKind::CatmullRom;
  bool _closed = false;
  int _samples = kDefaultSamplesPerSegment;
  // Cumulative length at parameter i / _samples (polyline: at each vertex).
  std::vector<float> _lut;
};

}  // namespace engine
