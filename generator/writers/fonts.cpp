#include "fonts.h"

#include "embedded/liberation_sans_bold.h"
#include "embedded/liberation_sans_regular.h"
#include "embedded/liberation_serif_regular.h"

namespace quill::fonts {

std::string_view ArialRegular() { return embedded::liberation_sans_regular(); }
std::string_view ArialBold() { return embedded::liberation_sans_bold(); }
std::string_view TimesNewRomanRegular() { return embedded::liberation_serif_regular(); }

}  // namespace quill::fonts
