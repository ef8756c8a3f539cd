// viewer_tests [gtest flags] --viewers=DIR [--screenshots=DIR] [--exercise=DIR] [--answers-script=FILE]
// Runs under Wine (or Windows) with an X display: it starts the viewers.
#include "probe.h"

#include <gtest/gtest.h>

int wmain(int argc, wchar_t** argv) {
    std::vector<std::string> args;
    for (int i = 0; i < argc; ++i) args.push_back(quill::probe::Narrow(argv[i]));
    std::vector<char*> pointers;
    for (auto& a : args) pointers.push_back(a.data());
    int count = argc;
    testing::InitGoogleTest(&count, pointers.data());
    for (int i = 1; i < count; ++i) {
        const std::wstring arg = quill::probe::Widen(pointers[i]);
        if (arg.rfind(L"--viewers=", 0) == 0) {
            quill::probe::Config().viewer_dir = quill::probe::WindowsPath(arg.substr(10));
        } else if (arg.rfind(L"--screenshots=", 0) == 0) {
            quill::probe::Config().screenshot_dir = quill::probe::WindowsPath(arg.substr(14));
        } else if (arg.rfind(L"--exercise=", 0) == 0) {
            quill::probe::Config().exercise_dir = quill::probe::WindowsPath(arg.substr(11));
        } else if (arg.rfind(L"--answers-script=", 0) == 0) {
            quill::probe::Config().answers_script = quill::probe::WindowsPath(arg.substr(17));
        }
    }
    if (quill::probe::Config().viewer_dir.empty()) {
        fprintf(stderr, "usage: viewer_tests --viewers=DIR [--screenshots=DIR]\n");
        return 2;
    }
    return RUN_ALL_TESTS();
}
