#include <cstdio>

int main() {
    std::puts("monsterblocks: the board rules are built; the window, the screens and the server link are not "
              "built yet.");
    return 0;
}
