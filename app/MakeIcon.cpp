// Writes the program's icon as a PNG for the desktop entry; the window draws the same picture.

#include "Pictures.hpp"

#include <cstdio>

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: molvex-make-icon FILE.png\n");
        return 2;
    }
    if (!MolvexMain::WithTransparentKey(MolvexMain::ProgramIcon()).save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "error: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
