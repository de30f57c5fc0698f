/*
 * Turns the JSON fields of segment templates into level components. Each factory reads its plain
 * values at once and throws DataError when a list or colour it checks is malformed. References to
 * other objects of the template are resolved in a callback passed to AfterBuild, because the named
 * objects may not exist yet while a component is being made. RegisterLevelComponents ties the
 * factories to the type names used in templates.
 */
#include "game/level/level_components.h"
#include "game/level/pick_up_indicator.h"

#include "engine/scene/templates.h"
#include "game/data/data_fields.h"
#include "game/level/city_palette.h"
#include "game/level/main_segment_control.h"
#include "game/level/path_id.h"
#include "game/level/pick_up_point_activity.h"
#include "game/level/polyline.h"

namespace curbside {
namespace {
using engine::GameObject;
using engine::TemplateContext;
using nlohmann::json;


// A missing or null field gives an empty list, while a value of the wrong kind throws, so a typing
// mistake in a template isn't taken for "no turns".
std::vector<int> ReadInts(const json& f, const char* field) {
  std::vector<int> out;
  auto it = f.find(field);
  if (it == f.end() || it->is_null()) return out;
  if (!it->is_array()) throw DataError(std::string(field) + " must be a list of integers");
  for (auto& v : *it) {
    auto n = engine::JsonInteger<int>(v);
    // Both tests are needed: is_number_integer refuses a value written as 2.0, and an empty n
    // refuses one that doesn't convert to int.
    if (!v.is_number_integer() || !n) throw DataError(std::string(field) + " must be a list of integers");
    out.push_back(*n);
  }
  return out;
}

// Only a missing field gives the fallback; an explicit null throws, unlike in ReadInts. Three
// numbers mean an opaque colour: [1, 0, 0] becomes (1, 0, 0, 1).
glm::vec4 ReadColor(const json& f, glm::vec4 fallback) {
  auto it = f.find("color");
  if (it == f.end()) return fallback;
  if (!it->is_array() || (it->size() != 3 && it->size() != 4)) throw DataError("color must be [r, g, b] or [r, g, b, a]");
  // Elements are tested before the get calls below, so a bad entry is reported as a DataError
  // about the colour and not as an error of the JSON library.
  for (auto& v : *it)
    if (!engine::JsonReal<float>(v)) throw DataError("color must be [r, g, b] or [r, g, b, a] of numbers");
  return {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>(), it->size() == 4 ? (*it)[3].get<float>() : 1.0f};
}

// Fields absent from the template keep the component's own defaults, which are passed in as the
// fallbacks. The anchors, object lists and station links are filled later by the callback.
std::unique_ptr<engine::Component> MakeMainSegmentControl(const json& f, TemplateContext& ctx) {
  auto c = std::make_unique<MainSegmentControl>();
  c->direction = ReadEnum<Direction>(f, "direction", 4, ParseDirection, c->direction);
  c->variation = ReadEnum<Variation>(f, "variation", 3, ParseVariation, c->variation);
  c->idTurnCoordinatesStraight = ReadInts(f, "idTurnCoordinatesStraight");
  c->idTurnCoordinatesleft = ReadInts(f, "idTurnCoordinatesleft");
  c->idTurnCoordinatesRight = ReadInts(f, "idTurnCoordinatesRight");
  c->normalPos = ReadVec3(f, "normalPos", c->normalPos);
  // A list in the template replaces the default names instead of adding to them, so an empty list
  // leaves no names. A missing or null field leaves the defaults alone.
  if (auto it = f.find("listNameCity"); it != f.end() && !it->is_null()) {
    if (!it->is_array()) throw DataError("listNameCity must be a list of names");
    c->listNameCity.clear();
    for (auto& n : *it) {
      if (!n.is_string()) throw DataError("listNameCity must be a list of names");
      c->listNameCity.push_back(n.get<std::string>());
    }
  }
  // Ownership leaves with the returned pointer, so the callback keeps a raw one. It also captures
  // ctx and f by reference: the component, the context and the JSON must all still be alive when
  // the callbacks run.
  auto* raw = c.get();
  ctx.AfterBuild([raw, &ctx, &f] {
    raw->StartStraightPos = engine::TransformOf(ctx.ResolveOptional(f, "StartStraightPos"));
    raw->StartLeftPos = engine::TransformOf(ctx.ResolveOptional(f, "StartLeftPos"));
    raw->StartRightPos = engine::TransformOf(ctx.ResolveOptional(f, "StartRightPos"));
    raw->EndStraightPos = engine::TransformOf(ctx.ResolveOptional(f, "EndStraightPos"));
    raw->EndLeftPos = engine::TransformOf(ctx.ResolveOptional(f, "EndLeftPos"));
    raw->EndRightPos = engine::TransformOf(ctx.ResolveOptional(f, "EndRightPos"));
    raw->leftEnd = ctx.ResolveList(f, "leftEnd");
    raw->RightEnd = ctx.ResolveList(f, "RightEnd");
    raw->straightEnd = ctx.ResolveList(f, "straightEnd");
    raw->Variation_01_Objects = ctx.ResolveList(f, "Variation_01_Objects");
    raw->Variation_02_Objects = ctx.ResolveList(f, "Variation_02_Objects");
    // Station and path references are handed over together through SetPendingLinks, unlike the
    // anchors and lists around them, which are assigned straight to fields.
    MainSegmentControl::PendingLinks links;
    links.dropOffLeft = ctx.ResolveOptional(f, "DropOffPointLeft");
    links.dropOffRight = ctx.ResolveOptional(f, "DropOffPointRight");
    links.dropOffStraight = ctx.ResolveOptional(f, "DropOffPointStraight");
    links.pickUps = ctx.ResolveList(f, "pickUpPointActivities");
    links.paths = ctx.ResolveList(f, "pathIDs");
    raw->SetPendingLinks(std::move(links));
    raw->CityDeco = ctx.ResolveList(f, "CityDeco");
    raw->mapLeftRender = ctx.ResolveList(f, "mapLeftRender");
    raw->mapRightRender = ctx.ResolveList(f, "mapRightRender");
    raw->mapStraightRender = ctx.ResolveList(f, "mapStraightRender");
  });
  return c;
}

// Only the direction shift is known at once; the indicator, standing points, drop-off stop and
// trigger volumes are other objects of the template and wait for the callback. Each is resolved as
// optional, so a template may leave some out. The level check reports a missing dropOffPosition
// where a role needs it.
std::unique_ptr<engine::Component> MakePickUpPointActivity(const json& f, TemplateContext& ctx) {
  auto c = std::make_unique<PickUpPointActivity>();
  c->SetDirectionShift(ReadField<float>(f, "_directionShift", 0.0f));
  auto* raw = c.get();
  ctx.AfterBuild([raw, &ctx, &f] {
    raw->PickUpIndicator = ctx.ResolveOptional(f, "PickUpIndicator");
    raw->PointBase = ctx.ResolveOptional(f, "PointBase");
    raw->ManStandingPoint = engine::TransformOf(ctx.ResolveOptional(f, "ManStandingPoint"));
    raw->VipStandingPoint = engine::TransformOf(ctx.ResolveOptional(f, "VipStandingPoint"));
    raw->PackagePoint = engine::TransformOf(ctx.ResolveOptional(f, "PackagePoint"));
    raw->dropOffPosition = ctx.ResolveOptional(f, "dropOffPosition");
    // The three volumes are set in one call, so the component receives them as a set.
    raw->SetVolumes(ctx.ResolveOptional(f, "_slowDown"), ctx.ResolveOptional(f, "_stop"),
                    ctx.ResolveOptional(f, "_redIndicator"));
  });
  return c;
}

// The id is read at once and defaults to 0; the two object references follow once the template is
// built.
std::unique_ptr<engine::Component> MakePathID(const json& f, TemplateContext& ctx) {
  auto c = std::make_unique<PathID>();
  c->id = ReadField<int>(f, "id", 0);
  auto* raw = c.get();
  ctx.AfterBuild([raw, &ctx, &f] {
    raw->Line = ctx.ResolveOptional(f, "Line");
    raw->PickOrDropPoint = ctx.ResolveOptional(f, "PickOrDropPoint");
  });
  return c;
}

// Needs no callback, since a polyline refers to no other object. Missing or null points give an
// empty line, which the level check later reports if a segment uses it as its route.
std::unique_ptr<engine::Component> MakePolyline(const json& f, TemplateContext&) {
  auto c = std::make_unique<Polyline>();
  c->useWorldSpace = ReadField<bool>(f, "worldSpace", c->useWorldSpace);
  c->width = ReadField<float>(f, "width", c->width);
  c->color = ReadColor(f, c->color);
  if (auto it = f.find("points"); it != f.end() && !it->is_null()) {
    if (!it->is_array()) throw DataError("points must be a list of [x, y, z]");
    c->points.reserve(it->size());
    for (auto& p : *it) {
      auto point = engine::JsonFiniteVec3(p);
      // point serves purely as the validity test; the coordinates are then read from p itself. The
      // array test matters because p is indexed by position below.
      if (!p.is_array() || !point) throw DataError("points must be a list of [x, y, z]");
      c->points.emplace_back(p[0].get<float>(), p[1].get<float>(), p[2].get<float>());
    }
  }
  // A line is enabled unless the template says otherwise.
  c->SetEnabled(ReadField<bool>(f, "enabled", true));
  return c;
}

std::unique_ptr<engine::Component> MakeCityPalette(const json& f, TemplateContext& ctx) {
  auto c = std::make_unique<CityPalette>();
  if (auto it = f.find("walls"); it != f.end() && !it->is_null()) {
    if (!it->is_array()) throw DataError("walls must be a list of colours");
    // Each wall colour is wrapped in a small object with a "color" key so that ReadColor can check
    // it. The key is always there, so the white fallback is never used, and a bad wall is reported
    // with ReadColor's message.
    for (auto& w : *it) c->walls.push_back(ReadColor(json{{"color", w}}, glm::vec4(1)));
  }
  auto* raw = c.get();
  ctx.AfterBuild([raw, &ctx, &f] {
    // Without a "buildings" reference the handle keeps its default value.
    if (auto* b = ctx.ResolveOptional(f, "buildings")) raw->buildings = b->GetHandle();
  });
  return c;
}

// The banner is this component's one template field, and it is a reference, so all the work
// happens in the callback.
std::unique_ptr<engine::Component> MakeCheckPointInGameView(const json& f, TemplateContext& ctx) {
  auto c = std::make_unique<CheckPointInGameView>();
  auto* raw = c.get();
  ctx.AfterBuild([raw, &ctx, &f] { raw->SetBanner(ctx.ResolveOptional(f, "_banner")); });
  return c;
}
}  // namespace

// The strings are the type names that templates use. Renaming one here without changing the
// templates would leave their components without a factory.
void RegisterLevelComponents(engine::ComponentRegistry& registry) {
  registry.Register("MainSegmentControl", MakeMainSegmentControl);
  registry.Register("PickUpPointActivity", MakePickUpPointActivity);
  registry.Register("PathID", MakePathID);
  registry.Register("CityPalette", MakeCityPalette);
  registry.Register("Polyline", MakePolyline);
  registry.Register("CheckPointInGameView", MakeCheckPointInGameView);
}

}  // namespace curbside
