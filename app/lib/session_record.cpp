// The header of a recording: everything outside the frames that makes the run go the way it did.
#include "app/lib/game_session.h"
#include "app/lib/run_record.h"

#include "engine/core/log.h"
#include "sdk/core/device.h"

namespace curbside {

bool GameSession::StartRecording(const std::filesystem::path& dir, std::string& error) {
  // The network answer is read once and held for the whole run: interfaces that come and go
  // during play would send a replay another way.
  if (!_options.networkReachable) _options.networkReachable = _options.headless || Tavrix::DesktopDevice().IsNetworkReachable();
  // The connectivity probe's answer from a public address cannot be heard again: unless the
  // command line names an address, a recorded run checks nothing, as a headless run does.
  if (!_options.networkCheck) _options.networkCheck = "off";
  std::string warning;
  nlohmann::json dataFiles = SnapshotDataFolder(dir.string(), warning);
  if (!warning.empty()) engine::Log::Warning("Record: {}a replay starts without them", warning);
  std::error_code ec;
  auto absolute = std::filesystem::absolute(dir, ec);
  const bool window = !_options.headless;
  nlohmann::json header{
      {"format", kRecordFormat},
      {"version", CURBSIDE_VERSION},
      {"assets", ShippedAssetsDigest()},
      {"seed", std::to_string(_options.seed)},
      {"level", _options.level},
      {"bot", !_options.autoplay ? "none" : _options.reckless ? "reckless" : "careful"},
      {"options",
       {{"headless", _options.headless},
        {"width", _options.width},
        {"height", _options.height},
        {"fixedStep", !_options.screenshot.empty()},
        {"splash", !_options.noSplash},
        {"networkCheck", *_options.networkCheck}}},
      {"network", *_options.networkReachable},
      // A window reads the wall clock; each frame's reading is in the recording.
      {"realTime", window && _options.screenshot.empty() ? "recorded" : "unscaled"},
      // In the window, with no bot, the ads wait for a press on their close button.
      {"interactiveAds", window && !_options.autoplay},
      {"dataDir", (ec ? dir : absolute).string()},
      {"dataFiles", dataFiles},
  };
  _recorder = std::make_unique<RecordWriter>(_options.record, header);
  if (!_recorder->Ok()) {
    error = "cannot write the recording " + _options.record;
    return false;
  }
  return true;
}

}  // namespace curbside
