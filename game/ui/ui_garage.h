#pragma once
// The garage: every car of the catalogue on swipeable pages of at most nine, grouped by type (Mass,
// MidRange, Premium, Luxury, each in catalogue order) with the type's background; buying a car for
// cash, equipping an owned one, cash for a rewarded ad, and the chosen car turning in 3D over the
// panel (a camera that sees only the layer kCarUiLayer, GameUI::carCamera). Opening it hides the
// game screen; closing it brings that back and switches the camera off.
//
// Cards name their car by id and the garage keeps its choice as an id, so nothing points into the
// pages, which are rebuilt on every tab switch. Main thread only.
#include "engine/core/handle.h"
#include "engine/scene/component.h"
#include "game/ui/car_shop_data.h"
#include "game/ui/base_box.h"
#include "game/ui/plain_screen.h"
#include "game/ui/ui_manager.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Image;
class Text;
class Toggle;
class ToggleGroup;
class PageView;
class PointerArea;
}  // namespace engine

namespace curbside {

enum class GarageType : int { CarShop = 0, InteriorShop = 1 };

class ShopScriptable;
class CarCollections;
class GameManager;


// One card. Its template names its parts: "bgImage" (Image), "iconCar" (Text: the car's name on a
// plate where a rendered icon would go), "itemPrice" (Text), "objTick", "objSelected",
// "objDollar"; a tap on its Button chooses the car.
class ShopCarItem : public BaseItemUI<CarCard> {
 public:
  engine::Image* bgImage = nullptr;
  engine::Text* iconCar = nullptr;
  engine::Text* itemPrice = nullptr;
  engine::GameObject* objTick = nullptr;
  engine::GameObject* objSelected = nullptr;
  engine::GameObject* objDollar = nullptr;

  void SetData(CarCard data) override;
  void OnSelected(bool isSelected);
  // The tap: the select click and OnSelectCarItemEvent with this card's car.
  void SelectCarItem();
  const std::string& CarId() const { return _carId; }

 protected:
  void Awake() override;

 private:
  std::string _carId;
};

// One page of cards, laid out by the page's grid.
class ShopPage : public BaseBox<ShopCarItem, CarCard> {
 public:
  // After 100 ms: binds the cards, then raises OnSelectCarItemEvent with the equipped car's card
  // (or none).
  void InitShopItem(std::vector<CarCard> listItem);
  // The cards' data, bound or about to be.
  const std::vector<CarCard>& Cards() const { return _pending; }
  bool Filled() const { return _filled; }

 protected:
  void Awake() override;
  void OnDisable() override;

 private:
  void RefreshCards();
  std::vector<CarCard> _pending;
  bool _filled = false;
};

// A page-indicator dot.
class ShopPaginationItem : public engine::Component {
 public:
  engine::Toggle* toggle = nullptr;
  void SetToggleGroup(engine::ToggleGroup* toggleGroup);

 protected:
  void Awake() override;
};

// The touch area that lets the preview turn (on the preview holder's parent's side: the garage's
// preview panel).
class RotateByMouseRegion : public engine::Component {
 public:
  engine::PointerArea* area = nullptr;
  bool isHolding() const;
};

// Turns its object about the vertical axis while its region is held: -Speed degrees a pixel the
// pointer moves across.
class RotateByMouse : public engine::Component {
 public:
  float Speed = 1.0f;
  RotateByMouseRegion* region = nullptr;

 protected:
  void Update() override;
};

class UIGarage : public PlainScreen<false, false> {
 public:
  static constexpr const char* kClassName = "UIGarage";
  const char* ClassName() const override { return kClassName; }

  // Parts (the template names them).
  engine::Text* money = nullptr;
  engine::Toggle* toggleShop = nullptr;
  engine::Toggle* toggleInterior = nullptr;
  engine::ToggleGroup* toggleGroup = nullptr;
  engine::PageView* pageView = nullptr;
  engine::GameObject* gridPagination = nullptr;
  engine::Image* backgroundMassType = nullptr;
  engine::Image* backgroundMidRangeType = nullptr;
  engine::Image* backgroundPremiumType = nullptr;
  engine::Image* backgroundUltraLuxuryType = nullptr;
  engine::Image* btnSelectCar = nullptr;
  engine::Image* btnSelectCarBackground = nullptr;
  engine::Image* btnBuyCarBackground = nullptr;
  engine::Text* txtSelectedValue = nullptr;
  engine::Text* txtMoneyValue = nullptr;
  engine::GameObject* panelButtonBuyCar = nullptr;
  engine::GameObject* objectPreviewCar = nullptr;
  engine::GameObject* previewArea = nullptr;     // where the car camera draws (carries the region)
  engine::GameObject* interiorPanel = nullptr;   // the interior tab's list
  std::string objPage = "GameUI/ShopPage";
  std::string objPagination = "GameUI/ShopPaginationItem";

  GarageType garageType = GarageType::CarShop;
  int CurrentCarPrice = 200;
  int configWatchVideoCoin = 500;
  // Analytics go here when set (tests); else to every back-end.
  std::function<void(const std::string& name, const EventParams& params)> logEvent;

  void Show() override;
  void Hide() override;

  // The pages: cars by type, each type cut into pages of at most nine.
  struct PageData {
    std::vector<const CarItem*> cars;
    CarType carType = CarType::Mass;
  };
  static std::vector<PageData> CalculatePageData(const std::vector<CarItem>& listCar);
  void InitGarageCar();
  // Card data of one page; a car without a price-list entry is left out (logged).
  std::vector<CarCard> InitPageData(int index, const std::vector<const CarItem*>& carItems, CarType carType,
                                    const BackgroundLook& backgroundImage);
  void GoToPage();
  // The page holding `carId`; 0 when none does.
  int GetCarIndexPage(const std::string& carId) const;
  void SelectedCarModel();
  void OnSelectItem(const std::string& carId);
  void UpdateTextPurchased(const CarShopDataUI& data);
  void PurchaseCar();
  void OnPurchaseSuccess(CarShopDataUI& currentData);
  void WatchAdsCar();
  void WatchVideoToGetCoin(int coin);
  void OnToggleShop(bool isOn);
  void OnToggleInterior(bool isOn);
  void SwitchGarageType();
  void ClearGarageData();
  void UpdateButtonCarPrice();
  void CloseGarage();

  // What the screen holds now.
  const std::vector<ShopPage*>& Pages() const { return _listShopPage; }
  std::vector<std::vector<std::string>> PageCarIds() const;
  // The current choice's data on the pages now, or null (none chosen, or not on a page).
  CarShopDataUI* CurrentSelectCarData() const;
  const std::string& CurrentSelectCarId() const { return _currentCarId; }
  const CarItem* selectedCarModel() const { return _selectedCarModel; }
  engine::GameObject* PreviewModel() const;
  engine::GameObject* CarModelHolder() const { return _holder.Get(); }
  bool IsAdPending() const { return _adPending; }
  int MoneyObservers() const { return _moneyObserver >= 0 ? 1 : 0; }

 protected:
  void DeclareParts(engine::ScreenBinder& binder) override;
  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  GameManager* Manager() const;
  PlayerData* Data() const;
  const CarCollections* Cars() const;
  const ShopScriptable* Shop() const;
  void Sound(const std::string& name) const;
  void Log(const std::string& name, const std::string& carId) const;
  void SetMoneyText(int value);
  void MakePreviewStage();
  void PlacePreviewCamera();

  engine::GameObject* _toggleShopObj = nullptr;
  engine::GameObject* _toggleInteriorObj = nullptr;
  engine::GameObject* _toggleGroupObj = nullptr;
  engine::GameObject* _pageViewObj = nullptr;
  std::vector<ShopPage*> _listShopPage;
  std::vector<engine::Handle<engine::GameObject>> _dots;
  std::string _currentCarId;
  const CarItem* _selectedCarModel = nullptr;
  engine::Handle<engine::GameObject> _stage;   // the 3D preview: holder and camera, far below the city
  engine::Handle<engine::GameObject> _holder;
  engine::Handle<engine::GameObject> _camera;
  int _moneyObserver = -1;
  bool _started = false;
  bool _adPending = false;
  bool _subscribed = false;
};

}  // namespace curbside
