/*
 * Runs the rating popup from wiring to answer, beside a small text field and the store URL
 * builder. Awake finds the parts, resets the state and binds the buttons. A press changes
 * _rateValue or ends in Submit, which logs the rating, shows the thanks and starts CoThanks, which
 * in turn calls Hide. Hide reports to OnPopupHide and may destroy the object. _answered blocks a
 * second answer and _hidden a second report until Show resets both.
 */
#include "sdk/services/popup_rating.h"

#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/scene/transform.h"
#include "engine/ui/widgets.h"
#include "sdk/analytics/analytics_manager.h"
#include "sdk/core/data_sdk_manager.h"
#include "sdk/core/device.h"
#include "sdk/core/tavrix_logger.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>

namespace Tavrix {
namespace {

template <class C>
C* Find(engine::Transform& root, const std::string& path) {
  auto* t = root.Find(path);
  return t ? t->gameObject().GetComponent<C>() : nullptr;
}
engine::GameObject* FindObject(engine::Transform& root, const std::string& path) {
  auto* t = root.Find(path);
  return t ? &t->gameObject() : nullptr;
}
void SetActive(engine::GameObject* o, bool on) {
  if (o) o->SetActive(on);
}
void SetInteractable(engine::Button* b, bool on) {
  if (b) b->interactable = on;
}

std::string Trim(const std::string& s) {
  auto begin = std::find_if_not(s.begin(), s.end(), [](unsigned char c) { return std::isspace(c); });
  auto end = std::find_if_not(s.rbegin(), s.rend(), [](unsigned char c) { return std::isspace(c); }).base();
  // For an all-blank string the first search stops at the end and the second at the beginning, so
  // this test gives an empty string instead of a reversed range.
  return begin < end ? std::string(begin, end) : std::string();
}

std::string Lower(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

std::string StorePageUrl(const std::string& packageId) {
  std::string encoded;
  for (unsigned char c : packageId) {
    // Unreserved characters pass as they are and other bytes become % with two hex digits: "my
    // app" gives "my%20app".
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') encoded += static_cast<char>(c);
    else encoded += fmt::format("%{:02X}", c);
  }
  return DataSdkManager::Settings().STORE_PAGE_URL + "?id=" + encoded;
}

// ---- TextField ------------------------------------------------------------------------------------

void TextField::Awake() {
  _shown = Find<engine::Text>(transform(), "Text");
  if (auto* hint = Find<engine::Text>(transform(), "Placeholder"); hint && placeholder.empty()) placeholder = hint->text;
  Refresh();
}

void TextField::SetText(std::string text) {
  _text = std::move(text);
  Refresh();
}

void TextField::Refresh() {
  // Text set before Awake stays in _text and appears when Awake calls this.
  if (!_shown) return;
  _shown->text = _text;
  if (auto* hint = transform().Find("Placeholder")) hint->gameObject().SetActive(_text.empty());
}

// ---- PopupRating ----------------------------------------------------------------------------------

void PopupRating::Awake() {
  auto& root = transform();
  _panelRectTransform = Find<engine::RectTransform>(root, "Panel");
  _closeButton = Find<engine::Button>(root, "Panel/Close");
  for (int i = 0; i < 5; ++i) {
    const std::string star = fmt::format("Panel/Stars/Star{}", i);
    if (auto* b = Find<engine::Button>(root, star)) _starButtons.push_back(b);
    if (auto* o = FindObject(root, star + "/Fill")) _starImages.push_back(o);
  }
  _normalMessage = FindObject(root, "Panel/Messages/Normal");
  _goodRateMessage = FindObject(root, "Panel/Messages/Good");
  _badRateMessage = FindObject(root, "Panel/Messages/Bad");
  _thankForFeedbackMessage = FindObject(root, "Panel/Messages/Thanks");
  _feedbackInput = Find<TextField>(root, "Panel/Feedback");
  _submitButton = Find<engine::Button>(root, "Panel/Submit");
  _button4Star = Find<engine::Button>(root, "Panel/Button4Star");
  _button5Star = Find<engine::Button>(root, "Panel/Button5Star");

  // _feedbackInputHeight is still 0 in this first reset, so toggling the comment field here leaves
  // the panel at its template height.
  ResetPopup();
  auto life = GetHandle();
  if (_closeButton) _closeButton->AddListener([this, life] {
      if (life) Hide(-1);
    });
  if (_typePopup == Type::TwoButtons) {
    // One press is the whole answer: _button4Star gives 1, which Submit handles as a low rating,
    // and _button5Star gives 5, a high one.
    auto answer = [this, life](int value) {
      if (!life || _answered) return;
      _rateValue = value;
      SetInteractable(_button4Star, false);
      SetInteractable(_button5Star, false);
      Submit();
    };
    if (_button4Star) _button4Star->AddListener([answer] { answer(1); });
    if (_button5Star) _button5Star->AddListener([answer] { answer(5); });
  } else {
    if (_feedbackInput)
      if (auto* rect = _feedbackInput->gameObject().GetComponent<engine::RectTransform>())
        _feedbackInputHeight = rect->sizeDelta.y;
    if (_submitButton) _submitButton->AddListener([this, life] {
        if (!life || _answered) return;
        SetInteractable(_submitButton, false);
        for (auto* b : _starButtons) SetInteractable(b, false);
        Submit();
      });
    for (size_t i = 0; i < _starButtons.size(); ++i)
      _starButtons[i]->AddListener([this, life, i] {
        if (life && !_answered) OnStarButtonClicked(static_cast<int>(i));
      });
  }
}

// Puts the popup back to its configured rating for a new showing. A star count outside 0 to 5 is
// clamped, so 7 becomes 5; with two buttons the rating stays 0 until a press.
void PopupRating::ResetPopup() {
  _rateValue = 0;
  _answered = false;
  _hidden = false;
  if (_typePopup == Type::TwoButtons) {
    SetInteractable(_button4Star, true);
    SetInteractable(_button5Star, true);
    return;
  }
  _currentNumStar = std::clamp(_currentNumStar, 0, 5);
  _rateValue = _currentNumStar;
  RefreshStars();
  SetInteractable(_submitButton, true);
  for (auto* b : _starButtons) SetInteractable(b, true);
}

void PopupRating::OnStarButtonClicked(int index) {
  _rateValue = std::clamp(index + 1, 1, 5);
  RefreshStars();
}

// Makes the view follow _rateValue. With 3, three stars are filled, the bad-rating message shows
// and the comment field appears; with 4, the good message shows and the field goes. The limit must
// agree with the one in Submit, which sends the comment.
void PopupRating::RefreshStars() {
  for (size_t i = 0; i < _starImages.size(); ++i) _starImages[i]->SetActive(static_cast<int>(i) < _rateValue);
  ShowMessage(_rateValue < 4 ? 1 : 0);
  if (_feedbackInput) SetCommentShown(_rateValue < 4);
}

bool PopupRating::IsCommentShown() const { return _feedbackInput && _feedbackInput->gameObject().ActiveSelf(); }

void PopupRating::SetCommentShown(bool shown) {
  // Returning when nothing changes keeps the height from being added twice: with a field 120 high,
  // going from 3 stars to 2 leaves the panel alone, and from 2 to 5 takes 120 off once.
  if (!_feedbackInput || IsCommentShown() == shown) return;
  _feedbackInput->gameObject().SetActive(shown);
  if (_panelRectTransform) _panelRectTransform->sizeDelta.y += shown ? _feedbackInputHeight : -_feedbackInputHeight;
}

// A status of 0 is good, 1 bad and 2 thanks. The normal message stands in only when the object for
// that status is missing.
void PopupRating::ShowMessage(int status) {
  engine::GameObject* byStatus[3] = {_goodRateMessage, _badRateMessage, _thankForFeedbackMessage};
  for (int i = 0; i < 3; ++i) SetActive(byStatus[i], i == status);
  SetActive(_normalMessage, byStatus[std::clamp(status, 0, 2)] == nullptr);
}

std::string PopupRating::ShownMessage() const {
  std::pair<engine::GameObject*, const char*> lines[] = {
      {_thankForFeedbackMessage, "Thanks"}, {_goodRateMessage, "Good"}, {_badRateMessage, "Bad"}, {_normalMessage, "Normal"}};
  for (auto& [o, name] : lines)
    if (o && o->ActiveSelf()) return name;
  return "";
}

int PopupRating::StarsShown() const {
  int n = 0;
  for (auto* o : _starImages) n += o->ActiveSelf() ? 1 : 0;
  return n;
}

void PopupRating::Show(std::function<void()> onShow) {
  ResetPopup();
  if (onShow) onShow();
  AnalyticsManager::LogFirebaseEvent("app_review_show");
}

void PopupRating::Submit() {
  // Set first, so that a close from here on reports this rating rather than -1.
  _answered = true;
  Params params{{"status", fmt::format("star_{0}", _rateValue)}};
  if (_rateValue <= 3 && _feedbackInput) params.push_back({"message", Lower(Trim(_feedbackInput->GetText()))});
  AnalyticsManager::LogFirebaseEvent("app_review_submit", params);
  if (_rateValue > 3) {
    const std::string id = Device::Current().PackageIdentifier();
    if (!id.empty()) {
      // A failure to open the page is only logged, so the thanks and the final Hide still follow.
      try {
        Device::OpenUrl(StorePageUrl(id));
      } catch (const std::exception& e) {
        TavrixLogger::LogWarning(fmt::format("PopupRating: the store page did not open: {}", e.what()));
      }
    }
  }
  ShowMessage(2);
  auto id = StartRoutine(CoThanks(), "PopupRating.Thanks");
  // The id of a routine already over must not be kept, or IsWaitingThanks would stay true with
  // nothing to wait for.
  if (gameObject().GetScene().Routines().IsRunning(id)) _thanksWait = id;
}

engine::Routine PopupRating::CoThanks() {
  co_await engine::WaitRealSeconds{ThanksSeconds};
  // Cleared before Hide, which would otherwise stop the very routine that is calling it.
  _thanksWait = 0;
  Hide(_rateValue);
}

void PopupRating::Hide(int numStarRate) {
  if (_hidden) return;
  // One answer per showing: a close while the thanks show keeps the rating just given.
  if (_answered) numStarRate = _rateValue;
  // Set before the listeners run, so one that calls Hide again returns at once.
  _hidden = true;
  if (_thanksWait) StopRoutine(_thanksWait);
  _thanksWait = 0;
  // Looping over a copy lets a listener add or remove OnPopupHide entries without invalidating the
  // iteration.
  auto listeners = OnPopupHide;
  for (auto& l : listeners)
    if (l) l(numStarRate);
  if (_isAutoHideAndDestroy) {
    gameObject().SetActive(false);
    gameObject().GetScene().Destroy(gameObject());
  }
}

}  // namespace Tavrix
