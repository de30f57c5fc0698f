#include <cstdio>

int main(int argc, char** argv) {
  (void)argc;
  (void)argv;
  std::puts("curbside: the game loop is not wired yet");
  return 0;
}
