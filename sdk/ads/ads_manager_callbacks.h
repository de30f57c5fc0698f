#pragma once
// The static hub of ad events: the network managers raise them on the main thread; the facade, the
// ad tracking events and any other listener subscribe. Listeners run in subscription order; one
// that throws is logged and the others still run.
#include "sdk/ads/ad_types.h"
#include "sdk/core/tavrix_logger.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace Tavrix {

template <class... A>
class AdEvent {
 public:
  using Listener = std::function<void(A...)>;
  int Add(Listener listener) {
    if (!listener) return 0;
    _listeners.push_back({++_nextId, std::move(listener)});
    return _nextId;
  }
  void Remove(int id) {
    std::erase_if(_listeners, [id](const Entry& e) { return e.id == id; });
  }
  void Invoke(A... args) const {
    auto copy = _listeners;
    for (auto& e : copy) {
      try {
        e.fn(args...);
      } catch (const std::exception& ex) {
        TavrixLogger::LogError(std::string("An ad event listener failed: ") + ex.what());
      }
    }
  }
  void Clear() { _listeners.clear(); }
  size_t Count() const { return _listeners.size(); }

 private:
  struct Entry {
    int id;
    Listener fn;
  };
  std::vector<Entry> _listeners;
  int _nextId = 0;
};

template <class Completed>
struct AdFormatEvents {
  AdEvent<const AdData&> OnLoadEvent;
  AdEvent<const AdData&, float> OnLoadedEvent;
  AdEvent<const AdData&, float, const std::string&> OnLoadedFailedEvent;
  AdEvent<const AdData&> OnDisplayEvent;
  AdEvent<const AdData&> OnDisplayedEvent;
  AdEvent<const AdData&, const std::string&> OnDisplayFailedEvent;  // never raised for banners
  Completed OnDisplayCompletedEvent;
  AdEvent<const AdData&> OnClickedEvent;
  AdEvent<const AdData&, const AdPaid&> OnPaidEvent;
  AdEvent<const AdData&> OnClosedEvent;

  void Clear() {
    OnLoadEvent.Clear();
    OnLoadedEvent.Clear();
    OnLoadedFailedEvent.Clear();
    OnDisplayEvent.Clear();
    OnDisplayedEvent.Clear();
    OnDisplayFailedEvent.Clear();
    OnDisplayCompletedEvent.Clear();
    OnClickedEvent.Clear();
    OnPaidEvent.Clear();
    OnClosedEvent.Clear();
  }
};

struct AdsManagerCallbacks {
  using StatusEvent = AdEvent<const AdData&, AdShowStatus>;
  using RewardStatusEvent = AdEvent<const AdData&, AdShowStatus, bool>;
  static inline AdFormatEvents<StatusEvent> OpenAd;
  static inline AdFormatEvents<StatusEvent> Banner;  // banners and MRECs
  static inline AdFormatEvents<StatusEvent> Interstitial;
  static inline AdFormatEvents<RewardStatusEvent> Rewarded;
  struct NativeEvents {
    AdEvent<const AdData&, const AdPaid&> OnPaidEvent;
  };
  static inline NativeEvents Native;
};

}  // namespace Tavrix
