/*
 * Puts the SDK's tag and a space in front of each message, as in "[SDK] text", and passes the line
 * to the engine's log; the public methods differ mainly in the level they choose.
 */
#include "sdk/core/tavrix_logger.h"

#include "engine/core/log.h"

namespace Tavrix {
namespace {
void Write(engine::LogLevel level, std::string_view message) {
  engine::Log::Write(level, fmt::format("{} {}", TavrixLogger::Tag, message));
}
}  // namespace

void TavrixLogger::Log(std::string_view message) { Write(engine::LogLevel::Info, message); }
void TavrixLogger::LogWarning(std::string_view message) { Write(engine::LogLevel::Warning, message); }
void TavrixLogger::LogError(std::string_view message) { Write(engine::LogLevel::Error, message); }
void TavrixLogger::LogException(const std::exception& exception) {
  Write(engine::LogLevel::Error, fmt::format("Exception: {}", exception.what()));
}

}  // namespace Tavrix
