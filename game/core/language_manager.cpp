/*
 * Turns a language code into a Language value and passes it to the localization service.
 */
#include "game/core/language_manager.h"

#include <array>

namespace curbside {

void LanguegeManager::SetUp(const std::string& code, LocalizationService& localization) {
  // The order must match the Language enum: "ko" is at index 2, which casts to Korean.
  static const std::array<const char*, 10> codes = {"en", "zh", "ko", "ja", "hi", "ar", "de", "ru", "fr", "vi"};
  for (size_t i = 0; i < codes.size(); ++i)
    if (code == codes[i]) {
      _language = static_cast<Language>(i);
      localization.SetUp(_language);
      return;
    }
}

}  // namespace curbside
