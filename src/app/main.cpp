#include <cstdio>

int main() {
  std::puts("deadtime");
  return 0;
}
