#pragma once
// Picks the language of the game's texts. The text tables themselves come with the localisation work.
#include <string>

namespace curbside {

enum class Language { English, Chinese, Korean, Japanese, Hindi, Arabic, German, Russian, French, Vietnamese };

class LocalizationService {
 public:
  static LocalizationService& Instance();
  void SetUp(Language language) { _language = language; }
  Language CurrentLanguage() const { return _language; }

 private:
  Language _language = Language::English;
};

class LanguegeManager {
 public:
  static LanguegeManager& Instance();
  // One of "en", "zh", "ko", "ja", "hi", "ar", "de", "ru", "fr", "vi"; any other code changes nothing.
  void SetUp(const std::string& code);
  Language CurrentLanguage() const { return _language; }

 private:
  Language _language = Language::English;
};

}  // namespace curbside
