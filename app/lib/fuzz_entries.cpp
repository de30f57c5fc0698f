/*
 * Gives readers of outside data one call each that takes raw bytes, listed by name in kEntries.
 * Some entries parse the bytes as JSON and pass the result to a FromJson; those whose reader opens
 * a file write the bytes to a scratch folder shared by the process and empty it before they
 * return; one cuts them into typed parameters. Results are thrown away, since the point is only
 * that the calls come back.
 */
#include "app/lib/fuzz_entries.h"

#include "app/lib/replay.h"
#include "app/lib/run_record.h"

#include "engine/core/json_reader.h"
#include "engine/core/log.h"
#include "engine/net/http.h"
#include "engine/path/path_component.h"
#include "engine/pool/instance_pool.h"
#include "engine/scene/templates.h"
#include "engine/scene/world.h"
#include "engine/store/json_file_store.h"
#include "engine/store/preferences.h"
#include "engine/store/save_store.h"
#include "game/core/game_manager.h"
#include "game/data/car_collections.h"
#include "game/data/interior_collections.h"
#include "game/data/player_data.h"
#include "game/data/shop_scriptable.h"
#include "game/delivery/delivery_components.h"
#include "game/level/city_data.h"
#include "game/level/level_components.h"
#include "game/level/level_data.h"
#include "game/level/segment_data.h"
#include "sdk/analytics/event_utils.h"
#include "sdk/analytics/firebase_manager.h"
#include "sdk/analytics/local_remote_config_service.h"
#include "sdk/analytics/number_utils.h"
#include "sdk/analytics/remote_config_default_settings.h"
#include "sdk/core/sdk_settings.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <vector>

namespace curbside::fuzz {
namespace {
namespace fs = std::filesystem;

// A scratch folder of this process, emptied after each input so set-aside copies do not pile up.
const fs::path& Scratch() {
  // Made once, on first use, and kept for the life of the process. The process id keeps parallel
  // runs apart: process 4242 gets curbside-fuzz-4242 under the system's temporary folder.
  static const fs::path dir = [] {
    auto d = fs::temp_directory_path() / ("curbside-fuzz-" + std::to_string(::getpid()));
    fs::create_directories(d);
    return d;
  }();
  return dir;
}

fs::path WriteScratch(const char* name, std::string_view bytes) {
  auto file = Scratch() / name;
  // The stream is a temporary, closed at the end of this statement, so the bytes are handed to the
  // file before a reader opens it. trunc drops what an earlier, longer input left.
  std::ofstream(file, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return file;
}

// Empties the folder but leaves it standing, because Scratch() creates it only once and later
// writes need it.
void ClearScratch() {
  std::error_code ec;
  for (auto& e : fs::directory_iterator(Scratch(), ec)) fs::remove_all(e.path(), ec);
}

// Logging is the slowest part of a rejected input; the fuzz targets turn it down.
std::optional<nlohmann::json> Parse(std::string_view bytes) {
  auto read = engine::ParseJson(bytes);
  return std::move(read.value);
}

// The game's own path: load the file, read the record over the defaults, save what was read.
void Save(std::string_view bytes) {
  engine::SaveStore store(WriteScratch("save.json", bytes));
  store.Load();
  // The record read over the defaults is written back, so ToJson and the store's writing also run
  // on whatever values the input produced. A file without the key stops after loading.
  if (store.Has("UserDataSave"))
    store.Save("UserDataSave", GameManager::ReadSavedRecord(store, GameManager::DefaultPlayerData()).ToJson());
  ClearScratch();
}

void Prefs(std::string_view bytes) {
  engine::Preferences prefs(WriteScratch("prefs.json", bytes));
  prefs.Load();
  // Keys are copied out first, so the getters do not run while the store's data is being walked.
  // Each key is then read as all three types, whatever it holds, to reach the mismatched cases
  // too.
  std::vector<std::string> keys;
  for (auto& [key, value] : prefs.Store().Data().items()) keys.push_back(key);
  for (auto& key : keys) {
    (void)prefs.GetInt(key);
    (void)prefs.GetFloat(key);
    (void)prefs.GetString(key);
  }
  ClearScratch();
}

void SdkSettingsFile(std::string_view bytes) {
  if (auto j = Parse(bytes)) (void)Tavrix::SdkSettings::FromJson(*j, "settings.json");
}

void RemoteDefaults(std::string_view bytes) {
  if (auto j = Parse(bytes)) (void)Tavrix::RemoteConfigDefaultSettings::FromJson(*j, "remote_defaults.json");
}

void ReadRemoteValues(const Tavrix::LocalRemoteConfigService& service) {
  for (auto& [key, value] : service.ActiveFetchedValues()) (void)service.GetValue(key);
}

void RemoteConfigFile(std::string_view bytes) {
  WriteScratch("remote_config.json", bytes);
  Tavrix::LocalRemoteConfigService service("remote_config.json", Scratch(), 1, false);
  service.FetchFromFile();
  ReadRemoteValues(service);
  ClearScratch();
}

// No fetch is started: a finished reply with status 200 is made up around the bytes and handed
// over where a real one would arrive.
void RemoteConfigReply(std::string_view bytes) {
  Tavrix::LocalRemoteConfigService service("http://127.0.0.1:9/config.json", Scratch(), 1, false);
  engine::net::HttpResponse reply;
  reply.completed = true;
  reply.status = 200;
  reply.body = std::string(bytes);
  service.CompleteFromHttp(reply);
  ReadRemoteValues(service);
}

void Levels(std::string_view bytes) {
  std::vector<std::string> errors;
  if (auto j = Parse(bytes)) (void)LevelData::FromJson(*j, "levels.json", errors);
}

void Segments(std::string_view bytes) {
  std::vector<std::string> errors;
  if (auto j = Parse(bytes)) (void)SegmentData::FromJson(*j, "segments.json", errors);
}

void Cities(std::string_view bytes) {
  std::vector<std::string> errors;
  if (auto j = Parse(bytes)) (void)DataMap::FromJson(*j, "cities.json", errors);
}

// One document goes to all three readers, so an input shaped for one also tries the other two with
// the wrong shape.
void Catalogues(std::string_view bytes) {
  std::vector<std::string> errors;
  auto j = Parse(bytes);
  if (!j) return;
  (void)CarCollections::FromJson(*j, "car_collections.json", errors);
  (void)InteriorCollections::FromJson(*j, "interior_collections.json", errors);
  (void)ShopScriptable::FromJson(*j, "shop.json", errors);
}

void Template(std::string_view bytes) {
  auto j = Parse(bytes);
  if (!j) return;
  // A new world for each input keeps the objects of one run out of the next. The tree is destroyed
  // and flushed before returning, so teardown is exercised along with building.
  engine::World world;
  RegisterLevelComponents(world.Components());
  RegisterDeliveryComponents(world.Components());
  if (auto* root = world.GetTemplates().Instantiate(world.GetScene(), *j, "fuzz")) {
    world.GetScene().Destroy(*root);
    world.GetScene().FlushDestroyed();
  }
}

// Analytics parameters as the game hands them over: the bytes are cut into names and values of
// every kind a parameter can hold.
class Bytes {
 public:
  explicit Bytes(std::string_view b) : _b(b) {}
  bool Empty() const { return _b.empty(); }
  uint8_t Byte() {
    if (_b.empty()) return 0;
    uint8_t v = static_cast<uint8_t>(_b.front());
    _b.remove_prefix(1);
    return v;
  }
  template <class T>
  T Raw() {
    // Starts at zero, so a short tail fills only the first bytes: with 3 left, an int64_t takes
    // those 3 and keeps 5 zero bytes.
    T v{};
    size_t n = std::min(sizeof v, _b.size());
    std::memcpy(&v, _b.data(), n);
    _b.remove_prefix(n);
    return v;
  }
  std::string Text() {
    // The length byte is taken first: as an argument beside _b.size() it could be read after it.
    size_t wanted = Byte();
    size_t n = std::min(wanted, _b.size());
    std::string s(_b.substr(0, n));
    _b.remove_prefix(n);
    return s;
  }

 private:
  std::string_view _b;
};

// The layout is an event name, then name, kind and value repeated, each text led by a length byte.
// The bytes 1 'e' 1 'a' 6 1 'x' give event e with one parameter a holding the text x, since 6 % 7
// falls to the default case.
void AnalyticsParams(std::string_view bytes) {
  Bytes in(bytes);
  std::string eventName = in.Text();
  Tavrix::Params params;
  // Each round takes at least the name's length byte, so the loop ends; the cap of 64 bounds the
  // work a long input can cause.
  while (!in.Empty() && params.size() < 64) {
    std::string name = in.Text();
    switch (in.Byte() % 7) {
      case 0: params.emplace_back(name, nullptr); break;
      case 1: params.emplace_back(name, (in.Byte() & 1) != 0); break;
      case 2: params.emplace_back(name, in.Raw<int>()); break;
      case 3: params.emplace_back(name, in.Raw<int64_t>()); break;
      case 4: params.emplace_back(name, in.Raw<float>()); break;
      case 5: params.emplace_back(name, in.Raw<double>()); break;
      default: params.emplace_back(name, in.Text()); break;
    }
  }
  (void)Tavrix::EventUtils::ConvertEventToString(eventName, params);
  for (auto& [name, value] : params) {
    auto text = value.ToInvariantString();
    (void)Tavrix::FirebaseManager::LimitParamText(text);
    (void)Tavrix::FirebaseManager::LimitParamText(name);
    if (value.IsNumber()) {
      (void)value.AsInteger();
      (void)value.AsDouble();
    }
    (void)Tavrix::NumberUtils::ParseLong(text);
    (void)Tavrix::NumberUtils::ParseDouble(text);
    (void)Tavrix::NumberUtils::ParsePlainLong(text);
    (void)Tavrix::NumberUtils::ParsePlainBool(text);
    (void)Tavrix::NumberUtils::ConvertStringToLong(text, 0);
    (void)Tavrix::NumberUtils::ConvertStringToDouble(text, 0);
    (void)Tavrix::NumberUtils::ConvertStringToBool(text, false);
  }
}

// A recording for --replay: any bytes are refused or read, never read past their end.
void Record(std::string_view bytes) {
  RunRecord record;
  std::string error;
  AppOptions options;
  if (ParseRunRecord(bytes, record, error)) (void)ReplayOptions(record.header, AppOptions{}, options, error);
}

constexpr Entry kEntries[] = {
    {"save", &Save},
    {"prefs", &Prefs},
    {"sdk_settings", &SdkSettingsFile},
    {"remote_defaults", &RemoteDefaults},
    {"remote_config_file", &RemoteConfigFile},
    {"remote_config_reply", &RemoteConfigReply},
    {"levels", &Levels},
    {"segments", &Segments},
    {"cities", &Cities},
    {"catalogues", &Catalogues},
    {"template", &Template},
    {"analytics_params", &AnalyticsParams},
    {"record", &Record},
};
}  // namespace

std::span<const Entry> Entries() { return kEntries; }

// Exact match; an unknown name gives null. The pointer refers to the static table and stays valid
// for the whole run.
const Entry* FindEntry(std::string_view name) {
  for (auto& e : kEntries)
    if (name == e.name) return &e;
  return nullptr;
}

}  // namespace curbside::fuzz
