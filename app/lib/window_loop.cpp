#include "app/lib/window_loop.h"

namespace curbside {

bool RunWindowLoop(GameSession& session, std::string& error) {
  (void)session;
  error = "the window is not available in this build yet; run with --headless";
  return false;
}

}  // namespace curbside
