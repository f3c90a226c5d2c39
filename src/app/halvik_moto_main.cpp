#include <cstdio>

int main() {
  std::puts("halvik-moto");
  return 0;
}
