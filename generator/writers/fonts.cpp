#include "fonts.h"

#include "embedded/dejavu_sans.h"
#include "embedded/liberation_sans_bold.h"
#include "embedded/liberation_sans_regular.h"
#include "embedded/liberation_serif_regular.h"

#include "writers/packed.h"

#include <string>

namespace quill::fonts {

std::string_view ArialRegular() {
    static const std::string bytes = Gunzip(embedded::liberation_sans_regular());
    return bytes;
}

std::string_view ArialBold() {
    static const std::string bytes = Gunzip(embedded::liberation_sans_bold());
    return bytes;
}

std::string_view TimesNewRomanRegular() {
    static const std::string bytes = Gunzip(embedded::liberation_serif_regular());
    return bytes;
}

std::string_view FallbackSans() {
    static const std::string bytes = Gunzip(embedded::dejavu_sans());
    return bytes;
}

}  // namespace quill::fonts
