/*
 * Rotates through a list of promoted games on one button and opens the shown game's link on a tap.
 * Start hides the object and waits for the remote config; Init then parses the list, activates the
 * object and sets the refresh time to 0, which lets Update bring up the first game. From there
 * Update moves on by one game per period, and _isLoading holds it on the current game until the
 * icon request has reported back. Late callbacks carry a handle and an index, not pointers into
 * the list, so they can tell when the button is gone.
 */
#include "sdk/services/other_games.h"

#include "engine/net/digest.h"
#include "engine/net/http.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/sprites.h"
#include "engine/ui/widgets.h"
#include "sdk/analytics/analytics_manager.h"
#include "sdk/analytics/remote_config_manager.h"
#include "sdk/core/device.h"
#include "sdk/core/tavrix_logger.h"

#include <nlohmann/json.hpp>

namespace Tavrix {
namespace {

// A member that is there, is text and is not empty. An empty or non-text "link" or "image_url"
// ends the list as a missing one does: nothing could be shown or opened for it either.
bool Usable(const nlohmann::json& entry, const char* key, std::string& out) {
  auto it = entry.find(key);
  // The type is tested before get<std::string>, which throws on anything but text. On failure
  // `out` keeps its old value.
  if (it == entry.end() || !it->is_string() || it->get<std::string>().empty()) return false;
  out = it->get<std::string>();
  return true;
}

}  // namespace

void OtherGames::Awake() {
  _btnGame = gameObject().GetComponent<engine::Button>();
  // A missing child leaves its pointer null; the display code checks both, so the button also
  // works without an icon or a name.
  if (auto* icon = transform().Find("Icon")) _gameIcon = icon->gameObject().GetComponent<engine::Image>();
  if (auto* name = transform().Find("Name")) _txtName = name->gameObject().GetComponent<engine::Text>();
}

void OtherGames::Start() {
  gameObject().SetActive(false);
  auto life = GetHandle();
  if (_btnGame) _btnGame->AddListener([this, life] {
      if (life) OnClickBtnGame();
    });
  _isInitialized = false;
  // The largest double keeps Update from getting past its time check until Init sets 0.
  _nextRefresh = std::numeric_limits<double>::max();
  // An unset optional counts as not finished, so Init then waits for the event.
  if (RemoteConfigManager::IsInitialized.value_or(false)) {
    Init();
  } else {
    // A button gone before the remote config ends hears nothing: the handle is checked.
    RemoteConfigManager::OnInitialized.Add([life] {
      if (auto* self = life.As<OtherGames>().Get()) self->Init();
    });
  }
}

double OtherGames::Now() const { return gameObject().GetScene().GetClock().RealtimeSinceStartup(); }

void OtherGames::Init() {
  // One attempt only: a second call does nothing, even when the first one found an empty value.
  if (_initTried) return;
  _initTried = true;
  const std::string value = RemoteConfigManager::GetString("cf_other_games", "");
  if (value.empty()) return;
  try {
    auto list = nlohmann::json::parse(value);
    if (list.is_array()) {
      for (auto& entry : list) {
        if (!entry.is_object()) continue;
        GameInfo game;
        // The throw leaves the loop but keeps what was already read: with a bad third entry, the
        // first two games stay in the list and are shown.
        if (!Usable(entry, "link", game.link) || !Usable(entry, "image_url", game.image_url))
          throw std::runtime_error("an entry has no usable \"link\" or \"image_url\"");
        if (auto it = entry.find("name"); it != entry.end() && it->is_string()) game.name = it->get<std::string>();
        _gamesList.push_back(std::move(game));
      }
    }
  } catch (const std::exception& e) {
    TavrixLogger::LogError(std::string("OtherGames: Init failed, details: ") + e.what());
  }
  _isInitialized = true;
  gameObject().SetActive(true);
  _nextRefresh = 0;
}

void OtherGames::Update() {
  double now = Now();
  if (now <= _nextRefresh) return;
  // While an icon is still loading the turn is skipped, not postponed by a frame: the time below
  // moves on anyway, so the next try comes a full period later.
  if (!_isLoading) ShowNextGame();
  _nextRefresh = now + _timeRefresh;
}

std::string OtherGames::ShownName() const { return _txtName ? _txtName->text : ""; }
std::string OtherGames::ShownPicture() const { return _gameIcon ? _gameIcon->picture : ""; }

void OtherGames::ShowGame(const GameInfo& game) {
  if (_txtName) _txtName->text = game.name;
  if (!_gameIcon) return;
  // Cleared first, so that the previous game's icon never stands beside the new name while the
  // download runs.
  _gameIcon->sprite.clear();
  _gameIcon->picture.clear();
  if (!game.texture) return;
  auto* canvas = gameObject().GetComponentInParent<engine::Canvas>();
  if (!canvas) return;
  // The downloaded icon goes onto the canvas under a name of its own, never a path.
  std::string name = "download/" + engine::net::Digest::Md5Hex(game.image_url);
  // The name depends only on the address, so games sharing an image_url share one picture, and a
  // game that comes round again is not registered twice.
  if (std::find(_pictures.begin(), _pictures.end(), name) == _pictures.end()) {
    canvas->SetPicture(name, engine::SpriteSheet::Make(name, *game.texture));
    _pictures.push_back(name);
  }
  _gameIcon->picture = name;
}

void OtherGames::ShowNextGame() {
  if (!_isInitialized || _gamesList.empty()) return;
  // Set before the request goes out, so that the answer, whenever it comes, is what clears it.
  _isLoading = true;
  // The index starts at -1, so the first call gives 0; with three games it then runs 1, 2 and back
  // to 0.
  _currentGameIndex = (_currentGameIndex + 1) % static_cast<int>(_gamesList.size());
  const int index = _currentGameIndex;
  auto& game = _gamesList[static_cast<size_t>(index)];
  ShowGame(game);
  // IsImageLoaded without a texture marks a download that failed for good: the game is still
  // shown, by name only, and no new request is made.
  if (!game.texture && !game.IsImageLoaded) {
    auto options = std::make_shared<DownloadImageOptions>();
    options->MaxWidth = options->MaxHeight = 128;
    options->IsCache = true;
    options->IsRefresh = false;
    options->IsOptimize = true;
    auto life = GetHandle();
    if (!DownloadManager::Instance()) {
      // No answer will come without a manager; left set, the flag would stop the rotation at this
      // game.
      _isLoading = false;
      return;
    }
    DownloadManager::GetJpg(game.image_url, options,
                            [life, index](DownloadManager::Status status, const std::string&, const DownloadManager::Data& data) {
                              // The button may be gone by the time its icon arrives.
                              if (auto* self = life.As<OtherGames>().Get()) self->OnIconDownloaded(index, status, data);
                            });
  } else {
    _isLoading = false;
  }
}

void OtherGames::OnIconDownloaded(int index, DownloadManager::Status status, const DownloadManager::Data& data) {
  // OnDestroy empties the list, so an index that was good when the request was sent is checked
  // again here.
  if (index < 0 || index >= static_cast<int>(_gamesList.size())) return;
  auto& game = _gamesList[static_cast<size_t>(index)];
  // No network is tried again at the next showing; any other failure is not.
  if (status != DownloadManager::Status::NoInternet) game.IsImageLoaded = true;
  // get_if gives null when the data holds some other type, and the texture inside may itself be
  // null; both count as no icon.
  if (auto* texture = std::get_if<DownloadManager::Texture>(&data); texture && *texture) {
    game.texture = *texture;
    if (index == _currentGameIndex) ShowGame(game);
  }
  // Cleared on failure as well, otherwise one broken icon would end the rotation.
  _isLoading = false;
}

void OtherGames::OnClickBtnGame() {
  if (!_isInitialized || _currentGameIndex < 0 || _currentGameIndex >= static_cast<int>(_gamesList.size())) return;
  const auto& game = _gamesList[static_cast<size_t>(_currentGameIndex)];
  if (game.link.empty()) return;
  // The link comes from remote data: only a web address is ever opened (or counted as a click).
  if (!engine::net::Http::IsHttpUrl(game.link)) {
    TavrixLogger::LogError("OtherGames: \"" + engine::net::Http::ForLog(game.link) +
                           "\" is not opened: only http and https links are");
    return;
  }
  AnalyticsManager::LogEvent("other_game_click", "name", game.name, false, true);
  Device::OpenUrl(game.link);
}

void OtherGames::OnDestroy() {
  // The canvas holds the pictures under their names, so each one is taken off it before the list
  // of names is dropped.
  if (auto* canvas = gameObject().GetComponentInParent<engine::Canvas>())
    for (auto& name : _pictures) canvas->SetPicture(name, nullptr);
  _pictures.clear();
  for (auto& game : _gamesList) game.texture.reset();
  _gamesList.clear();
}

}  // namespace Tavrix
