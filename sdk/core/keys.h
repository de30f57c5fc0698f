/*
 * Builds the names under which the SDK stores its values. Fixed names are constants, while user
 * properties and remote values get their own prefixes, so the same short name in both groups
 * cannot collide.
 */
#pragma once
// Keys of the SDK's own stored preferences. Every one starts with "kv_".
#include <string>
#include <string_view>

namespace Tavrix {

class Keys {
 public:
  class Prefs {
   public:
    static constexpr std::string_view UserId = "kv_user_id";
    static constexpr std::string_view StepInterstitial = "kv_step_interstitial";
    static constexpr std::string_view AgeConsentSubmited = "kv_age_consent_submited";

    // For example, "session_count" becomes "kv_prop_session_count". Changing a prefix or name
    // leaves values already stored under the old key unread.
    static std::string ConvertKeyUserProp(std::string_view key) { return "kv_prop_" + std::string(key); }
    static std::string ConvertKeyRemote(std::string_view key) { return "kv_rc_" + std::string(key); }

    static std::string UserPropSessionCount() { return ConvertKeyUserProp("session_count"); }
    static std::string UserPropAdInterstitial() { return ConvertKeyUserProp("ad_interstitial"); }
    static std::string UserPropAdReward() { return ConvertKeyUserProp("ad_reward"); }
    static std::string UserPropAdTotal() { return ConvertKeyUserProp("ad_total"); }
  };
};

}  // namespace Tavrix
