#include "fonts.h"

#include "embedded/dejavu_sans.h"
#include "embedded/liberation_sans_bold.h"
#include "embedded/liberation_sans_regular.h"
#include "embedded/liberation_serif_regular.h"

#include "writers/packed.h"

#include <string>

namespace quill::fonts {

std::string_view ArialRegular() {
    static const Unpacked bytes = Gunzip(embedded::liberation_sans_regular());
    return bytes.View();
}

std::string_view ArialBold() {
    static const Unpacked bytes = Gunzip(embedded::liberation_sans_bold());
    return bytes.View();
}

std::string_view TimesNewRomanRegular() {
    static const Unpacked bytes = Gunzip(embedded::liberation_serif_regular());
    return bytes.View();
}

std::string_view FallbackSans() {
    static const Unpacked bytes = Gunzip(embedded::dejavu_sans());
    return bytes.View();
}

}  // namespace quill::fonts
