#pragma once
// Picks the language of the game's texts. The text tables themselves come with the localisation work.
// Each world holds one of each (World::Service).
#include <string>

namespace curbside {

enum class Language { English, Chinese, Korean, Japanese, Hindi, Arabic, German, Russian, French, Vietnamese };

class LocalizationService {
 public:
  void SetUp(Language language) { _language = language; }
  Language CurrentLanguage() const { return _language; }

 private:
  Language _language = Language::English;
};

class LanguegeManager {
 public:
  // One of "en", "zh", "ko", "ja", "hi", "ar", "de", "ru", "fr", "vi"; any other code changes nothing.
  // The chosen language is handed on to `localization`.
  void SetUp(const std::string& code, LocalizationService& localization);
  Language CurrentLanguage() const { return _language; }

 private:
  Language _language = Language::English;
};

}  // namespace curbside
