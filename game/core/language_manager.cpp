#include "game/core/language_manager.h"

#include <array>

namespace curbside {

LocalizationService& LocalizationService::Instance() {
  static LocalizationService s;
  return s;
}

LanguegeManager& LanguegeManager::Instance() {
  static LanguegeManager m;
  return m;
}

void LanguegeManager::SetUp(const std::string& code) {
  static const std::array<const char*, 10> codes = {"en", "zh", "ko", "ja", "hi", "ar", "de", "ru", "fr", "vi"};
  for (size_t i = 0; i < codes.size(); ++i)
    if (code == codes[i]) {
      _language = static_cast<Language>(i);
      LocalizationService::Instance().SetUp(_language);
      return;
    }
}

}  // namespace curbside
