#pragma once
// A data-bound list of item views: BaseBox<TItem, TData> shows one TItem (a BaseItemUI<TData>) per
// entry of its data source, reusing the views it made before. With `findExistData` a repaint keeps
// each data object on the view that already showed it. TData is a pointer-like type compared by
// identity; an unset (null) entry gets a view with no data. The garage's car pages and the
// interior shop build on these. Main thread only.
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace curbside {

template <class T>
class BaseItemUI : public engine::Component {
 public:
  T initData{};
  std::vector<std::function<void(T)>> onDataAction;
  std::vector<std::function<void(BaseItemUI<T>&)>> onItemAction;
  engine::Transform* parentBox = nullptr;
  bool Using = false;
  bool Dirty = false;
  int Index = 0;

  T Data() const { return _data; }
  void SetDataProperty(T data) { SetData(data); }
  virtual void SetData(T data) { _data = data; }
  virtual void Refresh() { SetData(_data); }
  virtual void ExecuteFirst() { ExecuteIndex(0); }
  virtual void Show(bool /*immediate*/) { gameObject().SetActive(true); }
  virtual void Hide() { gameObject().SetActive(false); }
  void ExecuteSecond() { ExecuteIndex(1); }
  void ExecuteIndex(int index) {
    if (index >= 0 && index < static_cast<int>(onDataAction.size()) && onDataAction[static_cast<size_t>(index)])
      onDataAction[static_cast<size_t>(index)](_data);
    if (index >= 0 && index < static_cast<int>(onItemAction.size()) && onItemAction[static_cast<size_t>(index)])
      onItemAction[static_cast<size_t>(index)](*this);
  }

 protected:
  void Start() override {
    if (initData) SetData(initData);
  }

 private:
  T _data{};
};

template <class TItem, class TData>
class BaseBox : public engine::Component {
 public:
  engine::GameObject* attachment = nullptr;
  // The template a new item view is made from (its root carries a TItem).
  std::string itemTemplate;
  bool findExistData = false;
  std::vector<std::function<void(TData)>> onDataAction;
  std::vector<std::function<void(BaseItemUI<TData>&)>> onItemClicked;
  std::vector<TItem*> items;
  std::map<TData, TItem*> Item;

  virtual const std::vector<TData>& DataSource() const { return _infos; }
  virtual void SetDataSource(std::vector<TData> source) {
    if (_infos.empty())
      for (auto* item : items)
        if (item->gameObject().ActiveSelf()) item->gameObject().SetActive(false);
    _infos = std::move(source);
    Repaint();
  }
  const std::vector<TItem*>& Items() const { return items; }
  std::vector<TItem*> GetItemsActive() const {
    std::vector<TItem*> out;
    for (auto* item : items)
      if (item->gameObject().ActiveSelf()) out.push_back(item);
    return out;
  }

  void Repaint() {
    Item.clear();
    for (auto* view : items) {
      bool was = view->Using;
      view->Using = false;
      view->Dirty = !was;
      view->Hide();
    }
    std::vector<TData> copy = DataSource();
    if (findExistData)
      for (auto it = copy.rbegin(); it != copy.rend(); ++it)
        if (*it) ObtainItemExistData(*it);
    for (size_t i = 0; i < copy.size(); ++i) {
      TData entry = copy[i];
      TItem* view = nullptr;
      if (entry && findExistData) view = Existing(entry);
      if (view) {
        Item[entry] = view;
        view->Index = static_cast<int>(i);
        SetDataItem(entry, *view);
        GiveEvents(*view);
      } else {
        view = ObtainItemNewData(entry, static_cast<int>(i));
        if (!view) continue;
        if (entry) Item[entry] = view;
      }
      view->Show(!IsItemEffect());
      view->Using = true;
    }
    if (attachment) ResortItem();
  }

  TItem* ObtainItemExistData(TData data) {
    TItem* view = Existing(data);
    if (!view) return nullptr;
    view->Using = true;
    if (view->Dirty) ShowNewItem(*view);
    return view;
  }

  TItem* ObtainItemNewData(TData data, int index) {
    for (auto* view : items)
      if (!view->Using) {
        view->Index = index;
        view->Dirty = true;
        SetDataItem(data, *view);
        GiveEvents(*view);
        ShowNewItem(*view);
        return view;
      }
    auto* parent = attachment ? &attachment->transform() : &transform();
    auto* made = GetWorld().GetTemplates().Instantiate(gameObject().GetScene(), itemTemplate, parent);
    TItem* view = made ? made->GetComponent<TItem>() : nullptr;
    if (!view) return nullptr;
    view->Index = index;
    view->Dirty = true;
    SetDataItem(data, *view);
    ShowNewItem(*view);
    GiveEvents(*view);
    items.push_back(view);
    return view;
  }

 protected:
  void Awake() override {
    if (!DataSource().empty()) return;
    for (auto* item : items)
      if (item->gameObject().ActiveSelf()) item->gameObject().SetActive(false);
  }
  virtual void SetDataItem(TData data, TItem& item) {
    item.parentBox = &transform();
    item.SetData(data);
  }
  virtual void ShowNewItem(TItem& /*item*/) {}
  virtual bool IsItemEffect() const { return false; }
  // Runs the layout of the attachment (a grid lays out its children) after a paint.
  virtual void ResortItem() {}

 private:
  TItem* Existing(TData data) const {
    for (auto* view : items)
      if (view->Data() == data) return view;
    return nullptr;
  }
  void GiveEvents(TItem& view) {
    view.onDataAction = onDataAction;
    view.onItemAction = onItemClicked;
  }

  std::vector<TData> _infos;
};

}  // namespace curbside
