#pragma once
// The button that shows the maker's other games, one at a time: icon and name, the next every
// `_timeRefresh` seconds of real time, the store link opened on a tap. The list comes from the
// remote value "cf_other_games", a JSON array of {"name", "link", "image_url"}; the button stays
// hidden until a non-empty list arrives. Icons are 128 x 128 JPEGs through the DownloadManager
// cache. Links are opened only when they are http or https addresses. Main thread only.
//
// Its object carries the Button; the children "Icon" (an Image) and "Name" (a Text) show the game.
#include "engine/scene/component.h"
#include "sdk/services/download_manager.h"

#include <limits>
#include <string>
#include <vector>

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

namespace Tavrix {

class OtherGames : public engine::Component {
 public:
  struct GameInfo {
    std::string name, image_url, link;
    bool IsImageLoaded = false;
    DownloadManager::Texture texture;
  };

  void SetTimeRefresh(float seconds) { _timeRefresh = seconds; }

  void OnClickBtnGame();
  // Reads the list (once); what the remote config's end calls.
  void Init();

  const std::vector<GameInfo>& Games() const { return _gamesList; }
  int CurrentGameIndex() const { return _currentGameIndex; }
  bool IsInitialized() const { return _isInitialized; }
  bool IsLoading() const { return _isLoading; }
  std::string ShownName() const;
  // The picture the icon shows ("" none): a name registered on the canvas for the downloaded icon.
  std::string ShownPicture() const;

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void ShowNextGame();
  void ShowGame(const GameInfo& game);
  void OnIconDownloaded(int index, DownloadManager::Status status, const DownloadManager::Data& data);
  double Now() const;

  float _timeRefresh = 15;
  engine::Button* _btnGame = nullptr;
  engine::Image* _gameIcon = nullptr;
  engine::Text* _txtName = nullptr;
  std::vector<GameInfo> _gamesList;
  int _currentGameIndex = -1;
  double _nextRefresh = std::numeric_limits<double>::max();
  bool _isLoading = false;
  bool _isInitialized = false;
  bool _initTried = false;
  std::vector<std::string> _pictures;  // names registered on the canvas, released on destroy
};

}  // namespace Tavrix
