// quillgen.exe: the generator window.
#include "main_window.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
    return quill::gui::RunGeneratorWindow(instance, show);
}
