#pragma once
// GLSL shared by GL 3.3 core and GLES 3.0: the sources below start after the version line, which
// ShaderHeader supplies for the context in use (ES adds default precisions). Nothing else differs.
#include <string>

namespace engine::shaders {

std::string ShaderHeader(bool gles);

// Instanced, flat-lit world geometry. Per vertex: position, normal, colour. Per instance: the
// world matrix (game coordinates) and a tint. One sun (a directional light) and an ambient term
// that, with the sky on, is brighter on faces that look up than on those that look down. Every
// face is flat, so lighting it once per vertex gives each pixel exactly what a per-pixel sum
// would, at a fraction of the cost in software rendering; what does vary across a face, the fog,
// is finished per pixel.
inline constexpr const char* kMeshVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec4 a_color;
layout(location = 3) in vec4 i_world0;
layout(location = 4) in vec4 i_world1;
layout(location = 5) in vec4 i_world2;
layout(location = 6) in vec4 i_world3;
layout(location = 7) in vec4 i_tint;

uniform mat4 u_viewProjection;
uniform vec3 u_cameraPosition;
uniform vec3 u_cameraForward;
uniform vec3 u_toLight;
uniform vec3 u_lightColor;
uniform vec3 u_ambient;
uniform float u_hemisphere;  // 0: flat ambient; up to 1: faces looking down get that much less

out vec4 v_color;
out float v_depth;

void main() {
  mat4 world = mat4(i_world0, i_world1, i_world2, i_world3);
  vec4 position = world * vec4(a_position, 1.0);
  mat3 m = mat3(world);
  // The cofactor matrix is the inverse transpose times the determinant: normals stay square to
  // non-uniformly scaled faces, and the determinant's sign undoes a mirror.
  mat3 cofactor = mat3(cross(m[1], m[2]), cross(m[2], m[0]), cross(m[0], m[1]));
  float handedness = dot(m[0], cross(m[1], m[2])) < 0.0 ? -1.0 : 1.0;
  vec3 normal = normalize(cofactor * a_normal) * handedness;
  float diffuse = max(dot(normal, u_toLight), 0.0);
  float skyward = 1.0 - u_hemisphere * (0.5 - 0.5 * normal.y);
  vec4 base = a_color * i_tint;
  v_color = vec4(base.rgb * (u_ambient * skyward + u_lightColor * diffuse), base.a);
  v_depth = dot(position.xyz - u_cameraPosition, u_cameraForward);
  gl_Position = u_viewProjection * position;
}
)";

inline constexpr const char* kMeshFragment = R"(
in vec4 v_color;
in float v_depth;

uniform vec3 u_fogColor;
uniform vec2 u_fogRange;  // start, end in metres
uniform float u_fogOn;    // 0 or 1

layout(location = 0) out vec4 o_color;

void main() {
  float clear = clamp((u_fogRange.y - v_depth) / max(u_fogRange.y - u_fogRange.x, 0.001), 0.0, 1.0);
  clear = mix(1.0, clear, u_fogOn);
  o_color = vec4(mix(u_fogColor, v_color.rgb, clear), v_color.a);
}
)";

// One triangle that covers the screen, for the full-screen pass; v_ndc is the clip-space x, y.
inline constexpr const char* kFullScreenVertex = R"(
uniform float u_depth;  // clip z of the triangle
out vec2 v_ndc;

void main() {
  vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
  v_ndc = p;
  gl_Position = vec4(p, u_depth, 1.0);
}
)";

// The sky: a gradient from the horizon (the fog's colour, so the street fades into it) up to the
// zenith, and a glow round the sun. A grid of kSkyColumns x kSkyRows cells over the screen on the
// far plane, coloured per vertex (the gradient is smooth, so a grid that fine shows no facets) and
// drawn after the solid geometry, so the depth test leaves it only the pixels nothing covers.
inline constexpr int kSkyColumns = 12;
inline constexpr int kSkyRows = 24;
inline constexpr const char* kSkyVertex = R"(
uniform vec3 u_forward;  // camera basis, world
uniform vec3 u_right;    // scaled by tan(half the horizontal field of view)
uniform vec3 u_up;       // scaled by tan(half the vertical field of view)
uniform vec3 u_horizon;
uniform vec3 u_zenith;
uniform vec3 u_toLight;
uniform vec3 u_sunColor;
uniform ivec2 u_grid;    // columns, rows

out vec3 v_color;

void main() {
  int cell = gl_VertexID / 6, corner = gl_VertexID - cell * 6;
  int cx = cell - (cell / u_grid.x) * u_grid.x, cy = cell / u_grid.x;
  // Two triangles a cell: corners (0,0) (1,0) (1,1) and (0,0) (1,1) (0,1).
  int dx = (corner == 1 || corner == 2 || corner == 4) ? 1 : 0;
  int dy = (corner == 2 || corner == 4 || corner == 5) ? 1 : 0;
  vec2 ndc = vec2(float(cx + dx) / float(u_grid.x), float(cy + dy) / float(u_grid.y)) * 2.0 - 1.0;
  vec3 ray = normalize(u_forward + ndc.x * u_right + ndc.y * u_up);
  float height = clamp(ray.y, 0.0, 1.0);
  vec3 sky = mix(u_horizon, u_zenith, sqrt(height));
  float toSun = max(dot(ray, u_toLight), 0.0);
  v_color = sky + u_sunColor * 0.35 * pow(toSun, 16.0);
  gl_Position = vec4(ndc, 1.0, 1.0);
}
)";

inline constexpr const char* kSkyFragment = R"(
in vec3 v_color;
layout(location = 0) out vec4 o_color;

void main() { o_color = vec4(v_color, 1.0); }
)";

// Edge smoothing, drawn at the 3D picture's own resolution before it is scaled to the screen, so
// every pixel reads its neighbours whole: the brightness of the four diagonal neighbours gives the
// direction across an edge, and two taps along the edge, spread further the flatter the edge runs,
// blend its stair steps. Where the neighbours are alike the direction is zero and both taps land
// on the pixel itself, which keeps its colour exactly. Two taps instead of four along the edge
// keep it within a frame's budget in software rendering.
inline constexpr const char* kEdgeSmoothFragment = R"(
uniform sampler2D u_scene;
uniform vec2 u_texel;  // one pixel in texture coordinates

layout(location = 0) out vec4 o_color;

void main() {
  ivec2 p = ivec2(gl_FragCoord.xy);
  ivec2 last = textureSize(u_scene, 0) - 1;
  const vec3 toLuma = vec3(0.299, 0.587, 0.114);
  float lNw = dot(texelFetch(u_scene, clamp(p + ivec2(-1, -1), ivec2(0), last), 0).rgb, toLuma);
  float lNe = dot(texelFetch(u_scene, clamp(p + ivec2(1, -1), ivec2(0), last), 0).rgb, toLuma);
  float lSw = dot(texelFetch(u_scene, clamp(p + ivec2(-1, 1), ivec2(0), last), 0).rgb, toLuma);
  float lSe = dot(texelFetch(u_scene, clamp(p + ivec2(1, 1), ivec2(0), last), 0).rgb, toLuma);
  vec2 dir = vec2(-((lNw + lNe) - (lSw + lSe)), (lNw + lSw) - (lNe + lSe));
  float reduce = max((lNw + lNe + lSw + lSe) * 0.03125, 1.0 / 128.0);
  float scale = 1.0 / (min(abs(dir.x), abs(dir.y)) + reduce);
  dir = clamp(dir * scale, vec2(-8.0), vec2(8.0)) * u_texel;
  vec2 uv = gl_FragCoord.xy * u_texel;
  vec3 blended = 0.5 * (textureLod(u_scene, uv - dir * (1.0 / 6.0), 0.0).rgb +
                        textureLod(u_scene, uv + dir * (1.0 / 6.0), 0.0).rgb);
  o_color = vec4(blended, 1.0);
}
)";

// Scales the 3D picture up onto the screen: one bilinear read a pixel, drawn as a screen-sized
// rectangle. It is the frame's one pass at the screen's full resolution; in software rendering it
// costs about a sixth less than a framebuffer blit, which goes through the driver's general blitter.
inline constexpr const char* kScaleVertex = R"(
out vec2 v_uv;

void main() {
  int i = gl_VertexID;
  vec2 p = vec2((i == 1 || i == 2 || i == 4) ? 1.0 : -1.0, (i == 2 || i == 4 || i == 5) ? 1.0 : -1.0);
  v_uv = p * 0.5 + 0.5;
  gl_Position = vec4(p, 0.0, 1.0);
}
)";

inline constexpr const char* kScaleFragment = R"(
in vec2 v_uv;

uniform sampler2D u_scene;

layout(location = 0) out vec4 o_color;

void main() { o_color = texture(u_scene, v_uv); }
)";

// The 2D overlay: rectangles and glyphs in pixels, top-left origin. A negative u marks a solid
// rectangle; glyphs take their coverage from the font atlas.
inline constexpr const char* kOverlayVertex = R"(
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;

uniform vec2 u_screenSize;

out vec2 v_uv;
out vec4 v_color;

void main() {
  v_uv = a_uv;
  v_color = a_color;
  vec2 ndc = vec2(a_position.x / u_screenSize.x * 2.0 - 1.0, 1.0 - a_position.y / u_screenSize.y * 2.0);
  gl_Position = vec4(ndc, 0.0, 1.0);
}
)";

inline constexpr const char* kOverlayFragment = R"(
in vec2 v_uv;
in vec4 v_color;

uniform sampler2D u_atlas;

layout(location = 0) out vec4 o_color;

void main() {
  float coverage = v_uv.x < 0.0 ? 1.0 : texture(u_atlas, v_uv).r;
  o_color = vec4(v_color.rgb, v_color.a * coverage);
}
)";

}  // namespace engine::shaders
