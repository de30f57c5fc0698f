/*
 * Runs the car shop screen: builds pages of cards from the catalogue and price list, previews the
 * chosen car in 3D, and handles buying, equipping and cash for ads. A tap on a card raises
 * OnSelectCarItemEvent; the pages mark the card while the garage stores the id, price and model
 * and rebuilds the preview. A purchase changes PlayerData, saves, and raises
 * OnPurchaseCarSuccessEvent so that the cards follow. The choice is kept as an id and looked up in
 * the current pages, so old pages must be cleared before new ones are built. Money text is driven
 * by the "MoneyChanged" notification.
 */
#include "game/ui/ui_garage.h"

#include "engine/core/log.h"
#include "engine/scene/camera_view.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/scene/templates.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls.h"
#include "engine/ui/screen_binder.h"
#include "engine/ui/widgets.h"
#include "game/core/game_events.h"
#include "game/core/game_manager.h"
#include "game/core/observer.h"
#include "game/data/car_collections.h"
#include "game/data/shop_scriptable.h"
#include "game/level/level_controller.h"
#include "game/ui/game_ads.h"
#include "game/ui/game_sounds.h"
#include "game/ui/game_ui.h"
#include "sdk/analytics/analytics_manager.h"

#include <glm/gtc/quaternion.hpp>

#include <any>

namespace curbside {

namespace {

constexpr double kFillDelay = 0.1;  // a page binds its cards, and the view snaps, this long after the build
constexpr int kCarsPerPage = 9;
// Where the preview stands: far below the city, where no road or building is.
constexpr glm::vec3 kStagePosition{0, -500, 0};

// Recurses through the children, so that a mesh at any depth ends on the given layer.
void SetLayerBelow(engine::GameObject& root, int layer) {
  root.SetLayer(layer);
  for (auto* c : root.transform().Children()) SetLayerBelow(c->gameObject(), layer);
}

}  // namespace

// ---- backgrounds

void BackgroundLook::ApplyTo(engine::Image& image) const {
  image.color = color;
  image.picture = picture;
  image.sprite = sprite;
}

// A null image gives a default-constructed look, so callers may pass a part that the template did
// not bind.
BackgroundLook BackgroundLook::Of(const engine::Image* image) {
  BackgroundLook look;
  if (!image) return look;
  look.color = image->color;
  look.picture = image->picture;
  look.sprite = image->sprite;
  return look;
}

// ---- a card

void ShopCarItem::Awake() {
  if (auto* button = gameObject().GetComponent<engine::Button>()) button->AddListener([this] { SelectCarItem(); });
}

// Null data clears the id but leaves the texts and marks as they were. For an unowned car priced
// 300 the label reads "300"; for an owned one the last line replaces the number with "Selected" or
// "Owned".
void ShopCarItem::SetData(CarCard data) {
  BaseItemUI<CarCard>::SetData(data);
  _carId = data ? data->carId : std::string();
  if (!data) return;
  if (itemPrice) itemPrice->text = std::to_string(data->price);
  if (bgImage) data->backgroundImage.ApplyTo(*bgImage);
  if (iconCar) iconCar->text = data->carItem ? data->carItem->Name() : data->carId;
  if (objSelected) objSelected->SetActive(data->isViewed);
  if (objTick) objTick->SetActive(data->isSelected && data->isPurchased);
  if (objDollar) objDollar->SetActive(!data->isPurchased);
  if (itemPrice && data->isPurchased) itemPrice->text = data->isSelected ? "Selected" : "Owned";
}

void ShopCarItem::OnSelected(bool isSelected) {
  if (objSelected) objSelected->SetActive(isSelected);
}

// Changes nothing on the card itself. The event reaches the listening pages, which set isViewed
// and refresh, and the garage, which switches the preview.
void ShopCarItem::SelectCarItem() {
  GetWorld().Service<GameSounds>().Play("ui_select");
  GetWorld().Bus().Raise(OnSelectCarItemEvent{_carId});
}

// ---- a page

void ShopPage::Awake() {
  BaseBox::Awake();
  ListenWhileActive<OnSelectCarItemEvent>([this](const OnSelectCarItemEvent& e) {
    if (e.carId.empty()) return;  // a page without the equipped car chose nothing
    // Cards are shared pointers, so a flag set here is seen through each holder of the same card.
    // Every active page runs this, which also clears the mark on pages that do not hold the car.
    for (auto& card : _pending) card->isViewed = card->carId == e.carId;
    RefreshCards();
  });
  // Raised both for a new purchase and for equipping an owned car. Cards that do not match lose
  // isSelected, which leaves one equipped car across the pages, but their isPurchased stays as it
  // was.
  ListenWhileActive<OnPurchaseCarSuccessEvent>([this](const OnPurchaseCarSuccessEvent& e) {
    if (!e.isSuccess) return;
    for (auto& card : _pending) {
      bool match = card->carId == e.carId;
      card->isSelected = match;
      if (match) card->isPurchased = card->isViewed = true;
    }
    RefreshCards();
  });
}

// Unbinds the cards but keeps _pending, so Cards() still answers. With _filled false, RefreshCards
// does nothing until InitShopItem has run again.
void ShopPage::OnDisable() {
  _filled = false;
  SetDataSource({});
}

// The data is stored at once, so Cards() and the garage's lookups work before the cards are bound;
// only the binding waits.
void ShopPage::InitShopItem(std::vector<CarCard> listItem) {
  _pending = std::move(listItem);
  _filled = false;
  Invoke(
      [this] {
        SetDataSource(_pending);
        // Must come before the event below: this page's own listener calls RefreshCards, which
        // returns early while _filled is false.
        _filled = true;
        // Stays empty when the equipped car is on another page. Each page raises its own event,
        // and listeners skip the empty ids, so after a rebuild the choice returns to the equipped
        // car.
        std::string equipped;
        for (auto& card : _pending)
          if (card->isSelected) equipped = card->carId;
        GetWorld().Bus().Raise(OnSelectCarItemEvent{equipped});
      },
      kFillDelay);
}

void ShopPage::RefreshCards() {
  if (!_filled) return;
  for (auto* item : items)
    if (item->Using) item->Refresh();
}

// ---- a dot

void ShopPaginationItem::Awake() {
  // A toggle assigned beforehand is kept; otherwise the one on this object is used.
  if (!toggle) toggle = gameObject().GetComponent<engine::Toggle>();
}

void ShopPaginationItem::SetToggleGroup(engine::ToggleGroup* toggleGroup) {
  if (toggle) toggle->SetGroup(toggleGroup);
}

// ---- turning the preview

bool RotateByMouseRegion::isHolding() const { return area && area->IsHolding(); }

void RotateByMouse::Update() {
  if (!region || !region->area) return;
  // Read before the hold test, so the movement is taken on every frame with a region, held or not.
  glm::vec2 moved = region->area->TakeMovement();
  if (!region->isHolding() || moved.x == 0.0f) return;
  auto* canvas = GetWorld().Get<engine::Canvas>();
  // Converts canvas units to screen pixels. With Speed 1, a move of 10 units at scale 2 is 20
  // pixels, a turn of -20 degrees.
  float pixels = moved.x * (canvas ? canvas->ScaleFactor() : 1.0f);
  glm::quat turn = glm::angleAxis(glm::radians(-Speed * pixels), glm::vec3(0, 1, 0));
  // Multiplying from the left turns the car about its parent's vertical axis, whatever rotation
  // the car already has.
  transform().SetLocalRotation(turn * transform().LocalRotation());
}

// ---- the garage

void UIGarage::DeclareParts(engine::ScreenBinder& binder) {
  PlainScreen::DeclareParts(binder);
  using Need = engine::ScreenBinder::Need;
  binder.Part("money", money);
  // The tabs, their group and the page view are bound as plain objects here; Awake then fetches
  // the components from them.
  binder.Part("toggleShop", _toggleShopObj);
  binder.Part("toggleInterior", _toggleInteriorObj);
  binder.Part("toggleGroup", _toggleGroupObj);
  binder.Part("pageView", _pageViewObj);
  binder.Part("gridPagination", gridPagination);
  binder.Part("backgroundMassType", backgroundMassType);
  binder.Part("backgroundMidRangeType", backgroundMidRangeType);
  binder.Part("backgroundPremiumType", backgroundPremiumType);
  binder.Part("backgroundUltraLuxuryType", backgroundUltraLuxuryType);
  binder.Part("btnSelectCar", btnSelectCar);
  binder.Part("btnSelectCarBackground", btnSelectCarBackground);
  binder.Part("btnBuyCarBackground", btnBuyCarBackground);
  binder.Part("txtSelectedValue", txtSelectedValue);
  binder.Part("txtMoneyValue", txtMoneyValue);
  binder.Part("panelButtonBuyCar", panelButtonBuyCar);
  binder.Part("objectPreviewCar", objectPreviewCar);
  binder.Part("previewArea", previewArea);
  // The template may leave this part out; SwitchGarageType tests it for null before each use.
  binder.Part("interiorPanel", interiorPanel, Need::Optional);
  binder.Operation("CloseGarage", [this] { CloseGarage(); });
  binder.Operation("PurchaseCar", [this] { PurchaseCar(); });
  binder.Operation("WatchAdsCar", [this] { WatchAdsCar(); });
}

void UIGarage::Awake() {
  PlainScreen::Awake();
  // Takes the component type from the pointer it fills, and leaves that pointer null when the
  // object or component is absent.
  auto comp = [](engine::GameObject* o, auto*& out) {
    using C = std::remove_pointer_t<std::remove_reference_t<decltype(out)>>;
    out = o ? o->GetComponent<C>() : nullptr;
  };
  comp(_toggleShopObj, toggleShop);
  comp(_toggleInteriorObj, toggleInterior);
  comp(_toggleGroupObj, toggleGroup);
  comp(_pageViewObj, pageView);
  if (toggleShop) toggleShop->AddListener([this](bool on) { OnToggleShop(on); });
  if (toggleInterior) toggleInterior->AddListener([this](bool on) { OnToggleInterior(on); });
  if (pageView && gridPagination) pageView->SetIndicator(gridPagination);
  // Ignores the empty id raised by pages without the equipped car, and any choice made while the
  // garage is hidden.
  ListenWhileActive<OnSelectCarItemEvent>([this](const OnSelectCarItemEvent& e) {
    if (!e.carId.empty() && IsShown()) OnSelectItem(e.carId);
  });
  MakePreviewStage();
}

void UIGarage::Start() {}

void UIGarage::OnEnable() {}
void UIGarage::OnDisable() {}

// The preview stage is created as a separate object in the scene, not under this screen, so it has
// to be destroyed here. The shared carCamera pointer is cleared only if it still names this
// garage's camera.
void UIGarage::OnDestroy() {
  if (_moneyObserver >= 0) GetWorld().Service<Observer>().RemoveObserver("MoneyChanged", _moneyObserver);
  _moneyObserver = -1;
  auto& ui = GameUI::Of(GetWorld());
  if (auto* stage = _stage.Get()) {
    if (ui.carCamera == _camera.Get()) ui.carCamera = nullptr;
    stage->GetScene().Destroy(*stage);
  }
  PlainScreen::OnDestroy();
}

GameManager* UIGarage::Manager() const { return GetWorld().Get<GameManager>(); }
// Null when the world has no GameManager; callers test for that before touching money or cars.
PlayerData* UIGarage::Data() const {
  auto* gm = Manager();
  return gm ? &gm->GetPlayerData() : nullptr;
}
const CarCollections* UIGarage::Cars() const { return GetWorld().Get<CarCollections>(); }
const ShopScriptable* UIGarage::Shop() const { return GetWorld().Get<ShopScriptable>(); }
void UIGarage::Sound(const std::string& name) const { GetWorld().Service<GameSounds>().Play(name); }

void UIGarage::Log(const std::string& name, const std::string& carId) const {
  if (logEvent) {
    logEvent(name, {{"name", carId}});
    return;
  }
  // Every back-end: a plain LogEvent would reach none of them.
  Tavrix::AnalyticsManager::LogEvent(name, Tavrix::Params{{"name", Tavrix::ParamValue(carId)}}, true);
}

void UIGarage::SetMoneyText(int value) {
  if (money) money->text = std::to_string(value);
}

// Builds stage, holder and camera once, from Awake. The camera sits 2.4 up and 7.5 away and aims
// 0.7 above the stage, so it looks down about 13 degrees. Every other camera in the scene at this
// moment, inactive ones included, loses the two UI layers from its mask; cameras added later are
// not touched.
void UIGarage::MakePreviewStage() {
  auto& scene = gameObject().GetScene();
  auto& stage = scene.CreateObject("GaragePreview");
  stage.transform().SetPosition(kStagePosition);
  auto& holder = scene.CreateObject("CarModelHolder", &stage.transform());
  holder.transform().SetLocalPosition({0, 0, 0});
  auto& camera = scene.CreateObject("GarageCarCamera", &stage.transform());
  camera.transform().SetLocalPosition({0, 2.4f, 7.5f});
  camera.transform().LookAt(kStagePosition + glm::vec3(0, 0.7f, 0));
  auto& view = camera.AddComponent<engine::CameraView>();
  view.isMain = false;
  view.fieldOfView = 35;
  view.nearClip = 0.1f;
  view.farClip = 50;
  // A single bit: only objects on kCarUiLayer are drawn, which is why SelectedCarModel moves the
  // whole copy to that layer.
  view.cullingMask = 1u << kCarUiLayer;
  view.overScreens = true;
  // Starts inactive. Hide switches it off through GameUI::carCamera, which is set at the end of
  // this method.
  camera.SetActive(false);
  auto& region = stage.AddComponent<RotateByMouseRegion>();
  region.area = previewArea ? previewArea->GetComponent<engine::PointerArea>() : nullptr;
  _stage = stage.GetHandle();
  _holder = holder.GetHandle();
  _camera = camera.GetHandle();
  // The other cameras leave the previews to their own cameras.
  for (auto* root : scene.Roots())
    for (auto* cam : root->GetComponentsInChildren<engine::CameraView>(true))
      if (&cam->gameObject() != &camera) cam->cullingMask &= ~((1u << kCarUiLayer) | (1u << kUiLayer));
  GameUI::Of(GetWorld()).carCamera = &camera;
}

// Fits the camera's viewport to the preview area, as fractions of the screen. On a 1000 by 500
// screen, an area of 400 by 200 pixels centred at (700, 250) gives x 0.5, y 0.3, width 0.4 and
// height 0.4.
void UIGarage::PlacePreviewCamera() {
  auto* camera = _camera.Get();
  auto* canvas = GetWorld().Get<engine::Canvas>();
  auto* rect = engine::RectOf(previewArea);
  if (!camera || !canvas || !rect) return;
  auto* view = camera->GetComponent<engine::CameraView>();
  glm::vec2 screen = glm::vec2(canvas->ScreenSize());
  // A screen without width or height would cause a division by zero below.
  if (!view || screen.x <= 0 || screen.y <= 0) return;
  glm::vec2 centre = canvas->PixelCenter(*rect);
  glm::vec2 size = rect->Size() * canvas->ScaleFactor();
  view->viewport = {(centre.x - size.x / 2) / screen.x, (centre.y - size.y / 2) / screen.y, size.x / screen.x,
                    size.y / screen.y};
}

void UIGarage::LateUpdate() {
  // Repeated each frame while shown, so the viewport follows a change of layout or screen size.
  if (IsShown()) PlacePreviewCamera();
}

void UIGarage::Show() {
  UIElement::Show();
  auto* data = Data();
  // One-time setup. Without player data _started stays false, so a later opening tries again.
  if (!_started && data) {
    _started = true;
    for (PaintId p : {PaintId::white, PaintId::red, PaintId::blue, PaintId::yellow, PaintId::pink, PaintId::leaf,
                      PaintId::skin})
      data->AddPaint(p);
    // One callback for the screen's life, however often it opens.
    if (_moneyObserver < 0) {
      // Holds a handle instead of this, so a call after the garage is gone does nothing. A value
      // that is not an int makes any_cast return null and is skipped.
      _moneyObserver = GetWorld().Service<Observer>().AddObserver("MoneyChanged", [h = HandleAs<UIGarage>()](const std::any& v) {
        if (auto* self = h.Get())
          if (auto* n = std::any_cast<int>(&v)) self->SetMoneyText(*n);
      });
    }
    if (toggleShop) toggleShop->SetGroup(toggleGroup);
    if (toggleInterior) toggleInterior->SetGroup(toggleGroup);
    if (data->equippedSkin) {
      auto* cars = Cars();
      _selectedCarModel = cars ? cars->GetCarItem(*data->equippedSkin) : nullptr;
      if (!_selectedCarModel)
        engine::Log::Error("UIGarage: the equipped car \"{}\" is not in the catalogue; nothing is previewed",
                           *data->equippedSkin);
      // Runs even when the car was not found: it then just empties the holder.
      SelectedCarModel();
    }
  }
  // Set on every opening, as no notification is needed for the first value to appear.
  if (data) SetMoneyText(data->money);
  // The car tab opens with the screen: its pages are built once per opening.
  if (toggleShop && !toggleShop->IsOn()) toggleShop->SetIsOn(true);
  else OnToggleShop(true);
}

void UIGarage::Hide() {
  UIElement::Hide();
  auto& ui = GameUI::Of(GetWorld());
  // The pointer is tested because OnDestroy sets it to null.
  if (ui.carCamera) ui.carCamera->SetActive(false);
  if (auto* screens = dynamic_cast<UIManager*>(GetWorld().Get<LevelScreens>())) screens->Show();
}

void UIGarage::CloseGarage() {
  Sound("ui_click");
  Hide();
}

// ---- tabs

void UIGarage::OnToggleShop(bool isOn) {
  // The off call needs no work, since the handler of the tab being switched on sets both buttons.
  // Show calls this method directly when the toggle is missing or already on.
  if (!isOn) return;
  engine::Log::Info("OnToggleShop");
  // The open tab's button is locked and the other one released.
  if (auto* b = _toggleShopObj ? _toggleShopObj->GetComponent<engine::Button>() : nullptr) b->interactable = false;
  if (auto* b = _toggleInteriorObj ? _toggleInteriorObj->GetComponent<engine::Button>() : nullptr)
    b->interactable = true;
  if (objectPreviewCar) objectPreviewCar->SetActive(true);
  garageType = GarageType::CarShop;
  // Clears the old pages, so it must run before InitGarageCar; otherwise new pages would be added
  // beside the old ones.
  SwitchGarageType();
  InitGarageCar();
}

void UIGarage::OnToggleInterior(bool isOn) {
  if (!isOn) return;
  if (auto* b = _toggleShopObj ? _toggleShopObj->GetComponent<engine::Button>() : nullptr) b->interactable = true;
  if (auto* b = _toggleInteriorObj ? _toggleInteriorObj->GetComponent<engine::Button>() : nullptr)
    b->interactable = false;
  if (objectPreviewCar) objectPreviewCar->SetActive(false);
  garageType = GarageType::InteriorShop;
  SwitchGarageType();
}

void UIGarage::SwitchGarageType() {
  // Both tabs start from an empty page list. Only the car tab fills it again, and InitGarageCar
  // shows the parts hidden below.
  ClearGarageData();
  switch (garageType) {
    case GarageType::CarShop:
      if (interiorPanel) interiorPanel->SetActive(false);
      break;
    case GarageType::InteriorShop:
      if (_pageViewObj) _pageViewObj->SetActive(false);
      if (gridPagination) gridPagination->SetActive(false);
      if (panelButtonBuyCar) panelButtonBuyCar->SetActive(false);
      if (interiorPanel) interiorPanel->SetActive(true);
      break;
    default:
      engine::Log::Error("UIGarage: no garage tab {}", static_cast<int>(garageType));
      break;
  }
}

void UIGarage::ClearGarageData() {
  // Goes from the last page to the first, so that removing one does not shift the indexes still to
  // be removed.
  for (int i = static_cast<int>(_listShopPage.size()) - 1; i >= 0; --i) {
    if (pageView && i < pageView->PageCount()) pageView->RemovePage(i);
    if (!_dots.empty()) {
      if (auto* dot = _dots.back().Get()) dot->GetScene().Destroy(*dot);
      _dots.pop_back();
    }
  }
  // Dots can outnumber pages: InitGarageCar adds a dot before it knows whether the page template
  // holds a ShopPage.
  for (auto& h : _dots)
    if (auto* dot = h.Get()) dot->GetScene().Destroy(*dot);
  _dots.clear();
  // These are raw pointers, so they must be dropped together with the pages.
  _listShopPage.clear();
}

// ---- pages

std::vector<UIGarage::PageData> UIGarage::CalculatePageData(const std::vector<CarItem>& listCar) {
  // With 20 Mass and 3 Premium cars the pages hold 9, 9, 2 and 3; a type without cars makes no
  // page. The result points into listCar, which must stay alive and unchanged while the pages use
  // it.
  std::vector<PageData> pages;
  for (CarType type : {CarType::Mass, CarType::MidRange, CarType::Premium, CarType::Luxury}) {
    std::vector<const CarItem*> group;
    for (auto& car : listCar)
      if (car.carType == type) group.push_back(&car);
    for (size_t at = 0; at < group.size(); at += kCarsPerPage) {
      PageData page;
      page.carType = type;
      // The end is capped at the group's size: for 20 cars the third page starts at 18 and ends at
      // 20, not 27.
      page.cars.assign(group.begin() + static_cast<std::ptrdiff_t>(at),
                       group.begin() + static_cast<std::ptrdiff_t>(std::min(group.size(), at + kCarsPerPage)));
      pages.push_back(std::move(page));
    }
  }
  return pages;
}

std::vector<CarCard> UIGarage::InitPageData(int index, const std::vector<const CarItem*>& carItems, CarType carType,
                                            const BackgroundLook& backgroundImage) {
  std::vector<CarCard> out;
  auto* data = Data();
  auto* shop = Shop();
  for (auto* car : carItems) {
    if (!car || car->carType != carType) continue;
    const CarShopData* entry = shop ? shop->FindCar(car->ID) : nullptr;
    if (!entry) {
      engine::Log::Error("UIGarage: car {} has no entry in the price list; it is not shown", car->ID);
      continue;
    }
    // A price of 0 is accepted; only negative ones are left out.
    if (entry->price < 0) {
      engine::Log::Error("UIGarage: car {} has the price {} in the price list; it is not shown", car->ID, entry->price);
      continue;
    }
    auto card = std::make_shared<CarShopDataUI>();
    card->carItem = car;
    card->carId = car->ID;
    card->isPurchased = data && data->HasCarId(car->ID);
    // equippedSkin is optional, and an empty one equals no id, so then no card starts as selected
    // or viewed.
    card->isSelected = card->isViewed = data && data->equippedSkin == car->ID;
    card->price = entry->price;
    card->paintId = static_cast<PaintId>(entry->selectPaint);
    card->backgroundImage = backgroundImage;
    // GetCarIndexPage returns this number, so it must be the index the page was added under.
    card->indexPage = index;
    out.push_back(std::move(card));
  }
  return out;
}

void UIGarage::InitGarageCar() {
  // The interior tab hides these three parts, so they are shown again before the pages are built.
  if (panelButtonBuyCar) panelButtonBuyCar->SetActive(true);
  if (_pageViewObj) _pageViewObj->SetActive(true);
  if (gridPagination) gridPagination->SetActive(true);
  auto* cars = Cars();
  if (!cars || cars->listCars.empty()) {
    engine::Log::Error("UIGarage: the car catalogue is empty; the garage shows no cars");
    return;
  }
  if (!pageView) return;
  auto& scene = gameObject().GetScene();
  auto& templates = GetWorld().GetTemplates();
  auto pages = CalculatePageData(cars->listCars);
  for (size_t i = 0; i < pages.size(); ++i) {
    int index = static_cast<int>(i);
    if (gridPagination) {
      if (auto* dot = templates.Instantiate(scene, objPagination, &gridPagination->transform())) {
        if (auto* item = dot->GetComponent<ShopPaginationItem>())
          item->SetToggleGroup(gridPagination->GetComponent<engine::ToggleGroup>());
        _dots.push_back(dot->GetHandle());
      }
    }
    auto* pageObject = templates.Instantiate(scene, objPage);
    auto* page = pageObject ? pageObject->GetComponent<ShopPage>() : nullptr;
    // A wrong template costs only this page: the object is destroyed and the loop goes on.
    if (!page) {
      engine::Log::Error("UIGarage: the page template \"{}\" holds no ShopPage", objPage);
      if (pageObject) scene.Destroy(*pageObject);
      continue;
    }
    pageView->AddPage(*pageObject, index);
    // Stays null if the type's background was not bound; BackgroundLook::Of then gives the default
    // look.
    const engine::Image* swatch = nullptr;
    switch (pages[i].carType) {
      case CarType::Premium: swatch = backgroundPremiumType; break;
      case CarType::MidRange: swatch = backgroundMidRangeType; break;
      case CarType::Mass: swatch = backgroundMassType; break;
      case CarType::Luxury: swatch = backgroundUltraLuxuryType; break;
    }
    BackgroundLook look = BackgroundLook::Of(swatch);
    if (auto* bg = pageObject->GetComponent<engine::Image>()) look.ApplyTo(*bg);
    page->InitShopItem(InitPageData(index, pages[i].cars, pages[i].carType, look));
    _listShopPage.push_back(page);
  }
  // Awake set the indicator already; it is set again once this build's dots are in place.
  if (pageView) pageView->SetIndicator(gridPagination);
  // Needs _listShopPage filled, because the equipped car's page is searched there.
  GoToPage();
  UpdateButtonCarPrice();
}

void UIGarage::GoToPage() {
  Invoke(
      [this] {
        // Read when the delay is over, so the car equipped at that moment counts. With none
        // equipped, the search for an empty id finds no card and page 0 is shown.
        auto* data = Data();
        if (pageView && data) pageView->GoToPage(GetCarIndexPage(data->equippedSkin.value_or("")));
      },
      kFillDelay);
}

int UIGarage::GetCarIndexPage(const std::string& carId) const {
  for (auto* page : _listShopPage)
    for (auto& card : page->Cards())
      if (card->carId == carId) return card->indexPage;
  return 0;
}

std::vector<std::vector<std::string>> UIGarage::PageCarIds() const {
  std::vector<std::vector<std::string>> out;
  for (auto* page : _listShopPage) {
    out.emplace_back();
    for (auto& card : page->Cards()) out.back().push_back(card->carId);
  }
  return out;
}

// Searches afresh on each call. The card belongs to its page, so the pointer must not be kept
// across a tab switch, which rebuilds the pages.
CarShopDataUI* UIGarage::CurrentSelectCarData() const {
  if (_currentCarId.empty()) return nullptr;
  for (auto* page : _listShopPage)
    for (auto& card : page->Cards())
      if (card->carId == _currentCarId) return card.get();
  return nullptr;
}

engine::GameObject* UIGarage::PreviewModel() const {
  auto* holder = _holder.Get();
  if (!holder || holder->transform().ChildCount() == 0) return nullptr;
  return &holder->transform().Children().front()->gameObject();
}

void UIGarage::UpdateButtonCarPrice() {
  // With the default of 500 the label reads "+500".
  if (txtMoneyValue) txtMoneyValue->text = "+" + std::to_string(configWatchVideoCoin);
}

// ---- choosing, preview

void UIGarage::OnSelectItem(const std::string& carId) {
  // Stored even when no page holds the car; the early return below then leaves the model, price
  // and button as they were.
  _currentCarId = carId;
  auto* data = CurrentSelectCarData();
  if (!data) return;
  _selectedCarModel = data->carItem;
  // PurchaseCar charges this stored price, so it must change together with the chosen id.
  CurrentCarPrice = data->price;
  SelectedCarModel();
  UpdateTextPurchased(*data);
}

void UIGarage::UpdateTextPurchased(const CarShopDataUI& data) {
  bool equipped = data.isPurchased && data.isSelected;
  // An owned but unequipped car keeps the buy background and differs from an unowned one only by
  // the text, "Select" instead of "Unlock".
  if (btnSelectCar) BackgroundLook::Of(equipped ? btnSelectCarBackground : btnBuyCarBackground).ApplyTo(*btnSelectCar);
  if (txtSelectedValue) txtSelectedValue->text = equipped ? "Selected" : data.isPurchased ? "Select" : "Unlock";
}

void UIGarage::SelectedCarModel() {
  auto* holder = _holder.Get();
  if (!holder) return;
  auto& scene = holder->GetScene();
  // Loops over a copy of the child list, because destroying children may change the list being
  // walked.
  for (auto* c : std::vector<engine::Transform*>(holder->transform().Children())) scene.Destroy(c->gameObject());
  // With no car chosen the holder simply stays empty.
  if (!_selectedCarModel) return;
  auto model = _selectedCarModel->Model();
  auto* copy = model ? GetWorld().GetTemplates().Instantiate(scene, model->templateName, &holder->transform()) : nullptr;
  if (!copy) {
    engine::Log::Error("UIGarage: car {} has no model to preview", _selectedCarModel->ID);
    return;
  }
  copy->transform().SetLocalPosition({0, 0, 0});
  // Three quarters from the front, as a showroom shows it.
  copy->transform().SetLocalRotation(glm::angleAxis(glm::radians(-35.0f), glm::vec3(0, 1, 0)));
  // Deeper meshes (wheels in a group) too: they would be left to the road's camera otherwise.
  SetLayerBelow(*copy, kCarUiLayer);
  // A template that brings its own RotateByMouse keeps it as it is; only one added here is given
  // the stage's region.
  if (!copy->GetComponent<RotateByMouse>()) {
    auto& turn = copy->AddComponent<RotateByMouse>();
    if (auto* stage = _stage.Get()) turn.region = stage->GetComponent<RotateByMouseRegion>();
  }
}

// ---- buying

void UIGarage::PurchaseCar() {
  // One button serves three cases: an owned car is equipped at no cost, an unowned one is bought
  // if the cash suffices, and otherwise only the click sounds.
  auto* card = CurrentSelectCarData();
  auto* data = Data();
  if (!card || !data) {
    engine::Log::Info("UIGarage: no car is chosen; the button does nothing");
    return;
  }
  if (card->isPurchased) {
    Sound("ui_select");
    OnPurchaseSuccess(*card);
    return;
  }
  Log("car_buy_click", card->carId);
  // Exact cash is enough: 200 against a price of 200 leaves 0.
  if (data->money < CurrentCarPrice) {
    Sound("ui_click");
    return;
  }
  Sound("ui_purchase");
  data->money -= CurrentCarPrice;
  // Listeners get the reduced amount, so the subtraction comes first; the garage's own money text
  // is updated this way.
  GetWorld().Service<Observer>().Notify("MoneyChanged", data->money);
  data->AddPurchasedCar(card->carId, card->paintId);
  // Copied so that the last log call does not need the card after OnPurchaseSuccess has raised its
  // event.
  std::string id = card->carId;
  OnPurchaseSuccess(*card);
  Log("car_buy_success", id);
}

void UIGarage::OnPurchaseSuccess(CarShopDataUI& currentData) {
  // Only this card is marked here; the pages clear isSelected on the other cards when the event
  // arrives.
  currentData.isPurchased = currentData.isSelected = currentData.isViewed = true;
  std::string id = currentData.carId;
  if (auto* data = Data()) data->equippedSkin = id;
  UpdateTextPurchased(currentData);
  // Saves after the cash, the new car and the equipped id are all set, so one save covers the
  // whole purchase.
  if (auto* gm = Manager()) gm->SaveData();
  GetWorld().Bus().Raise(OnPurchaseCarSuccessEvent{id, true});
  if (auto* level = GetWorld().Get<LevelController>()) level->UpdateCarSkin();
  Log("car_selected", id);
}

void UIGarage::WatchAdsCar() {
  // Lets one ad run at a time; the flag is cleared only when the ad's callback arrives.
  if (_adPending) {
    engine::Log::Info("UIGarage: the cash ad is still out; the tap is ignored");
    return;
  }
  Sound("ui_click");
  _adPending = true;
  // The garage may be destroyed while the ad is out, so the callback holds a handle and gives up
  // if it is empty.
  auto self = HandleAs<UIGarage>();
  GetWorld().Service<GameAds>().ShowRewarded(
      "garage_addcoin",
      [self](AdShowStatus status, bool isEarned) {
        auto* garage = self.Get();
        if (!garage) return;
        // Cleared before the result is examined, so a failed or unfinished ad does not block the
        // next attempt.
        garage->_adPending = false;
        // Cash needs both a shown ad and an earned reward; anything else goes to the game screen's
        // notice with the status.
        if (status != AdShowStatus::ShowOk || !isEarned) {
          if (auto* screens = dynamic_cast<UIManager*>(garage->GetWorld().Get<LevelScreens>()))
            screens->ShowNotiRewardAd(status);
          return;
        }
        garage->WatchVideoToGetCoin(garage->configWatchVideoCoin);
      },
      true);
}

void UIGarage::WatchVideoToGetCoin(int coin) {
  auto* data = Data();
  if (!data) return;
  // With 300 in hand and a reward of 500 the player has 800, which is saved first and then sent to
  // the money listeners.
  data->money += coin;
  if (auto* gm = Manager()) gm->SaveData();
  GetWorld().Service<Observer>().Notify("MoneyChanged", data->money);
}

}  // namespace curbside
