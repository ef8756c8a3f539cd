// Built the ordinary way (the C library's crt1.o, the shared C++ runtime):
// the compatibility check must refuse it, which shows that it would see
// what cmake/linux-compat.cmake keeps out of the programs that ship.
#include <gtk/gtk.h>

#include <iostream>
#include <string>

int main(int argc, char** argv) {
    gtk_init(&argc, &argv);
    std::cout << std::string(argv[0]) << '\n';
    return 0;
}
