#pragma once
// The store-rating question: five stars and a submit button (type Star) or two answer buttons
// (TwoButtons). A low rating may carry a comment; a high one opens the application's store page.
// Each showing ends in exactly one answer, raised through OnPopupHide (-1 when closed unrated).
// Main thread only.
//
// Its parts are found under its own object by name: "Panel" (the panel whose height grows with
// the comment field), "Panel/Close", "Panel/Stars/Star0".."Star4" (buttons) with "Fill" children
// (the filled stars), "Panel/Messages/Normal", "Good", "Bad", "Thanks", "Panel/Feedback" (the
// comment field, a TextField), "Panel/Submit", and for TwoButtons "Panel/Button4Star" and
// "Panel/Button5Star". A missing part is skipped.
#include "engine/scene/component.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {
class Button;
class GameObject;
class RectTransform;
class Text;
}  // namespace engine

namespace Tavrix {

// The application's store page: STORE_PAGE_URL with the package id, URL-encoded, as "id".
std::string StorePageUrl(const std::string& packageId);

// A one-line text field: the text it holds, shown by its "Text" child (the hint "Placeholder"
// while empty). Typing reaches it through SetText (the platform's keyboard).
class TextField : public engine::Component {
 public:
  std::string placeholder;
  const std::string& GetText() const { return _text; }
  void SetText(std::string text);

 protected:
  void Awake() override;

 private:
  void Refresh();
  std::string _text;
  engine::Text* _shown = nullptr;
};

class PopupRating : public engine::Component {
 public:
  enum class Type { Star = 0, TwoButtons = 1 };
  static constexpr double ThanksSeconds = 0.5;

  // Set by the template before the popup wakes.
  void SetType(Type type) { _typePopup = type; }
  void SetCurrentNumStar(int stars) { _currentNumStar = stars; }
  void SetAutoHideAndDestroy(bool on) { _isAutoHideAndDestroy = on; }

  // Raised once per showing with the rating, -1 when closed unrated.
  std::vector<std::function<void(int)>> OnPopupHide;

  void Show(std::function<void()> onShow);
  void Hide(int numStarRate);
  void OnStarButtonClicked(int index);

  int RateValue() const { return _rateValue; }
  bool IsCommentShown() const;
  // Which message line shows: "Normal", "Good", "Bad", "Thanks" (the first active one).
  std::string ShownMessage() const;
  int StarsShown() const;
  TextField* Feedback() const { return _feedbackInput; }
  engine::RectTransform* Panel() const { return _panelRectTransform; }
  bool IsWaitingThanks() const { return _thanksWait != 0; }

 protected:
  void Awake() override;

 private:
  void ResetPopup();
  void RefreshStars();
  void ShowMessage(int status);
  void SetCommentShown(bool shown);
  void Submit();
  engine::Routine CoThanks();

  Type _typePopup = Type::Star;
  bool _isUseInAppReview = true;  // not used: the store page is opened instead
  bool _isAutoHideAndDestroy = true;
  int _currentNumStar = 5;
  engine::Button* _closeButton = nullptr;
  engine::RectTransform* _panelRectTransform = nullptr;
  std::vector<engine::GameObject*> _starImages;
  std::vector<engine::Button*> _starButtons;
  engine::GameObject *_normalMessage = nullptr, *_goodRateMessage = nullptr, *_badRateMessage = nullptr,
                     *_thankForFeedbackMessage = nullptr;
  TextField* _feedbackInput = nullptr;
  engine::Button* _submitButton = nullptr;
  engine::Button *_button4Star = nullptr, *_button5Star = nullptr;
  int _rateValue = 0;
  float _feedbackInputHeight = 0;
  bool _answered = false;  // this showing has its answer: a close now keeps it
  bool _hidden = false;
  engine::RoutineId _thanksWait = 0;
};

}  // namespace Tavrix
