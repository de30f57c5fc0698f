#pragma once
// The SDK's settings, shipped as a data file (assets/sdk/settings.json) and read once at start-up.
// Every field not in the file keeps the default below; a field of the wrong type is logged with
// the file and the field, and keeps its default too. Fields are named as in the file.
//
// The LOCAL_* fields configure the local back-ends that stand in for the outside services on
// desktop and in headless runs (see SdkServices::Local).
#include "sdk/core/ad_network.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace Tavrix {

struct Color {
  float r = 0, g = 0, b = 0, a = 1;
  bool operator==(const Color&) const = default;
};

struct SdkSettings {
  bool SDK_AUTO_INIT = true;
  bool SDK_AUTO_ATT = true;
  bool SDK_AUTO_UMP = true;
  bool NETWORK_CHECK_ENABLE = false;
  std::string NETWORK_CHECK_NOTIFY_TEMPLATE;
  bool NETWORK_CHECK_SERVER_ENABLE = true;
  float NETWORK_CHECK_INTERVAL_LOCAL = 1;    // seconds
  float NETWORK_CHECK_INTERVAL_REMOTE = 60;  // seconds
  // The connectivity probe: a HEAD request that must answer 204. https in the shipped file; an
  // http address is accepted so that tests can probe a server of their own on 127.0.0.1.
  std::string NETWORK_CHECK_URL = "https://cp.cloudflare.com/generate_204";
  float NETWORK_CHECK_TIMEOUT = 5;  // seconds for one probe, connection included
  // The age gate the splash shows once per start (a template name); empty: no gate.
  std::string AGE_CONSENT_TEMPLATE = "sdk/PopupAgeConsent";
  // The store's app-details page; the rating popup adds "?id=" and the package id.
  std::string STORE_PAGE_URL = "https://store.curbside.example/apps/details";
  // Seconds one download may take in all; a request that hangs fails and the queue goes on.
  float DOWNLOAD_TIMEOUT = 20;
  int SESSION_TIME_OUT = 0;                  // seconds; below 10 reads as 1800
  bool ANALYTICS_DEBUG_LOG_ENABLE = true;
  std::string APPSFLYER_DEV_KEY;  // secret: never logged
  std::string APPSFLYER_APP_ID;   // never logged either
  bool APPSFLYER_DEBUG_LOG_ENABLE = true;
  bool UMP_DEBUG_GEO_ENABLE = false;
  std::vector<std::string> UMP_TEST_DEVICES;
  AdNetwork BANNER_NETWORK = AdNetwork::None;
  AdNetwork INTERS_NETWORK = AdNetwork::None;
  AdNetwork REWARD_NETWORK = AdNetwork::None;
  AdNetwork OPENAD_NETWORK = AdNetwork::None;
  AdNetwork NATIVE_NETWORK = AdNetwork::None;
  bool AD_AUTO_PRELOAD_ENABLE = false;
  std::string SPLASH_LOADING_LITE_TEMPLATE;
  std::string SPLASH_INTERS_NAME;
  std::string SPLASH_OPENAD_NAME;
  std::string SPLASH_MREC_NAME;
  float SPLASH_AD_LOAD_TIMEOUT = 0;  // seconds
  int OVERLAY_CANVAS_ORDER = 500;
  bool BANNER_COVER_ENABLE = true;
  Color BANNER_COVER_COLOR{0, 0, 0, 1};
  int BANNER_COVER_CANVAS_ORDER = 499;
  bool BANNER_COLL_ENABLE = false;
  std::string BANNER_COLL_AD_NAME;
  float BANNER_COLL_TIME_SHOW = 30;  // seconds
  float BANNER_COLL_TIME_HIDE = 5;   // seconds
  Color BANNER_COLL_BG_COLOR{1, 1, 1, 1};
  Color BANNER_COLL_AD_IC_COLOR{0.2301886f, 0.2301886f, 0.2301886f, 1};
  Color BANNER_COLL_CLOSE_IC_COLOR{0.2301886f, 0.2301886f, 0.2301886f, 1};
  bool ADBREAK_ENABLE = false;
  std::string ADBREAK_TEMPLATE;
  bool ADBREAK_AUTO_START = false;
  std::string ADBREAK_AD_INTER_NAME;
  float ADBREAK_TIME_SHOW = 0;  // seconds
  bool AD_TRACKING_DEFAULT = true;
  bool AD_DEBUG_LOG_ENABLE = true;
  // One JSON object per ad unit, kept as written; the ads module reads them into its unit configs.
  std::vector<nlohmann::json> APPLOVIN_AD_UNIT;

  // Local back-ends.
  // The event log the analytics and attribution back-ends write: a plain file name in the data folder.
  std::string LOCAL_EVENT_LOG_FILE = "analytics.jsonl";
  float LOCAL_ANALYTICS_READY_DELAY = 0.2f;  // seconds of real time until the readiness answer
  bool LOCAL_ANALYTICS_FAIL = false;         // the readiness answer says "unavailable"
  float LOCAL_ATTRIBUTION_START_DELAY = 0.2f;
  bool LOCAL_ATTRIBUTION_FAIL = false;
  // Where fetched values come from: an http(s) address, or a file path (relative paths are taken
  // from the data folder). Empty: nothing is published, a fetch succeeds with no values.
  std::string LOCAL_REMOTE_CONFIG_SOURCE = "remote_config.json";
  float LOCAL_REMOTE_CONFIG_TIMEOUT = 10;  // seconds, for an http(s) source
  bool LOCAL_REMOTE_CONFIG_FAIL = false;   // every fetch fails
  float LOCAL_CONSENT_DELAY = 0.3f;        // seconds until the consent update answers; negative: never
  // The local consent platform's answers (region, form, the player's choice, errors): a plain file
  // name in the data folder; missing means consent is not required. What it did goes to
  // LOCAL_CONSENT_LOG_FILE there, one JSON line per step.
  std::string LOCAL_CONSENT_SCRIPT = "local_consent.json";
  std::string LOCAL_CONSENT_LOG_FILE = "consent.jsonl";
  // What each ad unit of the local mediation service does: a plain file name in the data folder
  // (missing: every unit fills).
  std::string LOCAL_MEDIATION_SCRIPT = "local_mediation.json";
  // A shown full-screen ad sends the game to the background until it closes, as on a phone.
  bool LOCAL_AD_PAUSES_APP = true;

  // Reads a settings object; `source` names it in log lines. A value that is not an object gives
  // all defaults (logged).
  static SdkSettings FromJson(const nlohmann::json& json, const std::string& source);
  // Reads the shipped resource ("sdk/settings" is assets/sdk/settings.json). Missing or broken: all
  // defaults, logged.
  static SdkSettings LoadFromResources(const std::string& resourcePath = "sdk/settings");
};

}  // namespace Tavrix
